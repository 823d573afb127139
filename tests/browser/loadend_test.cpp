// How the Qt WebEngine browser reports the end of a load, against a fixture server that fails
// on purpose, and what it does with a page whose script never yields.
#include "fixtureserver.h"
#include "webenginebrowser.h"
#include "retryafter.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>

#include <signal.h>

#include <limits>
#include <memory>
#include <optional>
#include <ostream>

// Lets failure messages show QString values as quoted text rather than as raw bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vintrel {
namespace {

// The longest the tests wait for any one signal or answer. It is well above the browser's own
// limits in testLimits, so the browser's timeouts fire first and are what the tests see.
constexpr int kPatience = 60000;

// Short limits: the slow cases take seconds, not minutes. Still generous for a loaded machine.
TimeLimits testLimits()
{
    TimeLimits limits;
    limits.loadMs = 8000;
    limits.answerMs = 5000;
    return limits;
}

// Each test gets a fresh fixture server and a browser whose view is shown at 800 by 600. Loads of
// fixture pages go through the server's own address.
class LoadEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        browser.widget()->resize(800, 600);
        browser.widget()->show();
    }

    QString address(const QString& path) const { return server.url(path).toString(QUrl::FullyEncoded); }

    // Opens an address and returns how its load ended.
    std::optional<LoadEnd> open(const QString& path)
    {
        QSignalSpy ended(&browser, &BrowserHost::loadEnded);
        browser.navigate(address(path));
        // On timeout this returns nullopt, and the caller's ASSERT_TRUE(end) then fails.
        if (!ended.wait(kPatience))
            return std::nullopt;
        return ended.first().first().value<LoadEnd>();
    }

    std::optional<QString> pageText()
    {
        // The outer optional records whether the callback ran at all; the inner one is the
        // browser's answer, where nullopt means no text. The callback holds the shared state, so
        // an answer that comes after the wait gives up still writes into live memory.
        auto answer = std::make_shared<std::optional<std::optional<QString>>>();
        browser.requestPageText([answer](std::optional<QString> text) { *answer = std::move(text); });
        if (!QTest::qWaitFor([&] { return answer->has_value(); }, kPatience))
            ADD_FAILURE() << "no answer came";
        // With no answer, this gives nullopt, the same as an empty answer; the ADD_FAILURE above
        // is what tells the two apart.
        return answer->value_or(std::nullopt);
    }

    // The renderer's process id, read through the page behind the widget. The tests use it with
    // kill() to end that process or to check whether it still runs.
    qint64 rendererPid() { return static_cast<QWebEngineView*>(browser.widget())->page()->renderProcessPid(); }

    FixtureServer server{QStringLiteral(VINTREL_FIXTURES_DIR "/browser")};
    WebEngineBrowser browser{nullptr, nullptr, nullptr, testLimits()};
};

struct EndCase {
    const char* name;
    std::function<void(FixtureServer&)> serve;  // how the server answers landed.htm
    LoadEnd::Kind kind;
    int httpStatus;
    const char* error;
    bool timedOut;
    // Opened once the load of landed.htm has started, in its place; null: none.
    const char* replacedBy = nullptr;
    // The page the end names ("": the page shown before, which is none).
    const char* endsOn = "landed.htm";
};

