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
        if (!on) {
            m_rowsWatch.stop();
            // A page grown again after a restart that never came back to the point the run had
            // reached: what it holds beyond that point was not appended.
            if (m_document.resuming())
                warn(QStringLiteral("重新展开的网页中没有再找到中断前最后采集的记录，其后的记录没有追加：%1").arg(m_address));
            return;
        }
        // A new run takes a grown page as new, unless it goes on from a run interrupted there.
        std::optional<AppendedPage> last = m_session.lastAppended();
        if (last && !last->byInterruptedRun && !last->grownTail.isEmpty()) {
            last->grownTail.clear();
            m_session.setLastAppended(last);
        }
    });
    // Another page: its own wait for rows, if it needs one.
    connect(&browser, &BrowserHost::loadStarted, this, [this] {
        ++m_loadsStarted;
        m_rowsWatch.stop();
        m_rowsAwaited = false;
        m_document.clear();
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
    if (capture.text.isEmpty())
        append(QString());
    else
        takeRound(capture.text);
}

// The pass found no record: the rows may still be on their way, unless nothing in the page can
// bring them (nothing can change it, or its scripts have nothing under way and have not changed
// it since the load). The wait ends as soon as nothing is under way any more.
void CollectionRun::awaitRowsIfTheyCanCome()
{
    m_rowsAwaited = true;
    const QPointer<CollectionRun> self(this);
    m_browser.requestDocumentActivity([self, loads = m_loadsStarted](std::optional<DocumentActivity> activity) {
        if (!self)
            return;
        // Out of the browser's answer first: an append may show a box.
        callFromEventLoop(self.data(), [self, loads, activity] {
            if (!self || self->m_loadsStarted != loads || !self->m_session.running())
                return;
            if (!activity || activity->rowsMayCome())
                self->awaitRows();
            else
                self->append(QString());
        });
    });
}

void CollectionRun::awaitRows()
{
    m_rowsWatch.start(m_stampAtRead, DocumentChangeWatch::kQuietMs, m_rowsArrivalMs, DocumentChangeWatch::Idle::Ends);
}

// ---- 5. The append ----------------------------------------------------------------------------

// What of a capture is new: all of a document's first, unless the document is grown again after
// a restart; of a later round, what follows the records the round before ended with.
void CollectionRun::takeRound(const QString& text)
{
    if (m_document.rounds() == 0) {
        const std::optional<AppendedPage>& last = m_session.lastAppended();
        if (last && last->address == m_address && !last->grownTail.isEmpty())
            m_document.resumeFrom(last->grownTail);
    }
    const QStringList records = recordsOfCapture(text);
    const GrowingDocument before = m_document;  // shares its lists: a copy costs nothing
    const GrowingDocument::Round round = m_document.take(records);
    if (round.behind) {
        m_rowsAwaited = false;
        emit nextPageWanted();  // not yet where the run had come: grow it on
        return;
    }
    // A round that did not reach the file (it could not be written) is still to be taken.
    if (m_document.rounds() == 1 && round.firstNew == 0) {
        if (!append(text))
            m_document = before;
        return;
    }
    if (round.firstNew >= records.size()) {
        m_rowsAwaited = false;
        m_session.setPendingResult(QString());
        emit nothingNew();
        return;
    }
    if (!round.joined && m_document.grew())
        warn(QStringLiteral("这一轮的记录与上一轮接不上，其间可能有记录没有采集到：%1").arg(m_address));
    if (!append(captureOfRecords(records.mid(round.firstNew)), Guard::None))
        m_document = before;
}

bool CollectionRun::append(const QString& text, Guard guard)
{
    m_rowsWatch.stop();
    m_rowsAwaited = false;
    const bool grown = m_document.rounds() > 1;
    const AppendedPage page{m_address, AppendedPage::digestOf(text), false, grown ? m_document.tail() : QList<RecordDigest>()};
    const std::optional<AppendedPage> last = m_session.lastAppended();
    if (guard == Guard::SamePage && last && last->address == page.address && last->digest == page.digest) {
        m_session.setPendingResult(QString());  // as an article refused for being the last one again
        if (last->byInterruptedRun) {
            m_session.setLastAppended(AppendedPage{last->address, last->digest, false, {}});
            emit nextPageWanted();
        } else {
            emit nothingNew();
        }
        return true;
    }
    // Noted before the append: the run's state, noted with the append, names it.
    m_session.setLastAppended(page);
    m_session.setResultSource(m_address);
    if (m_output.AppendToOutputFile(text) == AppendOutcome::Written)
        return true;
    m_session.setLastAppended(last);
    return false;
}

void CollectionRun::warn(const QString& text)
{
    m_session.setStatus(text);
    emit warned(text);
}

// ---- 6. The next page -------------------------------------------------------------------------

// The append is over once the front end's step (its count, its state) is done; the next page
// is asked for from the event loop, after the append has returned, unless another page has been
// opened meanwhile (its own arrival goes on from there).
void CollectionRun::appended(const QString& text)
{
    if (m_appended)
        m_appended(text);
    const QPointer<CollectionRun> self(this);
    callFromEventLoop(this, [self, loads = m_loadsStarted] {
        if (self && self->m_loadsStarted == loads && self->m_session.running())
            emit self->nextPageWanted();
    });
}

}  // namespace vintrel
