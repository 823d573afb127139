#include "capture/capturecommand.h"

#include "browser/browserhost.h"
#include "capture/recordpassrun.h"
#include "session/collectionsession.h"
#include "session/queuedcall.h"

#include <QPointer>

#include <memory>
#include <utility>

namespace vintrel {

CaptureCommand::CaptureCommand(CollectionSession& session, BrowserHost& browser, QObject* parent)
    : QObject(parent), m_session(session), m_browser(browser)
{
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
    m_waiting = true;
    const QPointer<CaptureCommand> self(this);
    auto reading = std::make_shared<PageCapture>();
    reading->address = m_browser.locationUrl();
    if (m_session.running()) {
        // Asked first (page scripts run in the order asked): rows that arrive after the text
        // was read change the document after this stamp.
        m_browser.requestChangeStamp([reading](std::optional<QString> stamp) {
            reading->stampAtRead = stamp.value_or(QString());
        });
    }
    m_browser.requestPageText([self, reading](std::optional<QString> pageText) {
        if (self)
            callFromEventLoop(self.data(), [self, reading, pageText = std::move(pageText)] {
                self->takePageText(*reading, pageText);
            });
    });
}

void CaptureCommand::takePageText(PageCapture reading, const std::optional<QString>& pageText)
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
        m_session.showResult(QString::fromStdString(text), reading.address);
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
        m_session.showResult(pass->text, reading.address);
        reading.text = pass->text;
        emit captured(reading);
    }
    emit finished();
}

}  // namespace vintrel
