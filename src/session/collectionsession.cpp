#include "session/collectionsession.h"

namespace vintrel {

void CollectionSession::setRunning(bool on)
{
    if (on == m_running)
        return;
    m_running = on;
    emit runningChanged(on);
}

void CollectionSession::endRun(const RunEnd& end)
{
    if (!m_running)
        return;
    setRunning(false);
    emit runEnded(end);
}

}  // namespace vintrel
