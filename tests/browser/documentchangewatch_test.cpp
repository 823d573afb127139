// The watch for changes without a load, over a scripted browser: when it settles, and when a
// page with nothing under way ends it early.
#include "browser/documentchangewatch.h"

#include "fakebrowserhost.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

constexpr int kPatienceMs = 10000;

class DocumentChangeWatchTest : public ::testing::Test {
protected:
    DocumentChangeWatchTest() { browser.activity = DocumentActivity{true, false, false}; }

    FakeBrowserHost browser;
    DocumentChangeWatch watch{browser, nullptr};
    QSignalSpy settled{&watch, &DocumentChangeWatch::settled};
    QSignalSpy timedOut{&watch, &DocumentChangeWatch::timedOut};
};

// A page whose request was answered, and which renders the answer a moment later by means no
// count sees (a message it posts to itself, a framework's scheduler): the first idle answer
// comes before the render. The watch waits for a second one, and so sees the change.
TEST_F(DocumentChangeWatchTest, ARenderAfterTheFirstIdleAnswerIsWaitedFor)
{
    browser.onActivityRequest = [this] {
        if (browser.activityRequests == 2)
            browser.changeStamp = QStringLiteral("1");  // rendered since the first answer
    };
    watch.start(QStringLiteral("0"), DocumentChangeWatch::kQuietMs, 0, DocumentChangeWatch::Idle::Ends);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settled.isEmpty() || !timedOut.isEmpty(); }, kPatienceMs));
    EXPECT_EQ(timedOut.size(), 0) << "ended at the first idle answer";
    EXPECT_EQ(settled.size(), 1);
    EXPECT_GE(browser.activityRequests, 2);
}

// Nothing under way and nothing changed at two asks in a row: the watch ends as at its limit,
// long before the limit.
TEST_F(DocumentChangeWatchTest, APageWithNothingUnderWayEndsTheWatchAfterTwoIdleAnswers)
{
    watch.start(QStringLiteral("0"), DocumentChangeWatch::kQuietMs, 10 * kPatienceMs, DocumentChangeWatch::Idle::Ends);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timedOut.isEmpty(); }, kPatienceMs));
    EXPECT_EQ(timedOut[0][0].toBool(), false);
    EXPECT_EQ(browser.activityRequests, 2);
    EXPECT_EQ(settled.size(), 0);
    EXPECT_FALSE(watch.watching());
}

}  // namespace
}  // namespace vintrel
