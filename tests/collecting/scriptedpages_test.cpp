// Runs over pages built the way many sites are built today, in the real window: a "下一页"
// whose script replaces the list in place instead of opening another page, and lists that are
// empty at the load and filled by script a little later. Every page's records reach the file
// once, in order; nothing is lost to an empty line.
#include "filebytes.h"
#include "qstringprinter.h"
#include "servedwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vintrel {
namespace {

const QString kLastPage = QStringLiteral("已经是翻到最后一页了!   ");
const QString kTitle = QStringLiteral("提示");

TimeLimits testLimits()
{
    TimeLimits limits;
    limits.navigationStartMs = 4000;
    limits.rowsArrivalMs = 3000;
    return limits;
}

// The records of the given pages of rows_1.htm to rows_5.htm, one append per page; 0 stands for
// a page without records (its empty line).
QByteArray recordsOf(const std::vector<int>& pages)
{
    const QByteArray all = readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/collecting/rows_1-5.csv"));
    QByteArray records;
    for (int page : pages) {
        if (page == 0) {
            records += "\r\n";
            continue;
        }
        qsizetype start = 0;
        for (int line = 0; line < (page - 1) * 2; ++line)
            start = all.indexOf("\r\n", start) + 2;
        const qsizetype end = all.indexOf("\r\n", all.indexOf("\r\n", start) + 2) + 2;
        records += all.mid(start, end - start);
    }
    return records;
}

class ScriptedPages : public ServedWindowTest {
protected:
    ScriptedPages() : ServedWindowTest(testLimits()) {}

