// Not a test: starts a main window on a scratch program folder, prints the wall-clock time
// (milliseconds since the epoch) at which the window was first painted, optionally saves a
// picture of it settle-ms later, and quits. Used to measure start-up time and to look at the
// window:
//
//   t0=$(date +%s%3N); vintrel_startup_probe [picture.png [settle-ms]]   # prints "shown <ms>"
#include "app/frmmain.h"
#include "browser/engineswitches.h"

#include <QApplication>
#include <QDateTime>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> then) : m_then(std::move(then)) {}
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::Paint) {
            seen = true;
            std::printf("shown %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stdout);
            m_then();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

}  // namespace

int main(int argc, char** argv)
{
    vintrel::addEngineSwitches();  // as the program does
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString picture = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int settleMs = argc > 2 ? std::atoi(argv[2]) : 0;

    QTemporaryDir folder;
    vintrel::Frmmain window(folder.path());
    FirstPaint firstPaint([&] {
        QTimer::singleShot(settleMs, &app, [&] {
            if (!picture.isEmpty())
                window.grab().save(picture);
            app.quit();
        });
    });
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}
