#include "capture/capturecommand.h"

#include "browser/browserhost.h"
#include "capture/outputfile.h"
#include "capture/recordpassrun.h"
#include "ui/edittext.h"
#include "ui/maincontrols.h"
#include "ui/queuedcall.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace vintrel {

CaptureCommand::CaptureCommand(MainControls& controls, WindowVariables& variables, BrowserHost& browser,
                               OutputFile& output, QObject* parent)
    : QObject(parent), m_controls(controls), m_variables(variables), m_browser(browser), m_output(output)
{
    connect(m_controls.CommandTiqu, &QPushButton::clicked, this, &CaptureCommand::run);
}

void CaptureCommand::run()
{
    if (m_waiting)
        return;
    if (m_controls.CheckAuto->isChecked() && !m_browser.lastLoadEnd().loaded()) {
        // An error page would be appended as if it were a page of records.
        m_controls.LabelBar[2]->setText(QStringLiteral("网页没有正常载入，未采集"));
        return;
    }
    m_waiting = true;
    m_address = m_browser.locationUrl();
    const QPointer<CaptureCommand> self(this);
    m_browser.requestPageText([self](std::optional<QString> pageText) {
        if (self)
            callFromEventLoop(self.data(), [self, pageText = std::move(pageText)] { self->takePageText(pageText); });
    });
}

void CaptureCommand::takePageText(const std::optional<QString>& pageText)
{
    m_waiting = false;
    QLabel* status = m_controls.LabelBar[2];
    if (!pageText) {
        status->setText(QStringLiteral("无法读取网页内容"));
        emit finished();
        return;
    }
    const std::string text = engineText(*pageText);

    const std::vector<std::string> entries = fieldEntries(m_controls.List1);
    if (entries.empty()) {
        m_variables.ResultText = QString::fromStdString(text);
        setEditText(m_controls.Text1, m_variables.ResultText);
        emit finished();
        return;
    }

    status->setText(QStringLiteral("接受到新网页信息，并进入记录采集处理过程"));
    const Result<PassRecords, QString> pass = runRecordPass(text, entries, m_controls.CheckType->isChecked());
    status->setText(pass ? pass->message : pass.error());
    if (pass) {
        m_variables.ResultText = pass->text;
        setEditText(m_controls.Text1, pass->text);
        if (m_controls.CheckAuto->isChecked())
            appendOrStop();
    }
    emit finished();
}

void CaptureCommand::appendOrStop()
{
    const QString text = m_variables.ResultText;
    if (m_address == m_lastAppendedAddress && text == m_lastAppendedText) {
        m_variables.ResultText.clear();  // as an article refused for being the last one again
        emit samePageAgain();
        return;
    }
    // Noted before the append: the append turns the page, which may show a box and let the
    // next page's capture run meanwhile.
    const std::optional<QString> appendedAddress = std::exchange(m_lastAppendedAddress, m_address);
    const QString appendedText = std::exchange(m_lastAppendedText, text);
    if (m_output.AppendToOutputFile(text) != AppendOutcome::Written) {
        m_lastAppendedAddress = appendedAddress;
        m_lastAppendedText = appendedText;
    }
}

}  // namespace vintrel
