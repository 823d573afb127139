// A run killed mid-way and started again from the same folder: the real window runs in a child
// process (vintrel_run_launcher) on pages of the local server, is killed with SIGKILL while it
// waits for the third page (which the server holds back), and the window started again here
// restores the run's state; turning the page goes on from there and collects nothing twice.
#include "app/frmmain.h"
#include "browser/browserhost.h"
#include "eventwait.h"
#include "filebytes.h"
#include "fixtureserver.h"
#include "killongrowth.h"
#include "numberedsite.h"
#include "qstringprinter.h"
#include "recordingdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace vintrel {
namespace {

constexpr int kPatience = 90000;  // milliseconds a run may take on a busy machine

const QString kLastPage = QStringLiteral("已经是翻到最后一页了!   ");
const QString kFieldLines = QStringLiteral("姓名：\r\n性别：\r\n学历：\r\n简要工作经历：\r\n1个↙\r\n");

// The records of list_1.htm to list_3.htm, one append per page (two lines each).
QByteArray expectedLines(int pages)
{
    return firstLines(readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/collecting/list_1-3.csv")), pages * 2);
}

QStringList addresses(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

class ResumeAfterCrash : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen());
        outputPath = folder.filePath(QStringLiteral("名单.csv"));
        // The third page never comes while the first run waits for it.
        server.setResponse(QStringLiteral("/list_3.htm"), FixtureServer::neverAnswer());
    }

    void TearDown() override
    {
        if (child.state() != QProcess::NotRunning)
            killChild();
        if (window)
            window->close();
        window.reset();
    }

    QString url(const char* path) const { return server.url(QLatin1String(path)).toString(); }
    QString history() const { return folder.filePath(QStringLiteral("history.ini")); }
    QString favorites() const { return folder.filePath(QStringLiteral("favorites.ini")); }

    // history.ini of the run: the page it starts on, the settings fields 2 to 9 and the output
    // path, then the people fields.
    void writeSettings(const char* startPage, const QString& fields2to9, const QString& favoriteLines = QString())
    {
        ASSERT_NO_FATAL_FAILURE(writeFile(history(), gb18030(url(startPage) + u',' + fields2to9 + u',' + outputPath + QStringLiteral("\r\n")
                                                 + kFieldLines + QStringLiteral("\r\n"))));
        if (!favoriteLines.isNull())
            ASSERT_NO_FATAL_FAILURE(writeFile(favorites(), gb18030(favoriteLines)));
    }

    // Starts the real window in a process of its own, lets its run reach the held third page
    // and kills it there with SIGKILL.
    void runAndKillAtThirdPage(const QStringList& launcherArguments)
    {
        runAndKillAt(QStringLiteral("/list_3.htm"), launcherArguments);
    }

