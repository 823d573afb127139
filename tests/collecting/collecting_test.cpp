// The collecting road in the real window: the browser loads pages from a local server, and the
// commands capture, append, turn pages and harvest links by themselves.
#include "app/frmmain.h"
#include "browser/browserhost.h"
#include "eventwait.h"
#include "filebytes.h"
#include "fixtureserver.h"
#include "qstringprinter.h"
#include "recordingdialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vintrel {
namespace {

// One bound shared by page loads, message waits and clipboard polls; going past it fails the test
// instead of hanging it.
constexpr int kPatience = 60000;  // milliseconds a whole run may take on a busy machine

// The notice shown when no next page remains; its trailing spaces are part of the text and must
// match exactly.
const QString kLastPage = QStringLiteral("已经是翻到最后一页了!   ");

// Reference outputs are compared byte for byte with what the program writes, so they hold the
// encoded bytes themselves.
QByteArray expectedFile(const char* name)
{
    return readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/collecting/") + QLatin1String(name));
}

// Each test gets fresh program and output folders, a local server for the site fixtures, and a
// main window whose dialogs are recorded instead of shown.
class CollectingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is built inside the program folder, and url() needs the port chosen by
        // listen, so both must succeed first.
        ASSERT_TRUE(programFolder.isValid() && outputFolder.isValid());
        ASSERT_TRUE(server.listen());
        window = std::make_unique<Frmmain>(programFolder.path(), &dialogs);
        window->show();
        // The output file is not created here, which lets tests check that it stays absent.
        outputPath = outputFolder.filePath(QStringLiteral("名单.csv"));
        c().Textfile->setText(outputPath);
    }

    void TearDown() override
    {
        // window may be null when SetUp failed before creating it; closing before reset lets close
        // handling run on a whole window.
        if (window)
            window->close();
        window.reset();
    }

    MainControls& c() { return window->controls(); }
    BrowserHost& browser() { return *c().WebBrowser1; }
    // The server's port changes from run to run, so every address is built here and never written
    // out.
    QString url(const char* path) const { return server.url(QLatin1String(path)).toString(); }

    void setFields(const QStringList& entries)
    {
        c().List1->clear();
        c().List1->addItems(entries);
    }

    void usePeopleFields()
    {
        // These four labels match the four values in each row of the expected CSV, in that order.
        setFields({QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("学历："), QStringLiteral("简要工作经历："),
                   QStringLiteral("1个↙")});
    }

    // Opens a page and waits until it has loaded.
    void open(const char* path)
    {
        // The spy is attached before navigating, so a load that finishes at once is still counted.
        QSignalSpy loaded(&browser(), &BrowserHost::documentComplete);
        browser().navigate(url(path));
        ASSERT_TRUE(loaded.wait(kPatience)) << "the page never loaded: " << path;
    }

    // Every run in these tests ends in an informed dialog, either the last-page notice or an
    // error.
    bool waitForMessage() { return waitUntil([&] { return !dialogs.informed.isEmpty(); }, kPatience); }

    QTemporaryDir programFolder;
    QTemporaryDir outputFolder;
    FixtureServer server{QStringLiteral(VINTREL_FIXTURES_DIR "/site")};
    RecordingDialogs dialogs;  // outlives the window
    std::unique_ptr<Frmmain> window;
    QString outputPath;
};

// Enter in the address box, with auto on, starts a run that captures each page, appends it and
// follows the next-page link until none is left; auto is then switched off.
TEST_F(CollectingTest, KeywordModeCollectsFromTheFirstPageToTheLast)
{
    usePeopleFields();
    c().CheckAuto->setChecked(true);
    c().ComboUrl->setEditText(url("list_1.htm"));
    QTest::keyClick(c().ComboUrl->lineEdit(), Qt::Key_Return);

    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(readFile(outputPath), expectedFile("list_1-3.csv"));
    EXPECT_EQ(dialogs.informed, (QList<QPair<QString, QString>>{{kLastPage, QStringLiteral("提示")}}));
    EXPECT_FALSE(c().CheckAuto->isChecked());
    EXPECT_EQ(browser().locationUrl(), url("list_3.htm"));
    // Text1 shows only the last page's records, with LF line ends.
    EXPECT_EQ(c().Text1->toPlainText(),
              QStringLiteral("孙七,男,高中,1995年起经营个体商店\n周八,女,博士,2010年起在大学任教"));
}

