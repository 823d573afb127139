#include "session/runwait.h"

#include "session/collectionsession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace vintrel {

RunWait::RunWait(CollectionSession& session, QObject* parent) : QObject(parent), m_session(session)
{
    connect(&session, &CollectionSession::closingChanged, this, [this](bool closing) {
        if (closing)
            emit this->closing();
    });
    // The session may go first (it is a member of the window that owns this object).
    connect(&session, &QObject::destroyed, this, [this] {
        m_gone = true;
        emit closing();
    });
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            m_gone = true;
            emit closing();
        });
    }
}

RunWait::~RunWait()
{
    // A wait may still be running further down the stack (its owner is being destroyed from
    // inside it): make it return.
    m_gone = true;
    emit closing();
}

bool RunWait::closed() const
{
    return m_gone || m_session.closing();
}

bool RunWait::runUntilQuit(QEventLoop& loop)
{
    if (closed())
        return false;
    const QPointer<RunWait> self(this);
    connect(this, &RunWait::closing, &loop, &QEventLoop::quit);
    loop.exec();
    // The window (and with it this object) may have been destroyed while the loop ran.
    return self && !self->closed();
}

bool RunWait::WaitMilliseconds(int ms)
{
    if (closed())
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