    // The same, killed when the server is asked for target.
    void runAndKillAt(const QString& target, const QStringList& launcherArguments)
    {
        child.setProgram(QStringLiteral(VINTREL_RUN_LAUNCHER));
        child.setArguments(QStringList{folder.path()} + launcherArguments);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Its own process group, so that the browser processes it leaves behind can be swept.
        child.setChildProcessModifier([] { ::setpgid(0, 0); });
        child.start();
        ASSERT_TRUE(child.waitForStarted(kPatience));
        const bool reached = waitUntil(
            [&] {
                return server.requestedPaths().contains(target) || child.state() == QProcess::NotRunning;
            },
            kPatience);
        ASSERT_TRUE(reached && child.state() == QProcess::Running)
            << "the run never asked for " << target.toStdString() << "; it asked for "
            << server.requestedPaths().join(u' ').toStdString();
        killChild();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    void killChild()
    {
        const qint64 pid = child.processId();
        child.kill();  // SIGKILL
        child.waitForFinished(kPatience);
        if (pid > 0)
            ::kill(-pid, SIGKILL);
    }

    // The window started again on the same folder, once it shows the page it opened.
    void startAgain(const char* shownPage)
    {
        FixtureServer::Response page;
        page.body = readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/site/list_3.htm"));
        server.setResponse(QStringLiteral("/list_3.htm"), page);
        window = std::make_unique<Frmmain>(folder.path(), &dialogs);
        startMessage = c().LabelBar[2]->text();
        // The constructor has not let the browser's events in yet, so no load is missed.
        QSignalSpy loaded(c().WebBrowser1, &BrowserHost::documentComplete);
        window->show();
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const QList<QVariant>& load : loaded) {
                    if (load.value(0).toUrl() == server.url(QLatin1String(shownPage)))
                        return true;
                }
                return false;
            },
            kPatience))
            << "the page the run had reached was not opened: " << shownPage;
    }

    // Goes on as the user does: tick automatic collection, then turn the page (翻页) or, as
    // for any run, capture (采集).
    void continueRun(QPushButton* (MainControls::*button) = &MainControls::CommandNext)
    {
        QTest::mouseClick(c().CheckAuto, Qt::LeftButton, {}, QPoint(8, c().CheckAuto->height() / 2));
        ASSERT_TRUE(c().CheckAuto->isChecked());
        QTest::mouseClick(c().*button, Qt::LeftButton);
    }

    QString restoredMessage() const
    {
        const QDateTime saved = QFileInfo(history() + QStringLiteral(".recovery")).lastModified();
        return QStringLiteral("已恢复意外中断的自动采集状态（保存于%1），当前网页已采集过，请翻页后继续")
            .arg(saved.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

    bool waitForMessage() { return waitUntil([&] { return !dialogs.informed.isEmpty(); }, kPatience); }

    // A clean shutdown writes the regular files and takes the recovery files away.
    void closeAndExpectRegularFilesOnly()
    {
        window->close();
        window.reset();
        EXPECT_FALSE(QFile::exists(history() + QStringLiteral(".recovery")));
        EXPECT_FALSE(QFile::exists(favorites() + QStringLiteral(".recovery")));
        EXPECT_TRUE(QFile::exists(history()));
        EXPECT_TRUE(QFile::exists(favorites()));
    }

    MainControls& c() { return window->controls(); }

    QTemporaryDir folder;
    FixtureServer server{QStringLiteral(VINTREL_FIXTURES_DIR "/site")};
    QProcess child;
    RecordingDialogs dialogs;  // outlives the window
    std::unique_ptr<Frmmain> window;
    QString outputPath;
    QString startMessage;
};

struct GoingOn {
    const char* name;
    QPushButton* (MainControls::*button);
};

class ResumedPageNumberRun : public ResumeAfterCrash, public ::testing::WithParamInterface<GoingOn> {};

// Page-number mode: the page counter, the address template and the other settings come back.
// The page shown was appended before the crash: turning the page goes on after it, and so does
// capturing it, which appends nothing.
TEST_P(ResumedPageNumberRun, GoesOnFromItsPageCounter)
{
    writeSettings("list_1.htm", QStringLiteral("0,False,下一页,True,1,3,0,10"));
    runAndKillAtThirdPage({QStringLiteral("collect"), url("list_(*).htm")});
    ASSERT_EQ(readFile(outputPath), expectedLines(2));
    ASSERT_TRUE(QFile::exists(history() + QStringLiteral(".recovery")));

    startAgain("list_2.htm");
    EXPECT_EQ(startMessage, restoredMessage());
    EXPECT_EQ(c().TextPage[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(c().TextPage[1]->text(), QStringLiteral("3"));
    EXPECT_TRUE(c().OptionNext[1]->isChecked());
    EXPECT_EQ(c().ComboUrl->currentText(), url("list_(*).htm"));
    EXPECT_EQ(c().Textfile->text(), outputPath);
    EXPECT_EQ(c().List1->count(), 5);
    EXPECT_FALSE(c().CheckAuto->isChecked());

    continueRun(GetParam().button);
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(dialogs.informed.value(0).first, kLastPage);
    EXPECT_EQ(readFile(outputPath), expectedLines(3));
    EXPECT_EQ(c().TextPage[0]->text(), QStringLiteral("3"));
    closeAndExpectRegularFilesOnly();
}

INSTANTIATE_TEST_SUITE_P(Buttons, ResumedPageNumberRun,
                         ::testing::Values(GoingOn{"TurnThePage", &MainControls::CommandNext},
                                           GoingOn{"Capture", &MainControls::CommandTiqu}),
                         [](const ::testing::TestParamInfo<GoingOn>& info) { return std::string(info.param.name); });

// Address-list mode: the entry the run had reached is selected again, so the next one opened is
// the one after it.
TEST_F(ResumeAfterCrash, AddressListRunGoesOnFromItsListPosition)
{
    writeSettings("list_1.htm", QStringLiteral("0,True,,False,1,100,0,10"),
                  url("list_2.htm") + QStringLiteral("\r\n") + url("list_3.htm") + QStringLiteral("\r\n"));
    runAndKillAtThirdPage({QStringLiteral("collect")});
    ASSERT_EQ(readFile(outputPath), expectedLines(2));

    startAgain("list_2.htm");
    EXPECT_EQ(startMessage, restoredMessage());
    EXPECT_EQ(addresses(c().ComboUrl), (QStringList{url("list_2.htm"), url("list_1.htm"), url("list_2.htm"), url("list_3.htm")}));
    EXPECT_EQ(c().ComboUrl->currentIndex(), 2);
    EXPECT_EQ(c().ComboUrl->currentText(), url("list_2.htm"));

    continueRun();
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(dialogs.informed.value(0).first, kLastPage);
    EXPECT_EQ(readFile(outputPath), expectedLines(3));
    EXPECT_EQ(c().LabelBar[1]->text(), QStringLiteral("当前已采集链接4条"));
    closeAndExpectRegularFilesOnly();
}

// Link harvesting: every address harvested before the crash, the pattern and the links-only
// switch come back; the last page is harvested once, without asking for the pattern again.
TEST_F(ResumeAfterCrash, HarvestingRunKeepsEveryAddress)
{
    writeSettings("list_1.htm", QStringLiteral("0,True,下一页,False,1,100,0,10"));
    runAndKillAtThirdPage({QStringLiteral("harvest"), QStringLiteral("*list_#.htm")});
    EXPECT_FALSE(QFile::exists(outputPath));

    startAgain("list_2.htm");
    EXPECT_EQ(startMessage, restoredMessage());
    const QStringList harvested{url("list_1.htm"), url("list_2.htm"), url("list_1.htm"), url("list_3.htm")};
    EXPECT_EQ(addresses(c().ComboUrl), QStringList{url("list_2.htm")} + harvested);
    EXPECT_TRUE(c().Check2->isChecked());

    continueRun();
    ASSERT_TRUE(waitUntil([&] { return c().WebBrowser1->locationUrl() == url("list_3.htm"); }, kPatience));
    QTest::mouseClick(c().CommandLink, Qt::LeftButton);
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(dialogs.informed.value(0).first, kLastPage);
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "the pattern was asked for again";
    EXPECT_EQ(addresses(c().ComboUrl), QStringList{url("list_2.htm")} + harvested + QStringList{url("list_2.htm")});
    EXPECT_FALSE(QFile::exists(outputPath));
    closeAndExpectRegularFilesOnly();
}

// A page that grows in place by "加载更多", killed when the fourth batch is asked for (the third
// round's state kept): started again, the window reloads the page; the user goes on as for any
// run, and the page is grown again without an append until the run is past the kill.
TEST_F(ResumeAfterCrash, AGrownPageIsGrownAgainWithoutAppendingUntilPastTheKill)
{
    writeSettings("grow.htm?kind=button", QStringLiteral("0,True,加载更多,False,1,100,0,10"));
    // The fourth batch never comes while the first run waits for it.
    server.queueResponses(QStringLiteral("/batch.txt"),
                          {FixtureServer::status(200), FixtureServer::status(200), FixtureServer::neverAnswer()});
    runAndKillAt(QStringLiteral("/batch.txt?n=4"), {QStringLiteral("collect")});
    const QByteArray everyone = readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/collecting/people_1-15.csv"));
    ASSERT_EQ(readFile(outputPath), firstLines(everyone, 9));

    startAgain("grow.htm?kind=button");
    EXPECT_EQ(startMessage, restoredMessage());
    continueRun(&MainControls::CommandTiqu);
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(dialogs.informed.value(0).first, kLastPage);
    EXPECT_EQ(readFile(outputPath), everyone);
    closeAndExpectRegularFilesOnly();
}

// The window's run killed at any instant, again and again (at the instant its output file has
// grown, before the state that names the append is written, and at random instants), and
// started again each time as a user would go on (采集 on the page it reopens): every page and
// every record of a grown page is in the file once.
class KilledWindow : public ResumeAfterCrash {
protected:
    // Starts the window's run until it reaches its last page, trying to kill it kills times
    // first (a run may reach its end before its kill comes). Gives the number of kills made.
    int runWithKills(int kills)
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        SCOPED_TRACE(testing::Message() << "random seed " << seed);
        QRandomGenerator random(seed);
        KillOnGrowth killer(outputPath);
        int tries = 0;
        int killed = 0;
        for (int start = 0; start <= 3 * kills + 3; ++start) {
            QProcess window;
            window.setProgram(QStringLiteral(VINTREL_RUN_LAUNCHER));
            window.setArguments({folder.path(), QStringLiteral("collect")});
            window.setChildProcessModifier([] { ::setpgid(0, 0); });
            window.start();
            if (!window.waitForStarted(kPatience)) {
                ADD_FAILURE() << "the window did not start";
                return killed;
            }
            const qint64 pid = window.processId();
            if (tries < kills)
                killer.armForTry(pid, tries++, random, 2500);
            QByteArray said;
            const bool ended = waitUntil(
                [&] {
                    said += window.readAllStandardOutput();
                    return window.state() == QProcess::NotRunning || said.contains("box: ");
                },
                kPatience);
            killer.disarm();
            const bool done = said.contains("box: ");
            if (window.state() != QProcess::NotRunning) {
                window.kill();
                window.waitForFinished(kPatience);
            }
            ::kill(-pid, SIGKILL);  // what the browser left of it
            if (!ended) {
                ADD_FAILURE() << "the window's run neither ended nor was killed, after " << killed << " kills: " << said.toStdString()
                              << "\n" << fromGb18030(readFile(outputPath)).toStdString();
                return killed;
            }
            if (done) {
                EXPECT_TRUE(said.contains("box: " + kLastPage.toUtf8())) << said.toStdString();
                return killed;
            }
            ++killed;
        }
        ADD_FAILURE() << "the run never reached its last page";
        return killed;
    }
};

TEST_F(KilledWindow, EveryPageIsInTheFileOnce)
{
    constexpr int kPages = 40;  // more pages than the kills, however fast the run
    serveNumberedPages(server, kPages);
    writeSettings("p_1.htm", QStringLiteral("0,True,下一页,False,1,100,0,10"));
    EXPECT_GE(runWithKills(9), 6);
    EXPECT_EQ(fromGb18030(readFile(outputPath)), fromGb18030(numberedPagesLines(1, kPages)));
}

TEST_F(KilledWindow, EveryRecordOfAGrownPageIsInTheFileOnce)
{
    writeSettings("grow.htm?kind=button", QStringLiteral("0,True,加载更多,False,1,100,0,10"));
    EXPECT_GE(runWithKills(6), 4);
    const QByteArray everyone = readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/collecting/people_1-15.csv"));
    EXPECT_EQ(fromGb18030(readFile(outputPath)), fromGb18030(everyone));
}

}  // namespace
}  // namespace vintrel
