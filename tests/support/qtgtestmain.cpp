// main() for GoogleTest programs that need a QApplication (widgets, clipboard, browser).
#include "browser/engineswitches.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    vintrel::addEngineSwitches();  // as the program does
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
