#include "settings/savedsettings.h"

#include "codepage/utf8.h"
#include "engine/numberreading.h"
#include "settings/settingsline.h"

#include <QDir>
#include <QFile>

namespace vintrel {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kTrue = QStringLiteral("True");

}  // namespace

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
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
    return true;
}

SavedHistory parseHistory(const QString& text)
{
    SavedHistory history;
    qsizetype fieldListStart = 0;
    history.settings = splitSettingsLine(text, &fieldListStart);
    for (const QString& line : splitLines(QStringView(text).mid(fieldListStart))) {
        if (!isBlankLine(line))
            history.fieldList.append(line);
    }
    return history;
}

QStringList listedAddresses(const QString& text, std::optional<int> savedIndex, std::optional<int>* index)
{
    QStringList listed;
    if (index && savedIndex == -1)
        *index = -1;
    const QStringList lines = splitLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        if (!isBlankLine(lines[i]))
            listed.append(lines[i]);
        // A blank entry is not read back: the one before it stands for it, so the next entry
        // is still the next one opened.
        if (index && savedIndex == i)
            *index = static_cast<int>(listed.size()) - 1;
    }
    return listed;
}

qint64 SavedNumber(const QString& field)
{
    QByteArray utf8 = field.toUtf8();
    utf8.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n'; });
    // Every value a control accepts lies well inside the 16-bit range, so values beyond it
    // need not be told apart.
    return RoundHalfEven(readLeadingNumber(std::string_view(utf8.constData(), utf8.size())), -1'000'000, 1'000'000);
}

SavedOutputChoices parseOutputChoices(const QStringList& fields)
{
    SavedOutputChoices choices;
    if (fields.size() > kEncodingField) {
        const QByteArray name = fields[kEncodingField].toUtf8();
        choices.encoding = fileEncodingNamed(std::string_view(name.constData(), static_cast<std::size_t>(name.size())))
                               .value_or(FileEncoding::Gb18030);
    }
    if (fields.size() > kSourceColumnField)
        choices.sourceColumn = SavedNumber(fields[kSourceColumnField]) == 1;
    return choices;
}

QStringList withOutputChoices(QStringList fields, FileEncoding encoding, bool sourceColumn)
{
    if (encoding == FileEncoding::Gb18030 && !sourceColumn)
        return fields;
    fields.resize(kWithOutputChoicesCount);
    const std::string_view name = fileEncodingName(encoding);
    fields[kEncodingField] = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    fields[kSourceColumnField] = sourceColumn ? QStringLiteral("1") : QStringLiteral("0");
    return fields;
}

QString historyText(const QStringList& settings, const QStringList& fieldList)
{
    QString text = joinSettingsFields(settings) + kLineEnd;
    for (const QString& field : fieldList)
        text += field + kLineEnd;
    return text + kLineEnd;
}

QString favoritesText(const QStringList& addresses)
{
    QString text;
    for (const QString& address : addresses)
        text += address + kLineEnd;
    return text + kLineEnd;
}

QString withFormatExtension(const QString& path, bool article)
{
    const QByteArray utf8 = path.toUtf8();
    return QString::fromUtf8(withoutLastCharacters(std::string_view(utf8.constData(), size_t(utf8.size())), 4))
        + (article ? QStringLiteral(".TXT") : QStringLiteral(".CSV"));
}

QString runLockPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("recovery.lock"));
}

namespace {

std::optional<CheckValue> checkValueOf(const QString& field)
{
    const qint64 value = SavedNumber(field);
    if (value < 0 || value > 2)
        return std::nullopt;
    return static_cast<CheckValue>(value);
}

QString grownTailText(const QList<RecordDigest>& tail)
{
    QStringList digests;
    for (const RecordDigest digest : tail)
        digests.append(QString::number(digest, 16));
    return digests.join(u'.');
}

// A tail that does not read whole is no tail: the page is then taken as a new one.
QList<RecordDigest> grownTailOf(const QString& text)
{
    QList<RecordDigest> tail;
    if (text.isEmpty())
        return tail;
    for (const QString& part : text.split(u'.')) {
        bool isNumber = false;
        const RecordDigest digest = part.toULongLong(&isNumber, 16);
        if (!isNumber)
            return {};
        tail.append(digest);
    }
    return tail;
}

QString checkValueText(CheckValue value)
{
    return QString::number(static_cast<int>(value));
}

}  // namespace

