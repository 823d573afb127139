// history.ini and favorites.ini as values, without widgets: what the files hold and the
// collection settings they describe (the files on the disk are savedfiles.h's). The window
// applies the values to its controls (settingsfiles.h); a run without a window takes the
// settings straight from them.
//
// history.ini: the settings line (ten fields: the page address, the clipboard monitor box, the
// keyword road, the keyword, the page-number road, first and last page, the format box, the
// delay, the output path),
// then the field list, one entry a line. favorites.ini: the address list, one entry a line.
// A recovery file ("<name>.recovery") has the same format; its settings line has more fields
// (see RunPosition). Both lines end with the output file's choices (OutputChoiceField).
#pragma once

#include "base/result.h"
#include "codepage/fileencoding.h"
#include "session/appendedpage.h"
#include "session/collectionsettings.h"
#include "settings/savedfiles.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vintrel {

// The fields of the settings line, in file order.
enum SettingsField {
    kPageAddressField,
    kMonitorField,
    kKeywordRoadField,
    kKeywordField,
    kPageNumberRoadField,
    kFirstPageField,
    kLastPageField,
    kArticleFormatField,
    kDelayField,
    kOutputPathField,
    kSettingsFieldCount
};

// The fields that only a recovery file's settings line holds, after the ten of history.ini.
enum RecoveryField {
    kSelectedAddress = kSettingsFieldCount,  // a line of favorites.ini.recovery, -1 none
    kAddressText,                             // the text the address box showed
    kLinkPattern,
    kLinkModeField,                                  // the links/items box, as a check value
    kRecoveryFieldCount,
    // Added later: recovery files written before them have none.
    kLastAppendedAddress = kRecoveryFieldCount,
    kLastAppendedDigest,
    kWithLastAppendedCount
};

// The output file's choices, after the recovery fields in both lines (a regular line leaves
// those empty): an older reader applies the first ten fields of a regular line and the recovery
// fields of a recovery line, and never comes to these. They are written only when a choice is
// not the default, so a line without them, as every file before them, reads as GB18030 without
// the source column, and a setup that keeps the defaults writes the very lines it always did.
enum OutputChoiceField {
    kEncodingField = kWithLastAppendedCount,  // "gb18030" or "utf-8"
    kSourceColumnField,                       // "0" or "1"
    kWithOutputChoicesCount
};

// After the output choices, in a recovery line only: the tail of the last capture of a page that
// grew in place (see AppendedPage::grownTail), its digests in hex joined by dots. Written only
// for such a page; older readers never come to it.
enum GrownPageField {
    kGrownTailField = kWithOutputChoicesCount,
    kWithGrownTailCount
};

struct SavedOutputChoices {
    FileEncoding encoding = FileEncoding::Gb18030;
    bool sourceColumn = false;
};
SavedOutputChoices parseOutputChoices(const QStringList& settings);
// The fields with the choices at their places, empty fields put in before them as needed; the
// fields unchanged when both choices are the defaults.
QStringList withOutputChoices(QStringList settings, FileEncoding encoding, bool sourceColumn);

struct SavedHistory {
    QStringList settings;   // the settings line's fields as written (a short line has fewer)
    QStringList fieldList;  // blank lines left out
};

// Where a run stood, as its recovery file keeps it after the ten fields of history.ini.
struct RunPosition {
    // The entry of the address list that was selected: as saved, a line of
    // favorites.ini.recovery; once the list is read, an index of it. -1: none; none: unknown.
    std::optional<int> selectedAddress;
    QString addressText;  // the text the address box showed (a page-number template, say)
    QString linkPattern;
    std::optional<CheckValue> linkModeBox;
    std::optional<AppendedPage> lastAppended;  // byInterruptedRun set; none in older files

    bool operator==(const RunPosition&) const = default;
};

