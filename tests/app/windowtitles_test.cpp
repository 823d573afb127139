// The titles the window system shows for the program's windows: the built vintrel runs in a
// folder of its own under a window manager, is driven by real keys, and each title is read off
// the window (_NET_WM_NAME) as the title bar shows it.
#include "filebytes.h"
#include "fixtureserver.h"
#include "qstringprinter.h"
#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vintrel {
namespace {

using namespace xsession;

constexpr int kPatience = 60000;

// The program has ended, or ends within the patience. A program that ended while the test was
// busy elsewhere (pressing keys, say) counts: waitForFinished alone says false for it.
bool ended(QProcess& program)
{
    return program.state() == QProcess::NotRunning || program.waitForFinished(kPatience);
}


class ProgramWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xsession::windowManagerRunning()) << "no window manager on the display (see tests/support/windowmanager.sh)";
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen());
        // The program keeps its files in its own folder: a copy of it runs in one of the test's.
        const QString program = folder.filePath(QStringLiteral("vintrel"));
        const QByteArray source = QFile::encodeName(QStringLiteral(VINTREL_PROGRAM));
        if (::link(source.constData(), QFile::encodeName(program).constData()) != 0)
            ASSERT_TRUE(QFile::copy(QStringLiteral(VINTREL_PROGRAM), program));
        vintrel.setProcessChannelMode(QProcess::ForwardedChannels);
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }

    void startProgram()
    {
        vintrel.start(folder.filePath(QStringLiteral("vintrel")), {});
        ASSERT_TRUE(vintrel.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return (mainWindow = firstWindow(false)) != 0; }, kPatience))
            << "no window of vintrel appeared";
        // Read at once: the caption of the start lasts until the blank page reports its title.
        titleAtStart = titleOf(mainWindow);
        ASSERT_TRUE(activate(mainWindow));
    }

    // Types an address into the address box, as a user does (without a scheme), and opens it.
    void openByTyping(const QString& path)
    {
        const QString address = server.url(path).toString().mid(int(qstrlen("http://")));
        ASSERT_TRUE(pressKeys({QStringLiteral("alt+d"), QStringLiteral("ctrl+a")}));
        ASSERT_TRUE(typeText(address));
        ASSERT_TRUE(pressKeys({QStringLiteral("Return")}));
    }

    void TearDown() override
    {
        if (vintrel.state() == QProcess::NotRunning)
            return;
        vintrel.kill();
        vintrel.waitForFinished();
    }

    // The first visible window of the program that is, or is not, a dialog box.
    quint64 firstWindow(bool dialog) const
    {
        for (quint64 window : visibleWindowsOf(vintrel.processId())) {
            if (isDialog(window) == dialog)
                return window;
        }
        return 0;
    }

    QString titleOf(quint64 window) const { return windowTitle(window).value_or(QStringLiteral("<no title>")); }

    // Waits until the window's title is the expected one; false with the last title read.
    ::testing::AssertionResult titleBecomes(quint64 window, const QString& expected) const
    {
        QString shown;
        if (QTest::qWaitFor([&] { return (shown = titleOf(window)) == expected; }, kPatience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the title bar shows \"" << shown.toStdString() << "\", not \""
                                             << expected.toStdString() << "\"";
    }

    // Waits for a dialog box of the program and reads its title.
    QString dialogTitle()
    {
        quint64 box = 0;
        if (!QTest::qWaitFor([&] { return (box = firstWindow(true)) != 0; }, kPatience))
            return QStringLiteral("<no box appeared>");
        return titleOf(box);
    }

    QTemporaryDir folder{QDir::currentPath() + QStringLiteral("/windowtitles-XXXXXX")};
    FixtureServer server{QStringLiteral(VINTREL_FIXTURES_DIR "/app")};
    QProcess vintrel;
    quint64 mainWindow = 0;
    QString titleAtStart;
};

struct TitledPage {
    const char* path;
    QByteArray head;  // what the page's head holds
    QString caption;
};

TEST_F(ProgramWindows, MainWindowCaptionIsTheProgramsAndThenThePagesTitle)
{
    EXPECT_EQ(titleAtStart, QStringLiteral("Vintrel V2.2"));

    const QList<TitledPage> pages = {
        {"third.htm", "<title>第3页</title>", QStringLiteral(" Vintrel - 第3页")},
        // Qt would take "[*]" for its unsaved-changes mark and drop it.
        {"marked.htm", "<title>列表 [*] 第3页</title>", QStringLiteral(" Vintrel - 列表 [*] 第3页")},
        {"untitled.htm", "", QStringLiteral(" Vintrel - ")},
    };
    for (const TitledPage& page : pages) {
        FixtureServer::Response response;
        response.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + page.head + "</head><body><p>页</p></body></html>";
        server.setResponse(QString::fromLatin1(page.path), response);
        ASSERT_NO_FATAL_FAILURE(openByTyping(QString::fromLatin1(page.path)));
        EXPECT_TRUE(titleBecomes(mainWindow, page.caption)) << page.path;
    }
}

TEST_F(ProgramWindows, ModeCaptionsReadAsSet)
{
    // Alt+M clicks the clipboard monitor's check box: on, then off again.
    ASSERT_TRUE(pressKeys({QStringLiteral("alt+m")}));
    EXPECT_TRUE(titleBecomes(mainWindow, QStringLiteral("Kessane   剪切板监视模式(&B)...")));
    ASSERT_TRUE(pressKeys({QStringLiteral("alt+m")}));
    EXPECT_TRUE(titleBecomes(mainWindow, QStringLiteral("Kessane   网页动态采集模式(&B)...")));
}

TEST_F(ProgramWindows, InformationBoxIsTitledNotice)
{
    // 翻页 on the blank page finds no next page and says so.
    ASSERT_TRUE(pressKeys({QStringLiteral("alt+n")}));
    EXPECT_EQ(dialogTitle(), QStringLiteral("提示"));
}

TEST_F(ProgramWindows, InputBoxIsTitledAsItsCallerSays)
{
    // 提取链接 with no link pattern yet asks for one.
    ASSERT_TRUE(pressKeys({QStringLiteral("alt+u")}));
    EXPECT_EQ(dialogTitle(), QStringLiteral("链接提取设置"));
}

// A login lasts from one start to the next: the cookies a site sets, for a day and for the
// session, are sent to it again after the program was closed and started anew.
TEST_F(ProgramWindows, CookiesOfASiteAreSentAgainAfterARestart)
{
    FixtureServer::Response login;
    login.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>已登录</title></head><body>登录</body></html>";
    login.headers = {{"Set-Cookie", "vintrel_day=yes; Max-Age=86400; Path=/"}, {"Set-Cookie", "vintrel_session=yes; Path=/"}};
    server.setResponse(QStringLiteral("login.htm"), login);
    const QString bothSent = QStringLiteral(" Vintrel - 一天:有 会话:有");

    ASSERT_NO_FATAL_FAILURE(openByTyping(QStringLiteral("cookies.htm")));
    ASSERT_TRUE(titleBecomes(mainWindow, QStringLiteral(" Vintrel - 一天:无 会话:无")));
    ASSERT_NO_FATAL_FAILURE(openByTyping(QStringLiteral("login.htm")));
    ASSERT_TRUE(titleBecomes(mainWindow, QStringLiteral(" Vintrel - 已登录")));
    ASSERT_NO_FATAL_FAILURE(openByTyping(QStringLiteral("cookies.htm")));
    ASSERT_TRUE(titleBecomes(mainWindow, bothSent));

    // Closed as a user closes it, through the window manager.
    ASSERT_TRUE(pressKeys({QStringLiteral("alt+F4")}));
    ASSERT_TRUE(ended(vintrel)) << "the program did not end when its window closed";
    EXPECT_EQ(vintrel.exitStatus(), QProcess::NormalExit);
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(openByTyping(QStringLiteral("cookies.htm")));
    EXPECT_TRUE(titleBecomes(mainWindow, bothSent));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("browser"))).isDir()) << "the profile is not kept beside the settings";
}

