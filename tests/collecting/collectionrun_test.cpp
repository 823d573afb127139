#include "collecting/collectionrun.h"

#include "capture/capturecommand.h"
#include "capture/outputfile.h"
#include "codepage/gb18030.h"
#include "filebytes.h"
#include "outputfixture.h"
#include "session/collectionsession.h"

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

#include <algorithm>
#include <functional>
#include <optional>

namespace vintrel {
namespace {

QString listingPage(int page)
{
    return QStringLiteral("第%1页\n姓名：人%1\n性别：男\n学历：本科\n下一页\n").arg(page);
}

// Automatic collection over fake pages 1..lastPage: the keyword click loads the next page and
// reports it finished, and on the last page finds no link.
class CollectionRunTest : public OutputFixture {
protected:
    CollectionRunTest()
    {
        w.setFields({QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("学历：")});
        w.browser.pageText = listingPage(1);
    }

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

    // The people first to last as a page shows them, and the lines the run writes for them.
    static QString people(int first, int last)
    {
        QString text;
        for (int n = first; n <= last; ++n)
            text += QStringLiteral("姓名：人%1\n性别：男\n学历：本科\n").arg(n);
        return text;
    }
    static QString peopleLines(int first, int last)
    {
        QString lines;
        for (int n = first; n <= last; ++n)
            lines += QStringLiteral("人%1,男\r\n").arg(n);
        return lines;
    }
    QString fileText() const { return fromGb18030(fileBytes()); }

    // The next page is the document changed in place: round n (from 1) shows roundText(n), until
    // roundText gives nothing.
    void changeInPlace(std::function<std::optional<QString>(int round)> roundText)
    {
        QObject::disconnect(collector, &CollectionRun::nextPageWanted, nullptr, nullptr);
        QObject::connect(collector, &CollectionRun::nextPageWanted, collector, [this, roundText, round = 0]() mutable {
            const std::optional<QString> text = roundText(++round);
            if (!text)
                return;
            w.browser.pageText = *text;
            QTimer::singleShot(0, collector, [this] { collector->pageTurnedInPlace(); });
        });
    }

    int page = 1;
    int lastPage = 3;
    OutputFile* output = new OutputFile(w.session, w.window());
    CaptureCommand* capture = new CaptureCommand(w.session, w.browser, w.window());
    CollectionRun* collector = makeRun(*capture, *output, [this] { turnPage(); });
};

TEST_F(CollectionRunTest, ChainRunsFromTheFirstPageToTheLast)
{
    w.controls.CheckAuto->setChecked(true);
    w.browser.finishLoading();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.dialogs.informed.isEmpty(); }, 10000));
    EXPECT_EQ(fileBytes(), QByteArray("\xC8\xCB" "1,\xC4\xD0\r\n\xC8\xCB" "2,\xC4\xD0\r\n\xC8\xCB" "3,\xC4\xD0\r\n"));
    EXPECT_FALSE(w.controls.CheckAuto->isChecked());
    EXPECT_EQ(w.browser.pageTextRequests, 3);
}

struct Switches {
    const char* name;
    bool checkAuto, check1, check2;
};

class LoadWithoutCapture : public CollectionRunTest, public ::testing::WithParamInterface<Switches> {};

TEST_P(LoadWithoutCapture, StartsNothing)
{
    w.controls.CheckAuto->setChecked(GetParam().checkAuto);
    w.controls.Check1->setChecked(GetParam().check1);
    w.controls.Check2->setChecked(GetParam().check2);
    collector->DocumentComplete(LoadEnd{});
    EXPECT_FALSE(collector->delaying());
    EXPECT_EQ(w.browser.pageTextRequests, 0);
}

