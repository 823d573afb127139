// Waits that keep the window responsive: the event loop runs while they wait, without using
// the processor, and every wait ends early when its window closes or goes away.
//
//   QPointer<MyCommand> self(this);
//   if (!waits.WaitMilliseconds(delay) || !self)
//       return;  // the window closed: touch nothing of it
#pragma once

#include <QObject>
#include <QPointer>

class QEventLoop;
class QWidget;

namespace vintrel {

class WindowWait : public QObject {
    Q_OBJECT
public:
    // window: the window whose closing ends every wait; parent: its owner (usually the window).
    WindowWait(QWidget* window, QObject* parent);
    ~WindowWait() override;

    // Waits at least ms milliseconds while the window's events go on. False when the window
    // closed before or during the wait; then this object may already be gone as well.
    bool WaitMilliseconds(int ms);

    // Runs loop until something quits it or the window closes. False when the window closed.
    // Callers connect their own ends (timers, answers) to loop.quit() before calling.
    bool runUntilQuit(QEventLoop& loop);

signals:
    // The window is closing or this object is being destroyed: every running wait ends.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    bool m_closed = false;
};

}  // namespace vintrel
