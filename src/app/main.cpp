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

    vintrel::Frmmain window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