    // Ticks automatic collection and opens the address by typing it, as a user starts a run.
    void startRun(const QString& path)
    {
        QTest::mouseClick(c().CheckAuto, Qt::LeftButton, {}, QPoint(8, c().CheckAuto->height() / 2));
        ASSERT_TRUE(c().CheckAuto->isChecked());
        c().ComboUrl->lineEdit()->selectAll();
        QTest::keyClicks(c().ComboUrl->lineEdit(), server.url(path).toString());
        QTest::keyClick(c().ComboUrl->lineEdit(), Qt::Key_Return);
    }
};

using Boxes = QList<QPair<QString, QString>>;

struct InPlaceCase {
    const char* name;
    const char* sameAsRows;  // rows_4.htm is served with these rows instead: the click changes nothing new
    std::vector<int> pages;
    int rows3AnswerMs = 0;   // rows_3.htm is answered this long after the click asks for it
};

class NextPageInPlace : public ScriptedPages, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(NextPageInPlace, CollectsEveryPageOnceThenEndsAtTheLastPage)
{
    const InPlaceCase& inPlace = GetParam();
    if (inPlace.sameAsRows != nullptr) {
        FixtureServer::Response same;
        same.body = readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/site/") + QLatin1String(inPlace.sameAsRows));
        server.setResponse(QStringLiteral("rows_4.htm"), same);
    }
    if (inPlace.rows3AnswerMs > 0) {
        FixtureServer::Response late;
        late.body = readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/site/rows_3.htm"));
        late.delayMs = inPlace.rows3AnswerMs;
        server.setResponse(QStringLiteral("rows_3.htm"), late);
    }
    startRun(QStringLiteral("inplace.htm"));
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(fromGb18030(readFile(outputPath)), fromGb18030(recordsOf(inPlace.pages)));
    EXPECT_EQ(dialogs.informed, (Boxes{{kLastPage, kTitle}}));
    EXPECT_EQ(server.requestedPaths().count(QStringLiteral("/inplace.htm")), 1) << "the page was loaded again";
}

INSTANTIATE_TEST_SUITE_P(Pages, NextPageInPlace,
                         // Each page read 3 s after its rows came would hold a late comer
                         // (inplace.htm): a fast page must not be waited on to the limit.
                         ::testing::Values(InPlaceCase{"FivePages", nullptr, {1, 2, 3, 4, 5}},
                                           InPlaceCase{"ANextPageWithTheSameRows", "rows_3.htm", {1, 2, 3}},
                                           InPlaceCase{"ANextPageAnsweredLate", nullptr, {1, 2, 3, 4, 5}, 1200}),
                         [](const ::testing::TestParamInfo<InPlaceCase>& info) { return std::string(info.param.name); });

struct LateRowsCase {
    const char* name;
    // What the third page's request for its rows gets.
    enum class Third { Rows, NoAnswer, ATickingClock } third;
    std::vector<int> pages;
};

class RowsAfterTheLoad : public ScriptedPages, public ::testing::WithParamInterface<LateRowsCase> {};

TEST_P(RowsAfterTheLoad, AreCollectedAndOnlyAPageWithoutRowsGivesAnEmptyLine)
{
    const LateRowsCase& late = GetParam();
    if (late.third == LateRowsCase::Third::NoAnswer)
        server.setResponse(QStringLiteral("rows_3.htm"), FixtureServer::neverAnswer());
    if (late.third == LateRowsCase::Third::ATickingClock) {
        FixtureServer::Response ticker;
        ticker.body = "ticker";
        server.setResponse(QStringLiteral("rows_3.htm"), ticker);
    }
    startRun(QStringLiteral("late.htm"));
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(fromGb18030(readFile(outputPath)), fromGb18030(recordsOf(late.pages)));
    EXPECT_EQ(dialogs.informed, (Boxes{{kLastPage, kTitle}}));
}

INSTANTIATE_TEST_SUITE_P(Pages, RowsAfterTheLoad,
                         ::testing::Values(LateRowsCase{"EveryPageGetsItsRows", LateRowsCase::Third::Rows, {1, 2, 3, 4}},
                                           LateRowsCase{"ThirdPageNeverGetsRows", LateRowsCase::Third::NoAnswer, {1, 2, 0, 4}},
                                           // A document that never stops changing gets the wait once.
                                           LateRowsCase{"ThirdPageOnlyTicks", LateRowsCase::Third::ATickingClock, {1, 2, 0, 4}}),
                         [](const ::testing::TestParamInfo<LateRowsCase>& info) { return std::string(info.param.name); });

// Plain pages: a page without records where nothing can bring rows (nothing that could change
// it, or scripts with nothing under way and no change since the load) is not waited on, or only
// until its scripts are done: the whole run ends well inside the rows limit of one page. One
// whose only script is an event handler attribute still gets its rows.
struct PlainCase {
    const char* name;
    const char* secondPage;  // served as plain_2.htm
    std::vector<int> pages;  // of list_1-3.csv's three pages; 0: the empty line of a page without records
};

constexpr int kPatientRowsMs = kPatience / 2;

TimeLimits patientLimits()
{
    TimeLimits limits = testLimits();
    limits.rowsArrivalMs = kPatientRowsMs;
    return limits;
}

class PlainPages : public ServedWindowTest, public ::testing::WithParamInterface<PlainCase> {
protected:
    PlainPages() : ServedWindowTest(patientLimits()) {}
};

TEST_P(PlainPages, APageWithoutRecordsIsWaitedOnOnlyWhenSomethingCanBringThem)
{
    const PlainCase& plain = GetParam();
    FixtureServer::Response second;
    second.body = readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/site/") + QLatin1String(plain.secondPage));
    server.setResponse(QStringLiteral("plain_2.htm"), second);
    QTest::mouseClick(c().CheckAuto, Qt::LeftButton, {}, QPoint(8, c().CheckAuto->height() / 2));
    c().ComboUrl->lineEdit()->selectAll();
    QTest::keyClicks(c().ComboUrl->lineEdit(), url(QStringLiteral("plain_1.htm")));
    QElapsedTimer run;
    run.start();
    QTest::keyClick(c().ComboUrl->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !dialogs.informed.isEmpty(); }, kPatience));
    // Not a measure of speed: a page waited on to its limit would take all of it.
    EXPECT_LT(run.elapsed(), kPatientRowsMs / 2) << "a page without records was waited on to the limit";
    ASSERT_TRUE(runEnds());

    const QByteArray all = readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/collecting/list_1-3.csv"));
    const QList<QByteArray> lines = all.split('\n');
    QByteArray expected;
    for (int page : plain.pages)
        expected += page == 0 ? QByteArray("\r\n") : lines[(page - 1) * 2] + '\n' + lines[(page - 1) * 2 + 1] + '\n';
    EXPECT_EQ(fromGb18030(readFile(outputPath)), fromGb18030(expected));
    EXPECT_EQ(dialogs.informed, (Boxes{{kLastPage, kTitle}}));
}

