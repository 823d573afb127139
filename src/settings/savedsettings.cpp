#include "settings/savedsettings.h"

#include "codepage/gb18030.h"
#include "codepage/utf8.h"
#include "engine/numberreading.h"
#include "settings/settingsline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <string>

namespace vintrel {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kTrue = QStringLiteral("True");

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

const QString kLeftAsItIs = QStringLiteral("程序退出时不会改写这个文件，以免其中的内容丢失。");

// The file will be rewritten from settings that never saw its content: keep the bytes beside
// it as "<name>.unreadable" (or ".unreadable.N" when that is taken) so nothing is lost. When no
// copy can be made, the file itself must stay.
SettingsReadFailure keepUnreadableCopy(const QString& path)
{
    QString copy = path + QStringLiteral(".unreadable");
    for (int n = 2; QFile::exists(copy); ++n)
        copy = path + QStringLiteral(".unreadable.") + QString::number(n);
    QFile original(path);
    if (original.copy(copy)) {
        return {QStringLiteral("文件“%1”不是可以识别的文本，其中的设置没有读入；原来的内容已另存为“%2”，"
                               "程序退出时将按当前的设置重写这个文件。")
                    .arg(shownPath(path), shownPath(copy)),
                false};
    }
    qWarning("Cannot keep a copy of %s as %s: %s", qPrintable(path), qPrintable(copy),
             qPrintable(original.errorString()));
    return {QStringLiteral("文件“%1”不是可以识别的文本，其中的设置没有读入，也无法另存为“%2”。").arg(shownPath(path), shownPath(copy))
                + kLeftAsItIs,
            true};
}

SavedText readTextFile(const QString& path, UnreadableFile unreadable)
{
    QFile file(path);
    if (!file.exists())
        return std::optional<QString>();
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return Failure{
            SettingsReadFailure{QStringLiteral("无法读取文件“%1”：%2。其中的设置没有读入，").arg(shownPath(path), file.errorString())
                                    + kLeftAsItIs,
                                true}};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const auto utf8 = gb18030ToUtf8(std::string_view(bytes.constData(), bytes.size()));
    if (!utf8) {
        qWarning("Cannot read %s: not GB18030 text (%s)", qPrintable(path), utf8.error().c_str());
        if (unreadable == UnreadableFile::LeaveAlone)
            return Failure{SettingsReadFailure{QStringLiteral("文件“%1”不是可以识别的文本").arg(shownPath(path)), true}};
        return Failure{keepUnreadableCopy(path)};
    }
    return std::optional<QString>(QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size())));
}

Failure<QString> writeError(const QString& path, const QString& reason)
{
    return {QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason)};
}

}  // namespace

SavedText readSavedText(const QString& path, QDateTime* recoveredAt, UnreadableFile unreadable)
{
    // A recovery file that cannot be taken gives way to the regular file when its bytes are
    // kept as "<name>.unreadable"; when they are kept nowhere else, the read fails, since the
    // regular file would otherwise be written and the recovery file removed with its bytes.
    if (recoveredAt) {
        const QFileInfo recovery(path + kRecoverySuffix);
        const QFileInfo regular(path);
        if (recovery.isFile() && (!regular.exists() || recovery.lastModified() > regular.lastModified())) {
            SavedText read = readTextFile(recovery.filePath(), unreadable);
            if (read && read->has_value()) {
                *recoveredAt = recovery.lastModified();
                return read;
            }
            if (!read && read.error().keepFile)
                return read;
        }
    }
    return readTextFile(path, unreadable);
}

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

Result<void, QString> writeFileWhole(const QString& path, const QByteArray& bytes, Durability durability)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeError(path, file.errorString());
    // commit() flushes too, but (Qt 6.4) takes no note of a flush that fails, and would put a
    // cut-off file in place of the old one (disk full, file size limit); so flush first.
    if (file.write(bytes) != bytes.size() || !file.flush()
        || (durability == Durability::OnTheDisk && ::fdatasync(file.handle()) != 0)) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return writeError(path, reason);
    }
    if (!file.commit())
        return writeError(path, file.errorString());
    if (durability == Durability::Cached)
        return {};
    // The new name is on the disk once the folder is.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && ::fsync(folder) == 0;
    const QString reason = synced ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (folder >= 0)
        ::close(folder);
    if (!synced)
        return writeError(path, reason);
    return {};
}

Result<void, QString> writeSavedText(const QString& path, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto bytes = utf8ToGb18030(std::string_view(utf8.constData(), utf8.size()));
    if (!bytes)
        return writeError(path, QString::fromStdString(bytes.error()));
    return writeFileWhole(path, QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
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
