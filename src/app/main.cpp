// Vintrel: collects records out of web pages into CSV files.
#include "app/frmmain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vintrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vintrel"));
    QApplication::setDesktopFileName(QStringLiteral("vintrel"));

    // Every main window, this one and those that pages open, is deleted when it is closed: its
    // browser and commands stop with it, and the program ends with the last one.
    auto* window = new vintrel::Frmmain(QCoreApplication::applicationDirPath());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return app.exec();
}
