/*
 * Drives PageTurner through CommandNext and checks where the browser is sent, what the page boxes
 * and the status caption show, which boxes appear and whether automatic collection stays on. Three
 * ways of turning are covered: counting a page number placed into the address template, walking
 * the addresses listed in ComboUrl, and clicking a keyword link on the page. The fixture turns
 * CheckAuto on first, and each case that expects a box also expects CheckAuto cleared.
 */
#include "app/commandbuttons.h"
#include "collecting/runcommands.h"
#include "paging/pageturner.h"

#include "plainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

// Exact texts of the two boxes PageTurner shows, trailing blanks included because messages()
// compares them whole: one when no page is left, the other when the address has no (*) placeholder
// or a page box holds no usable whole number.
const QString kLastPage = QStringLiteral("已经是翻到最后一页了!   ");
const QString kNoPlaceholder =
    QStringLiteral("可能是网址中无可替换页码变量符“(*)”或起始终止页号未输入，请修改网址或起止页号!    ");

class PageTurnerTest : public ::testing::Test {
protected:
    // Only the page turner is hooked up here.
    PageTurnerTest() : turner(new PageTurner(w.session, w.browser, w.shown, TimeLimits{}.navigationStartMs, w.window()))
    {
        hookCollectingButtons(w.controls, {.pageTurner = turner}, w.window());
        w.controls.CheckAuto->setChecked(true);
    }

    // Clicks CommandNext and lets an asynchronous answer arrive.
    void turn()
    {
        const int before = static_cast<int>(w.dialogs.informed.size());
        w.controls.CommandNext->click();
        // Waits for a new box only in keyword mode, with a keyword set and an answer other than
        // Clicked or NoAnswer, such as NotFound, because that box arrives after the click returns;
        // every other path is expected to be finished when click returns.
        if (w.controls.OptionNext[0]->isChecked() && !w.controls.TextNext->text().isEmpty()
            && w.browser.keywordAnswer != KeywordClick::Clicked && w.browser.keywordAnswer != KeywordClick::NoAnswer)
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.dialogs.informed.size() > before; }, 5000));
    }

    // Collects the box texts in order, and checks on the way that every box uses the same title.
    QStringList messages() const
    {
        QStringList list;
        for (const auto& [message, title] : w.dialogs.informed) {
            EXPECT_EQ(title, QStringLiteral("提示"));
            list.append(message);
        }
        return list;
    }

    PlainWindow w;
    PageTurner* turner;
};

// One page-number run. address is the template put in ComboUrl, start and end fill the two page
// boxes, and runs is the number of clicks. The other fields are what is expected afterwards;
// pageBoxAfter is the start box, which advances to each page opened.
struct PageNumberCase {
    const char* name;
    QString address;
    QString start, end;
    int runs;
    QStringList navigations;
    QString pageBoxAfter;
    QStringList messages;
    bool autoAfter;
    QStringList listed = {};  // addresses in the list, with the keyword box empty
};

class PageNumberMode : public PageTurnerTest, public ::testing::WithParamInterface<PageNumberCase> {};

TEST_P(PageNumberMode, CountsTowardsTheEndPage)
{
    const PageNumberCase& c = GetParam();
    w.controls.OptionNext[1]->setChecked(true);
    // With listed addresses and no keyword, list mode could also apply; this case shows that the
    // page-number option still decides.
    if (!c.listed.isEmpty()) {
        w.controls.TextNext->clear();
        w.controls.ComboUrl->addItems(c.listed);
    }
    w.controls.ComboUrl->setEditText(c.address);
    w.controls.TextPage[0]->setText(c.start);
    w.controls.TextPage[1]->setText(c.end);
    for (int i = 0; i < c.runs; ++i)
        turn();

    EXPECT_EQ(w.browser.navigations, c.navigations);
    EXPECT_EQ(w.controls.TextPage[0]->text(), c.pageBoxAfter);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(w.controls.CheckAuto->isChecked(), c.autoAfter);
    EXPECT_EQ(w.controls.ComboUrl->currentText(), c.address) << "the template keeps its placeholder";
}

const QString kList = QStringLiteral("http://127.0.0.1/list_(*).htm");
QString listPage(const char* n)
{
    return QStringLiteral("http://127.0.0.1/list_%1.htm").arg(QLatin1String(n));
}

