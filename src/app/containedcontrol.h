// A widget as a splitter control that stays inside its container: asked for a height that
// reaches below the container's bottom edge, it takes only the room there is. The field list
// is asked for 135 twips more than its pane holds (a list box of the classic toolkit shrinks
// itself to whole rows); without this the list's bottom edge and the edit area's horizontal
// scroll bar, which takes the list's height, would be cut off.
#pragma once

#include "splitter/splittercontrol.h"
#include "splitter/widgetsplittercontrol.h"

namespace vintrel {

class ContainedControl : public SplitterControl {
public:
    // The widget is not owned.
    explicit ContainedControl(QWidget* widget) : m_control(widget) {}

    float left() const override { return m_control.left(); }
    float top() const override { return m_control.top(); }
    float width() const override { return m_control.width(); }
    float height() const override { return m_control.height(); }
    void move(float left, float top, float width, float height) override;
    void setVisible(bool visible) override { m_control.setVisible(visible); }

private:
    WidgetSplitterControl m_control;
};

}  // namespace vintrel
