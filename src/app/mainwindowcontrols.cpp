/*
 * Builds every control of the main window and fills a MainControls record with them, so other code
 * reaches each control through that record rather than by searching. createMainControls lays the
 * window out from top to bottom: the address and mode rows, the browser view handed in, the Frame1
 * bar, the Picture1 pane with the field list and edit area, the three status cells, a timer and
 * two popup menus. Each control is placed at a fixed design rectangle in twips, relative to its
 * parent's client area. Object names copy the control names, with indexed ones written as
 * "Name(i)".
 */
#include "app/mainwindowcontrols.h"

#include "app/editarea.h"
#include "app/helptext.h"
#include "session/collectionsettings.h"
#include "splitter/twips.h"
#include "splitter/widgetsplittercontrol.h"
#include "ui/edittext.h"
#include "ui/maincontrols.h"
#include "ui/outputchoices.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

namespace vintrel {

namespace {

// A design place in twips, relative to the parent's client area.
void placeInTwips(QWidget* widget, float left, float top, float width, float height)
{
    // A temporary WidgetSplitterControl does the conversion, so design places go through the same
    // twips-to-pixels move that the splitter views of these controls use. The wrapper is dropped
    // once the widget has moved.
    WidgetSplitterControl(widget).move(left, top, width, height);
}

// Sets the object name and returns the same pointer with its own type, so each control is created,
// named and stored in one expression.
template <typename Widget>
Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A label that takes the size of its text; left and top are where its design box stands.
QLabel* textLabel(QWidget* parent, const QString& name, const QString& caption, float left, float top,
                  float height)
{
    auto* label = named(new QLabel(caption, parent), name);
    // The label has to take its text's size first, because the centring below reads its height.
    label->adjustSize();
    // Centred on its design box, so that it lines up with the box it names whatever the font.
    const int dpiY = label->logicalDpiY();
    // For example, top 105 and height 180 put the centre at 195 twips, which is 13 px at 96 dpi. A
    // 17 px label then sits at y = 13 - 17/2 = 5.
    const int centre = twipsToPixels(top + height / 2, dpiY);
    label->move(twipsToPixels(left, label->logicalDpiX()), centre - label->height() / 2);
    return label;
}

QLineEdit* centredBox(QWidget* parent, const QString& name, const QString& text)
{
    auto* box = named(new QLineEdit(text, parent), name);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QLabel* statusCell(QWidget* parent, int index)
{
    auto* cell = named(new QLabel(parent), QStringLiteral("LabelBar(%1)").arg(index));
    cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cell->setLineWidth(1);
    // Only the first status cell is centred; the other two read from the left.
    cell->setAlignment((index == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    return cell;
}

QFrame* bar(QWidget* parent, const QString& name)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    return frame;
}

void createTopRows(QWidget* w, MainControls& c)
{
    c.ComboUrl = named(new QComboBox(w), QStringLiteral("ComboUrl"));
    c.ComboUrl->setEditable(true);
    // The box is editable, but Enter does not add typed addresses to its list.
    c.ComboUrl->setInsertPolicy(QComboBox::NoInsert);
    placeInTwips(c.ComboUrl, 1080, 50, 9585, 300);
    c.Label4 = textLabel(w, QStringLiteral("Label4"), QStringLiteral("网页地址(&D)"), 0, 105, 180);
    c.Label4->setBuddy(c.ComboUrl);

    c.CommandGoto = named(new QPushButton(QStringLiteral("打开(&O)"), w), QStringLiteral("CommandGoto"));
    placeInTwips(c.CommandGoto, 10815, 50, 1305, 300);
    c.CommandNext = named(new QPushButton(QStringLiteral("翻页(&N)"), w), QStringLiteral("CommandNext"));
    placeInTwips(c.CommandNext, 12285, 50, 1305, 300);
    c.CommandLink = named(new QPushButton(QStringLiteral("提取链接(&U)"), w), QStringLiteral("CommandLink"));
    placeInTwips(c.CommandLink, 13755, 50, 1410, 300);

    c.Check1 = named(new QCheckBox(QStringLiteral("剪切板监视模式/网页监视模式(&M)"), w), QStringLiteral("Check1"));
    c.Check1->setToolTip(QStringLiteral("选中为剪切板监视模式，否则为网页监视模式"));
    placeInTwips(c.Check1, 0, 420, 3135, 225);

    c.OptionNext[0] = named(new QRadioButton(QStringLiteral("根据网页链接或按钮打开下页，关键字为"), w),
                            QStringLiteral("OptionNext(0)"));
    c.OptionNext[0]->setToolTip(QStringLiteral("右边无关键字时为直接打开地址列表中的下一条记录"));
    placeInTwips(c.OptionNext[0], 3150, 420, 3615, 255);
    c.TextNext = centredBox(w, QStringLiteral("TextNext"), QStringLiteral("下一页"));
    placeInTwips(c.TextNext, 6825, 420, 1005, 270);
    c.OptionNext[1] = named(new QRadioButton(QStringLiteral("修改网址中页数打开下页，从"), w),
                            QStringLiteral("OptionNext(1)"));
    placeInTwips(c.OptionNext[1], 8085, 420, 2655, 255);
    // The group belongs to the window and makes the two next-page options exclusive. The first
    // option, following links or buttons, is the one chosen at start.
    auto* group = new QButtonGroup(w);
    group->addButton(c.OptionNext[0], 0);
    group->addButton(c.OptionNext[1], 1);
    group->setExclusive(true);
    c.OptionNext[0]->setChecked(true);

    c.TextPage[0] = centredBox(w, QStringLiteral("TextPage(0)"), QStringLiteral("1"));
    placeInTwips(c.TextPage[0], 10815, 420, 855, 270);
    c.Label5 = textLabel(w, QStringLiteral("Label5"), QStringLiteral("页到"), 11760, 450, 180);
    c.TextPage[1] = centredBox(w, QStringLiteral("TextPage(1)"), QStringLiteral("100"));
    placeInTwips(c.TextPage[1], 12285, 420, 1065, 270);
    c.Label6 = textLabel(w, QStringLiteral("Label6"), QStringLiteral("页"), 13440, 450, 180);

    c.Check2 = named(new QCheckBox(QStringLiteral("链接/项目(&L)"), w), QStringLiteral("Check2"));
    c.Check2->setToolTip(QStringLiteral("选中为提取链接，否则采集项目信息"));
    placeInTwips(c.Check2, 13755, 420, 1380, 225);
}

void createLowerPane(QWidget* p, MainControls& c)
{
    c.CheckType = named(new QCheckBox(QStringLiteral("文章格式/记录格式(&T)"), p), QStringLiteral("CheckType"));
    c.CheckType->setToolTip(QStringLiteral("选中为文章格式，否则为记录格式"));
    placeInTwips(c.CheckType, 0, 20, 2205, 255);
    c.CommandTiqu = named(new QPushButton(QStringLiteral("采集(&G)"), p), QStringLiteral("CommandTiqu"));
    placeInTwips(c.CommandTiqu, 2280, 0, 1095, 300);
    c.CheckAuto = named(new QCheckBox(QStringLiteral("自动连续采集(&Z)  采集间隔时间："), p), QStringLiteral("CheckAuto"));
    c.CheckAuto->setToolTip(QStringLiteral("右侧拖杆往左拉加快，往右拉延迟"));
    placeInTwips(c.CheckAuto, 3600, 20, 3135, 255);

    c.HScroll1 = named(new QScrollBar(Qt::Horizontal, p), QStringLiteral("HScroll1"));
    // The slider's value is the delay between automatic steps. It starts at the minimum, the
    // fastest, and each click or page step moves it by one.
    c.HScroll1->setRange(kMinimumDelayMs, kMaximumDelayMs);
    c.HScroll1->setValue(kMinimumDelayMs);
    c.HScroll1->setSingleStep(1);
    c.HScroll1->setPageStep(1);
    placeInTwips(c.HScroll1, 6720, 20, 1935, 255);

    c.Textfile = named(new QLineEdit(p), QStringLiteral("Textfile"));
    placeInTwips(c.Textfile, 9960, 20, 4095, 270);
    c.Label1_1 = textLabel(p, QStringLiteral("Label1(1)"), QStringLiteral("保存路径(&F):"), 8880, 45, 180);
    c.Label1_1->setBuddy(c.Textfile);
    // The output choices get the whole record rather than a parent, so they can reach any control
    // already made.
    createOutputChoices(c);
    c.CommandSave = named(new QPushButton(QStringLiteral("保存(&S)"), p), QStringLiteral("CommandSave"));
    placeInTwips(c.CommandSave, 14150, 20, 1095, 300);

    c.List1 = named(new QListWidget(p), QStringLiteral("List1"));
    c.List1->setSelectionMode(QAbstractItemView::SingleSelection);
    c.List1->setToolTip(QStringLiteral("项目字段名，支持从上面网页上直接拖入或右键点击添加"));
    c.List1->setAcceptDrops(true);
    // The field list accepts drops from the page but never starts a drag of its own.
    c.List1->setDragDropMode(QAbstractItemView::DropOnly);
    // Inside Picture1, so these coordinates count from the pane's corner, not the window's.
    placeInTwips(c.List1, 0, 360, 1935, 3300);

    c.Frame2 = bar(p, QStringLiteral("Frame2"));
    placeInTwips(c.Frame2, 2040, 480, 135, 3495);

    auto* edit = named(new EditArea(p), QStringLiteral("Text1"));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Fixed pitch, so that the box-drawn table view lines up (a Chinese character is two columns).
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The CJK monospace family comes first and the system fixed font is the fallback, so Chinese
    // characters stay two columns wide.
    mono.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), mono.family()});
    // The point size is taken from the pane's font, so the edit area keeps the size of the other
    // controls.
    mono.setPointSize(p->font().pointSize());
    edit->setFont(mono);
    // At start the edit area holds the guide to writing field lists.
    setEditText(edit, helpText());
    placeInTwips(edit, 2280, 360, 12975, 3420);
    c.Text1 = edit;
}

QAction* menuItem(QMenu* menu, const QString& arrayName, int index, const QString& caption)
{
    // A "-" caption becomes a separator but still gets a name and index, so array indices match
    // list positions.
    QAction* item = caption == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(caption);
    item->setObjectName(QStringLiteral("%1(%2)").arg(arrayName).arg(index));
    return item;
}

void createMenus(QWidget* w, MainControls& c)
{
    c.mnjilu = named(new QMenu(QStringLiteral("记录字段"), w), QStringLiteral("mnjilu"));
    const QStringList fieldItems = {
        QStringLiteral("添加字段(&A)"), QStringLiteral("从编辑区导入字段(&E)"), QStringLiteral("修改字段(&G)..."),
        QStringLiteral("删除字段(&D)"), QStringLiteral("全部清空(&C)"),        QStringLiteral("-"),
        QStringLiteral("检查包含性(&B)"), QStringLiteral("导出到编辑区(&T)"),
    };
    for (int i = 0; i < fieldItems.size(); ++i)
        c.menujilu[i] = menuItem(c.mnjilu, QStringLiteral("menujilu"), i, fieldItems[i]);
    // The suggest item stands outside the menujilu array, after its own separator.
    c.mnjilu->addSeparator();
    c.menuSuggestFields = named(c.mnjilu->addAction(QStringLiteral("从本页推荐字段(&R)")), QStringLiteral("menuSuggestFields"));

    c.mnguolue = named(new QMenu(QStringLiteral("内容过滤(&G)"), w), QStringLiteral("mnguolue"));
    const QStringList filterItems = {
        QStringLiteral("漂浮广告(&P)"), QStringLiteral("FLASH动画(&S)"), QStringLiteral("过滤图片(&I)"),
        QStringLiteral("隐藏的干扰码(&L)"), QStringLiteral("站外链接(&R)"), QStringLiteral("-"),
        QStringLiteral("新窗口中打开(&N)"), QStringLiteral("加表格线显示记录(&E)"),
    };
    for (int i = 0; i < filterItems.size(); ++i) {
        c.menuguolue[i] = menuItem(c.mnguolue, QStringLiteral("menuguolue"), i, filterItems[i]);
        // Options keep their state in their check marks; item 7 is a command.
        c.menuguolue[i]->setCheckable(!c.menuguolue[i]->isSeparator() && i != 7);
    }
}

}  // namespace