// Page numbers that cannot be used end the run that is on (its box said why).
INSTANTIATE_TEST_SUITE_P(
    Cases, PageNumberMode,
    ::testing::Values(
        PageNumberCase{"UpToTheEnd", kList, "1", "3", 3, {listPage("2"), listPage("3")}, "3", {kLastPage}, false},
        PageNumberCase{"CountingDown", kList, "10", "8", 3, {listPage("9"), listPage("8")}, "8", {kLastPage}, false},
        PageNumberCase{"TwoPlaceholders", QStringLiteral("http://127.0.0.1/(*)/list_(*).htm"), "1", "3", 1,
                       {QStringLiteral("http://127.0.0.1/2/list_2.htm")}, "2", {}, true},
        PageNumberCase{"BlanksAroundTheDigits", kList, " 5 ", "9", 1, {listPage("6")}, "6", {}, true},
        PageNumberCase{"HalfRoundsDownToEven", kList, "2.5", "9", 1, {listPage("3")}, "3", {}, true},
        PageNumberCase{"HalfRoundsUpToEven", kList, "3.5", "9", 1, {listPage("5")}, "5", {}, true},
        PageNumberCase{"NegativePages", kList, "-3", "-1", 1, {listPage("-2")}, "-2", {}, true},
        PageNumberCase{"AtTheEndAlready", kList, "2147483647", "2147483647", 1, {}, "2147483647", {kLastPage}, false},
        PageNumberCase{"NoPlaceholder", QStringLiteral("http://127.0.0.1/list.htm"), "1", "3", 1, {}, "1",
                       {kNoPlaceholder}, false},
        PageNumberCase{"NotANumber", kList, "一", "3", 1, {}, "一", {kNoPlaceholder}, false},
        PageNumberCase{"ExponentIsNoNumber", kList, "1e2", "300", 1, {}, "1e2", {kNoPlaceholder}, false},
        PageNumberCase{"BeyondThirtyTwoBits", kList, "1", "99999999999", 1, {}, "1", {kNoPlaceholder}, false},
        PageNumberCase{"BelowThirtyTwoBits", kList, "-99999999999", "1", 1, {}, "-99999999999", {kNoPlaceholder}, false},
        PageNumberCase{"EmptyBoxIsNoMode", kList, "1", "", 1, {}, "1", {}, true},
        PageNumberCase{"EmptyStartBoxIsNoMode", kList, "", "3", 1, {}, "", {}, true},
        PageNumberCase{"ListedAddressesWithoutKeyword", kList, "1", "3", 1, {listPage("2")}, "2", {}, true,
                       {QStringLiteral("http://a/1"), QStringLiteral("http://a/2")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Starting at entry 0, the first click opens a/2 and the second opens a/3, while the caption's
// number goes 1, 2, 3. The third click, at the last entry, opens nothing, shows the last-page box
// and clears CheckAuto.
TEST_F(PageTurnerTest, AddressListModeWalksTheListAndCountsInTheStatusBar)
{
    w.controls.TextNext->clear();
    w.controls.ComboUrl->addItems({QStringLiteral("http://a/1"), QStringLiteral("http://a/2"), QStringLiteral("http://a/3")});
    w.controls.ComboUrl->setCurrentIndex(0);

    QStringList captions;
    for (int i = 0; i < 3; ++i) {
        turn();
        captions.append(w.controls.LabelBar[1]->text());
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("当前已采集链接1条"), QStringLiteral("当前已采集链接2条"),
                                     QStringLiteral("当前已采集链接3条")}));
    EXPECT_EQ(w.browser.navigations, (QStringList{QStringLiteral("http://a/2"), QStringLiteral("http://a/3")}));
    EXPECT_EQ(w.controls.ComboUrl->currentIndex(), 2);
    EXPECT_EQ(messages(), QStringList{kLastPage});
    EXPECT_FALSE(w.controls.CheckAuto->isChecked());
}

// A typed address that is not in the list counts as no entry done: the caption shows 0, and the
// first entry is opened and selected.
TEST_F(PageTurnerTest, AddressListModeWithATypedAddressOpensTheFirstEntry)
{
    w.controls.TextNext->clear();
    w.controls.ComboUrl->addItems({QStringLiteral("http://a/1"), QStringLiteral("http://a/2")});
    w.controls.ComboUrl->setCurrentIndex(0);
    w.controls.ComboUrl->setEditText(QStringLiteral("http://typed/"));
    turn();
    EXPECT_EQ(w.controls.LabelBar[1]->text(), QStringLiteral("当前已采集链接0条"));
    EXPECT_EQ(w.browser.navigations, QStringList{QStringLiteral("http://a/1")});
    EXPECT_EQ(w.controls.ComboUrl->currentText(), QStringLiteral("http://a/1"));
}

// With no keyword, a single listed address is not enough for list mode: the click does nothing,
// with no box and no caption.
TEST_F(PageTurnerTest, NoKeywordAndOneListedAddressDoesNothing)
{
    w.controls.TextNext->clear();
    w.controls.ComboUrl->addItem(QStringLiteral("http://a/1"));
    turn();
    EXPECT_TRUE(w.browser.navigations.isEmpty());
    EXPECT_TRUE(w.browser.keywordClicks.isEmpty());
    EXPECT_TRUE(w.dialogs.informed.isEmpty());
    EXPECT_EQ(w.controls.LabelBar[1]->text(), QString());
    EXPECT_TRUE(w.controls.CheckAuto->isChecked());
}

struct KeywordCase {
    const char* name;
    KeywordClick answer;
    QStringList messages;
    bool autoAfter;
    QStringList listed = {};  // addresses in the list, with the keyword box empty
};

class KeywordMode : public PageTurnerTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordMode, ClicksByTheKeywordOrReportsTheLastPage)
{
    w.controls.TextNext->setText(QStringLiteral(" 下一页"));  // taken as it stands
    w.browser.keywordAnswer = GetParam().answer;
    turn();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.browser.keywordClicks, QStringList{QStringLiteral(" 下一页")});
    EXPECT_EQ(messages(), GetParam().messages);
    EXPECT_EQ(w.controls.CheckAuto->isChecked(), GetParam().autoAfter);
    EXPECT_TRUE(w.browser.navigations.isEmpty());
}

