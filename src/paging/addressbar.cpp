#include "paging/addressbar.h"

#include "browser/browserhost.h"
#include "ui/addresslist.h"
#include "ui/dropeffect.h"
#include "ui/maincontrols.h"

#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace vintrel {

namespace {

// The files of a drop, when it is a drop of local files. File managers add a plain-text form
// of the same list; the drop still counts as files.
QStringList droppedFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            return {};
        files.append(url.toLocalFile());
    }
    return files;
}

// "file:///" and the path, its folder separators as "/".
QString fileAddress(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return QStringLiteral("file:///") + path;
}

}  // namespace

AddressBar::AddressBar(MainControls& controls, BrowserHost& browser, QObject* parent)
    : QObject(parent), m_controls(controls), m_browser(browser)
{
    QComboBox* combo = m_controls.ComboUrl;
    // Enter lists the text itself; the box must not add it a second time.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setAcceptDrops(true);
    combo->installEventFilter(this);
    if (QLineEdit* edit = combo->lineEdit()) {
        edit->setAcceptDrops(true);
        edit->installEventFilter(this);
    }
    connect(combo, &QComboBox::currentIndexChanged, this, &AddressBar::entryChosen);
    connect(m_controls.CommandGoto, &QPushButton::clicked, this, &AddressBar::openAddress);
}

void AddressBar::enterPressed()
{
    const QString text = m_controls.ComboUrl->currentText();
    m_browser.navigate(text);
    appendAddresses(m_controls.ComboUrl, {text});
}

void AddressBar::entryChosen(int index)
{
    if (index < 0)
        return;  // the list was emptied
    m_browser.navigate(m_controls.ComboUrl->itemText(index));
}

void AddressBar::openAddress()
{
    const QString text = m_controls.ComboUrl->currentText();
    if (text.contains(QLatin1Char('.')) && text.contains(QLatin1Char(':')))
        m_browser.navigate(text);
    else
        m_browser.navigate(searchAddress(text));
}

QString AddressBar::searchAddress(const QString& words)
{
    return QStringLiteral("http://www.baidu.com/baidu?word=") + QString::fromLatin1(QUrl::toPercentEncoding(words));
}

bool AddressBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterPressed();
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Every drop is taken: even one with neither text nor files runs the open command.
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop:
        drop(static_cast<QDropEvent*>(event));
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void AddressBar::drop(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    const QStringList files = droppedFiles(mime);
    if (!files.isEmpty()) {
        for (const QString& file : files)
            m_controls.ComboUrl->setEditText(fileAddress(file));
        event->accept();  // the drop action stays as the platform set it
    } else if (mime->hasText()) {
        m_controls.ComboUrl->setEditText(mime->text());
        event->setDropAction(TextDropEffect(event->modifiers(), event->possibleActions()));
        event->accept();
    } else {
        event->accept();
    }
    openAddress();
}

}  // namespace vintrel
