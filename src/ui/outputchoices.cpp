/*
 * Builds the checkable output-file choices as children of the path box, and reads and shows them.
 * createOutputChoices makes them once and fills MainControls. Each right click builds a new menu
 * from them, and the chosen and show functions read and set their state. The encoding and the
 * escape item are linked: an escape with no choice of its own follows the encoding. That is why
 * showEscapeFormulas runs after any change of the encoding.
 */
#include "ui/outputchoices.h"

#include "ui/maincontrols.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>

namespace vintrel {

namespace {

QAction* checkItem(QLineEdit* box, const QString& name, const QString& caption)
{
    // The box owns each item, so items live exactly as long as the box does.
    auto* item = new QAction(caption, box);
    item->setObjectName(name);
    item->setCheckable(true);
    return item;
}

}  // namespace

void createOutputChoices(MainControls& c)
{
    QLineEdit* box = c.Textfile;
    // The group keeps exactly one encoding checked; checking one unchecks the other.
    auto* encodings = new QActionGroup(box);
    c.menuEncoding[0] = checkItem(box, QStringLiteral("menuEncoding(0)"), QStringLiteral("GB18030 编码(&B)"));
    c.menuEncoding[1] = checkItem(box, QStringLiteral("menuEncoding(1)"), QStringLiteral("UTF-8 编码，带 BOM(&U)"));
    for (QAction* item : c.menuEncoding)
        encodings->addAction(item);
    c.menuEncoding[0]->setChecked(true);
    c.menuEncoding[0]->setToolTip(QStringLiteral("新建的输出文件用 GB18030 编码；已有内容的文件按它自己的编码追加"));
    c.menuEncoding[1]->setToolTip(QStringLiteral("新建的输出文件用 UTF-8 编码，开头加字节顺序标记；已有内容的文件按它自己的编码追加"));
    c.menuSourceColumn = checkItem(box, QStringLiteral("menuSourceColumn"), QStringLiteral("加来源网址列(&W)"));
    c.menuSourceColumn->setToolTip(QStringLiteral("每条记录最后加一列网页地址；文章格式每篇前加一行“来源：网址”"));
    c.menuEscapeFormulas = checkItem(box, QStringLiteral("menuEscapeFormulas"), QStringLiteral("防止表格软件执行公式(&F)"));
    c.menuEscapeFormulas->setToolTip(
        QStringLiteral("记录中以 = + - @ 开头的值前加一个单引号 '，Excel、WPS、LibreOffice 打开时当作文字而不是公式；"
                       "-5、+3.5% 这样的数字不变。未选过时随编码：UTF-8 加，GB18030 不加"));
    // Must come after GB18030 is checked above, since with no choice the item follows the encoding
    // and stays unchecked.
    showEscapeFormulas(c, std::nullopt);
    c.menuOnlyNew = checkItem(box, QStringLiteral("menuOnlyNew"), QStringLiteral("只追加新记录(&N)"));
    c.menuOnlyNew->setToolTip(QStringLiteral("输出文件中已有的记录不再追加（已采集记录的索引在输出文件旁的 .seen 文件中）"));
    c.menuStopAtKnown = checkItem(box, QStringLiteral("menuStopAtKnown"), QStringLiteral("遇到没有新记录的页即停止(&K)"));
    c.menuStopAtKnown->setToolTip(QStringLiteral("新的记录排在前面的列表：一页（或一轮）没有新记录，采集到此为止"));
    // The key item is not checkable; showRecordKey gives it its text and its key data.
    c.menuRecordKey = new QAction(box);
    c.menuRecordKey->setObjectName(QStringLiteral("menuRecordKey"));
    showRecordKey(c, QString());

    box->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambda keeps a copy of the structure, so it does not depend on the caller's reference.
    const MainControls controls = c;
    QObject::connect(box, &QWidget::customContextMenuRequested, box, [controls](const QPoint& at) {
        // A new menu is built on every request and deleted on close, so the items' current state
        // is always shown.
        outputChoicesMenu(controls)->popup(controls.Textfile->mapToGlobal(at));
    });
}

QMenu* outputChoicesMenu(const MainControls& c)
{
    QMenu* menu = c.Textfile->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("TextfileMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addActions({c.menuEncoding[0], c.menuEncoding[1]});
    menu->addSeparator();
    menu->addAction(c.menuSourceColumn);
    // Controls made without these items get a menu without them. menuOnlyNew stands for its two
    // companions.
    if (c.menuEscapeFormulas)
        menu->addAction(c.menuEscapeFormulas);
    if (c.menuOnlyNew) {
        menu->addSeparator();
        menu->addActions({c.menuOnlyNew, c.menuStopAtKnown, c.menuRecordKey});
    }
    return menu;
}

FileEncoding chosenEncoding(const MainControls& c)
{
    // Without the UTF-8 item, the result is GB18030.
    return c.menuEncoding[1] && c.menuEncoding[1]->isChecked() ? FileEncoding::Utf8 : FileEncoding::Gb18030;
}

bool chosenSourceColumn(const MainControls& c)
{
    return c.menuSourceColumn && c.menuSourceColumn->isChecked();
}

void showEncoding(const MainControls& c, FileEncoding encoding)
{
    QAction* item = c.menuEncoding[encoding == FileEncoding::Utf8 ? 1 : 0];
    // Items already checked are left alone, so no needless toggled signal fires.
    if (item && !item->isChecked())
        item->setChecked(true);
}

void showSourceColumn(const MainControls& c, bool on)
{
    if (c.menuSourceColumn && c.menuSourceColumn->isChecked() != on)
        c.menuSourceColumn->setChecked(on);
}

std::optional<bool> chosenEscapeFormulas(const MainControls& c)
{
    if (!c.menuEscapeFormulas || !c.menuEscapeFormulas->data().isValid())
        return std::nullopt;
    return c.menuEscapeFormulas->data().toBool();
}

void showEscapeFormulas(const MainControls& c, std::optional<bool> choice)
{
    QAction* item = c.menuEscapeFormulas;
    if (!item)
        return;
    // Invalid data means no choice of its own.
    item->setData(choice ? QVariant(*choice) : QVariant());
    // Example: no choice and UTF-8 chosen gives checked; with GB18030 it gives unchecked.
    const bool on = choice.value_or(chosenEncoding(c) == FileEncoding::Utf8);
    if (item->isChecked() != on)
        item->setChecked(on);
}

void takeEscapeFormulasClick(const MainControls& c)
{
    const bool on = c.menuEscapeFormulas->isChecked();
    // Example: with UTF-8 chosen, a click that leaves the item checked matches the encoding, so
    // the choice becomes none. With GB18030 chosen, the same click stores true.
    showEscapeFormulas(c, on == (chosenEncoding(c) == FileEncoding::Utf8) ? std::nullopt : std::optional(on));
}

OnlyNewChoices chosenOnlyNew(const MainControls& c)
{
    if (!c.menuOnlyNew)
        return {};
    // Without the items, the defaults are used: all off and an empty key, meaning the whole
    // record.
    return {c.menuOnlyNew->isChecked(), c.menuStopAtKnown->isChecked(), c.menuRecordKey->data().toString()};
}

void showOnlyNew(const MainControls& c, const OnlyNewChoices& choices)
{
    if (!c.menuOnlyNew)
        return;
    if (c.menuOnlyNew->isChecked() != choices.onlyNew)
        c.menuOnlyNew->setChecked(choices.onlyNew);
    if (c.menuStopAtKnown->isChecked() != choices.stopAtKnown)
        c.menuStopAtKnown->setChecked(choices.stopAtKnown);
    // An unchanged key is not set again, so the item's changed() does not fire for nothing.
    if (c.menuRecordKey->data().toString() != choices.recordKey)
        showRecordKey(c, choices.recordKey);
}

void showRecordKey(const MainControls& c, const QString& key)
{
    c.menuRecordKey->setData(key);
    // Its text last: the change it signals carries the key already.
    c.menuRecordKey->setText(key.isEmpty() ? QStringLiteral("记录的键：整条记录(&J)…") : QStringLiteral("记录的键：第%1个字段(&J)…").arg(key));
}

QString recordKeyPrompt()
{
    return QStringLiteral("哪几列相同即为同一条记录？写记录的列号（输出文件中一行的第几个值，从1数起），以逗号分开，例如 1,3；写 0 即整条记录：");
}

}  // namespace vintrel
