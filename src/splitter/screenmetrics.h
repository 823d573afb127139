// The screen's scale: how many twips make one pixel.
#pragma once

namespace vintrel {

class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual float twipsPerPixelX() const = 0;
    virtual float twipsPerPixelY() const = 0;
};

}  // namespace vintrel
