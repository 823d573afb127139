/*
 * Tests FieldListCommands and wireFieldList on the widgets held by test::FieldControls, with
 * test::AnsweringDialogs feeding queued answers and recording each question and notice. Every
 * command is checked for what it asks, what it changes in the entry list, the selected row and the
 * count text in LabelBar[0]. Adding, importing, modifying, deleting and clearing are checked,
 * along with the containment check, export to the Text1 edit area, and an export-then-import round
 * trip. The last suite triggers each menujilu action by index, so that every menu item runs its
 * own command.
 */
#include "fields/fieldlistcommands.h"
#include "fields/fieldlistwiring.h"
#include "fieldsfixture.h"

#include <QTextCursor>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

using test::AnsweringDialogs;
using test::FieldControls;

// The exact prompt texts are compared, so any change to the wording of a prompt must be made here
// too.
const QString kAddPrompt = QStringLiteral(
    "   请输入你要添加的字段名，程序允许输入一个页面中有的字符串加“→”号表示这是页面截取的起始位置，另外还允许在第一条或条二条输入“N个↙”这样的字段表示在某个字符串前的第几个回车后开始截取项目，允许最后一个字段输入“N个↙”表示在某个字符串后的第几个回车前的内容!");
const QString kModifyPrompt = QStringLiteral(
    "    请修改字段名称，注意字段名称必须唯一，而且前后名称不能出现包含关系，比如名称一是A的，名称二是AB这样就是错的，如果实际上是如此的，那请在名称二后加上“|”，再写上一个要采集的网页或内容中没有的字符，这样程序就会在采集前，先替换内容后再采集!");
const QString kContainment = QStringLiteral(
    "     你设置的字段列表中某些字段具有包含性，就是出现了类似A和AB这样的字段名，请修改AB字段，将其改为AB|B这样的形式!     ");
const QString kNoSelection = QStringLiteral(
    "     请先在编辑区选定后再执行本操作，注意你选定的字段列表    \r\n必须是按行排列的,且每行只有一个字段而不包含其它无效信息的!");

class FieldCommands : public ::testing::Test {
protected:
    // The clipboard lambda reads the member each time it is called, so a test can set clipboard
    // after construction. commands is declared last, so f, dialogs and clipboard already exist
    // when it is built from them.
    FieldCommands() : commands(f.c, dialogs, [this] { return clipboard; }) {}

    FieldControls f;
    AnsweringDialogs dialogs;
    QString clipboard;
    FieldListCommands commands;
};

struct AddCase {
    const char* name;
    QString clipboard;
    QStringList answers;
    QString expectedDefault;
    QStringList expectedEntries;  // after an add to the list {A, B}
    QString expectedCell;
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddField : public FieldCommands, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddField, ProposesClipboardOrArrowsAndAppendsExactlyTheAnswer)
{
    const AddCase& c = GetParam();
    f.setEntries({QStringLiteral("A"), QStringLiteral("B")});
    f.c.List1->setCurrentRow(0);
    f.c.LabelBar[0]->setText(QStringLiteral("before"));
    clipboard = c.clipboard;
    dialogs.answers = c.answers;

    commands.addField();

    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].prompt, kAddPrompt);
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("添加字段"));
    // The proposed answer is the clipboard text when there is one, otherwise "→↙".
    EXPECT_EQ(dialogs.asked[0].defaultAnswer, c.expectedDefault);
    EXPECT_EQ(f.entries(), c.expectedEntries);
    EXPECT_EQ(f.c.LabelBar[0]->text(), c.expectedCell);
    EXPECT_EQ(f.selected(), 0) << "adding keeps the selection";
    EXPECT_TRUE(dialogs.informed.isEmpty());
}

// The count text holds the number of entries minus one: adding to {A, B} gives three entries and
// shows 2. The answer is stored exactly as typed, blanks included. With no answer queued, the
// CancelChangesNothing row expects the list unchanged and "before" left in the cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddField,
    ::testing::Values(
        AddCase{"ClipboardProposed", QStringLiteral("姓名："), {QStringLiteral("姓名：")}, QStringLiteral("姓名："),
                {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("姓名：")}, QStringLiteral("共有字段2")},
        AddCase{"EmptyClipboardProposesArrows", QString(), {QStringLiteral("→↙")}, QStringLiteral("→↙"),
                {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("→↙")}, QStringLiteral("共有字段2")},
        AddCase{"CancelChangesNothing", QString(), {}, QStringLiteral("→↙"),
                {QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("before")},
        AddCase{"BlanksAreAnEntry", QString(), {QStringLiteral("  ")}, QStringLiteral("→↙"),
                {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("  ")}, QStringLiteral("共有字段2")},
        AddCase{"NotTrimmed", QString(), {QStringLiteral(" 性别： ")}, QStringLiteral("→↙"),
                {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral(" 性别： ")}, QStringLiteral("共有字段2")}),
    [](const auto& info) { return std::string(info.param.name); });

