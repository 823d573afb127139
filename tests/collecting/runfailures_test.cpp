// Long unattended runs in the real window when pages fail: server errors, pages that never
// come, a script that never yields, a renderer that dies, a "下一页" that leads back to its own
// page or nowhere. Each run either goes on with the right records or ends with a box that says
// why; the output file never gets a line for a page that failed.
#include "filebytes.h"
#include "qstringprinter.h"
#include "servedwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace vintrel {
namespace {

// Compared exactly with the first item of each recorded box, trailing spaces included, so any
// change in the window's wording has to be made here too.
const QString kLastPage = QStringLiteral("已经是翻到最后一页了!   ");
// The second item of every recorded box pair, the box's title.
const QString kTitle = QStringLiteral("提示");

// Short enough for tests, long enough for a loaded machine to load a healthy page in.
TimeLimits testLimits()
{
    TimeLimits limits;
    // The NeverAnswered case below expects the reason "10秒内没有载入完成", which matches this 10000 ms;
    // changing the limit changes that expected text.
    limits.loadMs = 10000;
    limits.answerMs = 5000;
    limits.navigationStartMs = 4000;
    limits.retrySpacingMs = 500;
    return limits;
}

QByteArray fixture(const QString& relative)
{
    // The relative path is joined after a slash, so it must not start with one.
    return readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/") + relative);
}

// The records of list_1.htm to list_3.htm, in GB18030 with CR LF.
QByteArray allRecords()
{
    return fixture(QStringLiteral("collecting/list_1-3.csv"));
}

QByteArray firstPageRecords()
{
    const QByteArray all = allRecords();
    // Keeps the bytes up to and including the second CR LF, which are list_1's two records. For
    // "a\r\nb\r\nc", the first CR LF is at 1, the search from 3 finds the next at 4, and left(6)
    // gives "a\r\nb\r\n".
    const qsizetype second = all.indexOf("\r\n", all.indexOf("\r\n") + 2) + 2;
    return all.left(second);
}

// A fixture page served in place of another path.
FixtureServer::Response sitePage(const char* file)
{
    FixtureServer::Response page;
    // Only the body is set; every other field of the response keeps its default.
    page.body = fixture(QStringLiteral("site/") + QLatin1String(file));
    return page;
}

QString endedRun(const QString& address, const QString& reason)
{
    // Both parts go in through one arg() call, and tests compare the whole text of each box with
    // it.
    return QStringLiteral("网页“%1”无法采集：%2，自动连续采集已停止。").arg(address, reason);
}

class RunFailureTest : public ServedWindowTest {
protected:
    // Every test of this fixture gets the shortened limits of testLimits().
    RunFailureTest() : ServedWindowTest(testLimits()) {}

    // renderProcessPid() gives 0 while no renderer is running, which is why the kill helper below
    // waits for a positive value.
    qint64 rendererPid() { return static_cast<QWebEngineView*>(browser().widget())->page()->renderProcessPid(); }

    // Ticks CheckAuto and opens list_1.htm by typing its address, as a user starts a run.
    void startRun()
    {
        // CheckAuto is ticked before Return is pressed, so the load of list_1.htm already happens
        // under automatic collection.
        c().CheckAuto->setChecked(true);
        c().ComboUrl->setEditText(url(QStringLiteral("list_1.htm")));
        QTest::keyClick(c().ComboUrl->lineEdit(), Qt::Key_Return);
    }

