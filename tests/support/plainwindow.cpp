/*
 * Builds a parentless widget holding every control of MainControls, with the object names and
 * start-up values given below, then binds the session to those controls. The FakeBrowserHost
 * member stands in as the browser. The window is deleted with the PlainWindow unless a test has
 * already deleted it, which the guard object records.
 */
#include "plainwindow.h"

#include "ui/outputchoices.h"
#include "ui/sessionbinding.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

namespace vintrel {

namespace {

// Constructor arguments come before the parent, as in QLabel(text, parent) or
// QScrollBar(orientation, parent).
template <typename W, typename... Args>
W* named(QWidget* parent, const char* name, Args&&... args)
{
    auto* widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

PlainWindow::PlainWindow() : m_window(new QWidget)
{
    QWidget* w = m_window;
    // PlainWindow is not a QObject, so this separate object gives the destroyed connection a
    // context. Deleting it in the destructor ends the connection.
    m_guard = new QObject;
    QObject::connect(w, &QObject::destroyed, m_guard, [this] { m_windowDeleted = true; });

    MainControls& c = controls;
    c.window = w;
    c.Label4 = named<QLabel>(w, "Label4", QStringLiteral("网页地址(&D)"));
    c.ComboUrl = named<QComboBox>(w, "ComboUrl");
    c.ComboUrl->setEditable(true);
    c.CommandGoto = named<QPushButton>(w, "CommandGoto", QStringLiteral("打开(&O)"));
    c.CommandNext = named<QPushButton>(w, "CommandNext", QStringLiteral("翻页(&N)"));
    c.CommandLink = named<QPushButton>(w, "CommandLink", QStringLiteral("提取链接(&U)"));
    c.Check1 = named<QCheckBox>(w, "Check1", QStringLiteral("剪切板监视模式/网页监视模式(&M)"));
    c.OptionNext[0] = named<QRadioButton>(w, "OptionNext(0)", QStringLiteral("根据网页链接或按钮打开下页，关键字为"));
    c.OptionNext[1] = named<QRadioButton>(w, "OptionNext(1)", QStringLiteral("修改网址中页数打开下页，从"));
    c.OptionNext[0]->setChecked(true);
    c.TextNext = named<QLineEdit>(w, "TextNext", QStringLiteral("下一页"));
    c.TextPage[0] = named<QLineEdit>(w, "TextPage(0)", QStringLiteral("1"));
    c.TextPage[1] = named<QLineEdit>(w, "TextPage(1)", QStringLiteral("100"));
    c.Label5 = named<QLabel>(w, "Label5", QStringLiteral("页到"));
    c.Label6 = named<QLabel>(w, "Label6", QStringLiteral("页"));
    c.Check2 = named<QCheckBox>(w, "Check2", QStringLiteral("链接/项目(&L)"));
    c.WebBrowser1 = &browser;
    c.Frame1 = named<QFrame>(w, "Frame1");
    c.Picture1 = named<QWidget>(w, "Picture1");
    for (int i = 0; i < 3; ++i) {
        // These names carry a run-time index, so they are set by hand instead of through named.
        c.LabelBar[i] = new QLabel(w);
        c.LabelBar[i]->setObjectName(QStringLiteral("LabelBar(%1)").arg(i));
    }
    c.CheckType = named<QCheckBox>(w, "CheckType", QStringLiteral("文章格式/记录格式(&T)"));
    c.CommandTiqu = named<QPushButton>(w, "CommandTiqu", QStringLiteral("采集(&G)"));
    c.CheckAuto = named<QCheckBox>(w, "CheckAuto", QStringLiteral("自动连续采集(&Z)  采集间隔时间："));
    c.HScroll1 = named<QScrollBar>(w, "HScroll1", Qt::Horizontal);
    // Scroll bar range and value, and the timer interval below, are the start-up values of the
    // window these controls stand for.
    c.HScroll1->setRange(10, 32767);
    c.HScroll1->setValue(10);
    c.Label1_1 = named<QLabel>(w, "Label1(1)", QStringLiteral("保存路径(&F):"));
    c.Textfile = named<QLineEdit>(w, "Textfile");
    createOutputChoices(c);
    c.CommandSave = named<QPushButton>(w, "CommandSave", QStringLiteral("保存(&S)"));
    c.List1 = named<QListWidget>(w, "List1");
    c.Frame2 = named<QFrame>(w, "Frame2");
    c.Text1 = named<QPlainTextEdit>(w, "Text1");
    c.Timer1 = new QTimer(w);
    c.Timer1->setObjectName(QStringLiteral("Timer1"));
    c.Timer1->setInterval(100);
    c.mnjilu = new QMenu(w);
    c.mnguolue = new QMenu(w);
    for (int i = 0; i < 8; ++i) {
        c.menujilu[i] = c.mnjilu->addAction(QString());
        c.menuguolue[i] = c.mnguolue->addAction(QString());
        // As in the real window: the options keep their state in their check marks.
        c.menuguolue[i]->setCheckable(i != 5 && i != 7);
    }
    // Runs after every control above exists, so the binding finds each of them in place.
    bindSessionToWindow(session, c, dialogs);
}

PlainWindow::~PlainWindow()
{
    // Deleting the window here emits destroyed, which only sets the flag; the guard is deleted
    // afterwards.
    if (!m_windowDeleted)
        delete m_window;
    delete m_guard;
}

void PlainWindow::setFields(const QStringList& entries)
{
    // The list is cleared first, so the entries replace the old ones instead of adding to them.
    controls.List1->clear();
    controls.List1->addItems(entries);
}

}  // namespace vintrel
