// The text of a multi-line edit widget as the program's text: every line break CR LF.
// QPlainTextEdit keeps its lines as blocks (U+2029 between them in raw text and selections)
// and turns no-break spaces into spaces in toPlainText(); these helpers keep every character
// and convert only the line breaks, at the widget boundary.
#pragma once

#include <QString>

class QPlainTextEdit;

namespace vintrel {

// The whole text, lines joined by CR LF, no-break spaces kept.
QString editText(const QPlainTextEdit* edit);
// The selected text, lines joined by CR LF; empty when nothing is selected.
QString selectedEditText(const QPlainTextEdit* edit);
// Replaces the whole text; CR LF (and a lone LF) start a new line.
void setEditText(QPlainTextEdit* edit, const QString& text);

// Every U+2029 and U+2028 becomes CR LF.
QString crlfFromSeparators(QString text);

}  // namespace vintrel