    // Counts exact matches of "/path" only: a requested path that carries a query string is not
    // counted.
    int requests(const QString& path) const { return server.requestedPaths().count(u'/' + path); }
};

using Boxes = QList<QPair<QString, QString>>;

TEST_F(RunFailureTest, APageThatFailsOnceIsLoadedAgainAndCollected)
{
    server.queueResponses(QStringLiteral("list_2.htm"), {FixtureServer::status(500)});
    startRun();
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(readFile(outputPath), allRecords());
    EXPECT_EQ(dialogs.informed, (Boxes{{kLastPage, kTitle}}));
    // Two requests: the failed one and the one that loads the page again.
    EXPECT_EQ(requests(QStringLiteral("list_2.htm")), 2);
}

struct FailureCase {
    const char* name;
    std::function<void(FixtureServer&)> serve;  // how the server treats list_2.htm
    const char* reason;
    int requests;  // of list_2.htm; 0: not counted (the engine may retry a closed connection itself)
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class FailedPage : public RunFailureTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedPage, EndsTheRunWithABoxAndNothingFalseInTheFile)
{
    const FailureCase& failure = GetParam();
    // The server is set up before the run starts, so the first request for list_2.htm already gets
    // the failure.
    failure.serve(server);
    // A run still switched on under its box could append or turn a page meanwhile.
    std::optional<bool> autoWhileShown;
    // Records CheckAuto's state at the moment the box opens; the optional stays empty if the hook
    // is never reached.
    dialogs.onInform = [&](const QString&) { autoWhileShown = c().CheckAuto->isChecked(); };
    startRun();
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(dialogs.informed,
              (Boxes{{endedRun(url(QStringLiteral("list_2.htm")), QString::fromUtf8(failure.reason)), kTitle}}));
    EXPECT_EQ(autoWhileShown, std::optional<bool>(false)) << "CheckAuto was still ticked when the box opened";
    // Only list_1's two records: the failed page adds no line.
    EXPECT_EQ(readFile(outputPath), firstPageRecords());
    EXPECT_FALSE(c().CheckAuto->isChecked());
    if (failure.requests > 0)
        EXPECT_EQ(requests(QStringLiteral("list_2.htm")), failure.requests);
    // The run never goes past the failed page.
    EXPECT_EQ(requests(QStringLiteral("list_3.htm")), 0);
}

// The counts show how often each failure is tried before the run ends: three 5xx answers and a
// silent server are each loaded three times, a 404 once, a script that never yields twice; a
// closed connection is not counted.
INSTANTIATE_TEST_SUITE_P(
    Server, FailedPage,
    ::testing::Values(
        FailureCase{"ServerErrorThreeTimes",
                    [](FixtureServer& s) {
                        s.queueResponses("list_2.htm", {FixtureServer::status(500), FixtureServer::status(502),
                                                        FixtureServer::status(500)});
                    },
                    "服务器返回HTTP状态码500", 3},
        FailureCase{"NotFound", [](FixtureServer& s) { s.setResponse("list_2.htm", FixtureServer::status(404)); },
                    "服务器返回HTTP状态码404", 1},
        FailureCase{"ConnectionClosed",
                    [](FixtureServer& s) { s.setResponse("list_2.htm", FixtureServer::closeConnection()); },
                    "网络错误 net::ERR_EMPTY_RESPONSE", 0},
        FailureCase{"NeverAnswered", [](FixtureServer& s) { s.setResponse("list_2.htm", FixtureServer::neverAnswer()); },
                    "10秒内没有载入完成", 3},
        FailureCase{"ScriptNeverYields",
                    [](FixtureServer& s) { s.setResponse("list_2.htm", sitePage("list_2-loop.htm")); },
                    "网页没有响应，已被停止", 2}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(RunFailureTest, PageNumbersPastTheSitesLastPageEndAtTheFirstMissingPage)
{
    // Page-number mode from 1 to 6 with the address template below. The counter at 4 gives
    // list_4.htm, which the server does not have, so the 404 ends the run and TextPage[0] stays at
    // 4.
    c().OptionNext[1]->setChecked(true);
    c().TextPage[0]->setText(QStringLiteral("1"));
    c().TextPage[1]->setText(QStringLiteral("6"));
    c().ComboUrl->setEditText(url(QStringLiteral("list_(*).htm")));
    c().CheckAuto->setChecked(true);
    // The first page is opened through the browser, so the template stays as ComboUrl's edit text.
    browser().navigate(url(QStringLiteral("list_1.htm")));

    ASSERT_TRUE(runEnds());
    EXPECT_EQ(readFile(outputPath), allRecords());
    EXPECT_EQ(dialogs.informed, (Boxes{{endedRun(url(QStringLiteral("list_4.htm")), QStringLiteral("服务器返回HTTP状态码404")), kTitle}}));
    EXPECT_EQ(c().TextPage[0]->text(), QStringLiteral("4"));
    EXPECT_EQ(requests(QStringLiteral("list_5.htm")), 0);
}

TEST_F(RunFailureTest, ALastPageLinkingToItselfEndsTheRunOnce)
{
    // The last page's next link points back to itself.
    server.setResponse(QStringLiteral("list_3.htm"), sitePage("list_3-self.htm"));
    startRun();
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(readFile(outputPath), allRecords());
    EXPECT_EQ(dialogs.informed, (Boxes{{kLastPage, kTitle}}));
    // Two requests: the first load and the one the self-link makes; no third follows.
    EXPECT_EQ(requests(QStringLiteral("list_3.htm")), 2);
}

class DeadNextLink : public RunFailureTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DeadNextLink, EndsTheRunAsTheLastPage)
{
    server.setResponse(QStringLiteral("list_3.htm"), sitePage(GetParam()));
    startRun();
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(readFile(outputPath), allRecords());
    EXPECT_EQ(dialogs.informed, (Boxes{{kLastPage, kTitle}}));
    // One request: none of these links leads to another load.
    EXPECT_EQ(requests(QStringLiteral("list_3.htm")), 1);
}

INSTANTIATE_TEST_SUITE_P(Links, DeadNextLink,
                         ::testing::Values("list_3-hash.htm", "list_3-void.htm", "list_3-disabled.htm"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // "list_3-hash.htm" becomes "hash": the text after the first '-', cut
                             // at the first '.'.
                             return QString::fromLatin1(info.param).section(u'-', 1).section(u'.', 0, 0).toStdString();
                         });

enum class KillMoment {
    AfterLoad,       // list_2.htm has loaded; the run waits to capture it
    WhileRequested,  // list_2.htm's request is still unanswered (the server holds it back)
};

struct KillCase {
    const char* name;
    int kills;  // of the renderer, one each time list_2.htm gets to the moment
    KillMoment moment;
};

class KilledRenderer : public RunFailureTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledRenderer, LoadsThePageOnceMoreThenEndsTheRun)
{
    const KillCase& k = GetParam();
    const QString page = url(QStringLiteral("list_2.htm"));
    int killed = 0;
    // killed is counted before the wait, so a failed wait still uses up one of the case's kills.
    auto killRenderer = [&] {
        ++killed;
        // A renderer started again after a kill may not be known yet when the browser asks for
        // the page; kill(0) would end this test's whole process group.
        if (!QTest::qWaitFor([&] { return rendererPid() > 0; }, 10000)) {
            ADD_FAILURE() << "no renderer to kill";
            return;
        }
        ::kill(static_cast<pid_t>(rendererPid()), SIGKILL);
    };
    c().HScroll1->setValue(1000);  // after a load, the renderer dies while the run waits to capture
    if (k.moment == KillMoment::AfterLoad) {
        // window.get() is the context object, so these connections go away when the window is
        // destroyed.
        QObject::connect(&browser(), &BrowserHost::loadEnded, window.get(), [&](const LoadEnd& end) {
            if (end.loaded() && end.url.toString() == page && killed < k.kills)
                killRenderer();
        });
    } else {
        // The first k.kills requests for list_2.htm are held back; any request after them is
        // answered normally.
        server.queueResponses(QStringLiteral("list_2.htm"), QList<FixtureServer::Response>(k.kills, FixtureServer::neverAnswer()));
        QObject::connect(&server, &FixtureServer::requested, window.get(), [&](const QString& target) {
            // The server reports targets with a leading slash, unlike the paths given to
            // queueResponses.
            if (target == QLatin1String("/list_2.htm") && killed < k.kills)
                killRenderer();
        });
    }
    QStringList goneAt;
    // Collects the address of each load that ended because the renderer was lost.
    QObject::connect(&browser(), &BrowserHost::loadEnded, window.get(), [&](const LoadEnd& end) {
        if (end.kind == LoadEnd::Kind::RendererGone)
            goneAt << end.url.toString();
    });
    startRun();
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(killed, k.kills);
    EXPECT_EQ(goneAt, QStringList(k.kills, page)) << "a lost renderer named another page than the one being loaded";
    // Two requests in every case: after one kill the page is loaded again and succeeds; after a
    // second kill the run ends.
    EXPECT_EQ(requests(QStringLiteral("list_2.htm")), 2);
    if (k.kills == 1) {
        EXPECT_EQ(readFile(outputPath), allRecords());
        EXPECT_EQ(dialogs.informed, (Boxes{{kLastPage, kTitle}}));
    } else {
        EXPECT_EQ(readFile(outputPath), firstPageRecords());
        EXPECT_EQ(dialogs.informed, (Boxes{{endedRun(page, QStringLiteral("网页进程意外终止")), kTitle}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledRenderer,
                         ::testing::Values(KillCase{"OnceAfterLoad", 1, KillMoment::AfterLoad},
                                           KillCase{"TwiceAfterLoad", 2, KillMoment::AfterLoad},
                                           KillCase{"OnceWhileRequested", 1, KillMoment::WhileRequested},
                                           KillCase{"TwiceWhileRequested", 2, KillMoment::WhileRequested}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

TEST_F(RunFailureTest, AnAddressListedTwiceInARowIsCollectedOnceAndTheListGoesOn)
{
    // With no next-link text the run goes through ComboUrl's entries in order.
    c().TextNext->clear();
    c().CheckAuto->setChecked(true);
    // Filling the empty list chooses its first entry, which opens it.
    c().ComboUrl->addItems({url(QStringLiteral("list_1.htm")), url(QStringLiteral("list_2.htm")),
                            url(QStringLiteral("list_2.htm")), url(QStringLiteral("list_3.htm"))});
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(readFile(outputPath), allRecords());
    EXPECT_EQ(dialogs.informed, (Boxes{{kLastPage, kTitle}}));
    // The duplicated entry counts among the four links, yet list_2's records are in the file only
    // once.
    EXPECT_EQ(c().LabelBar[1]->text(), QStringLiteral("当前已采集链接4条"));
}

QStringList listed(QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries.append(combo->itemText(i));
    return entries;
}

TEST_F(RunFailureTest, HarvestingEndsAtAFailedPageWithoutItsLinks)
{
    server.setResponse(QStringLiteral("list_2.htm"), FixtureServer::status(404));
    c().Check2->setChecked(true);
    c().CheckAuto->setChecked(true);
    browser().navigate(url(QStringLiteral("list_1.htm")));
    // Waits until list_1.htm has finished loading, so the harvest works on the loaded page.
    ASSERT_TRUE(waitUntil([&] { return browser().locationUrl() == url(QStringLiteral("list_1.htm")) && !browser().loading(); }, kPatience));
    // The single answer given to the pattern prompt that CommandLink opens.
    dialogs.answers = {QStringLiteral("*list_#.htm")};
    c().CommandLink->click();

    ASSERT_TRUE(runEnds());
    EXPECT_EQ(dialogs.informed,
              (Boxes{{endedRun(url(QStringLiteral("list_2.htm")), QStringLiteral("服务器返回HTTP状态码404")), kTitle}}));
    // After the failure ComboUrl holds list_2.htm alone; no harvested link is kept.
    EXPECT_EQ(listed(c().ComboUrl), QStringList{url(QStringLiteral("list_2.htm"))});
}

TEST_F(RunFailureTest, HarvestingEndsAtALastPageLinkingToItself)
{
    server.setResponse(QStringLiteral("list_3.htm"), sitePage("list_3-self.htm"));
    c().Check2->setChecked(true);
    c().CheckAuto->setChecked(true);
    browser().navigate(url(QStringLiteral("list_1.htm")));
    ASSERT_TRUE(waitUntil([&] { return browser().locationUrl() == url(QStringLiteral("list_1.htm")) && !browser().loading(); }, kPatience));
    dialogs.answers = {QStringLiteral("*list_#.htm")};
    c().CommandLink->click();

    ASSERT_TRUE(runEnds());
    EXPECT_EQ(dialogs.informed, (Boxes{{kLastPage, kTitle}}));
    EXPECT_EQ(listed(c().ComboUrl), (QStringList{url(QStringLiteral("list_2.htm")), url(QStringLiteral("list_1.htm")),
                                                 url(QStringLiteral("list_3.htm")), url(QStringLiteral("list_2.htm")),
                                                 url(QStringLiteral("list_3.htm"))}));
    // The self-linking last page is requested twice, and the run still ends with the last-page
    // box.
    EXPECT_EQ(requests(QStringLiteral("list_3.htm")), 2);
}

TEST_F(RunFailureTest, AHungPageIsStoppedAndAnotherAddressOpensAfterwards)
{
    server.setResponse(QStringLiteral("list_2.htm"), sitePage("list_2-loop.htm"));
    QString title;
    QObject::connect(&browser(), &BrowserHost::titleChanged, window.get(), [&title](const QString& t) { title = t; });
    browser().navigate(url(QStringLiteral("list_2.htm")));
    // Waits for the load of list_2.htm to end before checking its title.
    ASSERT_TRUE(waitUntil([&] { return browser().lastLoadEnd().url.toString() == url(QStringLiteral("list_2.htm")); }, kPatience));
    // The page names itself just before it stops answering: 采集 is clicked after that.
    ASSERT_TRUE(waitUntil([&] { return title == QStringLiteral("停下"); }, kPatience));
    // Kept to show that stopping the page leaves Text1 as it was.
    const QString shown = c().Text1->toPlainText();
    c().CommandTiqu->click();

    const QString stopped = QStringLiteral("网页没有响应，已被停止");
    // Outside a run, the stop is reported in LabelBar[2] only: no box, no pending result, no
    // output file.
    ASSERT_TRUE(waitUntil([&] { return c().LabelBar[2]->text() == stopped; }, kPatience));
    EXPECT_EQ(c().Text1->toPlainText(), shown);
    EXPECT_TRUE(window->session().pendingResult().isEmpty());
    EXPECT_FALSE(QFile::exists(outputPath));
    EXPECT_TRUE(dialogs.informed.isEmpty());

    c().ComboUrl->setEditText(url(QStringLiteral("list_1.htm")));
    // A typed address opens normally after the hung page was stopped.
    QTest::keyClick(c().ComboUrl->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return browser().lastLoadEnd().url.toString() == url(QStringLiteral("list_1.htm")); }, kPatience));
    c().CommandTiqu->click();
    ASSERT_TRUE(waitUntil([&] { return !window->session().pendingResult().isEmpty(); }, kPatience));
    // list_1's two records, joined by CR LF, with none after the last.
    EXPECT_EQ(window->session().pendingResult(),
              QStringLiteral("张三,男,本科,1998年起在纺织厂做技术员\r\n李四,女,硕士,2003年起在研究所工作"));
}

}  // namespace
}  // namespace vintrel