INSTANTIATE_TEST_SUITE_P(Pages, PlainPages,
                         ::testing::Values(PlainCase{"NothingThatRuns", "plain_2.htm", {1, 0, 3}},
                                           PlainCase{"ScriptsDoneBeforeTheLoad", "plain_2-idle.htm", {1, 0, 3}},
                                           PlainCase{"AFetchThatBringsNoRows", "plain_2-fetch.htm", {1, 0, 3}},
                                           PlainCase{"OnlyAnEventHandler", "plain_2-handler.htm", {1, 2, 3}}),
                         [](const ::testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

// ---- Pages that grow in place ------------------------------------------------------------------

// The lines of grow.htm's people first to last, as the output file holds them.
QByteArray peopleLines(int first, int last)
{
    QString text;
    for (int n = first; n <= last; ++n)
        text += QStringLiteral("人员%1,%2,本科,第%1份工作\r\n").arg(n).arg(n % 2 ? QStringLiteral("男") : QStringLiteral("女"));
    return gb18030(text);
}

struct GrowingCase {
    const char* name;
    const char* kind;      // grow.htm?kind=
    const char* lastPage;  // the last-page box
    int people;            // in the file at the end, each once, in order
};

class GrowingPages : public ScriptedPages, public ::testing::WithParamInterface<GrowingCase> {};

// The user sets the keyword to "加载更多" by typing it, ticks automatic collection and types the
// address: every person reaches the file once, in order, and the run ends at the last page.
TEST_P(GrowingPages, CollectEveryRecordOnceAndEnd)
{
    const GrowingCase& growing = GetParam();
    // The keyword as a Chinese input method enters it (a committed string), the number by keys.
    c().TextNext->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("加载更多"));
    QApplication::sendEvent(c().TextNext, &commit);
    c().TextPage[1]->selectAll();
    QTest::keyClicks(c().TextPage[1], QLatin1String(growing.lastPage));
    ASSERT_EQ(c().TextNext->text(), QStringLiteral("加载更多"));
    ASSERT_EQ(c().TextPage[1]->text(), QLatin1String(growing.lastPage));
    startRun(QStringLiteral("grow.htm?kind=") + QLatin1String(growing.kind));
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(fromGb18030(readFile(outputPath)), fromGb18030(peopleLines(1, growing.people)));
    EXPECT_EQ(dialogs.informed, (Boxes{{kLastPage, kTitle}}));
    EXPECT_EQ(server.requestedPaths().count(QStringLiteral("/grow.htm?kind=") + QLatin1String(growing.kind)), 1)
        << "the page was loaded again";
}

INSTANTIATE_TEST_SUITE_P(Pages, GrowingPages,
                         ::testing::Values(GrowingCase{"AButtonThatAddsRows", "button", "100", 15},
                                           GrowingCase{"ALinkThatAddsRows", "link", "100", 15},
                                           GrowingCase{"AListThatGrowsWhenScrolled", "scroll", "100", 15},
                                           GrowingCase{"AListThatKeepsItsLastSixRows", "recycle", "100", 15},
                                           // 20 rounds of 3: the rounds stop at the last-page box.
                                           GrowingCase{"AListThatNeverEnds", "endless", "20", 60},
                                           // Scripts, nothing to click, nothing comes on a scroll.
                                           GrowingCase{"AnOrdinaryLastPage", "once", "100", 3}),
                         [](const ::testing::TestParamInfo<GrowingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vintrel
