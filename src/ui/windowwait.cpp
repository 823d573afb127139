#include "ui/windowwait.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace vintrel {

WindowWait::WindowWait(QWidget* window, QObject* parent) : QObject(parent), m_window(window)
{
    if (window) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this] {
            m_closed = true;
            emit closing();
        });
    }
}

WindowWait::~WindowWait()
{
    // A wait may still be running further down the stack (the window is being destroyed from
    // inside it): make it return.
    m_closed = true;
    emit closing();
}

bool WindowWait::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Close) {
            m_closed = true;
            emit closing();
        } else if (event->type() == QEvent::Show) {
            m_closed = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool WindowWait::runUntilQuit(QEventLoop& loop)
{
    if (m_closed)
        return false;
    const QPointer<WindowWait> self(this);
    connect(this, &WindowWait::closing, &loop, &QEventLoop::quit);
    loop.exec();
    // The window (and with it this object) may have been destroyed while the loop ran.
    return self && !self->m_closed;
}

bool WindowWait::WaitMilliseconds(int ms)
{
    if (m_closed)
        return false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);  // never end before ms have passed
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(qMax(0, ms));
    return runUntilQuit(loop);
}

}  // namespace vintrel