// Selects [from, to) of the edit area's text; to < from selects right to left.
void selectText(QPlainTextEdit* edit, int from, int to)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(from);
    // KeepAnchor leaves the anchor at from, so a to that is smaller than from gives a
    // right-to-left selection.
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

struct ImportCase {
    const char* name;
    QString text;  // as shown in the widget (LF)
    int from, to;
    QStringList expectedEntries;
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class ImportFields : public FieldCommands, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportFields, CutsTheSelectionAtLineBreaksAndSelectsTheLastEntry)
{
    const ImportCase& c = GetParam();
    f.setEntries({QStringLiteral("old")});
    f.c.Text1->setPlainText(c.text);
    selectText(f.c.Text1, c.from, c.to);

    commands.importFields();

    EXPECT_EQ(f.entries(), c.expectedEntries);
    // Importing replaces the old list, selects its last entry, and shows the entry count minus
    // one.
    EXPECT_EQ(f.selected(), c.expectedEntries.size() - 1);
    EXPECT_EQ(f.c.LabelBar[0]->text(), QStringLiteral("共有字段") + QString::number(c.expectedEntries.size() - 1));
    EXPECT_TRUE(dialogs.informed.isEmpty());
}

// The selection is cut at each line break. In TrailingBreakGivesEmptyLastEntry, [0, 4) of
// "A\nB\nC" is "A\nB\n", which gives A, B and an empty entry. In RightToLeftSelection, [2, 5) of
// "x A\nB y" is "A\nB".
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportFields,
    ::testing::Values(
        ImportCase{"TrailingBreakGivesEmptyLastEntry", QStringLiteral("A\nB\nC"), 0, 4,
                   {QStringLiteral("A"), QStringLiteral("B"), QString()}},
        ImportCase{"EmptyLineIsAnEntry", QStringLiteral("姓名：\n\n性别："), 0, 8,
                   {QStringLiteral("姓名："), QString(), QStringLiteral("性别：")}},
        ImportCase{"RightToLeftSelection", QStringLiteral("x A\nB y"), 5, 2, {QStringLiteral("A"), QStringLiteral("B")}},
        ImportCase{"BlanksAndNoBreakSpacesKept", QStringLiteral(" a\u00A0b "), 0, 5, {QStringLiteral(" a\u00A0b ")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldCommands, ImportWithoutSelectionTellsHowAndKeepsTheList)
{
    f.setEntries({QStringLiteral("A")});
    f.c.Text1->setPlainText(QStringLiteral("B\nC"));

    // There is no selection, because setPlainText leaves none, so import shows kNoSelection once
    // and never writes the count text.
    commands.importFields();

    EXPECT_EQ(f.entries(), QStringList{QStringLiteral("A")});
    ASSERT_EQ(dialogs.informed.size(), 1);
    EXPECT_EQ(dialogs.informed[0].first, kNoSelection);
    EXPECT_EQ(dialogs.informed[0].second, QStringLiteral("提示"));
    EXPECT_TRUE(f.c.LabelBar[0]->text().isEmpty());
}

struct ModifyCase {
    const char* name;
    int selected;
    QStringList answers;
    QString expectedDefault;
    QStringList expectedEntries;  // of {A, B}
};

void PrintTo(const ModifyCase& c, std::ostream* os) { *os << c.name; }

class ModifyField : public FieldCommands, public ::testing::WithParamInterface<ModifyCase> {};

TEST_P(ModifyField, ReplacesTheSelectedEntryInPlace)
{
    const ModifyCase& c = GetParam();
    f.setEntries({QStringLiteral("A"), QStringLiteral("B")});
    // clearSelection gives the NothingSelectedChangesNothing row, which still expects one
    // question, with an empty proposed answer.
    if (c.selected >= 0)
        f.c.List1->setCurrentRow(c.selected);
    else
        f.c.List1->clearSelection();
    f.c.LabelBar[0]->setText(QStringLiteral("before"));
    dialogs.answers = c.answers;

    commands.modifyField();

    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].prompt, kModifyPrompt);
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("字段修改"));
    EXPECT_EQ(dialogs.asked[0].defaultAnswer, c.expectedDefault);
    EXPECT_EQ(f.entries(), c.expectedEntries);
    EXPECT_EQ(f.c.LabelBar[0]->text(), QStringLiteral("before")) << "modify does not show the count";
}

