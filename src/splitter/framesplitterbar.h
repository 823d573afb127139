// A QFrame as the bar of a splitter: geometry in twips, colour through its palette, the
// sizing cursors, the mouse grab, and its mouse events passed on with the classic masks.
#pragma once

#include "splitter/splitterbar.h"
#include "splitter/widgetsplittercontrol.h"

#include <QFrame>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <vector>

class QMouseEvent;

namespace vintrel {

class FrameSplitterBar : public QObject, public SplitterBar {
    Q_OBJECT

public:
    // The frame is not owned; once it is destroyed the bar reads 0 and ignores requests.
    explicit FrameSplitterBar(QFrame* frame);
    ~FrameSplitterBar() override;

    QFrame* frame() const { return m_frame; }

    float left() const override { return m_geometry.left(); }
    float top() const override { return m_geometry.top(); }
    float width() const override { return m_geometry.width(); }
    float height() const override { return m_geometry.height(); }
    void move(float left, float top, float width, float height) override;
    void setVisible(bool visible) override;

    std::uint32_t backColor() const override;
    void setBackColor(std::uint32_t color) override;
    void setBorderStyle(int style) override;
    // Shown only when the frame is a QLabel; a plain frame has no caption to change.
    void setCaption(const std::string& caption) override;
    void setMousePointer(int pointer) override;
    void setCapture() override;
    void releaseCapture() override;
    void addMouseListener(SplitterBarListener* listener) override;
    void removeMouseListener(SplitterBarListener* listener) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class MouseAction { Down, Move, Up };
    void deliver(MouseAction action, const QMouseEvent& event);

    QPointer<QFrame> m_frame;
    WidgetSplitterControl m_geometry;
    std::vector<SplitterBarListener*> m_listeners;
};

}  // namespace vintrel
