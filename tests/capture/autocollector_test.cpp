/*
 * Exercises automatic collection against a fake browser whose page text the test sets directly.
 * The fixture wires a RunWait, an OutputFile, a CaptureCommand and an AutoCollector onto one
 * session and window. The OutputFile's callback turns the page, so each appended capture loads the
 * next fake page, and its deferred finishLoading drives the next DocumentComplete. Other cases
 * cover switch settings that skip capture, a close or deletion during the delay, nested loads, and
 * RunWait ending on either a window close or a session flag.
 */
#include "capture/autocollector.h"

#include "capture/capturecommand.h"
#include "capture/outputfile.h"
#include "outputfixture.h"
#include "session/collectionsession.h"
#include "session/runwait.h"
#include "ui/sessionbinding.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace vintrel {
namespace {

// Builds the fake text of a page: its number, three labelled fields whose first value carries the
// number, and a trailing link line, so each page's output row differs only by that number.
QString listingPage(int page)
{
    return QStringLiteral("第%1页\n姓名：人%1\n性别：男\n学历：本科\n下一页\n").arg(page);
}

// Automatic collection over fake pages 1..lastPage: the keyword click loads the next page and
// reports it finished, and on the last page finds no link.
class AutoCollectorTest : public OutputFixture {
protected:
    AutoCollectorTest()
    {
        w.setFields({QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("学历：")});
        w.browser.pageText = listingPage(1);
    }

    // Stands in for the keyword click after each append. On the last page it unchecks CheckAuto
    // and shows the notice, which ends the chain. Otherwise it swaps in the next page's text and
    // finishes loading from a zero timer, so the next DocumentComplete runs after the current
    // append returns rather than inside it.
    void turnPage()
    {
        if (page == lastPage) {
            w.controls.CheckAuto->setChecked(false);
            w.dialogs.inform(QStringLiteral("已经是翻到最后一页了!   "), QStringLiteral("提示"));
            return;
        }
        w.browser.pageText = listingPage(++page);
        QTimer::singleShot(0, &w.browser, [this] { w.browser.finishLoading(); });
    }