// A login made in the window is used by a later run without a window: the cookies the site set
// while the window ran are sent by vintrel --collect, which works on a copy of the profile.
TEST_F(ProgramWindows, CookiesSetInTheWindowAreSentByALaterCollectRun)
{
    FixtureServer::Response login;
    login.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>已登录</title></head><body>登录</body></html>";
    login.headers = {{"Set-Cookie", "vintrel_day=yes; Max-Age=86400; Path=/"}, {"Set-Cookie", "vintrel_session=yes; Path=/"}};
    server.setResponse(QStringLiteral("login.htm"), login);
    FixtureServer::Response account;
    account.body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>账户</title></head><body><script>"
        "function sent(name) { return document.cookie.split(\"; \").indexOf(name + \"=yes\") >= 0 ? \"有\" : \"无\"; }"
        "document.write(\"<div>一天：\" + sent(\"vintrel_day\") + \"</div><div>会话：\" + sent(\"vintrel_session\") + \"</div><div>完</div>\");"
        "</script></body></html>";
    server.setResponse(QStringLiteral("account.htm"), account);

    ASSERT_NO_FATAL_FAILURE(openByTyping(QStringLiteral("login.htm")));
    ASSERT_TRUE(titleBecomes(mainWindow, QStringLiteral(" Vintrel - 已登录")));
    ASSERT_TRUE(pressKeys({QStringLiteral("alt+F4")}));
    ASSERT_TRUE(ended(vintrel)) << "the program did not end when its window closed";
    // The browser's cookie store commits its database by itself, not when the window closes:
    // the run comes once the profile holds both cookies, as a user's run the next morning would.
    const QString cookies = QDir(folder.filePath(QStringLiteral("browser"))).filePath(QStringLiteral("Cookies"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&cookies] {
            QFile file(cookies);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            const QByteArray bytes = file.readAll();
            return bytes.contains("vintrel_day") && bytes.contains("vintrel_session");
        },
        kPatience))
        << "the profile never held the cookies";

    // The collection the user set up: the account page, its two fields (a value ends where the
    // next label begins), into a file of its own.
    const QString out = folder.filePath(QStringLiteral("账户.csv"));
    QFile history(folder.filePath(QStringLiteral("history.ini")));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write(gb18030(server.url(QStringLiteral("account.htm")).toString()
                          + QStringLiteral(",0,True,下一页,False,1,100,0,10,") + out
                          + QStringLiteral("\r\n一天：\r\n会话：\r\n完\r\n\r\n")));
    history.close();
    QProcess collect;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    collect.setProcessEnvironment(environment);
    collect.start(folder.filePath(QStringLiteral("vintrel")), {QStringLiteral("--collect"), QStringLiteral("--quiet")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return collect.state() == QProcess::NotRunning; }, kPatience));
    EXPECT_EQ(collect.exitCode(), 0) << collect.readAllStandardError().toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), gb18030(QStringLiteral("有,有\r\n")));
}

