// history.ini (settings line + field list) and favorites.ini (address list): GB18030 text,
// CR LF line ends, read at start-up into the controls and written from them at shutdown.
#pragma once

#include <QString>

namespace vintrel {

struct MainControls;

// The folder that holds both files and the default output file: the program's folder when it
// is writable, otherwise the per-user data folder. Always ends in "/".
QString ChooseAppFolder(const QString& programFolder);

// Start-up: read history.ini into the controls (settings in field order, then the field list).
// A missing file changes nothing.
void ReadHistoryFile(const QString& appFolder, MainControls& controls);
// Start-up: add the addresses of the desktop's open browser windows (none on this platform).
void AddOpenBrowserWindows(MainControls& controls);
// Start-up: append the lines of favorites.ini to the address list.
void ReadFavoritesFile(const QString& appFolder, MainControls& controls);

// Shutdown: write the files whole (all or nothing). Return an error a user can read, or an
// empty string on success.
QString WriteHistoryFile(const QString& appFolder, const MainControls& controls);
QString WriteFavoritesFile(const QString& appFolder, const MainControls& controls);

}  // namespace vintrel