    int page = 1;
    int lastPage = 3;
    // Members are built in declaration order, and each later one takes a reference to an earlier
    // one; all are parented to the window, so deleting the window deletes them.
    RunWait* waits = new RunWait(w.session, w.window());
    OutputFile* output = new OutputFile(w.session, [this] { turnPage(); }, w.window());
    CaptureCommand* capture = new CaptureCommand(w.session, w.browser, *output, w.window());
    AutoCollector* collector = new AutoCollector(w.session, w.browser, *capture, *waits, w.window());
};

TEST_F(AutoCollectorTest, ChainRunsFromTheFirstPageToTheLast)
{
    w.controls.CheckAuto->setChecked(true);
    w.browser.finishLoading();

    // The run ends when turnPage reaches lastPage and shows its notice, so the wait polls for
    // that. With lastPage 3 this gives one row and one page read per page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.dialogs.informed.isEmpty(); }, 10000));
    EXPECT_EQ(fileBytes(), QByteArray("\xC8\xCB" "1,\xC4\xD0\r\n\xC8\xCB" "2,\xC4\xD0\r\n\xC8\xCB" "3,\xC4\xD0\r\n"));
    EXPECT_FALSE(w.controls.CheckAuto->isChecked());
    EXPECT_EQ(w.browser.pageTextRequests, 3);
}

struct Switches {
    const char* name;
    bool checkAuto, check1, check2;
};

class LoadWithoutCapture : public AutoCollectorTest, public ::testing::WithParamInterface<Switches> {};

TEST_P(LoadWithoutCapture, StartsNothing)
{
    w.controls.CheckAuto->setChecked(GetParam().checkAuto);
    w.controls.Check1->setChecked(GetParam().check1);
    w.controls.Check2->setChecked(GetParam().check2);
    collector->DocumentComplete(LoadEnd{});  // returns at once when it will not capture
    EXPECT_EQ(w.browser.pageTextRequests, 0);
}

INSTANTIATE_TEST_SUITE_P(Switches, LoadWithoutCapture,
                         ::testing::Values(Switches{"AutoOff", false, false, false},
                                           Switches{"ClipboardMonitorOn", true, true, false},
                                           Switches{"LinkWalkingOn", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoCollectorTest, UncheckingDuringTheDelayStillCapturesButNeitherAppendsNorTurns)
{
    w.controls.CheckAuto->setChecked(true);
    w.controls.HScroll1->setValue(200);
    // The zero timer fires inside the delay, after the collector has already committed to
    // capturing. The capture still fills Text1, but no file is written and the page stays at 1.
    QTimer::singleShot(0, w.controls.CheckAuto, [&] { w.controls.CheckAuto->setChecked(false); });
    QSignalSpy finished(capture, &CaptureCommand::finished);
    collector->DocumentComplete(LoadEnd{});
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));

    EXPECT_EQ(w.controls.Text1->toPlainText(), QStringLiteral("人1,男"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(page, 1);
}

TEST_F(AutoCollectorTest, ClosingTheWindowEndsTheDelayAtOnceAndCapturesNothing)
{
    w.controls.CheckAuto->setChecked(true);
    w.controls.HScroll1->setValue(32767);
    bool longTimerFired = false;
    // The close runs on the first event-loop pass inside the very long delay; if the 20-second
    // timer fires first, the wait did not end on the close.
    QTimer::singleShot(0, w.window(), [&] { w.window()->close(); });
    QTimer::singleShot(20000, [&] { longTimerFired = true; });
    collector->DocumentComplete(LoadEnd{});
    EXPECT_FALSE(longTimerFired) << "the delay ran on after the window closed";
    EXPECT_EQ(w.browser.pageTextRequests, 0);
}

TEST_F(AutoCollectorTest, DestroyingTheWindowDuringTheDelayIsSafe)
{
    w.controls.CheckAuto->setChecked(true);
    w.controls.HScroll1->setValue(32767);
    QPointer<AutoCollector> alive(collector);
    // Deletes the collector along with its window while its DocumentComplete is still on the
    // stack. The QPointer turning null confirms the deletion, and no page read may follow it.
    QTimer::singleShot(0, [&] { delete w.window(); });
    collector->DocumentComplete(LoadEnd{});
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(w.browser.pageTextRequests, 0);
}

TEST_F(AutoCollectorTest, LoadsDuringTheDelayNestAndEachCaptures)
{
    w.controls.CheckAuto->setChecked(true);
    w.controls.HScroll1->setValue(300);
    lastPage = 1;  // the first append reports the last page and stops the run
    int nested = 0;
    // Starts a second DocumentComplete from inside the outer one's delay, using a shorter delay so
    // that the inner one finishes first.
    QTimer::singleShot(0, collector, [&] {
        ++nested;
        w.controls.HScroll1->setValue(10);  // the inner wait ends well inside the outer one
        collector->DocumentComplete(LoadEnd{});
    });
    collector->DocumentComplete(LoadEnd{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->waitingForPage() && w.browser.pageTextRequests >= 1; }, 5000));
    EXPECT_EQ(nested, 1);
    // The inner load's capture appended and stopped the run; the outer one then captured
    // without appending.
    EXPECT_EQ(w.browser.pageTextRequests, 2);
    EXPECT_EQ(fileBytes(), QByteArray("\xC8\xCB" "1,\xC4\xD0\r\n"));
}

struct CloseCase {
    const char* name;
    bool window;                                          // the session is bound to a window
    // Performs the close during a wait, given the test's window and session.
    std::function<void(QWidget&, CollectionSession&)> close;
};

class RunWaitClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(RunWaitClose, WaitsTheTimeAndEndsOnAClose)
{
    const CloseCase& c = GetParam();
    QWidget window;
    CollectionSession session;
    if (c.window)
        closeSessionWithWindow(session, &window);
    RunWait waits(session, nullptr);
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    // WaitMilliseconds returns true when the full time passed and false when a close ended it. The
    // zero timer firing shows that the event loop runs while it waits.
    EXPECT_TRUE(waits.WaitMilliseconds(20));
    EXPECT_TRUE(ticked) << "events run during the wait";

    QTimer::singleShot(0, &window, [&] { c.close(window, session); });
    // The close comes on the first loop pass, so this very long wait must end early.
    EXPECT_FALSE(waits.WaitMilliseconds(600000));
    EXPECT_FALSE(waits.WaitMilliseconds(10)) << "after a close there are no more waits";
    // Only the bound-window case can be reopened; showing the window again lets waits run again.
    if (c.window) {
        window.show();
        EXPECT_TRUE(waits.WaitMilliseconds(10)) << "a window shown again waits again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Closes, RunWaitClose,
    ::testing::Values(CloseCase{"WindowCloses", true, [](QWidget& w, CollectionSession&) { w.close(); }},
                      // Without a window: a front end that is told to stop asks the session.
                      CloseCase{"SessionAskedToClose", false,
                                [](QWidget&, CollectionSession& s) { s.setClosing(true); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vintrel
