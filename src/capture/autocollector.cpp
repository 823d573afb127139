#include "capture/autocollector.h"

#include "browser/browserhost.h"
#include "capture/capturecommand.h"
#include "session/collectionsession.h"

#include <utility>

namespace vintrel {

AutoCollector::AutoCollector(CollectionSession& session, BrowserHost& browser, CaptureCommand& capture, QObject* parent)
    : QObject(parent), m_session(session), m_browser(browser), m_capture(capture)
{
    m_delay.setSingleShot(true);
    m_delay.setTimerType(Qt::PreciseTimer);  // never end before the delay has passed
    connect(&m_delay, &QTimer::timeout, this, &AutoCollector::delayOver);
    connect(&session, &CollectionSession::closingChanged, this, [this](bool closing) {
        if (closing)
            m_delay.stop();
    });
    // Queued: the browser's own notification is over before the run takes its next step.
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
    if (m_session.closing())
        return;
    m_collectedBefore = collectedBefore;
    m_lossesAtDelay = m_rendererLosses;
    m_delay.start(m_session.settings().delayMs);
}

void AutoCollector::delayOver()
{
    // A load that ended during the delay may have replaced the page with one that failed; a
    // page whose renderer went away meanwhile is captured by the handler of its next load.
    if (!m_browser.lastLoadEnd().loaded() || m_lossesAtDelay != m_rendererLosses)
        return;
    if (m_collectedBefore) {
        if (m_session.running())
            emit pageAlreadyCollected();
        return;
    }
    m_capture.run();
}

}  // namespace vintrel
