// The window's view of a collection session: CheckAuto and the session's run flag follow each
// other without echo, a run's end is told the way its kind asks, after the box is unticked, and
// the controls that set up a run and the session's settings follow each other.
#include "plainwindow.h"
#include "recordingdialogs.h"
#include "ui/addresslist.h"
#include "ui/sessionbinding.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vintrel {
namespace {

// Same window as in the run tests: the binding is made in the constructor, before CheckAuto is
// shown at a size that takes a click at (8, 12).
struct Window {
    Window()
    {
        bindRunToWindow(session, &checkAuto, &status, dialogs);
        checkAuto.resize(120, 24);
        checkAuto.show();
    }

    CollectionSession session;
    QCheckBox checkAuto;
    QLabel status{QStringLiteral("状态")};
    RecordingDialogs dialogs;
};

// A row for the run table: the flag before and after the act, the runningChanged signals the act
// gave, the messages shown in boxes, and the status cell afterwards.
struct BindingCase {
    const char* name;
    bool runningBefore;
    std::function<void(Window&)> act;
    bool runningAfter;
    int flagChanges;       // runningChanged signals the act gave
    QStringList boxes;     // messages shown in boxes
    QString status;        // status cell afterwards
};

// Printing only the name keeps gtest from trying to print the std::function member when a case
// fails.
void PrintTo(const BindingCase& c, std::ostream* os) { *os << c.name; }

class RunBinding : public ::testing::TestWithParam<BindingCase> {};

// The same checks run for each row: the flag and the box agree, the signal count is exact, and
// every box carries the title 提示.
TEST_P(RunBinding, ControlsAndSessionFollowEachOther)
{
    const BindingCase& c = GetParam();
    Window w;
    // Ticking the box goes through the binding into the session. The spy comes after, so this
    // setup is left out of the count.
    w.checkAuto.setChecked(c.runningBefore);
    ASSERT_EQ(w.session.running(), c.runningBefore);
    QSignalSpy flagChanges(&w.session, &CollectionSession::runningChanged);
    std::optional<bool> tickedUnderBox;
    // Records the tick of CheckAuto at the moment the box opened. Every case that shows a box
    // expects it already unticked.
    w.dialogs.onInform = [&](const QString&) { tickedUnderBox = w.checkAuto.isChecked(); };

    c.act(w);

    EXPECT_EQ(w.session.running(), c.runningAfter);
    EXPECT_EQ(w.checkAuto.isChecked(), c.runningAfter);
    // runningChanged fires only on a real change. Setting running again, or ending with no run on,
    // gives zero signals.
    EXPECT_EQ(flagChanges.size(), c.flagChanges);
    QStringList boxes;
    for (const auto& [message, title] : w.dialogs.informed) {
        boxes << message;
        EXPECT_EQ(title, QStringLiteral("提示"));
    }
    EXPECT_EQ(boxes, c.boxes);
    if (!c.boxes.isEmpty())
        EXPECT_EQ(tickedUnderBox, std::optional<bool>(false)) << "the box opened on a run still on";
    EXPECT_EQ(w.status.text(), c.status);
}

// The trailing blanks show that the message reaches the box untouched.
const QString kLastPage = QStringLiteral("已经是翻到最后一页了!   ");

// Weight Notice shows the message in a box titled 提示. Weight Remark writes it to the status cell,
// and a Remark with no words leaves the cell as it was. endRunOrTell outside a run only shows the
// message, with no flag change.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunBinding,
    ::testing::Values(
        BindingCase{"ClickOn", false, [](Window& w) { QTest::mouseClick(&w.checkAuto, Qt::LeftButton, {}, QPoint(8, 12)); },
                    true, 1, {}, QStringLiteral("状态")},
        BindingCase{"ClickOff", true, [](Window& w) { QTest::mouseClick(&w.checkAuto, Qt::LeftButton, {}, QPoint(8, 12)); },
                    false, 1, {}, QStringLiteral("状态")},
        BindingCase{"SessionOn", false, [](Window& w) { w.session.setRunning(true); }, true, 1, {}, QStringLiteral("状态")},
        BindingCase{"SessionOnAgain", true, [](Window& w) { w.session.setRunning(true); }, true, 0, {}, QStringLiteral("状态")},
        BindingCase{"EndWithABox", true,
                    [](Window& w) { w.session.endRun({RunEnd::Kind::LastPage, kLastPage, RunEnd::Weight::Notice}); }, false, 1, {kLastPage},
                    QStringLiteral("状态")},
        BindingCase{"EndInTheStatusBar", true,
                    [](Window& w) { w.session.endRun({RunEnd::Kind::PassFailed, QStringLiteral("字段有误"), RunEnd::Weight::Remark}); },
                    false, 1, {}, QStringLiteral("字段有误")},
        BindingCase{"EndWithoutWords", true,
                    [](Window& w) { w.session.endRun({RunEnd::Kind::SettingsNotUsable, QString(), RunEnd::Weight::Remark}); }, false, 1,
                    {}, QStringLiteral("状态")},
        BindingCase{"NoRunToEnd", false,
                    [](Window& w) { w.session.endRun({RunEnd::Kind::LastPage, kLastPage, RunEnd::Weight::Notice}); }, false, 0, {},
                    QStringLiteral("状态")},
        BindingCase{"OutsideARunAnOutcomeIsOnlyTold", false,
                    [](Window& w) { w.session.endRunOrTell({RunEnd::Kind::LastPage, kLastPage, RunEnd::Weight::Notice}); },
                    false, 0, {kLastPage}, QStringLiteral("状态")}),
    [](const ::testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

// A row for the settings table: an act on the window, the change that act should make when applied
// to a copy of the starting settings, checks on what the controls then show, and the exact number
// of settingsChanged signals.
struct SettingsCase {
    const char* name;
    std::function<void(PlainWindow&)> act;                 // an edit of a control, or a change of the session
    std::function<void(CollectionSettings&)> expected;     // the change it makes to the session's settings
    std::function<void(const MainControls&)> shown;         // what the controls show afterwards
    int settingsChanges;                                    // settingsChanged signals the act gave
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsBinding : public ::testing::TestWithParam<SettingsCase> {};

// Checks two directions: an edit of a control reaches the session's settings, and an edit of the
// session reaches the controls.
TEST_P(SettingsBinding, ControlsAndSessionFollowEachOther)
{
    const SettingsCase& c = GetParam();
    // The output path and two fields are set before the window is shown and before the spy exists.
    // They form the baseline every case starts from and are not counted.
    PlainWindow w;
    w.controls.Textfile->setText(QStringLiteral("/tmp/记录.csv"));
    w.setFields({QStringLiteral("姓名："), QStringLiteral("电话：")});
    // The window is shown so that mouse clicks and key presses reach its controls.
    w.window()->show();
    // The copy is taken once setup has reached the session, as the two ASSERTs confirm.
    CollectionSettings expected = w.session.settings();
    ASSERT_EQ(expected.fields, QStringList({QStringLiteral("姓名："), QStringLiteral("电话：")}));
    ASSERT_EQ(expected.outputPath, QStringLiteral("/tmp/记录.csv"));
    QSignalSpy changes(&w.session, &CollectionSession::settingsChanged);

    c.act(w);

    // The expected change is applied to the copy only after the act. Comparing field by field
    // makes a failure name the setting that differs. The greyed marks are checked only through the
    // check states in the shown functions.
    c.expected(expected);
    const CollectionSettings& now = w.session.settings();
    EXPECT_EQ(now.addresses.entries, expected.addresses.entries);
    EXPECT_EQ(now.addresses.current, expected.addresses.current);
    EXPECT_EQ(now.addresses.text, expected.addresses.text);
    EXPECT_EQ(now.fields, expected.fields);
    EXPECT_EQ(now.articleFormat, expected.articleFormat);
    EXPECT_EQ(now.road, expected.road);
    EXPECT_EQ(now.keyword, expected.keyword);
    EXPECT_EQ(now.firstPage, expected.firstPage);
    EXPECT_EQ(now.lastPage, expected.lastPage);
    EXPECT_EQ(now.delayMs, expected.delayMs);
    EXPECT_EQ(now.outputPath, expected.outputPath);
    EXPECT_EQ(now.monitorMode, expected.monitorMode);
    EXPECT_EQ(now.linkMode, expected.linkMode);
    EXPECT_EQ(now.encoding, expected.encoding);
    EXPECT_EQ(now.sourceColumn, expected.sourceColumn);
    EXPECT_EQ(now.escapeFormulas, expected.escapeFormulas);
    // Counts are exact: a typed word gives one change per key press, while a single editSettings
    // call gives one change however many fields it sets.
    EXPECT_EQ(changes.size(), c.settingsChanges);
    // shown runs last, against the controls as they stand after every change has been passed on.
    c.shown(w.controls);
}

// Typing needs the focus on the edit.
void typeOver(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Ctrl+A selects the whole text, so the first typed character replaces it. Each character is
    // then sent as its own key event.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

void click(QWidget* button)
{
    // Clicks 6 pixels in from the left edge at half the height, a point inside any of these
    // controls whatever their width.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// A change of every setting but the address list.
void changeEverything(CollectionSettings& s)
{
    // Serves both as the session edit and as the expected change in SessionChangesEverything, so
    // the settings comparison there checks the session against the very same edit.
    s.fields = {QStringLiteral("单位：")};
    s.articleFormat = true;
    s.road = PageTurnRoad::ByPageNumber;
    s.keyword = QStringLiteral("后页");
    s.firstPage = QStringLiteral("3");
    s.lastPage = QStringLiteral("9");
    s.delayMs = 250;
    s.outputPath = QStringLiteral("/tmp/单位.csv");
    s.monitorMode = true;
    s.linkMode = true;
}

// For rows whose only checks are the settings comparison and the signal count.
const auto kNothingMore = [](const MainControls&) {};

// In DelayTheBarCannotShow the session is given 5 ms, the bar shows 10, and the session takes the
// bar's value back. That gives two changes, and the settings end as they began. In
// RunCounterMoves, setFirstPage moves the first page box along with the session.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBinding,
    ::testing::Values(
        // A typed word gives one change a key press.
        SettingsCase{"TypedKeyword", [](PlainWindow& w) { typeOver(w.controls.TextNext, QStringLiteral("ab")); },
                     [](CollectionSettings& s) { s.keyword = QStringLiteral("ab"); },
                     [](const MainControls& c) { EXPECT_EQ(c.TextNext->text(), QStringLiteral("ab")); }, 2},
        SettingsCase{"TypedLastPage", [](PlainWindow& w) { typeOver(w.controls.TextPage[1], QStringLiteral("7")); },
                     [](CollectionSettings& s) { s.lastPage = QStringLiteral("7"); }, kNothingMore, 1},
        SettingsCase{"ClickedArticleFormat", [](PlainWindow& w) { click(w.controls.CheckType); },
                     [](CollectionSettings& s) { s.articleFormat = true; }, kNothingMore, 1},
        // The other option clears itself: the session sees the road change, not a moment of neither.
        SettingsCase{"ClickedPageNumbers", [](PlainWindow& w) { click(w.controls.OptionNext[1]); },
                     [](CollectionSettings& s) { s.road = PageTurnRoad::ByPageNumber; }, kNothingMore, 1},
        SettingsCase{"ClickedMonitorAndLinks",
                     [](PlainWindow& w) {
                         // Two clicks give two changes, one for each mode, and both modes end on.
                         click(w.controls.Check1);
                         click(w.controls.Check2);
                     },
                     [](CollectionSettings& s) { s.monitorMode = s.linkMode = true; }, kNothingMore, 2},
        // Each mode box is its own: one ticked, the other not, by a click and by the session.
        SettingsCase{"ClickedLinksOnly", [](PlainWindow& w) { click(w.controls.Check2); },
                     [](CollectionSettings& s) { s.linkMode = true; },
                     [](const MainControls& c) {
                         // Check1 shows the monitor mode and Check2 the link mode, as the rows
                         // that set each one show.
                         EXPECT_FALSE(c.Check1->isChecked());
                         EXPECT_TRUE(c.Check2->isChecked());
                     },
                     1},
        SettingsCase{"SessionSetsMonitorOnly",
                     [](PlainWindow& w) { w.session.editSettings([](CollectionSettings& s) { s.monitorMode = true; }); },
                     [](CollectionSettings& s) { s.monitorMode = true; },
                     [](const MainControls& c) {
                         // checkState is compared instead of isChecked, so a partly checked box
                         // would fail where isChecked could not tell.
                         EXPECT_EQ(c.Check1->checkState(), Qt::Checked);
                         EXPECT_EQ(c.Check2->checkState(), Qt::Unchecked);
                     },
                     1},
        SettingsCase{"SessionSetsLinksOnlyGreyed",
                     [](PlainWindow& w) {
                         // The greyed mark is set in the same single edit, so one change is
                         // signalled for both fields.
                         w.session.editSettings([](CollectionSettings& s) {
                             s.linkMode = true;
                             s.greyed.linkMode = true;
                         });
                     },
                     [](CollectionSettings& s) { s.linkMode = true; },
                     [](const MainControls& c) {
                         // A greyed mode that is on shows as PartiallyChecked, and the other box
                         // stays plainly unchecked.
                         EXPECT_EQ(c.Check1->checkState(), Qt::Unchecked);
                         EXPECT_EQ(c.Check2->checkState(), Qt::PartiallyChecked);
                     },
                     1},
        SettingsCase{"SessionSetsMonitorGreyedLinksTicked",
                     [](PlainWindow& w) {
                         // The greyed mark on the monitor mode changes only its own box, and the
                         // link box shows a full tick.
                         w.session.editSettings([](CollectionSettings& s) {
                             s.monitorMode = s.linkMode = true;
                             s.greyed.monitorMode = true;
                         });
                     },
                     [](CollectionSettings& s) { s.monitorMode = s.linkMode = true; },
                     [](const MainControls& c) {
                         // Check1 is PartiallyChecked for the greyed monitor mode, and Check2 is
                         // Checked for the link mode that is not greyed.
                         EXPECT_EQ(c.Check1->checkState(), Qt::PartiallyChecked);
                         EXPECT_EQ(c.Check2->checkState(), Qt::Checked);
                     },
                     1},
        // The output file's two choices, each without the other.
        SettingsCase{"SessionChoosesUtf8Only",
                     [](PlainWindow& w) { w.session.editSettings([](CollectionSettings& s) { s.encoding = FileEncoding::Utf8; }); },
                     [](CollectionSettings& s) { s.encoding = FileEncoding::Utf8; },
                     [](const MainControls& c) {
                         // The two encoding items act as one choice, so choosing UTF-8 unticks the
                         // first item, and the source column item stays off.
                         EXPECT_FALSE(c.menuEncoding[0]->isChecked());
                         EXPECT_TRUE(c.menuEncoding[1]->isChecked());
                         EXPECT_FALSE(c.menuSourceColumn->isChecked());
                     },
                     1},
        SettingsCase{"SessionChoosesTheSourceColumnOnly",
                     [](PlainWindow& w) { w.session.editSettings([](CollectionSettings& s) { s.sourceColumn = true; }); },
                     [](CollectionSettings& s) { s.sourceColumn = true; },
                     [](const MainControls& c) {
                         // The source column item is separate from the encoding, which stays on
                         // the first item.
                         EXPECT_TRUE(c.menuEncoding[0]->isChecked());
                         EXPECT_FALSE(c.menuEncoding[1]->isChecked());
                         EXPECT_TRUE(c.menuSourceColumn->isChecked());
                     },
                     1},
        // The formula escape: the item shows what the encoding gives until it is clicked; a
        // click that makes it what the encoding gives anyway lets it follow the encoding again.
        SettingsCase{"TheFormulaEscapeFollowsTheEncoding", [](PlainWindow& w) { w.controls.menuEncoding[1]->trigger(); },
                     [](CollectionSettings& s) { s.encoding = FileEncoding::Utf8; },
                     [](const MainControls& c) { EXPECT_TRUE(c.menuEscapeFormulas->isChecked()); }, 1},
        SettingsCase{"TheFormulaEscapeClickedOffForUtf8",
                     [](PlainWindow& w) {
                         // Choosing UTF-8 ticks the escape item by itself, as the row before
                         // shows. One click then turns it off, for two changes in all.
                         w.controls.menuEncoding[1]->trigger();
                         w.controls.menuEscapeFormulas->trigger();
                     },
                     [](CollectionSettings& s) {
                         s.encoding = FileEncoding::Utf8;
                         s.escapeFormulas = false;
                     },
                     [](const MainControls& c) { EXPECT_FALSE(c.menuEscapeFormulas->isChecked()); }, 2},
        SettingsCase{"TheFormulaEscapeClickedOffStaysOffWhateverTheEncoding",
                     [](PlainWindow& w) {
                         // Once clicked off, the escape stays off through a switch to the first
                         // encoding and back to UTF-8: four triggers, four changes.
                         w.controls.menuEncoding[1]->trigger();
                         w.controls.menuEscapeFormulas->trigger();
                         w.controls.menuEncoding[0]->trigger();
                         w.controls.menuEncoding[1]->trigger();
                     },
                     [](CollectionSettings& s) {
                         s.encoding = FileEncoding::Utf8;
                         s.escapeFormulas = false;
                     },
                     [](const MainControls& c) { EXPECT_FALSE(c.menuEscapeFormulas->isChecked()); }, 4},
        SettingsCase{"TheFormulaEscapeClickedBackFollowsTheEncodingAgain",
                     [](PlainWindow& w) {
                         // Clicking the escape back on matches what UTF-8 gives, so the item
                         // follows the encoding again and goes off with the first encoding. The
                         // settings end as they started, though four changes were signalled.
                         w.controls.menuEncoding[1]->trigger();
                         w.controls.menuEscapeFormulas->trigger();
                         w.controls.menuEscapeFormulas->trigger();
                         w.controls.menuEncoding[0]->trigger();
                     },
                     [](CollectionSettings&) {},
                     [](const MainControls& c) { EXPECT_FALSE(c.menuEscapeFormulas->isChecked()); }, 4},
        SettingsCase{"SessionChoosesTheFormulaEscape",
                     [](PlainWindow& w) { w.session.editSettings([](CollectionSettings& s) { s.escapeFormulas = true; }); },
                     [](CollectionSettings& s) { s.escapeFormulas = true; },
                     [](const MainControls& c) {
                         // An escape set straight on the session shows in the item, while the
                         // first encoding stays chosen.
                         EXPECT_TRUE(c.menuEncoding[0]->isChecked());
                         EXPECT_TRUE(c.menuEscapeFormulas->isChecked());
                     },
                     1},
        SettingsCase{"MovedDelay", [](PlainWindow& w) { w.controls.HScroll1->setValue(1500); },
                     [](CollectionSettings& s) { s.delayMs = 1500; }, kNothingMore, 1},
        SettingsCase{"FieldAddedAndRenamed",
                     [](PlainWindow& w) {
                         // Adding a row and renaming a row give one change each, and the fields
                         // follow the list in its order, so the new row comes last.
                         w.controls.List1->addItem(QStringLiteral("地址："));
                         w.controls.List1->item(0)->setText(QStringLiteral("名称："));
                     },
                     [](CollectionSettings& s) {
                         s.fields = {QStringLiteral("名称："), QStringLiteral("电话："), QStringLiteral("地址：")};
                     },
                     kNothingMore, 2},
        SettingsCase{"FieldRemoved", [](PlainWindow& w) { delete w.controls.List1->takeItem(0); },
                     [](CollectionSettings& s) { s.fields = {QStringLiteral("电话：")}; }, kNothingMore, 1},
        // Listed as the address bar and the settings files list: the box keeps what it showed.
        SettingsCase{"AddressesListedInAnEmptyBox",
                     [](PlainWindow& w) {
                         // Listing through the combo box adds the entries to the session without
                         // choosing one: the index stays -1 and current is left as it was.
                         appendAddresses(w.controls.ComboUrl, {QStringLiteral("http://a/")});
                     },
                     [](CollectionSettings& s) { s.addresses.entries = {QStringLiteral("http://a/")}; },
                     [](const MainControls& c) { EXPECT_EQ(c.ComboUrl->currentIndex(), -1); }, 1},
        SettingsCase{"AddressTyped", [](PlainWindow& w) { typeOver(w.controls.ComboUrl->lineEdit(), QStringLiteral("ab")); },
                     [](CollectionSettings& s) { s.addresses.text = QStringLiteral("ab"); }, kNothingMore, 2},
        SettingsCase{"SessionListsAndSelectsAnAddress",
                     [](PlainWindow& w) {
                         // Listing and then selecting give two changes. Selecting index 1 sets
                         // both current and the text to that entry.
                         w.session.appendAddresses({QStringLiteral("http://a/"), QStringLiteral("http://b/")});
                         w.session.selectAddress(1);
                     },
                     [](CollectionSettings& s) {
                         // The braces give entries, then the current index, then the text.
                         s.addresses = {{QStringLiteral("http://a/"), QStringLiteral("http://b/")}, 1, QStringLiteral("http://b/")};
                     },
                     [](const MainControls& c) {
                         EXPECT_EQ(c.ComboUrl->count(), 2);
                         EXPECT_EQ(c.ComboUrl->currentIndex(), 1);
                         EXPECT_EQ(c.ComboUrl->currentText(), QStringLiteral("http://b/"));
                     },
                     2},
        SettingsCase{"SessionForgetsTheList",
                     [](PlainWindow& w) {
                         // Listing and selecting through the box, then clearing from the session,
                         // give three changes. The clear undoes both, so the settings end as they
                         // began.
                         appendAddresses(w.controls.ComboUrl, {QStringLiteral("http://a/")});
                         selectAddress(w.controls.ComboUrl, 0);
                         w.session.clearAddresses();
                     },
                     [](CollectionSettings&) {},
                     [](const MainControls& c) {
                         EXPECT_EQ(c.ComboUrl->count(), 0);
                         // Clearing the list also clears the text in the box.
                         EXPECT_EQ(c.ComboUrl->currentText(), QString());
                     },
                     3},
        // From the session: every control shows the new value, and one change is signalled.
        SettingsCase{"SessionChangesEverything",
                     [](PlainWindow& w) { w.session.editSettings(changeEverything); }, changeEverything,
                     [](const MainControls& c) {
                         // ASSERT ends the lambda before item(0) is read when the list holds the
                         // wrong number of rows.
                         ASSERT_EQ(c.List1->count(), 1);
                         EXPECT_EQ(c.List1->item(0)->text(), QStringLiteral("单位："));
                         EXPECT_TRUE(c.CheckType->isChecked());
                         EXPECT_FALSE(c.OptionNext[0]->isChecked());
                         // The road ByPageNumber shows as the second option, with the first option
                         // cleared.
                         EXPECT_TRUE(c.OptionNext[1]->isChecked());
                         EXPECT_EQ(c.TextNext->text(), QStringLiteral("后页"));
                         EXPECT_EQ(c.TextPage[0]->text(), QStringLiteral("3"));
                         EXPECT_EQ(c.TextPage[1]->text(), QStringLiteral("9"));
                         EXPECT_EQ(c.HScroll1->value(), 250);
                         // The output path set on the session replaces the path typed into
                         // Textfile during setup.
                         EXPECT_EQ(c.Textfile->text(), QStringLiteral("/tmp/单位.csv"));
                         EXPECT_TRUE(c.Check1->isChecked());
                         EXPECT_TRUE(c.Check2->isChecked());
                     },
                     1},
        SettingsCase{"SessionChoosesNoRoad",
                     [](PlainWindow& w) {
                         // The road Neither shows as both options unchecked.
                         w.session.editSettings([](CollectionSettings& s) { s.road = PageTurnRoad::Neither; });
                     },
                     [](CollectionSettings& s) { s.road = PageTurnRoad::Neither; },
                     [](const MainControls& c) {
                         EXPECT_FALSE(c.OptionNext[0]->isChecked());
                         EXPECT_FALSE(c.OptionNext[1]->isChecked());
                     },
                     1},
        SettingsCase{"RunCounterMoves", [](PlainWindow& w) { w.session.setFirstPage(QStringLiteral("12")); },
                     [](CollectionSettings& s) { s.firstPage = QStringLiteral("12"); },
                     [](const MainControls& c) { EXPECT_EQ(c.TextPage[0]->text(), QStringLiteral("12")); }, 1},
        // The bar cannot show 5 ms: the session takes what the window shows.
        SettingsCase{"DelayTheBarCannotShow",
                     [](PlainWindow& w) { w.session.editSettings([](CollectionSettings& s) { s.delayMs = 5; }); },
                     [](CollectionSettings&) {},
                     [](const MainControls& c) { EXPECT_EQ(c.HScroll1->value(), 10); }, 2}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vintrel
