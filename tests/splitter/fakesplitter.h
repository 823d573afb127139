// Controls, a bar and a screen for driving clsSplitControls without a window toolkit.
#pragma once

#include "splitter/screenmetrics.h"
#include "splitter/splitterbar.h"
#include "splitter/splitterbarlistener.h"
#include "splitter/splittercontrol.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace vintrel::test {

// A plain rectangle. The defaulted == compares all four floats exactly, as the tests expect.
struct Rect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    bool operator==(const Rect&) const = default;
};

// Lets gtest print a Rect in failure messages as its four values.
inline std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << '(' << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ')';
}

// Geometry as a toolkit keeps it: a move may be refused (negative sizes) or limited (a
// largest size), and reads report what was really applied.
template <class Base>
class FakeGeometry : public Base {
public:
    // The geometry last applied by move, which the four getters report.
    Rect rect;
    bool visible = true;
    // Every move and setVisible call is counted, refused moves included, so tests can prove
    // nothing was laid out.
    int moves = 0;
    int visibilityChanges = 0;
    // When set, a move with a negative width or height leaves rect as it was.
    bool refuseNegative = false;
    // Infinite by default, so std::min leaves the requested size unchanged.
    float maxWidth = std::numeric_limits<float>::infinity();
    float maxHeight = std::numeric_limits<float>::infinity();

    float left() const override { return rect.left; }
    float top() const override { return rect.top; }
    float width() const override { return rect.width; }
    float height() const override { return rect.height; }

    void move(float l, float t, float w, float h) override
    {
        ++moves;
        if (refuseNegative && (w < 0 || h < 0))
            return;
        // Width and height are limited to the largest size, so later reads return what was applied
        // rather than what was asked.
        rect = {l, t, std::min(w, maxWidth), std::min(h, maxHeight)};
    }

    void setVisible(bool v) override
    {
        ++visibilityChanges;
        visible = v;
    }
};

using FakeControl = FakeGeometry<SplitterControl>;

class FakeBar : public FakeGeometry<SplitterBar> {
public:
    // The starting colour, border 1 and caption "Frame1" differ from what setSplitControl writes,
    // so tests can tell which ones assignment changed.
    std::uint32_t color = 0x8000000F;
    int borderStyle = 1;
    std::string caption = "Frame1";
    int pointer = 0;
    // Reflects only the last capture call; the counters record every call.
    bool captured = false;
    int captureCalls = 0;
    int releaseCalls = 0;
    std::vector<SplitterBarListener*> listeners;

    std::uint32_t backColor() const override { return color; }
    void setBackColor(std::uint32_t c) override { color = c; }
    void setBorderStyle(int style) override { borderStyle = style; }
    void setCaption(const std::string& text) override { caption = text; }
    void setMousePointer(int p) override { pointer = p; }
    void setCapture() override
    {
        ++captureCalls;
        captured = true;
    }
    void releaseCapture() override
    {
        ++releaseCalls;
        captured = false;
    }
    void addMouseListener(SplitterBarListener* l) override { listeners.push_back(l); }
    void removeMouseListener(SplitterBarListener* l) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }

    // The bar's own mouse events, x and y in twips relative to the bar.
    void mouseDown(std::int16_t button, float x, float y)
    {
        // Iterates over a copy, so a listener that removes or adds itself during the event does
        // not disturb the loop. The shift mask is always 0.
        for (auto* l : std::vector(listeners))
            l->barMouseDown(button, 0, x, y);
    }
    void mouseMove(std::int16_t button, float x, float y)
    {
        for (auto* l : std::vector(listeners))
            l->barMouseMove(button, 0, x, y);
    }
    void mouseUp(std::int16_t button, float x, float y)
    {
        for (auto* l : std::vector(listeners))
            l->barMouseUp(button, 0, x, y);
    }
};

class FakeScreen : public ScreenMetrics {
public:
    // 15 per pixel on both axes by default.
    float x = 15;
    float y = 15;
    float twipsPerPixelX() const override { return x; }
    float twipsPerPixelY() const override { return y; }
};

}  // namespace vintrel::test
