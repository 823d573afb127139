// Waits of a collection run that keep its event loop going: timers, pages and answers go on
// while they wait, without using the processor. Every wait ends early when the session is asked
// to close (the window closes, the run is told to stop from outside), when the application is
// about to quit, or when this object goes away.
//
//   QPointer<MyCommand> self(this);
//   if (!waits.WaitMilliseconds(delay) || !self)
//       return;  // closed: touch nothing of the window or the run
#pragma once

#include <QObject>

class QEventLoop;

namespace vintrel {

class CollectionSession;

class RunWait : public QObject {
    Q_OBJECT
public:
    RunWait(CollectionSession& session, QObject* parent);
    ~RunWait() override;

    // Waits at least ms milliseconds while events go on. False when a close came before or
    // during the wait; then this object may already be gone as well.
    bool WaitMilliseconds(int ms);

    // Runs loop until something quits it or a close comes. False after a close.
    // Callers connect their own ends (timers, answers) to loop.quit() before calling.
    bool runUntilQuit(QEventLoop& loop);

signals:
    // A close has come or this object is being destroyed: every running wait ends.
    void closing();

private:
    bool closed() const;

    const CollectionSession& m_session;
    bool m_gone = false;  // destroyed, or the application is quitting
};

}  // namespace vintrel