// Combines the server and browser setup of LoadEndTest with one EndCase per instantiated test.
class LoadEnding : public LoadEndTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LoadEnding, IsReportedWithItsReason)
{
    const EndCase& c = GetParam();
    c.serve(server);
    QSignalSpy ended(&browser, &BrowserHost::loadEnded);
    // For a replaced load, landed.htm never answers. The moment the server sees its request, the
    // test navigates to replacedBy, so the single end must name that second page.
    if (c.replacedBy != nullptr) {
        // Replaced while its request is still unanswered.
        server.setResponse(QStringLiteral("landed.htm"), FixtureServer::neverAnswer());
        // The browser is the context object, so this connection is dropped when the browser is
        // destroyed. The server reports the target as a path with a leading slash.
        QObject::connect(&server, &FixtureServer::requested, &browser, [this, &c](const QString& target) {
            if (target == QLatin1String("/landed.htm"))
                browser.navigate(address(QString::fromLatin1(c.replacedBy)));
        });
    }
    const std::optional<LoadEnd> end = open(QStringLiteral("landed.htm"));
    ASSERT_TRUE(end);
    QTest::qWait(500);  // an end that would come late for the replaced load
    EXPECT_EQ(ended.size(), 1) << "a replaced load was told as ended, or a load twice";
    EXPECT_EQ(end->kind, c.kind);
    const QString endsOn = QString::fromLatin1(c.endsOn);
    // An empty endsOn expects an empty address. In the download case, the end names no page.
    EXPECT_EQ(end->url.toString(QUrl::FullyEncoded), endsOn.isEmpty() ? QString() : address(endsOn));
    EXPECT_EQ(end->httpStatus, c.httpStatus);
    EXPECT_EQ(end->error, QString::fromLatin1(c.error));
    EXPECT_EQ(end->timedOut, c.timedOut);
    EXPECT_FALSE(end->unresponsive);
    // lastLoadEnd keeps the latest report after the signal. Once a load has ended, loading() must
    // be false.
    EXPECT_EQ(browser.lastLoadEnd().kind, c.kind);
    EXPECT_FALSE(browser.loading());
}

