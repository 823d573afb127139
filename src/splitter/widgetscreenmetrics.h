// Twips per pixel from a widget's logical DPI (15 at 96 DPI).
#pragma once

#include "splitter/screenmetrics.h"

#include <QPointer>
#include <QWidget>

namespace vintrel {

class WidgetScreenMetrics : public ScreenMetrics {
public:
    // The widget is not owned; without it a pixel is 15 twips.
    explicit WidgetScreenMetrics(QWidget* widget);

    float twipsPerPixelX() const override;
    float twipsPerPixelY() const override;

private:
    QPointer<QWidget> m_widget;
};

}  // namespace vintrel