// The default answer is the selected entry. A replacement is stored untrimmed. An all-blank answer
// or no answer leaves the entry as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModifyField,
    ::testing::Values(
        ModifyCase{"Replaced", 1, {QStringLiteral(" AB|C ")}, QStringLiteral("B"),
                   {QStringLiteral("A"), QStringLiteral(" AB|C ")}},
        ModifyCase{"BlanksRefused", 1, {QStringLiteral("   ")}, QStringLiteral("B"),
                   {QStringLiteral("A"), QStringLiteral("B")}},
        ModifyCase{"CancelRefused", 0, {}, QStringLiteral("A"), {QStringLiteral("A"), QStringLiteral("B")}},
        ModifyCase{"NothingSelectedChangesNothing", -1, {QStringLiteral("X")}, QString(),
                   {QStringLiteral("A"), QStringLiteral("B")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldCommands, DeleteRemovesTheSelectedEntryAndAlwaysShowsTheCount)
{
    f.setEntries({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    f.c.List1->setCurrentRow(1);
    commands.deleteField();
    EXPECT_EQ(f.entries(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(f.c.LabelBar[0]->text(), QStringLiteral("共有字段1"));
    // After a delete nothing is selected, so a second delete with no selection leaves the list
    // alone.
    EXPECT_EQ(f.selected(), -1) << "a second delete must not take a neighbour";

    // Clearing the cell first shows that the second delete writes the count text again, even
    // though it removed nothing.
    f.c.LabelBar[0]->clear();
    commands.deleteField();  // nothing selected
    EXPECT_EQ(f.entries(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(f.c.LabelBar[0]->text(), QStringLiteral("共有字段1"));
}

TEST_F(FieldCommands, DeletingTheLastEntrySaysTheListIsEmpty)
{
    f.setEntries({QStringLiteral("A")});
    f.c.List1->setCurrentRow(0);
    commands.deleteField();
    EXPECT_TRUE(f.entries().isEmpty());
    EXPECT_EQ(f.c.LabelBar[0]->text(), QStringLiteral("字段列表空"));
}

TEST_F(FieldCommands, ClearAllEmptiesTheList)
{
    f.setEntries({QStringLiteral("A"), QStringLiteral("B")});
    commands.clearAll();
    EXPECT_TRUE(f.entries().isEmpty());
    EXPECT_EQ(f.c.LabelBar[0]->text(), QStringLiteral("字段列表空"));
}

struct ContainmentCase {
    const char* name;
    QStringList entries;
    int selectedBefore;
    bool message;
    int selectedAfter;
};

void PrintTo(const ContainmentCase& c, std::ostream* os) { *os << c.name; }

class CheckContainment : public FieldCommands, public ::testing::WithParamInterface<ContainmentCase> {};

// Only the selection moves: it goes to the later entry of the last containing pair found, and one
// notice is shown. An empty entry counts as contained in every non-empty entry, but two empty
// entries make no pair. In {"", X, "", Y}, the last pair is ("" at 2, Y), so row 3 is selected.
TEST_P(CheckContainment, MarksTheLaterEntryOfTheLastPairAndWarnsOnce)
{
    const ContainmentCase& c = GetParam();
    f.setEntries(c.entries);
    if (c.selectedBefore >= 0)
        f.c.List1->setCurrentRow(c.selectedBefore);

    commands.checkContainment();

    EXPECT_EQ(f.entries(), c.entries) << "the check changes no entry";
    EXPECT_EQ(f.selected(), c.selectedAfter);
    if (c.message) {
        ASSERT_EQ(dialogs.informed.size(), 1);
        EXPECT_EQ(dialogs.informed[0].first, kContainment);
        EXPECT_EQ(dialogs.informed[0].second, QStringLiteral("提示"));
    } else {
        EXPECT_TRUE(dialogs.informed.isEmpty());
    }
}

// In TwoPairsEndOnTheLongOne, the pairs (A, AB) and (B, AB) both end on AB, so row 2 is selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckContainment,
    ::testing::Values(
        ContainmentCase{"TwoPairsEndOnTheLongOne", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB")}, 0, true, 2},
        ContainmentCase{"LaterEntryMarkedWhenItIsTheShortOne", {QStringLiteral("AB"), QStringLiteral("A")}, -1, true, 1},
        ContainmentCase{"LastPairFoundWins", {QStringLiteral("AB"), QStringLiteral("A"), QStringLiteral("CD"), QStringLiteral("C")}, -1, true, 3},
        ContainmentCase{"DisjointKeepsSelection", {QStringLiteral("姓名："), QStringLiteral("性别：")}, 1, false, 1},
        ContainmentCase{"CaseMatters", {QStringLiteral("ab"), QStringLiteral("AB")}, 0, false, 0},
        ContainmentCase{"EmptyEntryPairsWithEveryEntry", {QStringLiteral("X"), QString(), QStringLiteral("Y")}, -1, true, 2},
        ContainmentCase{"TwoEmptyEntriesAreNoPair", {QString(), QString()}, 0, false, 0},
        ContainmentCase{"EmptyEntriesPairOnlyWithNonEmptyOnes", {QString(), QStringLiteral("X"), QString(), QStringLiteral("Y")}, -1, true, 3},
        ContainmentCase{"SingleEntryNoCheck", {QStringLiteral("A")}, -1, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldCommands, ExportWritesEveryEntryWithALineBreak)
{
    f.c.Text1->setPlainText(QStringLiteral("old"));
    f.setEntries({QStringLiteral("姓名："), QStringLiteral("性别：")});
    commands.exportToEditArea();
    // Export replaces the old text, and each entry, the last one included, is followed by a line
    // break.
    EXPECT_EQ(f.c.Text1->toPlainText(), QStringLiteral("姓名：\n性别：\n"));

    f.setEntries({});
    commands.exportToEditArea();
    EXPECT_EQ(f.c.Text1->toPlainText(), QString());
}

TEST_F(FieldCommands, ExportThenImportGivesTheListBackWithAnEmptyLastEntry)
{
    const QStringList entries = {QStringLiteral("认证证书→"), QStringLiteral("2个↙"), QStringLiteral("姓名：")};
    f.setEntries(entries);
    commands.exportToEditArea();
    // selectAll takes in the trailing line break written by export, so the import gives back one
    // extra, empty entry.
    f.c.Text1->selectAll();
    commands.importFields();
    EXPECT_EQ(f.entries(), entries + QStringList{QString()});
}

// Every item of the menu runs its own command (5 is the separator line): a shifted index would
// run a neighbour's.
struct MenuItemCase {
    const char* name;
    int index;
    QStringList entries;  // from {A, AB} with A selected
    QString askedTitle;   // empty: no box asked
    QString askedDefault;
    int informed;
    QString text1;  // from "X", "Y" selected whole
};

void PrintTo(const MenuItemCase& c, std::ostream* os) { *os << c.name; }

class MenuItem : public ::testing::TestWithParam<MenuItemCase> {};

TEST_P(MenuItem, RunsItsOwnCommand)
{
    const MenuItemCase& c = GetParam();
    FieldControls f;
    AnsweringDialogs dialogs;
    QWidget owner;
    // Each case wires fresh controls to an owner widget, and the clipboard lambda returns a fixed
    // text, so Add proposes it as the default.
    wireFieldList(f.c, dialogs, [] { return QStringLiteral("姓名："); }, &owner);
    f.setEntries({QStringLiteral("A"), QStringLiteral("AB")});
    f.c.List1->setCurrentRow(0);
    f.c.Text1->setPlainText(QStringLiteral("X\nY"));
    f.c.Text1->selectAll();
    dialogs.answers = {QStringLiteral("新")};

    f.c.menujilu[c.index]->trigger();

    EXPECT_EQ(f.entries(), c.entries);
    if (c.askedTitle.isEmpty()) {
        EXPECT_TRUE(dialogs.asked.isEmpty());
    } else {
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(dialogs.asked[0].title, c.askedTitle);
        EXPECT_EQ(dialogs.asked[0].defaultAnswer, c.askedDefault);
    }
    EXPECT_EQ(dialogs.informed.size(), c.informed);
    EXPECT_EQ(f.c.Text1->toPlainText(), c.text1);
}

const QString kXY = QStringLiteral("X\nY");

// Each row runs on {A, AB} with A selected and "X\nY" fully selected. Modify proposes "A" and
// stores "新" in its place, Delete removes A, and the containment check warns once about A and AB.
// Import gives {X, Y} with no empty entry, because the selection ends without a line break.
INSTANTIATE_TEST_SUITE_P(
    Items, MenuItem,
    ::testing::Values(
        MenuItemCase{"Add", 0, {"A", "AB", "新"}, QStringLiteral("添加字段"), QStringLiteral("姓名："), 0, kXY},
        MenuItemCase{"Import", 1, {"X", "Y"}, {}, {}, 0, kXY},
        MenuItemCase{"Modify", 2, {"新", "AB"}, QStringLiteral("字段修改"), QStringLiteral("A"), 0, kXY},
        MenuItemCase{"Delete", 3, {"AB"}, {}, {}, 0, kXY},
        MenuItemCase{"ClearAll", 4, {}, {}, {}, 0, kXY},
        MenuItemCase{"Separator", 5, {"A", "AB"}, {}, {}, 0, kXY},
        MenuItemCase{"CheckContainment", 6, {"A", "AB"}, {}, {}, 1, kXY},
        MenuItemCase{"Export", 7, {"A", "AB"}, {}, {}, 0, QStringLiteral("A\nAB\n")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vintrel
