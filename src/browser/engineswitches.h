// Switches the program gives the browser engine. The engine reads them once, when the first
// page of the process is made, from QTWEBENGINE_CHROMIUM_FLAGS: they are set before the
// application starts, added to what the environment already says.
//
// --disable-ipc-flooding-protection: the engine refuses a page's navigation once it has made
// 200 of them within ten seconds, and every next-page click of an automatic run counts as one:
// a run of more than 200 pages then found no next page and ended as if at its last page (seen in
// the window and, every time, without one). The run's own limits deal with a page that never
// stops navigating.
//
//     addEngineSwitches();          // before QApplication
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace vintrel {

// whenUnset: switches for a process whose environment gives none.
inline void addEngineSwitches(const QByteArray& whenUnset = QByteArray())
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.trimmed().isEmpty())
        flags = whenUnset;
    if (!flags.contains("--disable-ipc-flooding-protection"))
        flags += " --disable-ipc-flooding-protection";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

}  // namespace vintrel