// Here the (*) in the address is filled with the number in TextPage[0], counting up to
// TextPage[1]; the pattern stays in the box while TextPage[0] ends on the last page.
TEST_F(CollectingTest, PageNumberModeCountsThePagesIntoTheAddress)
{
    usePeopleFields();
    c().OptionNext[1]->setChecked(true);
    c().TextPage[0]->setText(QStringLiteral("1"));
    c().TextPage[1]->setText(QStringLiteral("3"));
    c().ComboUrl->setEditText(url("list_(*).htm"));
    c().CheckAuto->setChecked(true);
    // With auto on, this page load starts the run.
    browser().navigate(url("list_1.htm"));

    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(readFile(outputPath), expectedFile("list_1-3.csv"));
    EXPECT_EQ(dialogs.informed.size(), 1);
    EXPECT_EQ(dialogs.informed[0].first, kLastPage);
    EXPECT_EQ(c().TextPage[0]->text(), QStringLiteral("3"));
    EXPECT_EQ(c().ComboUrl->currentText(), url("list_(*).htm"));
    EXPECT_FALSE(c().CheckAuto->isChecked());
}

// With TextNext empty there is no next-page link, so the run walks the addresses listed in
// ComboUrl.
TEST_F(CollectingTest, AddressListModeOpensEachListedAddress)
{
    usePeopleFields();
    c().TextNext->clear();
    c().CheckAuto->setChecked(true);
    // Filling the empty list chooses its first entry, which opens it.
    c().ComboUrl->addItems({url("list_1.htm"), url("list_2.htm"), url("list_3.htm")});

    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(readFile(outputPath), expectedFile("list_1-3.csv"));
    EXPECT_EQ(dialogs.informed.size(), 1);
    // The status bar counts the three addresses taken.
    EXPECT_EQ(c().LabelBar[1]->text(), QStringLiteral("当前已采集链接3条"));
    EXPECT_EQ(c().ComboUrl->currentIndex(), 2);
    EXPECT_FALSE(c().CheckAuto->isChecked());
}

TEST_F(CollectingTest, APageWithFramesIsCapturedOnceWithoutItsFrames)
{
    usePeopleFields();
    c().CheckAuto->setChecked(true);
    browser().navigate(url("frames.htm"));

    ASSERT_TRUE(waitForMessage());  // the next-page links stand only inside the frames
    // Only the top page is captured, which gives the first two reference rows.
    EXPECT_EQ(readFile(outputPath), firstLines(expectedFile("list_1-3.csv"), 2));
    EXPECT_EQ(dialogs.informed.size(), 1);
}

TEST_F(CollectingTest, AnchorsTakeTheUnlabelledNames)
{
    setFields({QStringLiteral("认证证书名单→"), QStringLiteral("2个↙"), QStringLiteral("性别："), QStringLiteral("学历：")});
    open("anchors.htm");
    c().CommandTiqu->click();
    // Capture finishes asynchronously, so the test polls for the pending result.
    ASSERT_TRUE(waitUntil([&] { return !window->session().pendingResult().isEmpty(); }, kPatience));
    // The pending result uses CRLF, while Text1 shows the same records with LF.
    EXPECT_EQ(window->session().pendingResult(), QStringLiteral("张三,男\r\n李四,女"));
    EXPECT_EQ(c().Text1->toPlainText(), QStringLiteral("张三,男\n李四,女"));
    EXPECT_EQ(c().LabelBar[2]->text(), QStringLiteral("已对信息进行处理，共获取记录2条"));

    c().CommandSave->click();
    // The saved file holds GB18030 bytes, with a line break after the last record.
    EXPECT_EQ(readFile(outputPath), QByteArray("\xD5\xC5\xC8\xFD,\xC4\xD0\r\n\xC0\xEE\xCB\xC4,\xC5\xAE\r\n"));
}

