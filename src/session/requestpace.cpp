/*
 * Keeps at most one deferred request in m_waiting, run by a single-shot precise timer once the
 * pace plus extraMs has passed since ended(); the run stopping or closing cancels it.
 */
#include "session/requestpace.h"

#include "session/collectionsession.h"

#include <algorithm>
#include <limits>

namespace vintrel {

RequestPace::RequestPace(CollectionSession& session, QObject* parent) : QObject(parent), m_session(session)
{
    m_wait.setSingleShot(true);
    m_wait.setTimerType(Qt::PreciseTimer);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        // Taken out first so that go may call after() again, which cancels and replaces m_waiting,
        // while it runs.
        std::function<void()> go = std::move(m_waiting);
        m_waiting = nullptr;
        if (go && m_session.running())
            go();
    });
    connect(&session, &CollectionSession::runningChanged, this, [this](bool on) {
        if (!on)
            cancel();
    });
    connect(&session, &CollectionSession::closingChanged, this, [this](bool closing) {
        if (closing)
            cancel();
    });
}

int RequestPace::paceMs() const
{
    return std::max(m_session.settings().paceMs, m_leastMs);
}

void RequestPace::after(std::function<void()> go, qint64 extraMs)
{
    cancel();
    qint64 wait = extraMs;
    const int pace = paceMs();
    if (pace > 0 && m_session.running() && m_sinceLast.isValid())
        wait = pace + extraMs - m_sinceLast.elapsed();
    if (wait <= 0 || !m_session.running()) {
        go();
        return;
    }
    m_waiting = std::move(go);
    m_wait.start(static_cast<int>(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

void RequestPace::cancel()
{
    m_wait.stop();
    m_waiting = nullptr;
}

}  // namespace vintrel