// ---- The start: a quiet terminal, and the browser's sandbox as root ------------------------

// The built program started from a folder of its own (it keeps its files beside itself), with
// the environment given and its standard error kept.
class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xsession::windowManagerRunning()) << "no window manager on the display (see tests/support/windowmanager.sh)";
        ASSERT_TRUE(folder.isValid());
        program = folder.filePath(QStringLiteral("vintrel"));
        const QByteArray source = QFile::encodeName(QStringLiteral(VINTREL_PROGRAM));
        if (::link(source.constData(), QFile::encodeName(program).constData()) != 0)
            ASSERT_TRUE(QFile::copy(QStringLiteral(VINTREL_PROGRAM), program));
    }

    void TearDown() override
    {
        if (vintrel.state() == QProcess::NotRunning)
            return;
        vintrel.kill();
        vintrel.waitForFinished();
    }

    void start(const QProcessEnvironment& environment)
    {
        vintrel.setProcessEnvironment(environment);
        vintrel.start(program, {});
        ASSERT_TRUE(vintrel.waitForStarted());
    }

    // The first visible window of the program that is, or is not, a dialog box.
    quint64 awaitWindow(bool dialog)
    {
        quint64 found = 0;
        (void)QTest::qWaitFor(
            [&] {
                for (quint64 window : visibleWindowsOf(vintrel.processId())) {
                    if (isDialog(window) == dialog)
                        found = window;
                }
                return found != 0 || vintrel.state() == QProcess::NotRunning;
            },
            kPatience);
        return found;
    }

    QStringList errorLines() { return QString::fromUtf8(vintrel.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts); }

    QTemporaryDir folder{QDir::currentPath() + QStringLiteral("/programstart-XXXXXX")};
    QString program;
    QProcess vintrel;
};

TEST_F(ProgramStart, WritesNoneOfTheToolkitsInformationToTheTerminal)
{
    ASSERT_NO_FATAL_FAILURE(start(QProcessEnvironment::systemEnvironment()));
    const quint64 window = awaitWindow(false);
    ASSERT_NE(window, 0u) << "no window of vintrel appeared";
    ASSERT_TRUE(activate(window));
    ASSERT_TRUE(pressKeys({QStringLiteral("alt+F4")}));
    ASSERT_TRUE(ended(vintrel));
    EXPECT_EQ(vintrel.exitCode(), 0);
    const QString written = errorLines().join(u'\n');
    for (const char* information : {"qt.webenginecontext", "GL Type", "Init Parameters", "use-gl"})
        EXPECT_FALSE(written.contains(QLatin1String(information))) << information << " in:\n" << written.toStdString();
}

const QString kSandboxRefusal = QStringLiteral(
    "vintrel: running as root, the browser's sandbox cannot start: run Vintrel as an ordinary user "
    "(recommended), or set QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the sandbox knowingly");

// As root the sandbox goes off only at the user's word: without it the window says why in a
// box and on standard error, and ends before the browser starts.
TEST_F(ProgramStart, AsRootWithoutTheUsersWordTheBrowserDoesNotStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root is refused";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    ASSERT_NO_FATAL_FAILURE(start(environment));
    const quint64 box = awaitWindow(true);
    ASSERT_NE(box, 0u) << "no box appeared";
    EXPECT_EQ(windowTitle(box), QStringLiteral("提示"));
    for (quint64 window : visibleWindowsOf(vintrel.processId()))
        EXPECT_TRUE(isDialog(window)) << "a window other than the box appeared";
    ASSERT_TRUE(activate(box));
    ASSERT_TRUE(pressKeys({QStringLiteral("Return")}));
    ASSERT_TRUE(ended(vintrel)) << "the program did not end when its box closed";
    EXPECT_EQ(vintrel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vintrel.exitCode(), 2);
    EXPECT_EQ(errorLines(), QStringList{kSandboxRefusal});
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("history.ini")))) << "the program went on";

    // Without a display: the line alone.
    environment.remove(QStringLiteral("DISPLAY"));
    ASSERT_NO_FATAL_FAILURE(start(environment));
    ASSERT_TRUE(ended(vintrel));
    EXPECT_EQ(vintrel.exitCode(), 2);
    EXPECT_EQ(errorLines(), QStringList{kSandboxRefusal});
}

}  // namespace
}  // namespace vintrel
