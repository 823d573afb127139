#include "app/addressbar.h"

#include "browser/browserhost.h"
#include "ui/addresslist.h"
#include "ui/dropfilter.h"
#include "ui/maincontrols.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace vintrel {

namespace {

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
    // The box holds exactly what is typed: no completion from the list, which would make Enter
    // open and list an address the user did not type.
    combo->setCompleter(nullptr);
    combo->setAcceptDrops(true);
    combo->installEventFilter(this);
    // Every drop is taken: even one with neither text nor files runs the open command.
    auto* drops = new DropFilter(DropFilter::Takes::Everything, this);
    drops->watch(combo);
    if (QLineEdit* edit = combo->lineEdit()) {
        edit->setAcceptDrops(true);
        edit->installEventFilter(this);
        drops->watch(edit);
    }
    connect(drops, &DropFilter::textDropped, this, [this](const QString& text) {
        m_controls.ComboUrl->setEditText(text);
        openAddress();
    });
    connect(drops, &DropFilter::filesDropped, this, [this](const QStringList& files) {
        m_controls.ComboUrl->setEditText(fileAddress(files.last()));  // only the last one stays
        openAddress();
    });
    connect(drops, &DropFilter::nothingDropped, this, &AddressBar::openAddress);
    // A choice by the user (list, arrow keys, wheel) opens the entry even when it is the current
    // one already. A selection made in code opens it when the index changes.
    connect(combo, &QComboBox::currentIndexChanged, this, &AddressBar::indexChanged);
    connect(combo, &QComboBox::activated, this, &AddressBar::entryChosen);
    connect(m_controls.CommandGoto, &QPushButton::clicked, this, &AddressBar::openAddress);
}

void AddressBar::enterPressed()
{
    const QString text = m_controls.ComboUrl->currentText();
    m_browser.navigate(text);
    appendAddresses(m_controls.ComboUrl, {text});
}

void AddressBar::indexChanged(int index)
{
    if (index < 0)
        return;  // the list was emptied
    m_browser.navigate(m_controls.ComboUrl->itemText(index));
    // A user's choice of another entry reports the change and then, at once, the choice; the
    // entry is open already. The mark lasts until control returns to the event loop.
    m_openedByChange = index;
    QMetaObject::invokeMethod(this, [this] { m_openedByChange = -1; }, Qt::QueuedConnection);
}

void AddressBar::entryChosen(int index)
{
    const bool opened = index == m_openedByChange;
    m_openedByChange = -1;
    if (index < 0 || opened)
        return;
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
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vintrel
