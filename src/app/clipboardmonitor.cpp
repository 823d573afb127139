#include "app/clipboardmonitor.h"

#include "capture/outputfile.h"
#include "capture/recordpassrun.h"
#include "engine/fieldplan.h"
#include "session/collectionsession.h"
#include "ui/edittext.h"
#include "ui/maincontrols.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

namespace vintrel {

QString ClipboardMonitor::gateText(const QStringList& entries)
{
    return QString::fromStdString(firstSoughtText(fieldEntries(entries)));
}

ClipboardMonitor::ClipboardMonitor(MainControls& controls, WindowVariables& variables, CollectionSession& session,
                                   OutputFile& output,
                                   QObject* parent)
    : QObject(parent), m_controls(controls), m_variables(variables), m_session(session), m_output(output)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { m_clipboardChanged = true; });
    connect(m_controls.Timer1, &QTimer::timeout, this, &ClipboardMonitor::tick);
}

void ClipboardMonitor::tick()
{
    if (!m_clipboardChanged)
        return;
    m_clipboardChanged = false;
    const QString clipboardText = QGuiApplication::clipboard()->text();
    if (clipboardText.isEmpty())
        return;
    const std::string utf8 = engineText(clipboardText);  // CR LF line breaks, as the program's texts
    const QString text = QString::fromStdString(utf8);
    if (text == m_variables.LastCapturedText)
        return;
    m_variables.LastCapturedText = text;  // taken from here on, whatever follows
    capture(text, utf8);
}

void ClipboardMonitor::capture(const QString& text, const std::string& utf8)
{
    const bool autoAppend = m_session.running();
    const QStringList& entries = m_session.settings().fields;
    if (entries.isEmpty()) {
        m_session.setPendingResult(text);
        m_session.setResultSource(QString());  // from no page: the source column stays empty
        // Added below what the edit area holds, as the status message says; the pending result holds
        // the clipboard text alone.
        QString shown = text;
        m_controls.Text1->appendPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // A failed append is told in the status bar (no box inside a tick); the text stays
        // pending for 保存.
        if (autoAppend && m_output.AppendToOutputFile(m_session.pendingResult(), OutputFile::OnFailure::Status)
                              == AppendOutcome::Failed)
            return;
        m_controls.LabelBar[2]->setText(QStringLiteral("接受到剪切板信息，已直接追加到编辑框后"));
        return;
    }

    if (!text.contains(gateText(entries)))
        return;
    m_controls.LabelBar[2]->setText(QStringLiteral("接受到剪切板信息，并进入记录采集处理过程"));
    const Result<PassRecords, QString> pass =
        runRecordPass(utf8, fieldEntries(entries), m_session.settings().articleFormat);
    if (!pass)
        return;  // a failed pass ends the tick silently
    m_controls.LabelBar[2]->setText(pass->message);
    m_session.showResult(pass->text);  // from no page: the source column stays empty
    if (autoAppend)
        m_output.AppendToOutputFile(m_session.pendingResult(), OutputFile::OnFailure::Status);
}

}  // namespace vintrel
