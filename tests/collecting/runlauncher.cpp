// Not a test by itself: the real main window, started on a given program folder, that starts an
// automatic run by itself once the page it opened at start-up has loaded, so that a test can
// kill it mid-run (see resume_test.cpp). Boxes are recorded instead of shown and printed.
//
//   vintrel_run_launcher FOLDER collect [ADDRESS-BOX-TEXT]   CheckAuto, then Capture
//   vintrel_run_launcher FOLDER harvest PATTERN              Check2, CheckAuto, then 提取链接
//
// ADDRESS-BOX-TEXT is typed into the address box first (a page-number template, say).
#include "app/frmmain.h"
#include "browser/browserhost.h"
#include "browser/engineswitches.h"
#include "recordingdialogs.h"
#include "ui/maincontrols.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <cstdio>

using namespace vintrel;

int main(int argc, char** argv)
{
    vintrel::addEngineSwitches();  // as the program does
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool harvest = args.value(2) == QLatin1String("harvest");
    if (args.size() < 3 || (!harvest && args.value(2) != QLatin1String("collect"))) {
        std::fprintf(stderr, "usage: vintrel_run_launcher FOLDER collect [ADDRESS-BOX-TEXT] | FOLDER harvest PATTERN\n");
        return 2;
    }

    RecordingDialogs dialogs;
    if (harvest)
        dialogs.answers = {args.value(3)};
    dialogs.onInform = [](const QString& message) {
        std::printf("box: %s\n", qPrintable(message));
        std::fflush(stdout);
    };
    Frmmain window(args.value(1), &dialogs);
    window.show();
    MainControls& c = window.controls();

    // What a user does on the page the window opened: the run's switches, then the command.
    auto startRun = [&](const QUrl& url) {
        if (harvest) {
            c.Check2->click();
            c.CheckAuto->click();
            c.CommandLink->click();
        } else {
            if (args.size() > 3)
                c.ComboUrl->setEditText(args.value(3));
            c.CheckAuto->click();
            c.CommandTiqu->click();
        }
        std::printf("run started on %s\n", qPrintable(url.toString()));
        std::fflush(stdout);
    };
    bool started = false;
    QObject::connect(c.WebBrowser1, &BrowserHost::documentComplete, &window, [&](const QUrl& url) {
        if (started || url.scheme() == QLatin1String("about"))
            return;
        started = true;
        // From the event loop, as a user's clicks come: the window's commands take this load's
        // end from there too, and must have seen it before the run is switched on, or the run
        // would take the page twice (once for its load, once for 采集) and turn it twice.
        QMetaObject::invokeMethod(&window, [&, url] { startRun(url); }, Qt::QueuedConnection);
    });
    return app.exec();
}
