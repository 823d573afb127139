#include "capture/autocollector.h"

#include "browser/browserhost.h"
#include "capture/capturecommand.h"
#include "session/collectionsession.h"
#include "session/runwait.h"

#include <QPointer>

#include <utility>

namespace vintrel {

AutoCollector::AutoCollector(CollectionSession& session, BrowserHost& browser, CaptureCommand& capture, RunWait& waits,
                             QObject* parent)
    : QObject(parent), m_session(session), m_browser(browser), m_capture(capture), m_waits(waits)
{
    // Queued: the wait below runs an event loop, which must not run inside the browser's own
    // notification.
    connect(&browser, &BrowserHost::loadEnded, this, &AutoCollector::DocumentComplete, Qt::QueuedConnection);
}

bool AutoCollector::collecting() const
{
    const CollectionSettings& settings = m_session.settings();
    return m_session.running() && !settings.monitorMode && !settings.linkMode;
}

void AutoCollector::DocumentComplete(const LoadEnd& end)
{
    if (!collecting())
        return;
    const QString address = end.url.toString(QUrl::FullyEncoded);
    if (end.kind == LoadEnd::Kind::RendererGone) {
        m_rendererLostAt = address;
        ++m_rendererLosses;
    }
    if (!end.loaded())
        return;
    const QString lostAt = std::exchange(m_rendererLostAt, QString());
    const std::optional<AppendedPage>& appended = m_session.lastAppended();
    captureAfterDelay(!lostAt.isEmpty() && address == lostAt && appended && appended->address == address);
}

void AutoCollector::pageTurnedInPlace()
{
    if (collecting())
        captureAfterDelay(false);
}

void AutoCollector::captureAfterDelay(bool collectedBefore)
{
    const quint64 losses = m_rendererLosses;
    const QPointer<AutoCollector> self(this);
    if (!m_waits.WaitMilliseconds(m_session.settings().delayMs) || !self)
        return;  // the window closed during the wait
    // A load that ended during the wait may have replaced the page with one that failed; a
    // page whose renderer went away meanwhile is captured by the handler of its next load.
    if (!m_browser.lastLoadEnd().loaded() || losses != m_rendererLosses)
        return;
    if (collectedBefore) {
        if (m_session.running())
            emit pageAlreadyCollected();
        return;
    }
    m_capture.run();
}

}  // namespace vintrel
