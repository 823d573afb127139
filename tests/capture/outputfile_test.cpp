#include "capture/outputfile.h"

#include "app/commandbuttons.h"
#include "collecting/runcommands.h"

#include "filesizelimit.h"
#include "outputfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vintrel {
namespace {

class OutputFileTest : public OutputFixture {
protected:
    OutputFileTest()
    {
        turnPagesAfterAppends(&output, [this] { ++pagesTurned; });
        hookCollectingButtons(w.controls, {.output = &output}, w.window());
    }

    OutputFile output{w.session, w.window()};
};

TEST_F(OutputFileTest, AppendsGb18030TextAndCrLfWithoutTouchingWhatIsThere)
{
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old\r\n");
    }
    w.session.setPendingResult(QStringLiteral("张三,男\r\n李四,女"));
    EXPECT_EQ(output.AppendToOutputFile(w.session.pendingResult()), AppendOutcome::Written);
    EXPECT_EQ(output.AppendToOutputFile(QString()), AppendOutcome::Written);  // a bare line break

    EXPECT_EQ(fileBytes(), QByteArray("old\r\n\xD5\xC5\xC8\xFD,\xC4\xD0\r\n\xC0\xEE\xCB\xC4,\xC5\xAE\r\n\r\n"));
    EXPECT_TRUE(w.session.pendingResult().isEmpty());
    EXPECT_EQ(pagesTurned, 0);  // CheckAuto is off
    EXPECT_TRUE(w.dialogs.informed.isEmpty());
}

struct DuplicateCase {
    const char* name;
    const char* formats;  // one a text: 'A' article, 'R' record
    QStringList appended;
    QByteArray file;
    int pagesTurned;
};

class DuplicateCheck : public OutputFileTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateCheck, OnlyTheArticleRightBeforeCounts)
{
    const DuplicateCase& c = GetParam();
    w.controls.CheckAuto->setChecked(true);
    ASSERT_EQ(std::strlen(c.formats), size_t(c.appended.size()));
    for (qsizetype i = 0; i < c.appended.size(); ++i) {
        const QString& text = c.appended[i];
        w.controls.CheckType->setChecked(c.formats[i] == 'A');
        w.session.setPendingResult(text);
        output.AppendToOutputFile(w.session.pendingResult());
        EXPECT_TRUE(w.session.pendingResult().isEmpty()) << "cleared after every append, refused ones too";
    }
    EXPECT_EQ(fileBytes(), c.file);
    EXPECT_EQ(pagesTurned, c.pagesTurned);
}