SettingsLine readSettingsLine(const QStringList& fields)
{
    SettingsLine line;
    const auto has = [&fields](int field) { return field < fields.size(); };
    const auto text = [&](int field) { return has(field) ? std::optional<QString>(fields[field]) : std::nullopt; };
    const auto check = [&](int field) { return has(field) ? checkValueOf(fields[field]) : std::nullopt; };
    const auto road = [&](int field) { return has(field) ? std::optional<bool>(fields[field] == kTrue) : std::nullopt; };
    line.pageAddress = text(kPageAddressField);
    line.monitorBox = check(kMonitorField);
    line.keywordRoad = road(kKeywordRoadField);
    line.keyword = text(kKeywordField);
    line.pageNumberRoad = road(kPageNumberRoadField);
    line.firstPage = text(kFirstPageField);
    line.lastPage = text(kLastPageField);
    line.formatBox = check(kArticleFormatField);
    if (has(kDelayField)) {
        const qint64 delay = SavedNumber(fields[kDelayField]);
        if (delay >= kMinimumDelayMs && delay <= kMaximumDelayMs)
            line.delayMs = static_cast<int>(delay);
    }
    line.outputPath = text(kOutputPathField);
    if (fields.size() >= kRecoveryFieldCount) {
        RunPosition& run = line.run.emplace();
        bool isNumber = false;
        const int selected = fields[kSelectedAddress].toInt(&isNumber);
        if (isNumber && selected >= -1)
            run.selectedAddress = selected;
        run.addressText = fields[kAddressText];
        run.linkPattern = fields[kLinkPattern];
        run.linkModeBox = checkValueOf(fields[kLinkModeField]);
        if (fields.size() >= kWithLastAppendedCount && !fields[kLastAppendedDigest].isEmpty())
            run.lastAppended = AppendedPage{fields[kLastAppendedAddress], fields[kLastAppendedDigest].toLatin1(), true,
                                            fields.size() > kGrownTailField ? grownTailOf(fields[kGrownTailField]) : QList<RecordDigest>()};
    }
    const SavedOutputChoices choices = parseOutputChoices(fields);
    line.encoding = choices.encoding;
    line.sourceColumn = choices.sourceColumn;
    return line;
}

QStringList settingsLineFields(const SettingsLine& line)
{
    const auto road = [](const std::optional<bool>& on) { return on.value_or(false) ? kTrue : QStringLiteral("False"); };
    const auto check = [](const std::optional<CheckValue>& value) { return checkValueText(value.value_or(CheckValue::Clear)); };
    QStringList fields(line.run ? int(kWithLastAppendedCount) : int(kSettingsFieldCount));
    fields[kPageAddressField] = line.pageAddress.value_or(QString());
    fields[kMonitorField] = check(line.monitorBox);
    fields[kKeywordRoadField] = road(line.keywordRoad);
    fields[kKeywordField] = line.keyword.value_or(QString());
    fields[kPageNumberRoadField] = road(line.pageNumberRoad);
    fields[kFirstPageField] = line.firstPage.value_or(QString());
    fields[kLastPageField] = line.lastPage.value_or(QString());
    fields[kArticleFormatField] = check(line.formatBox);
    fields[kDelayField] = QString::number(line.delayMs.value_or(kMinimumDelayMs));
    fields[kOutputPathField] = line.outputPath.value_or(QString());
    if (const std::optional<RunPosition>& run = line.run) {
        fields[kSelectedAddress] = QString::number(run->selectedAddress.value_or(-1));
        fields[kAddressText] = run->addressText;
        fields[kLinkPattern] = run->linkPattern;
        fields[kLinkModeField] = check(run->linkModeBox);
        fields[kLastAppendedAddress] = run->lastAppended ? run->lastAppended->address : QString();
        fields[kLastAppendedDigest] = run->lastAppended ? QString::fromLatin1(run->lastAppended->digest) : QString();
    }
    fields = withOutputChoices(fields, line.encoding, line.sourceColumn);
    if (line.run && line.run->lastAppended && !line.run->lastAppended->grownTail.isEmpty()) {
        fields.resize(kWithGrownTailCount);
        fields[kGrownTailField] = grownTailText(line.run->lastAppended->grownTail);
    }
    return fields;
}

