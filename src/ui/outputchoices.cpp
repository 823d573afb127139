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
    auto* item = new QAction(caption, box);
    item->setObjectName(name);
    item->setCheckable(true);
    return item;
}

}  // namespace

void createOutputChoices(MainControls& c)
{
    QLineEdit* box = c.Textfile;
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

    box->setContextMenuPolicy(Qt::CustomContextMenu);
    const MainControls controls = c;
    QObject::connect(box, &QWidget::customContextMenuRequested, box, [controls](const QPoint& at) {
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
    return menu;
}

FileEncoding chosenEncoding(const MainControls& c)
{
    return c.menuEncoding[1] && c.menuEncoding[1]->isChecked() ? FileEncoding::Utf8 : FileEncoding::Gb18030;
}

bool chosenSourceColumn(const MainControls& c)
{
    return c.menuSourceColumn && c.menuSourceColumn->isChecked();
}

void showEncoding(const MainControls& c, FileEncoding encoding)
{
    QAction* item = c.menuEncoding[encoding == FileEncoding::Utf8 ? 1 : 0];
    if (item && !item->isChecked())
        item->setChecked(true);
}

void showSourceColumn(const MainControls& c, bool on)
{
    if (c.menuSourceColumn && c.menuSourceColumn->isChecked() != on)
        c.menuSourceColumn->setChecked(on);
}

}  // namespace vintrel
