// What automatic runs do with pages that did not load, on a scripted browser: how often a page
// is loaded again, when the run ends, and that a pending retry gives way to the user.
#include "capture/loadrecovery.h"

#include "plainwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

const QUrl kPage(QStringLiteral("http://site/list_2.htm"));

LoadEnd failed(int httpStatus, const QString& error = QString())
{
    LoadEnd end;
    end.kind = LoadEnd::Kind::Failed;
    end.url = kPage;
    end.httpStatus = httpStatus;
    end.error = error;
    return end;
}

LoadEnd timedOut()
{
    LoadEnd end = failed(0);
    end.timedOut = true;
    return end;
}

LoadEnd rendererGone(bool unresponsive)
{
    LoadEnd end;
    end.kind = LoadEnd::Kind::RendererGone;
    end.url = kPage;
    end.unresponsive = unresponsive;
    return end;
}

class LoadRecoveryTest : public ::testing::Test {
protected:
    LoadRecoveryTest()
    {
        limits.loadMs = 60000;
        limits.retrySpacingMs = 100;
        recovery = new LoadRecovery(w.session, w.browser, limits, w.window());
        w.controls.CheckAuto->setChecked(true);
        w.window()->show();
    }

    // The browser reports ends; every load asked for ends the same way, until the run is over.
    void failEveryLoadWith(const LoadEnd& end)
    {
        w.browser.onNavigate = [this, end](const QString&) {
            QTimer::singleShot(0, &w.browser, [this, end] { w.browser.endLoading(end); });
        };
        w.browser.endLoading(end);
    }

    bool runEnded() { return QTest::qWaitFor([&] { return !w.dialogs.informed.isEmpty(); }, 10000); }

    PlainWindow w;
    TimeLimits limits;
    LoadRecovery* recovery = nullptr;
};

struct Ending {
    const char* name;
    LoadEnd end;
    int loadsAgain;
    const char* message;
};

class RunEnding : public LoadRecoveryTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RunEnding, LoadsThePageAgainAsOftenAsItsFailureAllowsThenEndsTheRun)
{
    const Ending& c = GetParam();
    w.browser.retryAfter = 0;  // a server that asks to wait asks for no time
    failEveryLoadWith(c.end);
    ASSERT_TRUE(runEnded());
    QTest::qWait(300);  // a further retry, if one were due, would come now
    EXPECT_EQ(w.browser.navigations, QStringList(c.loadsAgain, kPage.toString()));
    EXPECT_EQ(w.dialogs.informed, (QList<QPair<QString, QString>>{{QString::fromUtf8(c.message), QStringLiteral("提示")}}));
    EXPECT_FALSE(w.controls.CheckAuto->isChecked());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RunEnding,
    ::testing::Values(
        Ending{"ServerError", failed(500), 2, "网页“http://site/list_2.htm”无法采集：服务器返回HTTP状态码500，自动连续采集已停止。"},
        // 429 and 503 ask to wait: waited out three times.
        Ending{"TooManyRequests", failed(429), 3, "网页“http://site/list_2.htm”无法采集：服务器返回HTTP状态码429，自动连续采集已停止。"},
        Ending{"Unavailable", failed(503), 3, "网页“http://site/list_2.htm”无法采集：服务器返回HTTP状态码503，自动连续采集已停止。"},
        Ending{"NetworkError", failed(0, QStringLiteral("net::ERR_CONNECTION_REFUSED")), 2,
               "网页“http://site/list_2.htm”无法采集：网络错误 net::ERR_CONNECTION_REFUSED，自动连续采集已停止。"},
        Ending{"TimedOut", timedOut(), 2, "网页“http://site/list_2.htm”无法采集：60秒内没有载入完成，自动连续采集已停止。"},
        Ending{"ClientError", failed(403), 0, "网页“http://site/list_2.htm”无法采集：服务器返回HTTP状态码403，自动连续采集已停止。"},
        Ending{"Crashed", rendererGone(false), 1, "网页“http://site/list_2.htm”无法采集：网页进程意外终止，自动连续采集已停止。"},
        Ending{"Hung", rendererGone(true), 1, "网页“http://site/list_2.htm”无法采集：网页没有响应，已被停止，自动连续采集已停止。"}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST_F(LoadRecoveryTest, ALoadThatSucceedsGivesThePageItsRetriesBack)
{
    int attempts = 0;
    w.browser.onNavigate = [&](const QString&) {
        ++attempts;
        QTimer::singleShot(0, &w.browser, [&] {
            if (attempts == 1)
                w.browser.finishLoading(kPage);  // served the second time
            else
                w.browser.endLoading(failed(500));
        });
    };
    w.browser.endLoading(failed(500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts == 1 && w.browser.lastLoadEnd().loaded(); }, 10000));
    QTest::qWait(200);
    // The same page failing again later starts counting afresh: two more tries before the end.
    w.browser.endLoading(failed(500));
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(attempts, 3);
}

TEST_F(LoadRecoveryTest, UncheckingCheckAutoOrClosingTheWindowCancelsTheRetry)
{
    limits.retrySpacingMs = 2000;
    auto* patient = new LoadRecovery(w.session, w.browser, limits, w.window());
    delete recovery;
    recovery = patient;

    w.browser.endLoading(failed(500));
    QTest::qWait(100);
    EXPECT_EQ(w.controls.LabelBar[2]->text(), QStringLiteral("网页未能载入：服务器返回HTTP状态码500，2秒后再试（第1次）"));
    w.controls.CheckAuto->setChecked(false);
    w.controls.CheckAuto->setChecked(true);  // a new run does not take up the old retry
    QTest::qWait(2500);
    EXPECT_TRUE(w.browser.navigations.isEmpty());

    w.browser.endLoading(failed(500));
    QTest::qWait(100);
    w.window()->close();
    QTest::qWait(2500);
    EXPECT_TRUE(w.browser.navigations.isEmpty());
    EXPECT_TRUE(w.dialogs.informed.isEmpty());
}

TEST_F(LoadRecoveryTest, OutsideARunNothingIsLoadedAgainAndAStoppedPageIsTold)
{
    w.controls.CheckAuto->setChecked(false);
    w.browser.endLoading(failed(500));
    w.browser.endLoading(rendererGone(true));
    QTest::qWait(200);
    EXPECT_EQ(w.controls.LabelBar[2]->text(), QStringLiteral("网页没有响应，已被停止"));
    w.browser.endLoading(rendererGone(false));
    QTest::qWait(200);
    EXPECT_EQ(w.controls.LabelBar[2]->text(), QStringLiteral("网页进程意外终止"));
    EXPECT_TRUE(w.browser.navigations.isEmpty());
    EXPECT_TRUE(w.dialogs.informed.isEmpty());

    // The clipboard monitor's run does not wait for pages either.
    w.controls.CheckAuto->setChecked(true);
    w.controls.Check1->setChecked(true);
    w.browser.endLoading(failed(500));
    QTest::qWait(300);
    EXPECT_TRUE(w.browser.navigations.isEmpty());
}

}  // namespace
}  // namespace vintrel