// The name generator turns each row's name into the test's suffix, for example
// IsReportedWithItsReason/ServerError.
INSTANTIATE_TEST_SUITE_P(
    Server, LoadEnding,
    ::testing::Values(
        EndCase{"Served", [](FixtureServer&) {}, LoadEnd::Kind::Loaded, 0, "", false},
        EndCase{"ServerError", [](FixtureServer& s) { s.setResponse("landed.htm", FixtureServer::status(500)); },
                LoadEnd::Kind::Failed, 500, "", false},
        EndCase{"NotFound", [](FixtureServer& s) { s.setResponse("landed.htm", FixtureServer::status(404)); },
                LoadEnd::Kind::Failed, 404, "", false},
        EndCase{"ConnectionClosed", [](FixtureServer& s) { s.setResponse("landed.htm", FixtureServer::closeConnection()); },
                LoadEnd::Kind::Failed, 0, "net::ERR_EMPTY_RESPONSE", false},
        EndCase{"NeverAnswered", [](FixtureServer& s) { s.setResponse("landed.htm", FixtureServer::neverAnswer()); },
                LoadEnd::Kind::Failed, 0, "", true},
        // The engine cancels these loads: neither is a failure.
        EndCase{"ServedAsADownload",
                [](FixtureServer& s) {
                    // The Content-Disposition attachment header makes the engine treat the answer
                    // as a download, not as a page to show.
                    FixtureServer::Response attachment;
                    attachment.contentType = "application/octet-stream";
                    attachment.body = "name,value\r\n";
                    attachment.headers = {{"Content-Disposition", "attachment; filename=\"list.csv\""}};
                    s.setResponse("landed.htm", attachment);
                },
                LoadEnd::Kind::Loaded, 0, "", false, nullptr, ""},
        EndCase{"ReplacedBySecondNavigation", [](FixtureServer&) {}, LoadEnd::Kind::Loaded, 0, "", false, "text.htm",
                "text.htm"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The browser itself has to end this load through its load limit, mark the page unresponsive, and
// still be able to load another address afterwards.
TEST_F(LoadEndTest, AScriptThatNeverYieldsDuringTheLoadTimesOutAndItsRendererIsEnded)
{
    const std::optional<LoadEnd> end = open(QStringLiteral("loop-inline.htm"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, LoadEnd::Kind::Failed);
    EXPECT_TRUE(end->timedOut);
    EXPECT_TRUE(end->unresponsive);

    // Another address opens as usual afterwards.
    const std::optional<LoadEnd> next = open(QStringLiteral("landed.htm"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->kind, LoadEnd::Kind::Loaded);
    EXPECT_EQ(pageText(), QStringLiteral("到达"));
}

// The page loads normally, names itself, and then stops answering. Every request made after that
// must still get an answer, and the browser must end the page's renderer.
TEST_F(LoadEndTest, APageThatStopsAnsweringAfterItsLoadIsEndedAndEveryRequestAnswered)
{
    QSignalSpy titled(&browser, &BrowserHost::titleChanged);
    const std::optional<LoadEnd> loaded = open(QStringLiteral("loop-late.htm"));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->kind, LoadEnd::Kind::Loaded);
    const qint64 hungPid = rendererPid();
    // The page names itself just before it stops answering: the click comes after that.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Looks at every title reported since the spy began, not only the last one.
        return std::any_of(titled.cbegin(), titled.cend(), [](const QList<QVariant>& t) { return t.value(0).toString() == QStringLiteral("停下"); });
    }, kPatience));

    QSignalSpy ended(&browser, &BrowserHost::loadEnded);
    auto click = std::make_shared<std::optional<KeywordClick>>();
    browser.clickNextByKeyword(QStringLiteral("下一页"), [click](KeywordClick outcome) { *click = outcome; });
    // A renderer that does not answer gives no text, not an empty text.
    EXPECT_EQ(pageText(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return click->has_value(); }, kPatience));
    EXPECT_EQ(**click, KeywordClick::NoAnswer) << "not a page without a next link";
    // Ending the hung renderer is reported as a load end of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, kPatience));
    ASSERT_EQ(ended.size(), 1);
    const auto gone = ended.first().first().value<LoadEnd>();
    EXPECT_EQ(gone.kind, LoadEnd::Kind::RendererGone);
    EXPECT_TRUE(gone.unresponsive);
    EXPECT_EQ(gone.url.toString(QUrl::FullyEncoded), address(QStringLiteral("loop-late.htm")));
    // kill with signal 0 sends nothing and only checks whether the process exists. It fails once
    // the process is gone.
    EXPECT_NE(::kill(static_cast<pid_t>(hungPid), 0), 0) << "the hung renderer still runs";

    const std::optional<LoadEnd> next = open(QStringLiteral("landed.htm"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->kind, LoadEnd::Kind::Loaded);
    EXPECT_EQ(pageText(), QStringLiteral("到达"));
}

// A renderer ended from outside is RendererGone too, but unresponsive stays false because the
// browser did not end it for failing to answer.
TEST_F(LoadEndTest, ARendererKilledFromOutsideIsGoneWithoutBeingCalledUnresponsive)
{
    ASSERT_TRUE(open(QStringLiteral("landed.htm")));
    QSignalSpy ended(&browser, &BrowserHost::loadEnded);
    ASSERT_GT(rendererPid(), 0);
    // SIGKILL cannot be caught, so the renderer ends at once.
    ASSERT_EQ(::kill(static_cast<pid_t>(rendererPid()), SIGKILL), 0);
    ASSERT_TRUE(ended.wait(kPatience));
    const auto gone = ended.first().first().value<LoadEnd>();
    EXPECT_EQ(gone.kind, LoadEnd::Kind::RendererGone);
    EXPECT_FALSE(gone.unresponsive);
    EXPECT_EQ(gone.url.toString(QUrl::FullyEncoded), address(QStringLiteral("landed.htm")));
    EXPECT_EQ(browser.lastLoadEnd().kind, LoadEnd::Kind::RendererGone);
}

TEST_F(LoadEndTest, OnlyANavigationOfTheDocumentCountsAsALoadStarting)
{
    // The page is served from memory, so this test needs no fixture file.
    server.setResponse(QStringLiteral("dead.htm"), [] {
        FixtureServer::Response page;
        page.body = "<html><body><p>x</p><p>y</p><a href=\"#\">\xE4\xB8\x8B\xE4\xB8\x80\xE9\xA1\xB5</a>"
                    "<a href=\"javascript:void(0)\">\xE4\xB8\x8B\xE9\xA1\xB5</a><a href=\"landed.htm\">go</a></body></html>";
        return page;
    }());
    ASSERT_TRUE(open(QStringLiteral("dead.htm")));
    QSignalSpy started(&browser, &BrowserHost::loadStarted);
    QSignalSpy ended(&browser, &BrowserHost::loadEnded);
    auto click = [&](const QString& keyword) {
        auto outcome = std::make_shared<std::optional<KeywordClick>>();
        browser.clickNextByKeyword(keyword, [outcome](KeywordClick o) { *outcome = o; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, kPatience));
        // If no answer came, the EXPECT above has already failed; NoDocument only gives the lambda
        // something to return.
        return outcome->value_or(KeywordClick::NoDocument);
    };
    EXPECT_EQ(click(QStringLiteral("下一页")), KeywordClick::Clicked);  // href="#"
    EXPECT_EQ(click(QStringLiteral("下页")), KeywordClick::Clicked);    // javascript:void(0)
    EXPECT_EQ(click(QStringLiteral("go")), KeywordClick::Clicked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, kPatience));
    // The spy began after dead.htm had loaded, so only loads started by the clicks count. One load
    // means the clicks that lead nowhere started none.
    ASSERT_EQ(started.size(), 1) << "the clicks that went nowhere started loads";
    EXPECT_EQ(started.first().first().toUrl().toString(QUrl::FullyEncoded), address(QStringLiteral("landed.htm")));
}

