// Drops on the window's controls: one rule for what a drop brings (text, a list of files, or
// neither) and one event filter that takes the drops a control wants and says once what came.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <Qt>

class QMimeData;

namespace vintrel {

struct Dropped {
    enum class Kind { Nothing, Text, Files };
    Kind kind = Kind::Nothing;
    QString text;       // Kind::Text
    QStringList files;  // Kind::Files: local paths, in the list's order
};

// A list of local files is files, even when the source adds a plain-text form of it (file
// managers do). Otherwise plain text is text, also an empty one; a list of web addresses
// without a plain-text form is the text of its addresses, one a line. Anything else brings
// nothing.
Dropped readDrop(const QMimeData* data);

// The effect a text drop reports back to its source: copy when Ctrl is held, move otherwise. A
// source that cannot give up its text (a page's selection) allows only a copy; reporting a move
// to it would be a lie, so it is told the action it allows.
Qt::DropAction textDropEffect(Qt::KeyboardModifiers modifiers, Qt::DropActions possible);

// Watches controls for drags and drops. A drag of a kind the control takes is welcomed; every
// other is refused and kept from the control's own handling (a line edit would paste a file's
// address). A text drop reports textDropEffect; other drops keep the action the platform set.
class DropFilter : public QObject {
    Q_OBJECT
public:
    enum class Takes { Text, TextAndFiles, Everything };

    DropFilter(Takes takes, QObject* parent);
    void watch(QObject* control);

signals:
    void textDropped(const QString& text);
    void filesDropped(const QStringList& files);
    // Only with Takes::Everything: a drop that brought neither.
    void nothingDropped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takes(Dropped::Kind kind) const;

    Takes m_takes;
    QList<QObject*> m_watched;
};

}  // namespace vintrel
