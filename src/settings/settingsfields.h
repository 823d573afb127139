// The settings line of history.ini and of a run's recovery file, field by field. Each field is
// declared once, in the table of settingsfields.cpp: its place in the line, the value it is
// read into and written from, how it reads and writes, and for a box what greyed stands for
// (SettingsBox). How the fields are joined into the line's text is settingsline.h's.
//
// history.ini's line has ten fields: the page address, the clipboard monitor box, the keyword
// road, the keyword, the page-number road, first and last page, the format box, the delay, the
// output path. A recovery file's line adds where the run stood (RunPosition). Both lines end
// with the output file's choices (OutputChoiceField), a recovery line then with a grown page's
// tail (GrownPageField).
#pragma once

#include "codepage/fileencoding.h"
#include "session/appendedpage.h"
#include "session/collectionsettings.h"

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

// After a recovery line's grown tail (a regular line leaves it empty): only new records, its key
// and whether the known ends the run. Written together, when any is not the default; older lines
// read as off.
enum OnlyNewField {
    kOnlyNewField = kWithGrownTailCount,  // "0" or "1"
    kRecordKeyField,                       // field positions joined by dots ("1.3"); empty: the whole line
    kStopAtKnownField,                     // "0" or "1"
    kWithOnlyNewCount
};

// After them: the pace, in seconds (a decimal number), written when there is one.
enum PaceField {
    kPaceField = kWithOnlyNewCount,
    kWithPaceCount
};

// After the pace: whether record values a spreadsheet would run as formulas are escaped, "0" or
// "1", written only when chosen; without it (older lines too) the encoding decides.
enum EscapeFormulasField {
    kEscapeFormulasField = kWithPaceCount,
    kWithEscapeFormulasCount
};

// Where a run stood, as its recovery file keeps it after the ten fields of history.ini (its
// links/items box is one of the settings).
struct RunPosition {
    // The entry of the address list that was selected: as saved, a line of
    // favorites.ini.recovery; once the list is read, an index of it. -1: none; none: unknown.
    std::optional<int> selectedAddress;
    QString addressText;  // the text the address box showed (a page-number template, say)
    QString linkPattern;
    std::optional<AppendedPage> lastAppended;  // byInterruptedRun set; none in older files

    bool operator==(const RunPosition&) const = default;
};

// A settings line as values: what its fields are read into and written from.
struct SettingsLine {
    std::optional<QString> pageAddress;  // the page the browser showed; none: the line is too short for it
    CollectionSettings settings;
    std::optional<RunPosition> run;  // a recovery file's line only

    bool operator==(const SettingsLine&) const = default;
};

// Whose line it is: history.ini's, or a run's recovery file's, which holds where the run stood.
enum class SavedFile { Regular, Recovery };

// The one reading of a settings line: its fields in field order, over the settings given. A
// field the line is too short for, or that holds a value no control can show (a check value
// other than 0, 1 and 2, a delay out of the bar's range), leaves its setting as it was; the
// output file's choices, which older lines lack, then read as the defaults. A road field says
// whether it is "True": a "True" road selects it and clears the other one, another text clears
// it (both may end up clear). A format box that changes gives the output path the format's
// extension (changeFormatBox) unless the line's path follows. A recovery file's line that is
// long enough holds a run: its fields go to line.run, its links/items box to the settings.
SettingsLine readSettingsLine(const QStringList& fields, SavedFile file, const CollectionSettings& over = CollectionSettings());
// The one writing of a settings line: every field of history.ini, a run's when there is one,
// and the later fields that hold something other than their defaults (the output file's
// choices, a grown page's tail), with empty fields before them where nothing else goes.
QStringList settingsLineFields(const SettingsLine& line);

// The fields with the output file's choices at their places, as a line with those settings
// holds them (empty fields put in before them as needed); the fields unchanged when both
// choices are the defaults.
QStringList withOutputChoices(QStringList fields, FileEncoding encoding, bool sourceColumn);

// A settings field as a number: its leading number, blanks, tabs and line feeds in it ignored,
// rounded half to even.
qint64 SavedNumber(const QString& field);

// The format box set as a click or a settings file sets it. A change of what it shows gives the
// output path the format's extension in place of its last four characters, whatever they are
// (a shorter path becomes the extension alone).
void changeFormatBox(CollectionSettings& settings, CheckValue value);

}  // namespace vintrel
