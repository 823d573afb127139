/*
 * Turns the text before the caret into a line and column. caretPosition takes the raw document up
 * to the selection's end, turns its separators into CR LF, and hands the result to
 * caretPositionAfter. caretPositionText formats the result for the status bar.
 */
#include "app/caretposition.h"

#include "ui/edittext.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace vintrel {

CaretPosition caretPositionAfter(QStringView textBefore)
{
    CaretPosition position;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i + 1 < textBefore.size(); ++i) {
        if (textBefore[i] == u'\r' && textBefore[i + 1] == u'\n') {
            ++position.line;
            lineStart = i + 2;
            ++i;
        }
    }
    const QStringView lineText = textBefore.mid(lineStart);
    int characters = 0;
    for (qsizetype i = 0; i < lineText.size(); ++i) {
        // A surrogate pair counts as one column.
        if (lineText[i].isHighSurrogate() && i + 1 < lineText.size() && lineText[i + 1].isLowSurrogate())
            ++i;
        ++characters;
    }
    position.column = characters + 1;
    return position;
}

CaretPosition caretPosition(const QPlainTextEdit* edit)
{
    const int end = edit->textCursor().selectionEnd();
    // Document positions are indices into the raw text, which separates lines with U+2029.
    const QString before = crlfFromSeparators(edit->document()->toRawText().left(end));
    return caretPositionAfter(before);
}

QString caretPositionText(CaretPosition position)
{
    return QStringLiteral("当前行列位置:") + QString::number(position.line) + u'/'
           + QString::number(position.column);
}

}  // namespace vintrel