// A settings line, field by field. A field is none when the line is too short for it or holds
// a value no control can show (a check value other than 0, 1 and 2, a delay out of the bar's
// range): the setting then stays as it was. A road field says whether it is "True".
struct SettingsLine {
    std::optional<QString> pageAddress;
    std::optional<CheckValue> monitorBox;
    std::optional<bool> keywordRoad;
    std::optional<QString> keyword;
    std::optional<bool> pageNumberRoad;
    std::optional<QString> firstPage;
    std::optional<QString> lastPage;
    std::optional<CheckValue> formatBox;
    std::optional<int> delayMs;
    std::optional<QString> outputPath;
    std::optional<RunPosition> run;  // a recovery file's line only
    // The output file's choices; a line without them (every older file) reads as GB18030
    // without the source column.
    FileEncoding encoding = FileEncoding::Gb18030;
    bool sourceColumn = false;

    bool operator==(const SettingsLine&) const = default;
};

// The one reading and the one writing of a settings line, regular or recovery. Written, every
// field is there: the ten of history.ini, then the run's fields when there is a run.
SettingsLine readSettingsLine(const QStringList& fields);
QStringList settingsLineFields(const SettingsLine& line);

// The line that describes settings, the browser at pageAddress.
SettingsLine settingsLineOf(const CollectionSettings& settings, const QString& pageAddress);
// What a line changes in settings, in field order: a "True" road selects it and clears the
// other one, a "False" road clears it (both may end up clear), and a format box that changes
// gives the output path the format's extension unless the line's path follows. The run's
// fields are where a run goes on, not settings: the front end that resumes it takes them.
void applySettingsLine(const SettingsLine& line, CollectionSettings& settings);

// The history file's text as its parts.
SavedHistory parseHistory(const QString& text);
// Lines end at CR, at LF or at CR LF; blank lines (spaces only) are kept, as empty or blank
// entries that the readers skip.
QStringList splitLines(QStringView text);
bool isBlankLine(const QString& line);

// The entries of favorites.ini's text, blank lines left out. savedIndex, a line of the text,
// becomes the index of that entry (a blank line counts as the entry before it) in *index.
QStringList listedAddresses(const QString& text, std::optional<int> savedIndex = std::nullopt,
                            std::optional<int>* index = nullptr);

// A settings field as a number: its leading number, blanks, tabs and line feeds in it ignored,
// rounded half to even.
qint64 SavedNumber(const QString& field);

// The texts written: the settings line and the field list, CR LF after each and one more; the
// address list likewise.
QString historyText(const QStringList& settings, const QStringList& fieldList);
QString favoritesText(const QStringList& addresses);

// What writing a regular file does with its recovery file: remove it, since the regular file now
// holds the state, or keep it because it belongs to a run that is still going on elsewhere.
enum class RecoveryFile { Remove, Keep };

// history.ini from settings, the browser at pageAddress; favorites.ini from an address list.
// Whole or not at all; a failure's reason names the file, for the user.
Result<void, QString> writeHistoryFile(const QString& folder, const CollectionSettings& settings,
                                       const QString& pageAddress, RecoveryFile recovery = RecoveryFile::Remove);
Result<void, QString> writeFavoritesFile(const QString& folder, const QStringList& addresses,
                                         RecoveryFile recovery = RecoveryFile::Remove);

// The output path with the format's extension in place of its last four characters, whatever
// they are (a shorter path becomes the extension alone): what a change of the format box does.
QString withFormatExtension(const QString& path, bool article);

// A lock file beside the recovery files, held by a run from its first step to its end:
// recovery files under a live lock belong to a run still going on, not to one that was
// interrupted.
QString runLockPath(const QString& folder);

// The collection settings the files describe, as the window's controls would show them after
// reading them into a fresh window: the address list is the page address of history.ini and
// then favorites.ini's entries, the first one current; the output path defaults to
// defaultOutputPath.
CollectionSettings settingsFromSaved(const std::optional<SavedHistory>& history, const QStringList& favorites,
                                     const QString& defaultOutputPath);

}  // namespace vintrel
