#include "collecting/collectionrun.h"

#include "browser/browserhost.h"
#include "capture/capturecommand.h"
#include "capture/outputfile.h"
#include "document/showndocument.h"
#include "session/collectionsession.h"
#include "session/queuedcall.h"

#include <QPointer>

#include <utility>

namespace vintrel {

CollectionRun::CollectionRun(CollectionSession& session, BrowserHost& browser, ShownDocument& shown,
                             CaptureCommand& capture, OutputFile& output, int rowsArrivalMs, AppendedHook appended,
                             QObject* parent)
    : QObject(parent),
      m_session(session),
      m_browser(browser),
      m_shown(shown),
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
            if (m_shown.records().resuming())
                warn(QStringLiteral("重新展开的网页中没有再找到中断前最后采集的记录，其后的记录没有追加：%1")
                         .arg(m_shown.address()));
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
    connect(&shown, &ShownDocument::left, &m_rowsWatch, &DocumentChangeWatch::stop);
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

QString knownReachedMessage()
{
    return QStringLiteral("没有新记录，到此为止");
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
    m_shown.read(capture.address, capture.stampAtRead);
    if (capture.text.isEmpty() && !m_shown.rowsAwaited() && m_rowsArrivalMs > 0 && m_browser.lastLoadEnd().loaded()) {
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
    m_shown.noteRowsAwaited();
    const QPointer<CollectionRun> self(this);
    m_browser.requestDocumentActivity([self, visit = m_shown.visit()](std::optional<DocumentActivity> activity) {
        if (!self)
            return;
        // Out of the browser's answer first: an append may show a box.
        callFromEventLoop(self.data(), [self, visit, activity] {
            if (!self || !self->m_shown.isVisit(visit) || !self->m_session.running())
                return;
            if (mayBring(activity, Awaited::RowsOfTheLoad))
                self->awaitRows();
            else
                self->append(QString());
        });
    });
}

void CollectionRun::awaitRows()
{
    m_rowsWatch.start(m_shown.stampAtRead(), DocumentChangeWatch::kQuietMs, m_rowsArrivalMs, DocumentChangeWatch::Idle::Ends);
}

// ---- 5. The append ----------------------------------------------------------------------------

// What of a capture is new: all of a document's first, unless the document is grown again after
// a restart; of a later round, what follows the records the round before ended with.
void CollectionRun::takeRound(const QString& text)
{
    GrowingDocument& document = m_shown.records();
    if (document.rounds() == 0) {
        const std::optional<AppendedPage>& last = m_session.lastAppended();
        if (last && last->address == m_shown.address() && !last->grownTail.isEmpty())
            document.resumeFrom(last->grownTail);
    }
    const QStringList records = recordsOfCapture(text);
    const GrowingDocument before = document;  // shares its lists: a copy costs nothing
    const GrowingDocument::Round round = document.take(records);
    if (round.behind) {
        emit nextPageWanted();  // not yet where the run had come: grow it on
        return;
    }
    // A round that did not reach the file (it could not be written) is still to be taken.
    if (document.rounds() == 1 && round.firstNew == 0) {
        if (!append(text))
            document = before;
        return;
    }
    if (round.firstNew >= records.size()) {
        m_session.setPendingResult(QString());
        emit nothingNew();
        return;
    }
    if (!round.joined && document.grew())
        warn(QStringLiteral("这一轮的记录与上一轮接不上，其间可能有记录没有采集到：%1").arg(m_shown.address()));
    if (!append(captureOfRecords(records.mid(round.firstNew)), Guard::None))
        document = before;
}

bool CollectionRun::append(const QString& text, Guard guard)
{
    m_rowsWatch.stop();
    const GrowingDocument& document = m_shown.records();
    const QString& address = m_shown.address();
    const AppendedPage page{address, AppendedPage::digestOf(text), false,
                            document.rounds() > 1 ? document.tail() : QList<RecordDigest>()};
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
    m_session.setResultSource(address);
    switch (m_output.AppendToOutputFile(text)) {
    case AppendOutcome::Written:
        return true;
    case AppendOutcome::AllKnown:
        // A listing that shows the newest first has come to what earlier runs collected.
        if (m_session.settings().stopAtKnown && m_session.running())
            m_session.endRun({RunEnd::Kind::LastPage, knownReachedMessage(), RunEnd::Weight::Remark});
        return true;
    case AppendOutcome::Duplicate:
    case AppendOutcome::Failed:
        break;
    }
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
    callFromEventLoop(this, [self, visit = m_shown.visit()] {
        if (self && self->m_shown.isVisit(visit) && self->m_session.running())
            emit self->nextPageWanted();
    });
}

}  // namespace vintrel
