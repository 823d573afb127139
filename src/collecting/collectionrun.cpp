#include "collecting/collectionrun.h"

#include "browser/browserhost.h"
#include "capture/capturecommand.h"
#include "capture/outputfile.h"
#include "session/collectionsession.h"
#include "session/queuedcall.h"

#include <QPointer>

#include <utility>

namespace vintrel {

CollectionRun::CollectionRun(CollectionSession& session, BrowserHost& browser, CaptureCommand& capture,
                             OutputFile& output, int rowsArrivalMs, AppendedHook appended, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_browser(browser),
      m_capture(capture),
      m_output(output),
      m_appended(std::move(appended)),
      m_rowsWatch(browser, this),
      m_rowsArrivalMs(rowsArrivalMs)
{
    m_delay.setSingleShot(true);
    m_delay.setTimerType(Qt::PreciseTimer);  // never end before the delay has passed
    connect(&m_delay, &QTimer::timeout, this, &CollectionRun::delayOver);
    connect(&session, &CollectionSession::closingChanged, this, [this](bool closing) {
        if (closing)
            m_delay.stop();
    });
    connect(&session, &CollectionSession::runningChanged, this, [this](bool on) {
        if (!on)
            m_rowsWatch.stop();
    });
    // Another page: its own wait for rows, if it needs one.
    connect(&browser, &BrowserHost::loadStarted, this, [this] {
        ++m_loadsStarted;
        m_rowsWatch.stop();
        m_rowsAwaited = false;
    });
    // Queued: the browser's own notification is over before the run takes its next step.
    connect(&browser, &BrowserHost::loadEnded, this, &CollectionRun::DocumentComplete, Qt::QueuedConnection);
    connect(&capture, &CaptureCommand::captured, this, &CollectionRun::captured);
    connect(&m_rowsWatch, &DocumentChangeWatch::settled, &capture, &CaptureCommand::run);
    // A document still changing at the limit (a ticker beside an empty list) is read once more.
    connect(&m_rowsWatch, &DocumentChangeWatch::timedOut, this, [this](bool changed) {
        if (!m_session.running())
            return;
        if (changed)
            m_capture.run();
        else
            append(QString());  // the page's result while it waited: no record
    });
    connect(&output, &OutputFile::appended, this, &CollectionRun::appended);
}

bool CollectionRun::collecting() const
{
    const CollectionSettings& settings = m_session.settings();
    return m_session.running() && !settings.monitorMode && !settings.linkMode;
}

// ---- 1. The page arrives ----------------------------------------------------------------------

void CollectionRun::DocumentComplete(const LoadEnd& end)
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

void CollectionRun::pageTurnedInPlace()
{
    if (collecting())
        captureAfterDelay(false);
}

// ---- 2. The delay -----------------------------------------------------------------------------

void CollectionRun::captureAfterDelay(bool collectedBefore)
{
    if (m_session.closing())
        return;
    m_collectedBefore = collectedBefore;
    m_lossesAtDelay = m_rendererLosses;
    m_delay.start(m_session.settings().delayMs);
}

void CollectionRun::delayOver()
{
    // A load that ended during the delay may have replaced the page with one that failed; a
    // page whose renderer went away meanwhile is captured by the handler of its next load.
    if (!m_browser.lastLoadEnd().loaded() || m_lossesAtDelay != m_rendererLosses)
        return;
    if (m_collectedBefore) {
        if (m_session.running())
            emit nextPageWanted();
        return;
    }
    // ---- 3. The capture (its result comes back to captured) ----
    m_capture.run();
}

// ---- 4. The rows ------------------------------------------------------------------------------

// Any capture in a run comes here: the run's own, and one the user asked for while it runs.
void CollectionRun::captured(const PageCapture& capture)
{
    if (!m_session.running())
        return;
    m_address = capture.address;
    if (capture.text.isEmpty() && !m_rowsAwaited && m_rowsArrivalMs > 0 && m_browser.lastLoadEnd().loaded()) {
        m_stampAtRead = capture.stampAtRead;
        awaitRowsIfTheyCanCome();
        return;
    }
    append(capture.text);
}

// The pass found no record: the rows may still be on their way, unless nothing in the page can
// bring them.
void CollectionRun::awaitRowsIfTheyCanCome()
{
    m_rowsAwaited = true;
    const QPointer<CollectionRun> self(this);
    m_browser.requestRunsScripts([self, loads = m_loadsStarted](std::optional<bool> runsScripts) {
        if (!self)
            return;
        // Out of the browser's answer first: an append may show a box.
        callFromEventLoop(self.data(), [self, loads, runsScripts] {
            if (!self || self->m_loadsStarted != loads || !self->m_session.running())
                return;
            if (runsScripts.value_or(true))
                self->awaitRows();
            else
                self->append(QString());
        });
    });
}

void CollectionRun::awaitRows()
{
    m_rowsWatch.start(m_stampAtRead, DocumentChangeWatch::kQuietMs, m_rowsArrivalMs);
}

// ---- 5. The append ----------------------------------------------------------------------------

void CollectionRun::append(const QString& text)
{
    m_rowsWatch.stop();
    m_rowsAwaited = false;
    const AppendedPage page{m_address, AppendedPage::digestOf(text)};
    const std::optional<AppendedPage> last = m_session.lastAppended();
    if (last && last->address == page.address && last->digest == page.digest) {
        m_session.setPendingResult(QString());  // as an article refused for being the last one again
        if (last->byInterruptedRun) {
            m_session.setLastAppended(AppendedPage{last->address, last->digest, false});
            emit nextPageWanted();
        } else {
            emit samePageAgain();
        }
        return;
    }
    // Noted before the append: the append turns the page, which may show a box and let the
    // next page's capture run meanwhile.
    m_session.setLastAppended(page);
    m_session.setResultSource(m_address);
    if (m_output.AppendToOutputFile(text) != AppendOutcome::Written)
        m_session.setLastAppended(last);
}

// ---- 6. The next page -------------------------------------------------------------------------

void CollectionRun::appended(const QString& text)
{
    if (m_appended)
        m_appended(text);
    if (m_session.running())
        emit nextPageWanted();
}

}  // namespace vintrel
