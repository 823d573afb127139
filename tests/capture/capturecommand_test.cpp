/*
 * Tests the capture command as the collecting buttons drive it. A click on CommandTiqu asks the
 * fake browser for the page text, and the field list turns that text into records. Without
 * CheckAuto, the records become the session's pending result and fill the edit area. With
 * CheckAuto on, the collection run appends them to the output file and turns the page. The fixture
 * wires output, capture and run onto one window. Failure cases must leave the pending result, the
 * edit area, the file and the page as they were.
 */
#include "app/commandbuttons.h"
#include "collecting/runcommands.h"
#include "capture/capturecommand.h"
#include "collecting/collectionrun.h"

#include "capture/outputfile.h"
#include "outputfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

// A heading line, then two records of three labelled lines each. With the three fields set in the
// constructor, this page yields two records.
const QString kPage = QStringLiteral("名单\n姓名：张三\n性别：男\n学历：本科\n姓名：李四\n性别：女\n学历：硕士\n");
// Records are joined by CR LF with no trailing break. Each record has two values although three
// fields are set.
const QString kRecords = QStringLiteral("张三,男\r\n李四,女");

class CaptureTest : public OutputFixture {
protected:
    CaptureTest()
    {
        // Connects the buttons to this output and capture, so a click on CommandTiqu runs the
        // capture.
        hookCollectingButtons(w.controls, {.output = output, .capture = capture}, w.window());
        // Seeds the edit area so that failure cases can check it was left alone.
        w.controls.Text1->setPlainText(QStringLiteral("帮助"));
        w.setFields({QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("学历：")});
    }

