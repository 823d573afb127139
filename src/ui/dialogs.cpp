#include "ui/dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace vintrel {

namespace {

// Message texts carry CR LF like every other text of the program; the widgets want LF.
QString forDisplay(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString titleOrProgramName(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

}  // namespace

QString ModalDialogs::askText(const QString& prompt, const QString& title, const QString& defaultAnswer)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(titleOrProgramName(title));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(forDisplay(prompt));
    dialog.setTextValue(defaultAnswer);
    // Some prompts are a paragraph long: wrap them instead of making the box screen-wide.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    dialog.setMinimumWidth(420);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

void ModalDialogs::inform(const QString& message, const QString& title)
{
    QMessageBox box(QMessageBox::Information, titleOrProgramName(title), forDisplay(message),
                    QMessageBox::Ok, m_parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool ModalDialogs::confirm(const QString& question, const QString& title)
{
    QMessageBox box(QMessageBox::Question, titleOrProgramName(title), forDisplay(question),
                    QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    box.setTextFormat(Qt::PlainText);
    // Qt's own captions stay English without a translation loaded; the question is Chinese.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace vintrel
