// history.ini and favorites.ini as values, without widgets: what the files hold, and the one
// reading of history.ini into collection settings and the one writing of it from them. The
// window reads the files into its session at start-up and writes them from it at shutdown; a
// run without a window takes its settings from them. The settings line field by field is
// settingsfields.h's, the files on the disk savedfiles.h's.
//
// history.ini: the settings line, then the field list, one entry a line. favorites.ini: the
// address list, one entry a line. A run's recovery files ("<name>.recovery", read through
// runstatefolder.h) have the same formats; history.ini.recovery's line holds the run as well.
#pragma once

#include "base/result.h"
#include "session/collectionsettings.h"
#include "settings/savedfiles.h"
#include "settings/settingsfields.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace vintrel {

struct SavedHistory {
    QStringList settings;   // the settings line's fields as written (a short line has fewer)
    QStringList fieldList;  // blank lines left out
};

// The history file's text as its parts.
SavedHistory parseHistory(const QString& text);
// Lines end at CR, at LF or at CR LF; blank lines (spaces only) are kept, as empty or blank
// entries that the readers skip.
QStringList splitLines(QStringView text);
bool isBlankLine(const QString& line);

// The one reading of history.ini's content, or of its recovery file's, into settings: the
// settings line read over them (readSettingsLine), the page address it holds appended to their
// address list, its field list in place of theirs. The line read is returned, its settings so
// changed; a recovery file's holds where the run stood.
SettingsLine readHistory(const SavedHistory& history, const CollectionSettings& settings, SavedFile file = SavedFile::Regular);

// The entries of favorites.ini's text, blank lines left out.
QStringList listedAddresses(const QString& text);
// The same, listed after `before` entries of an address list. selected, a line of the text as a
// run's recovery file saved it, becomes the index of its entry in the whole list (a blank line
// counts as the entry before it); -1 (nothing selected) stays, a line the text lacks is none.
QStringList listedAddresses(const QString& text, int before, std::optional<int>& selected);

// The texts written: the settings line and the field list, CR LF after each and one more; the
// address list likewise.
QString historyText(const QStringList& settings, const QStringList& fieldList);
QString favoritesText(const QStringList& addresses);
// The one writing of history.ini's text, or of its recovery file's: the line's settings line
// (settingsLineFields), then its settings' field list.
QString historyText(const SettingsLine& line);

// What writing a regular file does with its recovery file: remove it, since the regular file now
// holds the state, or keep it because it belongs to a run that is still going on elsewhere.
enum class RecoveryFile { Remove, Keep };

// history.ini from settings, the browser at pageAddress; favorites.ini from an address list.
// Whole or not at all; a failure's reason names the file, for the user.
Result<void, QString> writeHistoryFile(const QString& folder, const CollectionSettings& settings,
                                       const QString& pageAddress, RecoveryFile recovery = RecoveryFile::Remove);
Result<void, QString> writeFavoritesFile(const QString& folder, const QStringList& addresses,
                                         RecoveryFile recovery = RecoveryFile::Remove);

// The collection settings the files describe, as the window's session holds them after reading
// them into a fresh window: the address list is the page address of history.ini and then
// favorites.ini's entries, the first one current; the output path defaults to
// defaultOutputPath.
CollectionSettings settingsFromSaved(const std::optional<SavedHistory>& history, const QStringList& favorites,
                                     const QString& defaultOutputPath);

}  // namespace vintrel
