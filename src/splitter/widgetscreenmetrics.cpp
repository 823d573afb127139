/*
 * Takes the scale from a guarded widget's logical DPI; once the widget is gone, twipsPerPixel gets
 * 0 and uses 96 DPI, 15 twips.
 */
#include "splitter/widgetscreenmetrics.h"

#include "splitter/twips.h"

namespace vintrel {

WidgetScreenMetrics::WidgetScreenMetrics(QWidget* widget)
    : m_widget(widget)
{
}

float WidgetScreenMetrics::twipsPerPixelX() const
{
    return twipsPerPixel(m_widget ? m_widget->logicalDpiX() : 0);
}

float WidgetScreenMetrics::twipsPerPixelY() const
{
    return twipsPerPixel(m_widget ? m_widget->logicalDpiY() : 0);
}

}  // namespace vintrel