INSTANTIATE_TEST_SUITE_P(
    Appends, DuplicateCheck,
    ::testing::Values(DuplicateCase{"ArticleTwiceWrittenOnce", "AA", {"A", "A"}, "A\r\n", 1},
                      DuplicateCase{"ArticleABAAllWritten", "AAA", {"A", "B", "A"}, "A\r\nB\r\nA\r\n", 3},
                      DuplicateCase{"RecordTwiceWrittenTwice", "RR", {"A", "A"}, "A\r\nA\r\n", 2},
                      DuplicateCase{"TwoEmptyArticlesStopAtTheSecond", "AAA", {"A", "", ""}, "A\r\n\r\n", 2},
                      DuplicateCase{"RecordLeavesTheLastArticleAlone", "RA", {"A", "A"}, "A\r\nA\r\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnwritablePath {
    const char* name;
    QString relativePath;  // below the temporary folder; "-" for the empty path
    QString reason;        // "%1": the temporary folder
};

class UnwritableOutput : public OutputFileTest, public ::testing::WithParamInterface<UnwritablePath> {};

TEST_P(UnwritableOutput, SaysWhyLosesNothingAndDoesNotTurnThePage)
{
    const QString target = GetParam().relativePath == QLatin1String("-") ? QString()
                                                                          : folder.filePath(GetParam().relativePath);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder")));
    w.controls.Textfile->setText(target);
    w.controls.CheckAuto->setChecked(true);
    w.session.setPendingResult(QStringLiteral("张三,男"));
    std::optional<bool> autoWhileShown;
    w.dialogs.onInform = [&](const QString&) { autoWhileShown = w.controls.CheckAuto->isChecked(); };

    EXPECT_EQ(output.AppendToOutputFile(w.session.pendingResult()), AppendOutcome::Failed);

    EXPECT_EQ(w.session.pendingResult(), QStringLiteral("张三,男"));
    EXPECT_EQ(pagesTurned, 0);
    EXPECT_EQ(autoWhileShown, std::optional<bool>(false)) << "the run was still on under its box";
    ASSERT_EQ(w.dialogs.informed.size(), 1);
    EXPECT_EQ(w.dialogs.informed[0].second, QStringLiteral("提示"));
    EXPECT_EQ(w.dialogs.informed[0].first,
              QStringLiteral("无法写入输出文件“%1”：").arg(target) + QString(GetParam().reason).replace(QStringLiteral("%1"), folder.path()));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());

    // The monitor's appends fail without a box; the status text says why.
    w.dialogs.informed.clear();
    EXPECT_EQ(output.AppendToOutputFile(w.session.pendingResult(), OutputFile::OnFailure::Status), AppendOutcome::Failed);
    EXPECT_TRUE(w.dialogs.informed.isEmpty());
    EXPECT_EQ(w.session.status(),
              QStringLiteral("无法写入输出文件“%1”：").arg(target) + QString(GetParam().reason).replace(QStringLiteral("%1"), folder.path()));
    EXPECT_EQ(w.session.pendingResult(), QStringLiteral("张三,男"));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnwritableOutput,
                         ::testing::Values(UnwritablePath{"MissingFolder", QStringLiteral("missing/out.csv"),
                                                          QStringLiteral("文件夹“%1/missing”不存在")},
                                           UnwritablePath{"AFolder", QStringLiteral("folder"), QStringLiteral("这是一个文件夹")},
                                           UnwritablePath{"EmptyPath", QStringLiteral("-"), QStringLiteral("没有指定文件名")}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write cut short (here by the file size limit, which binds root too) is taken back whole:
// the file is as it was, and a retry writes the record once.
TEST_F(OutputFileTest, AnAppendCutShortLeavesTheFileAsItWas)
{
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old\r\n");
    }
    const QString record = QStringLiteral("a record longer than the limit");
    w.session.setPendingResult(record);

    AppendOutcome outcome = AppendOutcome::Written;
    {
        const FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        outcome = output.AppendToOutputFile(w.session.pendingResult());
    }

    EXPECT_EQ(outcome, AppendOutcome::Failed);
    EXPECT_EQ(fileBytes(), QByteArray("old\r\n"));
    EXPECT_EQ(w.session.pendingResult(), record);
    EXPECT_EQ(w.dialogs.informed.size(), 1);

    EXPECT_EQ(output.AppendToOutputFile(w.session.pendingResult()), AppendOutcome::Written);
    EXPECT_EQ(fileBytes(), QByteArray("old\r\na record longer than the limit\r\n"));
}

// Another run appending to the same file holds its lock: this append waits for it, and each
// append stays whole.
TEST_F(OutputFileTest, AnAppendWaitsWhileAnotherWriterHoldsTheLock)
{
    const int other = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    std::atomic<bool> done = false;
    Result<void, QString> outcome;
    std::thread appender([&] {
        outcome = appendLineToFile(path, QStringLiteral("张三"));
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool waited = !done;
    const char otherLine[] = "other run\r\n";
    EXPECT_EQ(::write(other, otherLine, sizeof otherLine - 1), ssize_t(sizeof otherLine - 1));
    ::flock(other, LOCK_UN);
    ::close(other);
    appender.join();

    EXPECT_TRUE(waited) << "the append did not wait for the lock";
    EXPECT_TRUE(outcome);
    EXPECT_EQ(fileBytes(), QByteArray("other run\r\n\xD5\xC5\xC8\xFD\r\n"));
}

TEST_F(OutputFileTest, AFailedArticleIsWrittenWhenRetried)
{
    w.controls.CheckType->setChecked(true);
    w.controls.Textfile->setText(folder.filePath(QStringLiteral("missing/out.csv")));
    EXPECT_EQ(output.AppendToOutputFile(QStringLiteral("A")), AppendOutcome::Failed);

    w.controls.Textfile->setText(path);
    EXPECT_EQ(output.AppendToOutputFile(QStringLiteral("A")), AppendOutcome::Written);
    EXPECT_EQ(fileBytes(), QByteArray("A\r\n"));
}

TEST_F(OutputFileTest, SaveWritesThePendingResultThenTheWholeEditArea)
{
    w.controls.Text1->setPlainText(QStringLiteral("第一行\n第二行"));
    w.session.setPendingResult(QStringLiteral("结果"));

    w.controls.CommandSave->click();
    EXPECT_TRUE(w.session.pendingResult().isEmpty());
    w.controls.CommandSave->click();

    EXPECT_EQ(fileBytes(), QByteArray("\xBD\xE1\xB9\xFB\r\n\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xB5\xDA\xB6\xFE\xD0\xD0\r\n"));
}

TEST_F(OutputFileTest, SaveWithAutomaticCollectionTurnsThePage)
{
    w.controls.CheckAuto->setChecked(true);
    w.session.setPendingResult(QStringLiteral("结果"));
    w.controls.CommandSave->click();
    EXPECT_EQ(pagesTurned, 1);
}

}  // namespace
}  // namespace vintrel
