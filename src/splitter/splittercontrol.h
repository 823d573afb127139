// What the splitter needs of each control it sizes. Positions and sizes are in the container's
// units (twips, or pixels for a pixel container), relative to the container's client area.
#pragma once

namespace vintrel {

class SplitterControl {
public:
    virtual ~SplitterControl() = default;

    virtual float left() const = 0;
    virtual float top() const = 0;
    virtual float width() const = 0;
    virtual float height() const = 0;

    // Places and sizes the control in one call. A control may adjust or refuse the request
    // (a negative size, a size limit); callers read the geometry back instead of trusting it.
    virtual void move(float left, float top, float width, float height) = 0;

    virtual void setVisible(bool visible) = 0;
};

}  // namespace vintrel
