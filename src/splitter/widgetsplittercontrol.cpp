/*
 * Shows a QWidget's pixel geometry as twips, converting each axis with that axis's logical DPI.
 * Reads give 0 and moves do nothing once the widget is destroyed.
 */
#include "splitter/widgetsplittercontrol.h"

#include "splitter/twips.h"

namespace vintrel {

WidgetSplitterControl::WidgetSplitterControl(QWidget* widget)
    : m_widget(widget)
{
}

float WidgetSplitterControl::left() const
{
    return m_widget ? pixelsToTwips(m_widget->x(), m_widget->logicalDpiX()) : 0.0f;
}

float WidgetSplitterControl::top() const
{
    return m_widget ? pixelsToTwips(m_widget->y(), m_widget->logicalDpiY()) : 0.0f;
}

float WidgetSplitterControl::width() const
{
    return m_widget ? pixelsToTwips(m_widget->width(), m_widget->logicalDpiX()) : 0.0f;
}

float WidgetSplitterControl::height() const
{
    return m_widget ? pixelsToTwips(m_widget->height(), m_widget->logicalDpiY()) : 0.0f;
}

void WidgetSplitterControl::move(float left, float top, float width, float height)
{
    // A negative size is refused before any conversion, so the widget keeps its old geometry.
    if (!m_widget || width < 0 || height < 0)
        return;
    const int dpiX = m_widget->logicalDpiX();
    const int dpiY = m_widget->logicalDpiY();
    // Each value is rounded on its own: at 96 DPI a left of 20 twips and a width of 20 twips each
    // become 1 pixel (1.33 rounded).
    m_widget->setGeometry(twipsToPixels(left, dpiX), twipsToPixels(top, dpiY),
                          twipsToPixels(width, dpiX), twipsToPixels(height, dpiY));
}

void WidgetSplitterControl::setVisible(bool visible)
{
    if (m_widget)
        m_widget->setVisible(visible);
}

}  // namespace vintrel
