// How the program presents itself: its icon (compiled in, every size the build renders) and
// its --version / --help, which the built program answers without a display.
#include "app/programicon.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace vintrel {
namespace {

TEST(programIcon, HoldsEverySizeTheBuildRenders)
{
    const QIcon icon = programIcon();
    QSet<int> sizes;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sizes.insert(size.width());
        EXPECT_FALSE(icon.pixmap(size).isNull()) << size.width();
    }
    QSet<int> rendered;
    for (const QString& size : QStringLiteral(VINTREL_ICON_SIZES).split(u','))
        rendered.insert(size.toInt());
    EXPECT_EQ(sizes, rendered);
}

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// The built vintrel with no display to reach: anything that needs one fails.
ProgramRun runWithoutDisplay(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VINTREL_PROGRAM), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

TEST(VintrelProgram, AnswersVersionAndHelpWithoutADisplay)
{
    const ProgramRun version = runWithoutDisplay({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0) << qPrintable(version.err);
    EXPECT_EQ(version.out, QStringLiteral("vintrel " VINTREL_PROJECT_VERSION "\n"));

    const ProgramRun help = runWithoutDisplay({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0) << qPrintable(help.err);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: vintrel"))) << qPrintable(help.out);

    // Anything else is the window, which needs a display: the run above was not a sham.
    const ProgramRun window = runWithoutDisplay({});
    EXPECT_NE(window.status, 0);
}

TEST(VintrelProgram, WritePastTheFileSizeLimitFailsWithoutEndingTheProgram)
{
    // No byte may be written: the answer's write fails. SIGXFSZ is at its default action here,
    // as a shell leaves it; the program must not die of it before it can report and cut back.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess process;
    process.setStandardOutputFile(dir.filePath(QStringLiteral("out")));
    process.setChildProcessModifier([] {
        rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(VINTREL_PROGRAM), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("out"))).size(), 0);
}

}  // namespace
}  // namespace vintrel
