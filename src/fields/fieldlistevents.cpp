#include "fields/fieldlistevents.h"

#include "codepage/linebreaks.h"
#include "ui/dropfilter.h"

#include <QListWidget>
#include <QMenu>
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
    const std::string normalized = normalizeLineBreaks(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    return QString::fromUtf8(normalized.data(), qsizetype(normalized.size()));
}

}  // namespace

FieldListEvents::FieldListEvents(QListWidget* list, QMenu* menu, QObject* parent)
    : QObject(parent), m_list(list), m_menu(menu)
{
    m_list->setAcceptDrops(true);
    m_list->setDragDropMode(QAbstractItemView::DropOnly);
    m_list->viewport()->installEventFilter(this);
    auto* drops = new DropFilter(DropFilter::Takes::Text, this);
    drops->watch(m_list->viewport());
    connect(drops, &DropFilter::textDropped, this,
            [this](const QString& text) { m_list->addItem(withCrLf(trimBlanks(text))); });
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
    default:
        return false;
    }
}

}  // namespace vintrel
