// The filter menu and the pass at every download end, on a window of plain widgets.
#include "filter/contentfilter.h"

#include "engine/recordtable.h"
#include "plainwindow.h"

#include <QAction>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

const QString kRecords = QStringLiteral("姓名,性别\n张三,男");

QString tableOfRecords()
{
    return QString::fromStdString(FormatRecordTable("姓名,性别\r\n张三,男", ",")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class FilterMenu : public ::testing::Test {
protected:
    FilterMenu() : filter(w.controls, w.browser, nullptr) { w.controls.Text1->setPlainText(kRecords); }

    QAction* item(int index) { return w.controls.menuguolue[index]; }
    QList<bool> marks()
    {
        QList<bool> out;
        for (QAction* action : w.controls.menuguolue)
            out << action->isChecked();
        return out;
    }

    PlainWindow w;
    ContentFilter filter;
};

struct ItemCase {
    int index;
    bool marked;       // the item's mark after one click
    bool reloads;      // the page is reloaded
    bool drawsTable;   // the edit area's records become a table
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << "item " << c.index; }

class FilterMenuItem : public FilterMenu, public ::testing::WithParamInterface<ItemCase> {};

// Every item runs its own command, and only its own: a click on one item turns no other mark.
TEST_P(FilterMenuItem, RunsItsOwnCommand)
{
    const ItemCase& c = GetParam();
    item(c.index)->trigger();

    QList<bool> expected(8, false);
    expected[c.index] = c.marked;
    EXPECT_EQ(marks(), expected);
    EXPECT_EQ(w.browser.refreshes, c.reloads ? 1 : 0);
    EXPECT_EQ(w.controls.Text1->toPlainText(), c.drawsTable ? tableOfRecords() : kRecords);
    EXPECT_TRUE(w.browser.filterPasses.isEmpty()) << "the pass waits for the reload's end";

    // A second click turns a mark back and reloads once more.
    item(c.index)->trigger();
    EXPECT_EQ(marks(), QList<bool>(8, false));
    EXPECT_EQ(w.browser.refreshes, c.reloads ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Items, FilterMenuItem,
    ::testing::Values(ItemCase{0, true, true, false}, ItemCase{1, true, true, false}, ItemCase{2, true, true, false},
                      ItemCase{3, true, true, false}, ItemCase{4, true, true, false},
                      ItemCase{6, true, false, false}, ItemCase{7, false, false, true}),
    [](const auto& info) { return "Item" + std::to_string(info.param.index); });

TEST_F(FilterMenu, EveryDownloadEndRunsThePassUnderTheMarksTickedThen)
{
    w.browser.navigate(QStringLiteral("http://www.site.com/news/list.htm"));
    emit w.browser.downloadComplete();
    EXPECT_TRUE(w.browser.filterPasses.isEmpty()) << "all off: the document is left untouched";

    item(0)->trigger();
    item(4)->trigger();
    item(6)->trigger();  // not a filter option
    emit w.browser.downloadComplete();
    ASSERT_EQ(w.browser.filterPasses.size(), 1);
    ContentFilterOptions expected;
    expected.floatingAds = true;
    expected.offSiteLinks = true;
    EXPECT_EQ(w.browser.filterPasses[0].options, expected);
    EXPECT_EQ(w.browser.filterPasses[0].siteKey, QStringLiteral("site"));

    // Each switch reaches its own member.
    for (int i : {1, 2, 3})
        item(i)->trigger();
    item(0)->trigger();
    item(4)->trigger();
    w.browser.navigate(QStringLiteral("http://example.com/"));
    emit w.browser.downloadComplete();
    ASSERT_EQ(w.browser.filterPasses.size(), 2);
    expected = ContentFilterOptions();
    expected.flash = expected.images = expected.hiddenJunk = true;
    EXPECT_EQ(w.browser.filterPasses[1].options, expected);
}

TEST_F(FilterMenu, TheSiteKeyFollowsThePageShown)
{
    item(4)->trigger();
    w.browser.navigate(QStringLiteral("http://example.com/news/list.htm"));
    emit w.browser.downloadComplete();
    w.browser.navigate(QStringLiteral("about:blank"));
    emit w.browser.downloadComplete();
    ASSERT_EQ(w.browser.filterPasses.size(), 2);
    EXPECT_EQ(w.browser.filterPasses[0].siteKey, QStringLiteral("example.com"));
    EXPECT_EQ(w.browser.filterPasses[1].siteKey, QString());
}

}  // namespace
}  // namespace vintrel