TEST(RetryAfter, ReadsSecondsAndHttpDates)
{
    // A fixed time makes the HTTP dates give known numbers: 06:16:30 is 90 s after 06:15:00, and a
    // date before now gives 0.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-14T06:15:00Z"), Qt::ISODate);
    struct Row {
        const char* value;
        std::optional<qint64> seconds;
    };
    // A number too large for qint64 is clamped to its maximum. Negative, fractional or worded
    // values give nullopt.
    const Row rows[] = {
        {"120", 120},
        {" 7 ", 7},
        {"0", 0},
        {"Mon, 14 Dec 2026 06:16:30 GMT", 90},
        {"Mon, 14 Dec 2026 06:00:00 GMT", 0},  // past: no wait
        {"99999999999999999999999", std::numeric_limits<qint64>::max()},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(retryAfterSeconds(QByteArray(row.value), now), row.seconds) << row.value;
}

// The real browser asks the server how long to wait, as its answer to a HEAD says.
TEST(RetryAfter, TheBrowserAsksTheServer)
{
    // This test sets up its own server because it does not use the LoadEndTest fixture.
    FixtureServer server(QStringLiteral(VINTREL_FIXTURES_DIR "/browser"));
    ASSERT_TRUE(server.listen());
    FixtureServer::Response busy = FixtureServer::status(429);
    // The 429 answer carries a wait of 42 seconds. links.htm is a plain fixture page without the
    // header, so its expected answer is an empty optional.
    busy.headers.append({QByteArrayLiteral("Retry-After"), QByteArrayLiteral("42")});
    server.setResponse(QStringLiteral("busy.htm"), busy);
    WebEngineBrowser browser;
    for (const auto& [path, expected] : {std::pair{QStringLiteral("busy.htm"), std::optional<qint64>(42)},
                                         std::pair{QStringLiteral("links.htm"), std::optional<qint64>()}}) {
        // The outer optional is set once the callback runs; the inner one is the browser's answer,
        // which may be empty.
        std::optional<std::optional<qint64>> answer;
        browser.requestRetryAfter(server.url(path), [&answer](std::optional<qint64> seconds) { answer = seconds; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000)) << path.toStdString();
        EXPECT_EQ(*answer, expected) << path.toStdString();
    }
}

}  // namespace
}  // namespace vintrel
