// The thin bar between the two controls of a splitter: a control that can also be coloured,
// capture the mouse and report its mouse events.
#pragma once

#include "splitter/splittercontrol.h"

#include <cstdint>
#include <string>

namespace vintrel {

class SplitterBarListener;

class SplitterBar : public SplitterControl {
public:
    // Colours are 0x00BBGGRR (red in the low byte), as the classic toolkit stores them.
    virtual std::uint32_t backColor() const = 0;
    virtual void setBackColor(std::uint32_t color) = 0;

    // 0: no border; any other value: a single border.
    virtual void setBorderStyle(int style) = 0;
    virtual void setCaption(const std::string& caption) = 0;

    // Classic pointer numbers: 0 default, 7 north-south sizing, 9 west-east sizing.
    virtual void setMousePointer(int pointer) = 0;

    // Sends all mouse input to the bar until releaseCapture().
    virtual void setCapture() = 0;
    virtual void releaseCapture() = 0;

    // A listener receives the bar's mouse events from addMouseListener until removeMouseListener.
    // The bar does not own it.
    virtual void addMouseListener(SplitterBarListener* listener) = 0;
    virtual void removeMouseListener(SplitterBarListener* listener) = 0;
};

}  // namespace vintrel
