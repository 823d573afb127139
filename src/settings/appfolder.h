// The folder that holds history.ini, favorites.ini, the default output file and the browser
// profile: beside the program, or in the per-user data folder.
#pragma once

#include <QString>

namespace vintrel {

// Whether the program runs as installed: from a system program folder (/usr/bin, /usr/local/bin,
// /bin, /usr/sbin, /usr/local/sbin, /sbin, /usr/games, /usr/local/games) or from the bin folder
// of an install prefix, which the install rules mark with share/applications/vintrel.desktop
// beside it (cmake --install --prefix anywhere, and the package's /usr alike).
bool isInstalledProgramFolder(const QString& programFolder);

// The folder that holds both files and the default output file: the program's folder when the
// program runs from its build or unpacked folder and can write there, otherwise (installed, or
// unwritable) the per-user data folder. Always ends in "/".
QString chooseAppFolder(const QString& programFolder);

}  // namespace vintrel
