/*
 * Turns the text of history.ini and favorites.ini into values and back. Reading splits the text
 * into lines at CR, LF or CR LF and skips blank lines. The settings line goes to readSettingsLine,
 * and settingsFromSaved builds a fresh window's settings from the history and the favorites.
 * Writing builds the text with CR LF after each line plus one more, saves it whole through
 * writeSavedText, and removes the recovery file only after that save succeeds.
 */
#include "settings/savedsettings.h"

#include "settings/settingsline.h"

#include <QDir>
#include <QFile>

namespace vintrel {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

}  // namespace

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    // A terminator closes the line before it, and CR LF counts as one terminator, so "a\r\n\nb"
    // gives "a", "", "b". A final terminator adds no empty line after it.
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != u'\r' && text[pos] != u'\n')
            continue;
        lines.append(text.mid(start, pos - start).toString());
        if (text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n')
            ++pos;
        start = pos + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start).toString());
    return lines;
}

// Blanks are spaces only; a line of tabs is not blank.
bool isBlankLine(const QString& line)
{
    for (QChar c : line) {
        if (c != u' ')
            return false;
    }
    // An empty line also counts as blank, so empty entries are skipped just like lines of spaces.
    return true;
}

SavedHistory parseHistory(const QString& text)
{
    SavedHistory history;
    qsizetype fieldListStart = 0;
    // splitSettingsLine reports where the settings line ends, and the field list is read only from
    // that point.
    history.settings = splitSettingsLine(text, &fieldListStart);
    for (const QString& line : splitLines(QStringView(text).mid(fieldListStart))) {
        if (!isBlankLine(line))
            history.fieldList.append(line);
    }
    return history;
}

SettingsLine readHistory(const SavedHistory& history, const CollectionSettings& settings, SavedFile file)
{
    SettingsLine line = readSettingsLine(history.settings, file, settings);
    if (line.pageAddress)
        line.settings.addresses.entries.append(*line.pageAddress);
    line.settings.fields = history.fieldList;
    return line;
}

QStringList listedAddresses(const QString& text)
{
    std::optional<int> none;
    return listedAddresses(text, 0, none);
}

QStringList listedAddresses(const QString& text, int before, std::optional<int>& selected)
{
    const std::optional<int> savedLine = selected;
    // A nullopt differs from -1 too, so it stays none. Any other line is cleared and set again
    // only when the loop reaches it, so a line past the end of the text gives none.
    if (savedLine != -1)
        selected.reset();
    QStringList listed;
    const QStringList lines = splitLines(text);
    // Example: with lines "a", "", "b", before 3 and selected 1, one entry is listed when the
    // blank line is reached, so selected becomes 3 + 1 - 1 = 3, the index of "a".
    for (int i = 0; i < lines.size(); ++i) {
        if (!isBlankLine(lines[i]))
            listed.append(lines[i]);
        // A blank entry is not read back: the one before it stands for it, so the next entry
        // is still the next one opened.
        if (savedLine == i)
            selected = before + static_cast<int>(listed.size()) - 1;
    }
    return listed;
}

QString historyText(const QStringList& settings, const QStringList& fieldList)
{
    QString text = joinSettingsFields(settings) + kLineEnd;
    for (const QString& field : fieldList)
        text += field + kLineEnd;
    // The extra CR LF leaves an empty last line; an empty field list gives the settings line
    // followed by two line ends.
    return text + kLineEnd;
}

QString historyText(const SettingsLine& line)
{
    return historyText(settingsLineFields(line), line.settings.fields);
}

QString favoritesText(const QStringList& addresses)
{
    QString text;
    for (const QString& address : addresses)
        text += address + kLineEnd;
    return text + kLineEnd;
}

CollectionSettings settingsFromSaved(const std::optional<SavedHistory>& history, const QStringList& favorites,
                                     const QString& defaultOutputPath)
{
    CollectionSettings settings;
    // This is set before the history is read, so a line too short to hold the output path leaves
    // this default in place.
    settings.outputPath = defaultOutputPath;
    if (history)
        settings = readHistory(*history, settings).settings;
    settings.addresses.entries += favorites;
    if (!settings.addresses.entries.isEmpty()) {
        // Favorites come after the page address that readHistory appended, so that page address
        // becomes current when there is one.
        settings.addresses.current = 0;
        settings.addresses.text = settings.addresses.entries.first();
    }
    return settings;
}

namespace {

// Writes the regular file; once it holds the state, an older run's recovery file has nothing
// left to give.
Result<void, QString> writeRegularFile(const QString& path, const QString& text, RecoveryFile recovery)
{
    Result<void, QString> written = writeSavedText(path, text);
    // A failed write leaves the recovery file in place as the only copy of the run's state.
    if (written && recovery == RecoveryFile::Remove)
        QFile::remove(path + kRecoverySuffix);
    return written;
}

}  // namespace

Result<void, QString> writeHistoryFile(const QString& folder, const CollectionSettings& settings,
                                       const QString& pageAddress, RecoveryFile recovery)
{
    // No run is given, so the run's fields, which only a recovery file's line holds, are left out
    // of the text.
    return writeRegularFile(QDir(folder).filePath(kHistoryFileName), historyText(SettingsLine{pageAddress, settings, std::nullopt}),
                            recovery);
}

Result<void, QString> writeFavoritesFile(const QString& folder, const QStringList& addresses, RecoveryFile recovery)
{
    return writeRegularFile(QDir(folder).filePath(kFavoritesFileName), favoritesText(addresses), recovery);
}

}  // namespace vintrel