INSTANTIATE_TEST_SUITE_P(Switches, LoadWithoutCapture,
                         ::testing::Values(Switches{"AutoOff", false, false, false},
                                           Switches{"ClipboardMonitorOn", true, true, false},
                                           Switches{"LinkWalkingOn", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectionRunTest, UncheckingDuringTheDelayStillCapturesButNeitherAppendsNorTurns)
{
    w.controls.CheckAuto->setChecked(true);
    w.controls.HScroll1->setValue(200);
    QTimer::singleShot(0, w.controls.CheckAuto, [&] { w.controls.CheckAuto->setChecked(false); });
    QSignalSpy finished(capture, &CaptureCommand::finished);
    collector->DocumentComplete(LoadEnd{});
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));

    EXPECT_EQ(w.controls.Text1->toPlainText(), QStringLiteral("人1,男"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(page, 1);
}

struct CloseCase {
    const char* name;
    bool window;  // the session closes with the window, which may be shown again
    std::function<void(QWidget&, CollectionSession&)> close;
};

class DelayClose : public CollectionRunTest, public ::testing::WithParamInterface<CloseCase> {};

// A close ends the delay at once, without a capture; a window shown again collects again.
TEST_P(DelayClose, EndsTheDelayWithoutACapture)
{
    const CloseCase& c = GetParam();
    w.controls.CheckAuto->setChecked(true);
    w.controls.HScroll1->setValue(300);
    collector->DocumentComplete(LoadEnd{});
    ASSERT_TRUE(collector->delaying());
    c.close(*w.window(), w.session);
    EXPECT_FALSE(collector->delaying());
    QTest::qWait(800);  // the delay would have ended well before
    EXPECT_EQ(w.browser.pageTextRequests, 0) << "captured after the close";

    if (!c.window)
        return;
    w.window()->show();
    w.controls.CheckAuto->setChecked(true);
    QSignalSpy finished(capture, &CaptureCommand::finished);
    collector->DocumentComplete(LoadEnd{});
    ASSERT_TRUE(finished.wait(5000)) << "a window shown again does not collect";
    EXPECT_EQ(w.browser.pageTextRequests, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, DelayClose,
    ::testing::Values(CloseCase{"WindowCloses", true, [](QWidget& window, CollectionSession&) { window.close(); }},
                      // Without a window: a front end that is told to stop asks the session.
                      CloseCase{"SessionAskedToClose", false,
                                [](QWidget&, CollectionSession& session) { session.setClosing(true); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(CollectionRunTest, DestroyingTheWindowDuringTheDelayIsSafe)
{
    w.controls.CheckAuto->setChecked(true);
    w.controls.HScroll1->setValue(300);
    QPointer<CollectionRun> alive(collector);
    collector->DocumentComplete(LoadEnd{});
    QTimer::singleShot(0, [&] { delete w.window(); });
    QTest::qWait(800);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(w.browser.pageTextRequests, 0);
}

// The browser shows the page that came last: it is captured once, after its own delay.
TEST_F(CollectionRunTest, ALoadDuringTheDelayTakesThePlaceOfTheOneBefore)
{
    w.controls.CheckAuto->setChecked(true);
    w.controls.HScroll1->setValue(300);
    lastPage = 1;  // the first append reports the last page and stops the run
    QSignalSpy finished(capture, &CaptureCommand::finished);
    collector->DocumentComplete(LoadEnd{});
    QTimer::singleShot(100, collector, [&] { collector->DocumentComplete(LoadEnd{}); });
    ASSERT_TRUE(finished.wait(5000));
    QTest::qWait(600);  // a second capture would have come by now
    EXPECT_EQ(w.browser.pageTextRequests, 1);
    EXPECT_EQ(fileBytes(), QByteArray("\xC8\xCB" "1,\xC4\xD0\r\n"));
}

// A page that changes in place round after round: each round appends what follows the records
// the round before ended with; a round of a growing page that joins the one before nowhere is
// appended whole, and the run says so; a round that brings nothing new is the page appended last
// again (the page turner ends the run there).
TEST_F(CollectionRunTest, RoundsOfAPageChangedInPlaceAppendOnlyWhatIsNew)
{
    const auto people = [](std::initializer_list<int> numbers) {
        QString text;
        for (int n : numbers)
            text += QStringLiteral("姓名：人%1\n性别：男\n学历：本科\n").arg(n);
        return text;
    };
    const QStringList rounds = {people({1, 2, 3}), people({1, 2, 3, 4, 5, 6}), people({5, 6, 7, 8}),
                                people({20, 21}), people({20, 21})};
    int round = 0;
    QObject::disconnect(collector, &CollectionRun::nextPageWanted, nullptr, nullptr);
    QObject::connect(collector, &CollectionRun::nextPageWanted, collector, [&] {
        if (++round >= rounds.size())
            return;
        w.browser.pageText = rounds[round];
        QTimer::singleShot(0, collector, [&] { collector->pageTurnedInPlace(); });
    });
    QSignalSpy nothingNew(collector, &CollectionRun::nothingNew);
    QSignalSpy warned(collector, &CollectionRun::warned);
    w.browser.pageText = rounds[0];
    w.controls.CheckAuto->setChecked(true);
    w.browser.finishLoading();

    ASSERT_TRUE(nothingNew.wait(10000));
    EXPECT_EQ(round, 4);
    const Result<std::string> text = gb18030ToUtf8(fileBytes().toStdString());
    ASSERT_TRUE(text);
    QStringList names;
    for (const QString& line : QString::fromStdString(*text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        names.append(line.section(u',', 0, 0));
    EXPECT_EQ(names, (QStringList{QStringLiteral("人1"), QStringLiteral("人2"), QStringLiteral("人3"), QStringLiteral("人4"),
                                  QStringLiteral("人5"), QStringLiteral("人6"), QStringLiteral("人7"), QStringLiteral("人8"),
                                  QStringLiteral("人20"), QStringLiteral("人21")}));
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0][0].toString().startsWith(QStringLiteral("这一轮的记录与上一轮接不上"))) << warned[0][0].toString().toStdString();
}

// A "下一页" that replaces its list in place is the ordinary in-place page: its rounds join
// nowhere, and that is no reason to warn. Only a document seen growing is warned about.
TEST_F(CollectionRunTest, ListsReplacedInPlaceAreAppendedWholeWithoutAWarning)
{
    // Three people a round; the fourth round is the third again.
    changeInPlace([](int round) { return people(1 + 3 * std::min(round, 2), 3 + 3 * std::min(round, 2)); });
    QSignalSpy nothingNew(collector, &CollectionRun::nothingNew);
    QSignalSpy warned(collector, &CollectionRun::warned);
    w.browser.pageText = people(1, 3);
    w.controls.CheckAuto->setChecked(true);
    w.browser.finishLoading();

    ASSERT_TRUE(nothingNew.wait(10000));
    EXPECT_EQ(fileText(), peopleLines(1, 9));
    EXPECT_EQ(warned.size(), 0) << warned.value(0).value(0).toString().toStdString();
    EXPECT_FALSE(w.session.status().contains(QStringLiteral("接不上"))) << w.session.status().toStdString();
}

// A round whose append failed (the output path could not be written) was never taken: once the
// path is mended, the same capture appends the same new records, not nothing. The first round
// of a document, and a later one of a document that grows.
class FailedRound : public CollectionRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailedRound, IsTakenAgainOnceThePathIsMended)
{
    const int failing = GetParam();
    QObject::disconnect(collector, &CollectionRun::nextPageWanted, nullptr, nullptr);
    int wanted = 0;
    QObject::connect(collector, &CollectionRun::nextPageWanted, collector, [&] { ++wanted; });
    const QString badPath = QStringLiteral("/nonexistent-vintrel-folder/out.csv");
    w.browser.pageText = people(1, 3);
    w.controls.CheckAuto->setChecked(true);
    if (failing == 1)
        w.controls.Textfile->setText(badPath);
    w.browser.finishLoading();
    if (failing == 2) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return wanted == 1; }, 10000));
        // The list grows in place, and its round cannot be written.
        w.controls.Textfile->setText(badPath);
        w.browser.pageText = people(1, 6);
        collector->pageTurnedInPlace();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.dialogs.informed.isEmpty(); }, 10000));
    EXPECT_EQ(wanted, failing - 1) << "the run went on past a round that was not written";

    w.controls.Textfile->setText(path);
    w.controls.CheckAuto->setChecked(true);
    QSignalSpy nothingNew(collector, &CollectionRun::nothingNew);
    capture->run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wanted == failing || !nothingNew.isEmpty(); }, 10000));
    EXPECT_TRUE(nothingNew.isEmpty()) << "the round that was not written counted as taken";
    EXPECT_EQ(fileText(), peopleLines(1, 3 * failing));
}

