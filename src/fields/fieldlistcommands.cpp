#include "fields/fieldlistcommands.h"

#include "ui/dialogs.h"
#include "ui/edittext.h"
#include "ui/maincontrols.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace vintrel {

namespace {

bool isBlankOnly(const QString& text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

}  // namespace

FieldListCommands::FieldListCommands(MainControls& controls, Dialogs& dialogs,
                                     ClipboardText clipboardText, QObject* parent)
    : QObject(parent), m_controls(controls), m_dialogs(dialogs), m_clipboardText(std::move(clipboardText))
{
}

void FieldListCommands::addField()
{
    const QString clip = m_clipboardText ? m_clipboardText() : QString();
    const QString answer = m_dialogs.askText(
        QStringLiteral("   请输入你要添加的字段名，程序允许输入一个页面中有的字符串加“→”号表示这是页面截取的起始位置，另外还允许在第一条或条二条输入“N个↙”这样的字段表示在某个字符串前的第几个回车后开始截取项目，允许最后一个字段输入“N个↙”表示在某个字符串后的第几个回车前的内容!"),
        QStringLiteral("添加字段"),
        clip.isEmpty() ? QStringLiteral("→↙") : clip);
    // Only the exactly empty answer (also Cancel) is refused: an answer of blanks is an entry.
    if (answer.isEmpty())
        return;
    m_controls.List1->addItem(answer);
    showFieldCount(m_controls);
}

void FieldListCommands::importFields()
{
    const QString selection = selectedEditText(m_controls.Text1);
    if (selection.isEmpty()) {
        m_dialogs.inform(QStringLiteral("     请先在编辑区选定后再执行本操作，注意你选定的字段列表    ")
                             + QStringLiteral("\r\n")
                             + QStringLiteral("必须是按行排列的,且每行只有一个字段而不包含其它无效信息的!"),
                         noticeTitle());
        return;
    }
    m_controls.List1->clear();
    // Only CR LF breaks a line; empty pieces (an empty line, a trailing break) are entries too.
    const QStringList pieces = selection.split(QStringLiteral("\r\n"));
    for (const QString& piece : pieces) {
        m_controls.List1->addItem(piece);
        selectRow(m_controls.List1->count() - 1);
    }
    showFieldCount(m_controls);
}

void FieldListCommands::modifyField()
{
    const int row = selectedRow();
    const QString current = row >= 0 ? m_controls.List1->item(row)->text() : QString();
    const QString answer = m_dialogs.askText(
        QStringLiteral("    请修改字段名称，注意字段名称必须唯一，而且前后名称不能出现包含关系，比如名称一是A的，名称二是AB这样就是错的，如果实际上是如此的，那请在名称二后加上“|”，再写上一个要采集的网页或内容中没有的字符，这样程序就会在采集前，先替换内容后再采集!"),
        QStringLiteral("字段修改"), current);
    if (isBlankOnly(answer) || row < 0)
        return;
    m_controls.List1->item(row)->setText(answer);
}

void FieldListCommands::deleteField()
{
    const int row = selectedRow();
    if (row >= 0) {
        delete m_controls.List1->takeItem(row);
        // As after removing the selected entry of a list box: nothing is selected, so a second
        // delete does not take the neighbour by surprise.
        selectRow(-1);
    }
    showFieldCount(m_controls);
}

void FieldListCommands::clearAll()
{
    m_controls.List1->clear();
    m_controls.LabelBar[0]->setText(QStringLiteral("字段列表空"));
}

void FieldListCommands::checkContainment()
{
    QListWidget* list = m_controls.List1;
    const int n = list->count();
    if (n < 2)
        return;
    int pairs = 0;
    for (int i = 0; i < n; ++i) {
        const QString a = list->item(i)->text();
        for (int j = i + 1; j < n; ++j) {
            const QString b = list->item(j)->text();
            // An empty entry lies inside every non-empty entry; two empty ones are no pair.
            if ((!a.isEmpty() || !b.isEmpty()) && (b.contains(a) || a.contains(b))) {
                selectRow(j);
                ++pairs;
            }
        }
    }
    if (pairs > 0)
        m_dialogs.inform(
            QStringLiteral("     你设置的字段列表中某些字段具有包含性，就是出现了类似A和AB这样的字段名，请修改AB字段，将其改为AB|B这样的形式!     "),
            noticeTitle());
}

void FieldListCommands::exportToEditArea()
{
    QString text;
    for (int i = 0; i < m_controls.List1->count(); ++i)
        text += m_controls.List1->item(i)->text() + QStringLiteral("\r\n");
    setEditText(m_controls.Text1, text);
}

int FieldListCommands::selectedRow() const
{
    const QList<QListWidgetItem*> selected = m_controls.List1->selectedItems();
    return selected.isEmpty() ? -1 : m_controls.List1->row(selected.first());
}

void FieldListCommands::selectRow(int row)
{
    QListWidget* list = m_controls.List1;
    if (row < 0) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return;
    }
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

// The cell reads "共有字段" and the number of entries less one. An empty list, which only a
// deletion can leave behind, reads "字段列表空" rather than 共有字段-1.
void showFieldCount(MainControls& controls)
{
    const int count = controls.List1->count();
    controls.LabelBar[0]->setText(count == 0 ? QStringLiteral("字段列表空")
                                             : QStringLiteral("共有字段") + QString::number(count - 1));
}

}  // namespace vintrel