void createMainControls(QWidget* w, QWidget* browserView, MainControls& c)
{
    createTopRows(w, c);

    // The browser view is made elsewhere and only reparented and placed here.
    browserView->setParent(w);
    browserView->setObjectName(QStringLiteral("WebBrowser1"));
    // The pieces stack with no overlap: the browser runs from 720 to 5640, Frame1 from 5640 to
    // 6015, and Picture1 starts at 6120.
    placeInTwips(browserView, 0, 720, 15255, 4920);
    c.Frame1 = bar(w, QStringLiteral("Frame1"));
    placeInTwips(c.Frame1, 0, 5640, 15255, 375);
    c.Picture1 = named(new QWidget(w), QStringLiteral("Picture1"));
    placeInTwips(c.Picture1, 0, 6120, 15255, 3975);
    // The lower pane's controls are children of Picture1, so moving or resizing that pane carries
    // them along.
    createLowerPane(c.Picture1, c);

    for (int i = 0; i < 3; ++i)
        c.LabelBar[i] = statusCell(w, i);
    // The status cells sit below Picture1, which ends at 10095.
    placeInTwips(c.LabelBar[0], 120, 10200, 2415, 375);
    placeInTwips(c.LabelBar[1], 2625, 10200, 2325, 375);
    placeInTwips(c.LabelBar[2], 5040, 10185, 10095, 375);

    c.Timer1 = named(new QTimer(w), QStringLiteral("Timer1"));
    // Ticks every 100 ms once started; nothing here starts it.
    c.Timer1->setInterval(100);

    // The menus are made last and owned by the window. Nothing here attaches them to a control or
    // shows them.
    createMenus(w, c);
}

}  // namespace vintrel
