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
    m_waiting = true;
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
    const RecordPassRun pass = runRecordPass(text, entries, m_controls.CheckType->isChecked());
    status->setText(pass.message);
    if (pass.succeeded) {
        m_variables.ResultText = pass.text;
        setEditText(m_controls.Text1, pass.text);
        if (m_controls.CheckAuto->isChecked())
            m_output.AppendToOutputFile(m_variables.ResultText);
    }
    emit finished();
}

}  // namespace vintrel