SettingsLine settingsLineOf(const CollectionSettings& settings, const QString& pageAddress)
{
    SettingsLine line;
    line.pageAddress = pageAddress;
    line.monitorBox = checkValueOf(settings, kMonitorBox);
    line.keywordRoad = settings.road == PageTurnRoad::ByLink;
    line.keyword = settings.keyword;
    line.pageNumberRoad = settings.road == PageTurnRoad::ByPageNumber;
    line.firstPage = settings.firstPage;
    line.lastPage = settings.lastPage;
    line.formatBox = checkValueOf(settings, kFormatBox);
    line.delayMs = settings.delayMs;
    line.outputPath = settings.outputPath;
    line.encoding = settings.encoding;
    line.sourceColumn = settings.sourceColumn;
    return line;
}

void applySettingsLine(const SettingsLine& line, CollectionSettings& settings)
{
    if (line.pageAddress)
        settings.addresses.entries.append(*line.pageAddress);
    if (line.monitorBox)
        setCheckValue(settings, kMonitorBox, *line.monitorBox);
    // The two roads are one group of options.
    const auto applyRoad = [&settings](const std::optional<bool>& on, PageTurnRoad road) {
        if (on && *on)
            settings.road = road;
        else if (on && settings.road == road)
            settings.road = PageTurnRoad::Neither;
    };
    applyRoad(line.keywordRoad, PageTurnRoad::ByLink);
    if (line.keyword)
        settings.keyword = *line.keyword;
    applyRoad(line.pageNumberRoad, PageTurnRoad::ByPageNumber);
    if (line.firstPage)
        settings.firstPage = *line.firstPage;
    if (line.lastPage)
        settings.lastPage = *line.lastPage;
    if (line.formatBox) {
        // A change of the format box gives the path the format's extension in place of its
        // last four characters.
        const CheckValue before = checkValueOf(settings, kFormatBox);
        setCheckValue(settings, kFormatBox, *line.formatBox);
        if (*line.formatBox != before)
            settings.outputPath = withFormatExtension(settings.outputPath, settings.articleFormat);
    }
    if (line.delayMs)
        settings.delayMs = *line.delayMs;
    if (line.outputPath)
        settings.outputPath = *line.outputPath;
    settings.encoding = line.encoding;
    settings.sourceColumn = line.sourceColumn;
}

CollectionSettings settingsFromSaved(const std::optional<SavedHistory>& history, const QStringList& favorites,
                                     const QString& defaultOutputPath)
{
    CollectionSettings settings;
    settings.outputPath = defaultOutputPath;
    if (history) {
        applySettingsLine(readSettingsLine(history->settings), settings);
        settings.fields = history->fieldList;
    }
    settings.addresses.entries += favorites;
    if (!settings.addresses.entries.isEmpty()) {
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
    if (written && recovery == RecoveryFile::Remove)
        QFile::remove(path + kRecoverySuffix);
    return written;
}

}  // namespace

Result<void, QString> writeHistoryFile(const QString& folder, const CollectionSettings& settings,
                                       const QString& pageAddress, RecoveryFile recovery)
{
    return writeRegularFile(QDir(folder).filePath(kHistoryFileName),
                            historyText(settingsLineFields(settingsLineOf(settings, pageAddress)), settings.fields), recovery);
}

Result<void, QString> writeFavoritesFile(const QString& folder, const QStringList& addresses, RecoveryFile recovery)
{
    return writeRegularFile(QDir(folder).filePath(kFavoritesFileName), favoritesText(addresses), recovery);
}

}  // namespace vintrel
