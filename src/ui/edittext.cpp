/*
 * Converts line breaks between the program's CR LF and the widget's separators, and changes no
 * other characters.
 */
#include "ui/edittext.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace vintrel {

QString crlfFromSeparators(QString text)
{
    QString out;
    // Reserves room for some separators growing from one character to two.
    out.reserve(text.size() + text.size() / 16);
    for (QChar c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            out += QStringLiteral("\r\n");
        else
            out += c;
    }
    return out;
}

QString editText(const QPlainTextEdit* edit)
{
    return crlfFromSeparators(edit->document()->toRawText());
}

QString selectedEditText(const QPlainTextEdit* edit)
{
    return crlfFromSeparators(edit->textCursor().selectedText());
}

void setEditText(QPlainTextEdit* edit, const QString& text)
{
    QString widgetText = text;
    // "a\r\nb" becomes "a\nb", so each CR LF starts exactly one line in the widget.
    widgetText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit->setPlainText(widgetText);
}

}  // namespace vintrel