// Clicked keeps the run on. NotFound and NoDocument both mean there is no next page, so they bring
// the last-page box and clear CheckAuto. NoAnswer shows nothing and keeps the run on.
INSTANTIATE_TEST_SUITE_P(Answers, KeywordMode,
                         ::testing::Values(KeywordCase{"Clicked", KeywordClick::Clicked, {}, true},
                                           KeywordCase{"NotFound", KeywordClick::NotFound, {kLastPage}, false},
                                           KeywordCase{"NoDocument", KeywordClick::NoDocument, {kLastPage}, false},
                                           // the page hung and was ended: loading it again is the run's business
                                           KeywordCase{"NoAnswer", KeywordClick::NoAnswer, {}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rebuilt with a 200 ms navigation start limit so the waits below stay short. A click that starts
// loading is never reported. A click that starts nothing stays silent while CheckAuto is off; only
// with it on does the limit run out into the last-page box and clear CheckAuto.
TEST_F(PageTurnerTest, AClickThatStartsNoNavigationEndsOnlyAnAutomaticRun)
{
    delete turner;
    turner = new PageTurner(w.session, w.browser, w.shown, 200, w.window());
    hookCollectingButtons(w.controls, {.pageTurner = turner}, w.window());
    w.controls.TextNext->setText(QStringLiteral("下一页"));

    w.browser.onKeywordClick = [&](const QString&) { w.browser.startLoading(); };
    turn();
    QTest::qWait(600);  // three times the limit
    EXPECT_TRUE(w.dialogs.informed.isEmpty());

    w.browser.onKeywordClick = nullptr;  // a link to "#"
    w.controls.CheckAuto->setChecked(false);
    turn();
    QTest::qWait(600);
    EXPECT_TRUE(w.dialogs.informed.isEmpty());

    w.controls.CheckAuto->setChecked(true);
    turn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.dialogs.informed.isEmpty(); }, 5000));
    EXPECT_EQ(messages(), QStringList{kLastPage});
    EXPECT_FALSE(w.controls.CheckAuto->isChecked());
}

TEST_F(PageTurnerTest, TheLastPageStopsAutomaticCollectionBeforeTheBoxIsAnswered)
{
    w.controls.OptionNext[1]->setChecked(true);
    w.controls.ComboUrl->setEditText(kList);
    w.controls.TextPage[0]->setText(QStringLiteral("3"));
    w.controls.TextPage[1]->setText(QStringLiteral("3"));
    bool autoWhileShown = true;
    // Records CheckAuto at the moment the box is shown; it must already be off, so no automatic
    // step runs on while the box waits for an answer.
    w.dialogs.onInform = [&](const QString&) { autoWhileShown = w.controls.CheckAuto->isChecked(); };
    turn();
    EXPECT_FALSE(autoWhileShown);
}

}  // namespace
}  // namespace vintrel
