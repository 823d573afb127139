/*
 * Sorts what a drag carries into files, text or nothing, and lets watched controls take or refuse
 * it. readDrop decides the kind and textDropEffect the action a text drop reports. DropFilter is
 * installed on each control passed to watch and keeps the list of them in m_watched. For a watched
 * control it answers drag enter and move by the kind it takes, and on a drop it emits exactly one
 * signal.
 */
#include "ui/dropfilter.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace vintrel {

namespace {

// X11 drags name their text by its encoding; Qt lists it under either name.
bool hasPlainText(const QMimeData* data)
{
    // A source may offer either name, so both are checked.
    return data->hasFormat(QStringLiteral("text/plain")) || data->hasFormat(QStringLiteral("text/plain;charset=utf-8"));
}

}  // namespace

Dropped readDrop(const QMimeData* data)
{
    Dropped dropped;
    if (data == nullptr)
        return dropped;
    // Without URLs the list stays empty, which sends the drop on to the text checks.
    const QList<QUrl> urls = data->hasUrls() ? data->urls() : QList<QUrl>();
    // Every URL must be local for the drop to count as files. With one local path and one web
    // address, the drop is read as text instead: its plain-text form if it has one, else both
    // addresses.
    if (!urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
        dropped.kind = Dropped::Kind::Files;
        for (const QUrl& url : urls)
            dropped.files.append(url.toLocalFile());
    } else if (hasPlainText(data)) {
        dropped.kind = Dropped::Kind::Text;
        // A plain-text form that is empty still counts as text, with an empty string.
        dropped.text = data->text();
    } else if (!urls.isEmpty()) {
        dropped.kind = Dropped::Kind::Text;
        QStringList addresses;
        for (const QUrl& url : urls)
            addresses.append(url.toString());
        // Two addresses become "a\nb", with no trailing break.
        dropped.text = addresses.join(QLatin1Char('\n'));
    }
    return dropped;
}

Qt::DropAction textDropEffect(Qt::KeyboardModifiers modifiers, Qt::DropActions possible)
{
    const Qt::DropAction wanted = modifiers.testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    // Example: Ctrl held with Copy and Move possible gives Copy. No Ctrl with only Copy possible
    // gives Copy. When Copy is not possible, the wanted action is returned even if the source does
    // not list it.
    if (possible.testFlag(wanted) || !possible.testFlag(Qt::CopyAction))
        return wanted;
    return Qt::CopyAction;
}

DropFilter::DropFilter(Takes takes, QObject* parent) : QObject(parent), m_takes(takes) {}

void DropFilter::watch(QObject* control)
{
    m_watched.append(control);
    control->installEventFilter(this);
    // The pointer leaves the list when the control is destroyed, so a later object at the same
    // address is never taken for it.
    connect(control, &QObject::destroyed, this, [this, control] { m_watched.removeAll(control); });
}

bool DropFilter::takes(Dropped::Kind kind) const
{
    switch (m_takes) {
    case Takes::Text:
        return kind == Dropped::Kind::Text;
    case Takes::TextAndFiles:
        return kind != Dropped::Kind::Nothing;
    case Takes::Everything:
        return true;
    }
    return false;
}

bool DropFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Objects that are not watched keep Qt's default handling.
    if (!m_watched.contains(watched))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag enter event is also a drag move event, so one cast serves both types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (takes(readDrop(drag->mimeData()).kind))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // The event is consumed even when refused, so the control's own drop handling never sees
        // it.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Dropped dropped = readDrop(drop->mimeData());
        if (!takes(dropped.kind)) {
            drop->ignore();
            return true;
        }
        // Only text drops have their action set; file drops keep the action the platform proposed.
        if (dropped.kind == Dropped::Kind::Text)
            drop->setDropAction(textDropEffect(drop->modifiers(), drop->possibleActions()));
        drop->accept();
        switch (dropped.kind) {
        case Dropped::Kind::Text:
            emit textDropped(dropped.text);
            break;
        case Dropped::Kind::Files:
            emit filesDropped(dropped.files);
            break;
        // Reached only with Takes::Everything, since every other setting refuses a drop that
        // brings nothing.
        case Dropped::Kind::Nothing:
            emit nothingDropped();
            break;
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace vintrel
