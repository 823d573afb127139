/*
 * Lets the base class place the caret before mousePressed is emitted.
 */
#include "app/editarea.h"

namespace vintrel {

void EditArea::mousePressEvent(QMouseEvent* event)
{
    QPlainTextEdit::mousePressEvent(event);
    emit mousePressed();
}

}  // namespace vintrel
