// The window's start-up around its settings files: history.ini (settings line + field list) and
// favorites.ini (address list), GB18030 text with CR LF line ends, are read into the session
// (runstatefolder.h: readHistoryFile, readFavoritesFile), and the controls show what the
// session holds through the binding (sessionbinding.h). Shutdown writes the session's settings
// (savedsettings.h), which the controls' edits reach through the same binding.
//
// An automatic run also keeps its state beside them, after each of its steps, in
// "history.ini.recovery" and "favorites.ini.recovery" (runstatefolder.h writes them from the
// session). A crash then loses neither the position the run reached nor an address it
// harvested: start-up reads a recovery file in place of its regular file when it was written
// later, and shutdown removes each recovery file once its regular file is written. The page the
// run appended last comes back too, so that capturing it again after a restart does not append
// it twice.
#pragma once

#include "ui/maincontrols.h"

#include <QDateTime>
#include <QString>

namespace vintrel {

// What status cell 2 says at start-up after restoring an interrupted run.
QString recoveredRunMessage(const QDateTime& savedAt);

// Start-up, between the two files: add the addresses of the desktop's open browser windows
// (none on this platform).
void addOpenBrowserWindows(MainControls& controls);

}  // namespace vintrel
