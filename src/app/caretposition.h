// The caret's line and column in the edit area, both counted from 1, as the status bar shows
// them: lines are separated by CR LF, and the column counts characters (a character outside
// the Basic Multilingual Plane, or a Chinese character, counts once).
#pragma once

#include <QString>
#include <QStringView>

class QPlainTextEdit;

namespace vintrel {

struct CaretPosition {
    int line = 1;
    int column = 1;
};

// The position at the end of textBefore, a text whose line breaks are CR LF.
CaretPosition caretPositionAfter(QStringView textBefore);

// The position of the later end of the edit's selection (the caret when nothing is selected).
CaretPosition caretPosition(const QPlainTextEdit* edit);

// "当前行列位置:" line "/" column.
QString caretPositionText(CaretPosition position);

}  // namespace vintrel
