// The edit area: a plain text edit that reports a mouse press once the press has moved the
// caret, so that the position shown is where the user clicked.
#pragma once

#include <QPlainTextEdit>

namespace vintrel {

class EditArea : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

signals:
    // Any button; raised after the edit has handled the press.
    void mousePressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace vintrel
