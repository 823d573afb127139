#include "fields/fieldlistevents.h"

#include "codepage/linebreaks.h"
#include "ui/dropeffect.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace vintrel {

namespace {

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// Dragged text from the browser or another program breaks lines with LF; entries use CR LF.
QString withCrLf(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string normalized = NormalizeLineBreaks(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    return QString::fromUtf8(normalized.data(), qsizetype(normalized.size()));
}

// QMimeData::hasText() also answers true for a list of files, which is no text to take.
bool holdsText(const QMimeData* data)
{
    return data != nullptr && data->hasFormat(QStringLiteral("text/plain"));
}

}  // namespace

FieldListEvents::FieldListEvents(QListWidget* list, QMenu* menu, QObject* parent)
    : QObject(parent), m_list(list), m_menu(menu)
{
    m_list->setAcceptDrops(true);
    m_list->setDragDropMode(QAbstractItemView::DropOnly);
    m_list->viewport()->installEventFilter(this);
}

Qt::DropAction FieldListEvents::dropText(QListWidget* list, const QMimeData* data,
                                         Qt::KeyboardModifiers modifiers, Qt::DropActions possible)
{
    if (!holdsText(data))
        return Qt::IgnoreAction;
    list->addItem(withCrLf(trimBlanks(data->text())));
    return TextDropEffect(modifiers, possible);
}

bool FieldListEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        // Swallowed, so the entry under the pointer is not selected: modify and delete act on
        // the entry selected before.
        if (event->type() == QEvent::MouseButtonPress)
            m_menu->popup(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (holdsText(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Qt::DropAction action =
            dropText(m_list, drop->mimeData(), drop->modifiers(), drop->possibleActions());
        if (action == Qt::IgnoreAction) {
            drop->ignore();
        } else {
            drop->setDropAction(action);
            drop->accept();
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace vintrel
