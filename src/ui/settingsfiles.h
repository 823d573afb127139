// history.ini (settings line + field list) and favorites.ini (address list): GB18030 text,
// CR LF line ends, read at start-up into the window's session, whose settings the controls show
// through the binding (sessionbinding.h). Shutdown writes the session's settings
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

#include "base/result.h"
#include "session/collectionsession.h"
#include "settings/savedsettings.h"
#include "ui/maincontrols.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vintrel {

// What start-up took from the recovery files of a run that never reached its shutdown, beyond
// the settings that the reads set at once.
struct RecoveredRun {
    QDateTime savedAt;  // when the newest recovery file read was written; invalid: none was read
    // Where the run stood; none when the file read holds no position. Its selected address is
    // an index of the restored list, none when the list read is not the one it was saved with.
    std::optional<RunPosition> position;

    bool restored() const { return savedAt.isValid(); }
};

// What status cell 2 says at start-up after restoring an interrupted run.
QString recoveredRunMessage(const QDateTime& savedAt);

// Start-up: read history.ini into the session's settings (readHistory), as a run without a
// window reads it. A missing file changes nothing. Given recovered, history.ini.recovery is read
// instead when it is newer, and where the run stood goes to *recovered. A file that cannot be
// opened or decoded changes nothing either and fails; an undecodable one is copied beside it as
// "<name>.unreadable" first.
Result<void, SettingsReadFailure> readHistoryFile(const QString& appFolder, CollectionSession& session,
                                                  RecoveredRun* recovered = nullptr);
// Start-up: add the addresses of the desktop's open browser windows (none on this platform).
void addOpenBrowserWindows(MainControls& controls);
// Start-up: append the lines of favorites.ini to the session's address list. Given recovered (as
// readHistoryFile left it), favorites.ini.recovery is read instead when it is newer, and the
// selected entry becomes an index of the list as it now stands.
Result<void, SettingsReadFailure> readFavoritesFile(const QString& appFolder, CollectionSession& session,
                                                    RecoveredRun* recovered = nullptr);

}  // namespace vintrel
