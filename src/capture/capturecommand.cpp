#include "capture/capturecommand.h"

#include "browser/browserhost.h"
#include "capture/outputfile.h"
#include "capture/recordpassrun.h"
#include "session/collectionsession.h"
#include "session/queuedcall.h"

#include <QPointer>

#include <utility>

namespace vintrel {

CaptureCommand::CaptureCommand(CollectionSession& session, BrowserHost& browser, OutputFile& output, QObject* parent,
                               int rowsArrivalMs)
    : QObject(parent),
      m_session(session),
      m_browser(browser),
      m_output(output),
      m_rowsWatch(browser, this),
      m_rowsArrivalMs(rowsArrivalMs)
{
    // Another page: its own wait, if it needs one.
    connect(&browser, &BrowserHost::loadStarted, this, [this] {
        m_rowsWatch.stop();
        m_rowsAwaited = false;
    });
    connect(&session, &CollectionSession::runningChanged, &m_rowsWatch, [this](bool on) {
        if (!on)
            m_rowsWatch.stop();
    });
    connect(&m_rowsWatch, &DocumentChangeWatch::settled, this, &CaptureCommand::run);
    // A document still changing at the limit (a ticker beside an empty list) is read once more.
    connect(&m_rowsWatch, &DocumentChangeWatch::timedOut, this, [this](bool changed) {
        if (!m_session.running())
            return;
        if (changed)
            run();
        else
            appendOrStop(QString());  // the page's result while it waited: no record
    });
}

void CaptureCommand::run()
{
    if (m_waiting)
        return;
    if (m_session.running() && !m_browser.lastLoadEnd().loaded()) {
        // An error page would be appended as if it were a page of records.
        m_session.setStatus(QStringLiteral("网页没有正常载入，未采集"));
        return;
    }
    m_rowsWatch.stop();
    m_waiting = true;
    m_address = m_browser.locationUrl();
    const QPointer<CaptureCommand> self(this);
    if (m_session.running()) {
        // Asked first (page scripts run in the order asked): rows that arrive after the text
        // was read change the document after this stamp.
        m_browser.requestChangeStamp([self](std::optional<QString> stamp) {
            if (self)
                self->m_stampAtRead = stamp.value_or(QString());
        });
    }
    m_browser.requestPageText([self](std::optional<QString> pageText) {
        if (self)
            callFromEventLoop(self.data(), [self, pageText = std::move(pageText)] { self->takePageText(pageText); });
    });
}

void CaptureCommand::takePageText(const std::optional<QString>& pageText)
{
    m_waiting = false;
    if (!pageText) {
        m_session.setStatus(QStringLiteral("无法读取网页内容"));
        emit finished();
        return;
    }
    const std::string text = engineText(*pageText);

    const std::vector<std::string> entries = fieldEntries(m_session.settings().fields);
    if (entries.empty()) {
        m_session.showResult(QString::fromStdString(text), m_address);
        // The page's text in the edit area says enough.
        m_session.endRun({RunEnd::Kind::SettingsNotUsable, QString(), RunEnd::Weight::Remark});
        emit finished();
        return;
    }

    m_session.setStatus(QStringLiteral("接受到新网页信息，并进入记录采集处理过程"));
    const Result<PassRecords, QString> pass = runRecordPass(text, entries, m_session.settings().articleFormat);
    m_session.setStatus(pass ? pass->message : pass.error());
    if (!pass) {
        m_session.endRun({RunEnd::Kind::PassFailed, pass.error(), RunEnd::Weight::Remark});
    } else {
        m_session.showResult(pass->text, m_address);
        if (m_session.running()) {
            if (pass->text.isEmpty() && !m_rowsAwaited && m_rowsArrivalMs > 0 && m_browser.lastLoadEnd().loaded())
                awaitRows();
            else
                appendOrStop(pass->text);
        }
    }
    emit finished();
}

// The pass found no record: the rows may still be on their way.
void CaptureCommand::awaitRows()
{
    m_rowsAwaited = true;
    m_rowsWatch.start(m_stampAtRead, DocumentChangeWatch::kQuietMs, m_rowsArrivalMs);
}

// The capture's result is handed here; the session's pending result is the window's, for 保存.
void CaptureCommand::appendOrStop(const QString& text)
{
    m_rowsWatch.stop();
    m_rowsAwaited = false;
    const AppendedPage page{m_address, AppendedPage::digestOf(text)};
    const std::optional<AppendedPage> last = m_session.lastAppended();
    if (last && last->address == page.address && last->digest == page.digest) {
        m_session.setPendingResult(QString());  // as an article refused for being the last one again
        if (last->byInterruptedRun) {
            m_session.setLastAppended(AppendedPage{last->address, last->digest, false});
            emit pageAlreadyCollected();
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

}  // namespace vintrel