    // Runs the command and lets its continuation run (in a run, the next page is asked for
    // from the event loop once the append has returned).
    void captureOnce()
    {
        // The spy is made before the click so the finished signal is recorded.
        QSignalSpy finished(capture, &CaptureCommand::finished);
        w.controls.CommandTiqu->click();
        ASSERT_TRUE(finished.wait(5000));
        // Delivers queued method calls, so a page turn the run asked for has happened before
        // pagesTurned is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    // Both objects are children of the window, so deleting the window deletes them.
    OutputFile* output = new OutputFile(w.session, w.window());
    CaptureCommand* capture = new CaptureCommand(w.session, w.browser, w.window());
    // In a run, the run appends a capture and turns the page.
    CollectionRun* run = makeRun(*capture, *output, [this] { ++pagesTurned; });
};

TEST_F(CaptureTest, RecordsGoToTheEditAreaAndThePendingResult)
{
    w.browser.pageText = kPage;
    captureOnce();

    EXPECT_EQ(w.session.pendingResult(), kRecords);
    // The edit area shows LF where the pending result holds CR LF.
    EXPECT_EQ(w.controls.Text1->toPlainText(), QStringLiteral("张三,男\n李四,女"));
    EXPECT_EQ(w.controls.LabelBar[2]->text(), QStringLiteral("已对信息进行处理，共获取记录2条"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(pagesTurned, 0);
}

TEST_F(CaptureTest, WithAutomaticCollectionTheRecordsAreAppendedAndThePageTurns)
{
    // CheckAuto turns capturing into a run that appends and turns the page.
    w.controls.CheckAuto->setChecked(true);
    w.browser.pageText = kPage;
    captureOnce();

    // Each record in the file ends with CR LF, the last one too, unlike the pending result.
    EXPECT_EQ(fileBytes(), QByteArray("\xD5\xC5\xC8\xFD,\xC4\xD0\r\n\xC0\xEE\xCB\xC4,\xC5\xAE\r\n"));
    EXPECT_EQ(pagesTurned, 1);
    // Once the records are appended, nothing is left pending.
    EXPECT_TRUE(w.session.pendingResult().isEmpty());
    EXPECT_EQ(w.controls.Text1->toPlainText(), QStringLiteral("张三,男\n李四,女"));
}

TEST_F(CaptureTest, WithoutFieldsThePageTextPassesUnchangedAndNothingIsAppended)
{
    // With no fields, the page text is taken whole with its line breaks made CR LF. The status
    // cell keeps its old text and nothing is appended.
    w.setFields({});
    w.controls.CheckAuto->setChecked(true);
    w.controls.LabelBar[2]->setText(QStringLiteral("旧"));
    w.browser.pageText = QStringLiteral("第一行\n第二行");
    captureOnce();

    EXPECT_EQ(w.session.pendingResult(), QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(w.controls.Text1->toPlainText(), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(w.controls.LabelBar[2]->text(), QStringLiteral("旧"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(pagesTurned, 0);
    EXPECT_FALSE(w.controls.CheckAuto->isChecked()) << "a run without a field list goes on";
}

struct FailedCapture {
    const char* name;
    // nullopt makes the fake browser give no document at all.
    std::optional<QString> pageText;
    QStringList fields;
    QString status;  // what status cell 2 says
    // CheckAuto is expected to stay checked unless runEnds is true.
    bool runEnds;    // the run that is on ends (a page that cannot be read leaves it to the next load)
};

class CaptureFailure : public CaptureTest, public ::testing::WithParamInterface<FailedCapture> {};

TEST_P(CaptureFailure, LeavesEverythingAsItWasAndSaysWhy)
{
    const FailedCapture& c = GetParam();
    w.setFields(c.fields);
    w.controls.CheckAuto->setChecked(true);
    // A pending result from before must survive the failed capture.
    w.session.setPendingResult(QStringLiteral("上次的结果"));
    w.browser.pageText = c.pageText;
    captureOnce();

    EXPECT_EQ(w.session.pendingResult(), QStringLiteral("上次的结果"));
    EXPECT_EQ(w.controls.Text1->toPlainText(), QStringLiteral("帮助"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(pagesTurned, 0);
    EXPECT_EQ(w.controls.LabelBar[2]->text(), c.status);
    EXPECT_EQ(w.controls.CheckAuto->isChecked(), !c.runEnds);
}

// The name member becomes each instance's test name through the lambda.
INSTANTIATE_TEST_SUITE_P(
    Failures, CaptureFailure,
    ::testing::Values(
        FailedCapture{"NoDocument", std::nullopt, {QStringLiteral("姓名：")}, QStringLiteral("无法读取网页内容"), false},
        FailedCapture{"NoDocumentWithoutFields", std::nullopt, {}, QStringLiteral("无法读取网页内容"), false},
        FailedCapture{"AnchorWithoutCount", kPage, {QStringLiteral("姓名："), QStringLiteral("学历："), QStringLiteral("1↙")},
                      QStringLiteral("字段“1↙”含有“↙”却没有“个”：按行截取的字段要写成“N个↙”，N为行数，例如“1个↙”"), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, ASecondCaptureWhileTheFirstWaitsForItsPageIsIgnored)
{
    w.browser.pageText = kPage;
    // holdPageText keeps the request open until answerPageText is called, so the second click
    // lands while the first capture waits.
    w.browser.holdPageText = true;
    QSignalSpy finished(capture, &CaptureCommand::finished);
    w.controls.CommandTiqu->click();
    w.controls.CommandTiqu->click();
    EXPECT_EQ(w.browser.pageTextRequests, 1);
    EXPECT_TRUE(capture->waitingForPage());

    w.browser.answerPageText();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(w.session.pendingResult(), kRecords);

    // A third click issues a new request, which shows the waiting state was cleared when the
    // answer came.
    w.controls.CommandTiqu->click();  // the next capture asks again
    EXPECT_EQ(w.browser.pageTextRequests, 2);
}

TEST_F(CaptureTest, AnAnswerAfterTheWindowWentAwayIsDropped)
{
    w.browser.holdPageText = true;
    w.browser.pageText = kPage;
    // Run directly, without a click, so the request is held while the window is deleted.
    capture->run();
    delete w.window();  // the commands are its children
    w.browser.answerPageText();
    // Lets anything the late answer queued run. The held request must be gone and nothing may
    // touch the deleted objects.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.browser.heldPageTextRequests(), 0);
}

}  // namespace
}  // namespace vintrel
