/*
 * Adapts a QFrame to the SplitterBar interface. Geometry goes to a WidgetSplitterControl over the
 * same frame, and colours go through the frame's palette, converted between 0x00BBGGRR and QColor.
 * An event filter on the frame turns its presses, moves and releases into the classic button and
 * shift masks with twip coordinates, then calls each subscribed listener. Every request first
 * checks the guarded frame pointer, so once the frame is destroyed, reads give 0 and requests do
 * nothing.
 */
#include "splitter/framesplitterbar.h"

#include "splitter/splitterbarlistener.h"
#include "splitter/twips.h"

#include <QColor>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

namespace vintrel {

namespace {

// Red comes from the low byte, green from the next and blue from the third; the top byte is
// ignored, so 0x0000FF gives (255, 0, 0).
QColor toQColor(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The inverse of toQColor; alpha is dropped, so a round trip keeps only the three colour bytes.
std::uint32_t toBgr(const QColor& color)
{
    return static_cast<std::uint32_t>(color.red()) | (static_cast<std::uint32_t>(color.green()) << 8)
        | (static_cast<std::uint32_t>(color.blue()) << 16);
}

// Any button other than left, right or middle adds nothing, so a press of such a button reports 0.
std::int16_t buttonMask(Qt::MouseButtons buttons)
{
    std::int16_t mask = 0;
    if (buttons & Qt::LeftButton)
        mask |= 1;
    if (buttons & Qt::RightButton)
        mask |= 2;
    if (buttons & Qt::MiddleButton)
        mask |= 4;
    return mask;
}

// Only Shift, Ctrl and Alt are reported; Meta and keypad modifiers are dropped.
std::int16_t shiftMask(Qt::KeyboardModifiers modifiers)
{
    std::int16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= 1;
    if (modifiers & Qt::ControlModifier)
        mask |= 2;
    if (modifiers & Qt::AltModifier)
        mask |= 4;
    return mask;
}

// Classic pointer numbers; the ones without a Qt counterpart fall back to the default cursor.
bool cursorForPointer(int pointer, Qt::CursorShape* shape)
{
    // Both 5 and 15 give SizeAllCursor; any number not listed, 0 included, returns false.
    switch (pointer) {
    case 1: *shape = Qt::ArrowCursor; return true;
    case 2: *shape = Qt::CrossCursor; return true;
    case 3: *shape = Qt::IBeamCursor; return true;
    case 5: *shape = Qt::SizeAllCursor; return true;
    case 6: *shape = Qt::SizeBDiagCursor; return true;
    case 7: *shape = Qt::SizeVerCursor; return true;
    case 8: *shape = Qt::SizeFDiagCursor; return true;
    case 9: *shape = Qt::SizeHorCursor; return true;
    case 10: *shape = Qt::UpArrowCursor; return true;
    case 11: *shape = Qt::WaitCursor; return true;
    case 12: *shape = Qt::ForbiddenCursor; return true;
    case 13: *shape = Qt::BusyCursor; return true;
    case 14: *shape = Qt::WhatsThisCursor; return true;
    case 15: *shape = Qt::SizeAllCursor; return true;
    default: return false;
    }
}

}  // namespace

// Installing the filter here means the frame's mouse events reach the listeners from construction
// on; m_geometry wraps the same frame for all sizing.
FrameSplitterBar::FrameSplitterBar(QFrame* frame)
    : m_frame(frame)
    , m_geometry(frame)
{
    if (m_frame)
        m_frame->installEventFilter(this);
}

// QPointer is null if the frame was already destroyed, and then there is no filter left to remove.
FrameSplitterBar::~FrameSplitterBar()
{
    if (m_frame)
        m_frame->removeEventFilter(this);
}

void FrameSplitterBar::move(float left, float top, float width, float height)
{
    m_geometry.move(left, top, width, height);
}

void FrameSplitterBar::setVisible(bool visible)
{
    m_geometry.setVisible(visible);
}

std::uint32_t FrameSplitterBar::backColor() const
{
    // Reads the background role, the same role setBackColor writes, so a colour saved before a
    // drag can be restored exactly.
    return m_frame ? toBgr(m_frame->palette().color(m_frame->backgroundRole())) : 0;
}

void FrameSplitterBar::setBackColor(std::uint32_t color)
{
    if (!m_frame)
        return;
    // The palette is copied, only the background role is changed, and the palette is set back;
    // without auto fill the frame would not paint that colour.
    QPalette palette = m_frame->palette();
    palette.setColor(m_frame->backgroundRole(), toQColor(color));
    m_frame->setPalette(palette);
    m_frame->setAutoFillBackground(true);
}

void FrameSplitterBar::setBorderStyle(int style)
{
    // Style 0 removes the frame; any other value gives a plain single box.
    if (m_frame)
        m_frame->setFrameStyle(style == 0 ? QFrame::NoFrame : QFrame::Box | QFrame::Plain);
}

void FrameSplitterBar::setCaption(const std::string& caption)
{
    // qobject_cast gives null for a frame that is not a QLabel or has been destroyed, and the
    // caption is then dropped.
    if (auto* label = qobject_cast<QLabel*>(m_frame.data()))
        label->setText(QString::fromStdString(caption));
}

void FrameSplitterBar::setMousePointer(int pointer)
{
    if (!m_frame)
        return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    // An unknown number unsets the cursor, so the frame shows its parent's cursor, which serves as
    // pointer 0, the default.
    if (cursorForPointer(pointer, &shape))
        m_frame->setCursor(shape);
    else
        m_frame->unsetCursor();
}

void FrameSplitterBar::setCapture()
{
    // Qt grabs only for a visible widget; a hidden bar gets no events to keep anyway.
    if (m_frame && m_frame->isVisible())
        m_frame->grabMouse();
}

void FrameSplitterBar::releaseCapture()
{
    // Releases only when this frame holds the grab, so it never ends another widget's grab.
    if (m_frame && QWidget::mouseGrabber() == m_frame)
        m_frame->releaseMouse();
}

void FrameSplitterBar::addMouseListener(SplitterBarListener* listener)
{
    // A null or already present listener is ignored, so each listener is called at most once per
    // event.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void FrameSplitterBar::removeMouseListener(SplitterBarListener* listener)
{
    // Removes every occurrence; removing a listener that is absent changes nothing.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

bool FrameSplitterBar::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other watched objects pass through untouched.
    if (watched != m_frame)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A quick second press is a new grab of the bar, not something else.
    case QEvent::MouseButtonDblClick:
        // Returning true consumes the event, so the frame and its parents do not handle it as
        // well.
        deliver(MouseAction::Down, static_cast<const QMouseEvent&>(*event));
        return true;
    case QEvent::MouseMove:
        deliver(MouseAction::Move, static_cast<const QMouseEvent&>(*event));
        return true;
    case QEvent::MouseButtonRelease:
        deliver(MouseAction::Up, static_cast<const QMouseEvent&>(*event));
        return true;
    default:
        return false;
    }
}

void FrameSplitterBar::deliver(MouseAction action, const QMouseEvent& event)
{
    // A press or release reports the one button that changed; a move reports all held buttons.
    const std::int16_t button =
        buttonMask(action == MouseAction::Move ? event.buttons() : Qt::MouseButtons(event.button()));
    const std::int16_t shift = shiftMask(event.modifiers());
    // Each axis uses the frame's own logical DPI: x = 2 pixels at 96 DPI gives 30 twips.
    const float x = pixelsToTwips(event.position().x(), m_frame->logicalDpiX());
    const float y = pixelsToTwips(event.position().y(), m_frame->logicalDpiY());

    // A listener may unsubscribe while it handles the event.
    const std::vector<SplitterBarListener*> listeners = m_listeners;
    for (SplitterBarListener* listener : listeners) {
        // A listener removed by an earlier listener during this same delivery is skipped.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            continue;
        switch (action) {
        case MouseAction::Down: listener->barMouseDown(button, shift, x, y); break;
        case MouseAction::Move: listener->barMouseMove(button, shift, x, y); break;
        case MouseAction::Up: listener->barMouseUp(button, shift, x, y); break;
        }
    }
}

}  // namespace vintrel
