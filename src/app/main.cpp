// Vintrel: collects records out of web pages into CSV files.
#include "app/frmmain.h"
#include "app/programicon.h"
#include "app/scenegraphchoice.h"
#include "browser/browserprofile.h"
#include "browser/engineswitches.h"
#include "browser/sandboxchoice.h"
#include "headless/collectmain.h"
#include "settings/appfolder.h"
#include "vintrelversion.h"

#include <QApplication>
#include <QMessageBox>
#include <QWebEngineProfile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// --version and --help answer before the window system is reached, so they work without a
// display (in a terminal over ssh, in a package check).
bool answerInformationRequest(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--collect") == 0)
            return false;  // the run without a window answers its own --help
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vintrel %s\n", vintrel::kVersion);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: vintrel [Qt options]\n"
                        "       vintrel --collect [options]   (no window; vintrel --collect --help)\n"
                        "       vintrel --version | --help\n\n"
                        "Collects records out of web pages into CSV files, GB18030 or UTF-8 with a\n"
                        "byte-order mark, optionally with each page's address as a last column: the\n"
                        "context menu of the output path box (--encoding, --source-column without a\n"
                        "window). See vintrel(1).\n"
                        "The engine on saved page texts: vintrel-extract(1).\n");
            return true;
        }
    }
    return false;
}

// What the toolkit tells when all is well (the browser's graphics set-up, its start switches)
// is not for the terminal the window was started from; warnings and errors are.
void keepWarningsAndErrors(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// As root without the user's word the browser does not start: the line on standard error and,
// where there is a display to show it on, in a box.
int refuseWithoutSandbox(int argc, char** argv, const QString& refusal)
{
    std::fprintf(stderr, "%s\n", refusal.toLocal8Bit().constData());
    if (hasDisplay()) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Vintrel"));
        QApplication::setWindowIcon(vintrel::programIcon());
        QMessageBox box(QMessageBox::Critical, QStringLiteral("提示"), refusal, QMessageBox::Ok);
        box.exec();
    }
    return vintrel::kExitSandboxRefused;
}

}  // namespace

int main(int argc, char** argv)
{
    // Past a file-size limit a write must fail with EFBIG rather than end the program: the
    // all-or-nothing append then cuts the file back and the user is told.
    std::signal(SIGXFSZ, SIG_IGN);
    if (answerInformationRequest(argc, argv))
        return 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--collect") == 0)
            return vintrel::runCollect(argc, argv);
    }
    qInstallMessageHandler(keepWarningsAndErrors);
    if (const std::optional<QString> refusal = vintrel::sandboxRefusal())
        return refuseWithoutSandbox(argc, argv, *refusal);
    vintrel::addEngineSwitches();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // No display name: on X11 and Wayland Qt appends it to every window's and box's title, and
    // the captions must read exactly as the program sets them. The window class still comes
    // from the application name, the icon from the desktop file name.
    QApplication::setApplicationName(QStringLiteral("Vintrel"));
    QApplication::setDesktopFileName(QStringLiteral("vintrel"));
    // Every window and box takes the program's icon unless it sets its own.
    QApplication::setWindowIcon(vintrel::programIcon());
    vintrel::preferSoftwareSceneGraphWithoutAGpu();

    // One browser profile for every window, kept beside the settings files: logins last from
    // one start to the next.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const std::unique_ptr<QWebEngineProfile> profile = vintrel::makePersistentProfile(vintrel::chooseAppFolder(programFolder));

    // Every main window, this one and those that pages open, is deleted when it is closed: its
    // browser and commands stop with it, and the program ends with the last one.
    auto* window = new vintrel::Frmmain(programFolder, nullptr, nullptr, {}, profile.get());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const int status = app.exec();
    // The pages go before their profile: the last window's deletion may still be waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<vintrel::Frmmain*>(widget))
            delete widget;
    }
    return status;
}
