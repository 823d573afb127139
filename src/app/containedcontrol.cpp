/*
 * Clamps a requested height to the room below top inside the container, converting the container's
 * pixel height to twips before comparing.
 */
#include "app/containedcontrol.h"

#include "splitter/twips.h"

namespace vintrel {

void ContainedControl::move(float left, float top, float width, float height)
{
    const QWidget* widget = m_control.widget();
    const QWidget* container = widget ? widget->parentWidget() : nullptr;
    if (container != nullptr) {
        // When top is already below the container, room is negative and the height is left as
        // asked.
        const float room = pixelsToTwips(container->height(), container->logicalDpiY()) - top;
        if (room >= 0 && height > room)
            height = room;
    }
    m_control.move(left, top, width, height);
}

}  // namespace vintrel
