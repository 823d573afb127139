// A QWidget as a control of a splitter, with its geometry in twips relative to its parent.
#pragma once

#include "splitter/splittercontrol.h"

#include <QPointer>
#include <QWidget>

namespace vintrel {

class WidgetSplitterControl : public SplitterControl {
public:
    // The widget is not owned; once it is destroyed the control reads 0 and ignores requests.
    explicit WidgetSplitterControl(QWidget* widget);

    QWidget* widget() const { return m_widget; }

    float left() const override;
    float top() const override;
    float width() const override;
    float height() const override;

    // Rounds to whole pixels. A negative width or height is refused and nothing changes; the
    // widget's own minimum and maximum sizes may adjust the rest.
    void move(float left, float top, float width, float height) override;
    void setVisible(bool visible) override;

private:
    QPointer<QWidget> m_widget;
};

}  // namespace vintrel