INSTANTIATE_TEST_SUITE_P(Rounds, FailedRound, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("FirstRound") : std::string("RoundOfAGrownList");
                         });

// A page without records that nothing can change (no script, no handler, no frame) gets its
// empty line at once: no look at the document for rows, however long the rows limit is.
TEST_F(CollectionRunTest, APageWithoutRecordsThatNothingCanChangeIsNotWaitedOn)
{
    lastPage = 1;
    w.browser.pageText = QStringLiteral("没有记录\n");
    w.browser.activity = DocumentActivity{false, false, false};
    w.controls.CheckAuto->setChecked(true);
    w.browser.finishLoading();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.dialogs.informed.isEmpty(); }, 10000));
    EXPECT_EQ(fileBytes(), QByteArray("\r\n"));
    // One stamp, the capture's own when it read the page: none from a watch for rows.
    EXPECT_EQ(w.browser.changeStampRequests, w.browser.pageTextRequests) << "the page was watched for rows";
}

// In article format the article is the document's text: a grown article appends its new end.
TEST_F(CollectionRunTest, AGrownArticleAppendsItsNewEnd)
{
    // The last round brings nothing new.
    changeInPlace([](int round) { return round > 3 ? std::nullopt : std::optional(people(1, std::min(2 + 2 * round, 6))); });
    QSignalSpy nothingNew(collector, &CollectionRun::nothingNew);
    w.controls.CheckType->setChecked(true);
    w.browser.pageText = people(1, 2);
    w.controls.CheckAuto->setChecked(true);
    w.browser.finishLoading();

    ASSERT_TRUE(nothingNew.wait(10000));
    const Result<std::string> text = gb18030ToUtf8(fileBytes().toStdString());
    ASSERT_TRUE(text);
    const QString written = QString::fromStdString(*text);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(written.count(QStringLiteral("人%1\r\n").arg(n)), 1) << n << "\n" << written.toStdString();
    EXPECT_EQ(written.count(QStringLiteral("男")), 6) << written.toStdString();
}

}  // namespace
}  // namespace vintrel
