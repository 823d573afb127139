// Receives the mouse events of a splitter bar. Button and shift use the classic masks:
// button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt. x and y are twips
// relative to the bar's top left corner.
#pragma once

#include <cstdint>

namespace vintrel {

class SplitterBarListener {
public:
    virtual void barMouseDown(std::int16_t button, std::int16_t shift, float x, float y) = 0;
    virtual void barMouseMove(std::int16_t button, std::int16_t shift, float x, float y) = 0;
    virtual void barMouseUp(std::int16_t button, std::int16_t shift, float x, float y) = 0;

protected:
    ~SplitterBarListener() = default;
};

}  // namespace vintrel