TEST_F(CollectingTest, ClipboardMonitorTakesNewTextsWithTheFirstLabel)
{
    usePeopleFields();
    c().TextNext->clear();  // no next page: the monitor's appends turn nothing
    c().CheckAuto->setChecked(true);
    c().Check1->click();
    // Ticking Check1 starts Timer1 and names the monitor mode in the title.
    ASSERT_TRUE(c().Timer1->isActive());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kessane   剪切板监视模式(&B)..."));
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto taken = [&](const QString& text) {
        return waitUntil([&] { return window->variables().LastCapturedText == text; }, kPatience);
    };

    clipboard->setText(QStringLiteral("随手复制的一句话"));
    ASSERT_TRUE(taken(QStringLiteral("随手复制的一句话")));
    // Text with none of the labels is taken but writes nothing.
    EXPECT_FALSE(QFile::exists(outputPath));

    const QString person = QStringLiteral("姓名：张三\n性别：男\n学历：本科\n简要工作经历：1998年起在纺织厂做技术员\n");
    clipboard->setText(person);
    // Taken text has its LF turned into CRLF, so the comparison uses the converted form.
    ASSERT_TRUE(taken(QString(person).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    // The repeat is proved untaken because the next text arrives and only one record is written.
    clipboard->setText(person);  // the same text again is not taken
    clipboard->setText(QStringLiteral("又一句"));
    ASSERT_TRUE(taken(QStringLiteral("又一句")));

    EXPECT_EQ(readFile(outputPath), firstLines(expectedFile("list_1-3.csv"), 1));
    EXPECT_EQ(c().Text1->toPlainText(), QStringLiteral("张三,男,本科,1998年起在纺织厂做技术员"));
    EXPECT_TRUE(dialogs.informed.isEmpty());
}

// Link harvesting writes no file; it fills ComboUrl with the matching links from every page.
TEST_F(CollectingTest, LinkHarvestingFollowsThePagesToTheLast)
{
    c().Check2->setChecked(true);  // links only: page loads start no capture
    c().CheckAuto->setChecked(true);
    open("list_1.htm");
    // The recorded dialogs answer the single prompt CommandLink raises with this pattern.
    dialogs.answers = {QStringLiteral("*list_#.htm")};
    c().CommandLink->click();

    ASSERT_TRUE(waitForMessage());
    ASSERT_TRUE(waitUntil([&] { return c().ComboUrl->count() == 4; }, kPatience));
    QStringList listed;
    for (int i = 0; i < c().ComboUrl->count(); ++i)
        listed.append(c().ComboUrl->itemText(i));
    // Links are listed in the order they were found, and repeats are kept.
    EXPECT_EQ(listed, (QStringList{url("list_2.htm"), url("list_1.htm"), url("list_3.htm"), url("list_2.htm")}));
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.informed.size(), 1);
    EXPECT_EQ(dialogs.informed[0].first, kLastPage);
    EXPECT_FALSE(QFile::exists(outputPath));
}

// How the user goes on once the output path is mended.
enum class GoingOn {
    Save,          // 保存 writes the kept result
    CaptureInARun  // the run starts again on the same page: it was never appended, so it is
};

// The same failure runs twice, once for each way of going on.
class UnwritableOutput : public CollectingTest, public ::testing::WithParamInterface<GoingOn> {};

TEST_P(UnwritableOutput, LosesNothing)
{
    usePeopleFields();
    // This folder does not exist, so the first append fails.
    const QString badPath = QStringLiteral("/nonexistent-vintrel-folder/out.csv");
    c().Textfile->setText(badPath);
    c().OptionNext[1]->setChecked(true);
    c().ComboUrl->setEditText(url("list_(*).htm"));
    c().TextPage[1]->setText(QStringLiteral("3"));
    open("list_1.htm");
    c().CheckAuto->setChecked(true);
    c().CommandTiqu->click();

    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(dialogs.informed[0].first,
              QStringLiteral("无法写入输出文件“%1”：文件夹“/nonexistent-vintrel-folder”不存在").arg(badPath));
    EXPECT_EQ(dialogs.informed[0].second, QStringLiteral("提示"));
    // The failed write stops the run before the page turns, so page 1's records stay unwritten but
    // not lost.
    EXPECT_EQ(c().TextPage[0]->text(), QStringLiteral("1")) << "the page was turned";
    // The records stay pending and on screen, ready for a later save.
    EXPECT_EQ(window->session().pendingResult(),
              QStringLiteral("张三,男,本科,1998年起在纺织厂做技术员\r\n李四,女,硕士,2003年起在研究所工作"));
    EXPECT_EQ(c().Text1->toPlainText(), QStringLiteral("张三,男,本科,1998年起在纺织厂做技术员\n李四,女,硕士,2003年起在研究所工作"));

    c().Textfile->setText(outputPath);
    if (GetParam() == GoingOn::Save) {
        c().CheckAuto->setChecked(false);
        c().CommandSave->click();
        // Saving writes the two page-1 records and then empties the pending result.
        EXPECT_EQ(readFile(outputPath), firstLines(expectedFile("list_1-3.csv"), 2));
        EXPECT_TRUE(window->session().pendingResult().isEmpty());
        return;
    }
    // Clearing the recorded messages makes waitForMessage wait for the new run's own end.
    dialogs.informed.clear();
    c().CheckAuto->setChecked(true);
    c().CommandTiqu->click();
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(dialogs.informed[0].first, kLastPage);
    // The new run starts again from page 1 and writes all three pages, so page 1 is neither lost
    // nor written twice.
    EXPECT_EQ(readFile(outputPath), expectedFile("list_1-3.csv"));
}

INSTANTIATE_TEST_SUITE_P(Mended, UnwritableOutput, ::testing::Values(GoingOn::Save, GoingOn::CaptureInARun),
                         [](const ::testing::TestParamInfo<GoingOn>& info) {
                             // These names become the suffixes of the generated tests.
                             return info.param == GoingOn::Save ? std::string("ThenSave") : std::string("ThenCaptureInARun");
                         });

}  // namespace
}  // namespace vintrel
