#include "settings/savedsettings.h"

#include "codepage/gb18030.h"
#include "codepage/utf8.h"
#include "engine/numberreading.h"
#include "settings/settingsline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

SavedRunState ParseRunState(const QStringList& fields)
{
    SavedRunState state;
    if (fields.size() < kRecoveryFieldCount)
        return state;
    state.hasAddressBox = true;
    bool isNumber = false;
    const int selected = fields[kSelectedAddress].toInt(&isNumber);
    state.selectedAddress = isNumber && selected >= -1 ? std::optional<int>(selected) : std::nullopt;
    state.addressText = fields[kAddressText];
    state.linkPattern = fields[kLinkPattern];
    state.check2 = fields[kLinkModeField];
    if (fields.size() >= kWithLastAppendedCount && !fields[kLastAppendedDigest].isEmpty())
        state.lastAppended = AppendedPage{fields[kLastAppendedAddress], fields[kLastAppendedDigest].toLatin1(), true};
    return state;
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

Result<void, QString> writeSavedText(const QString& path, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto bytes = utf8ToGb18030(std::string_view(utf8.constData(), utf8.size()));
    if (!bytes)
        return writeError(path, QString::fromStdString(bytes.error()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeError(path, file.errorString());
    const auto size = static_cast<qint64>(bytes->size());
    // commit() flushes too, but (Qt 6.4) takes no note of a flush that fails, and would put a
    // cut-off file in place of the old one (disk full, file size limit); so flush first.
    if (file.write(bytes->data(), size) != size || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return writeError(path, reason);
    }
    if (!file.commit())
        return writeError(path, file.errorString());
    return {};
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

CollectionSettings settingsFromSaved(const std::optional<SavedHistory>& history, const QStringList& favorites,
                                     const QString& defaultOutputPath)
{
    CollectionSettings settings;
    settings.outputPath = defaultOutputPath;
    const QStringList fields = history ? history->settings : QStringList();
    const auto has = [&fields](int field) { return field < fields.size(); };
    // A check value other than 0, 1 and 2, a delay out of range: the control keeps its value.
    const auto checkValue = [&](int field) -> std::optional<qint64> {
        const qint64 value = SavedNumber(fields[field]);
        return value >= 0 && value <= 2 ? std::optional<qint64>(value) : std::nullopt;
    };
    if (has(kPageAddressField))
        settings.addresses.entries.append(fields[kPageAddressField]);
    if (has(kMonitorField)) {
        if (const auto value = checkValue(kMonitorField))
            settings.monitorMode = *value == 1;
    }
    // The two roads are one group of options: "True" selects one (and clears the other),
    // "False" clears it, so both may end up clear.
    const auto applyRoad = [&](int field, PageTurnRoad road) {
        if (!has(field))
            return;
        if (fields[field] == kTrue)
            settings.road = road;
        else if (settings.road == road)
            settings.road = PageTurnRoad::Neither;
    };
    applyRoad(kKeywordRoadField, PageTurnRoad::ByLink);
    if (has(kKeywordField))
        settings.keyword = fields[kKeywordField];
    applyRoad(kPageNumberRoadField, PageTurnRoad::ByPageNumber);
    if (has(kFirstPageField))
        settings.firstPage = fields[kFirstPageField];
    if (has(kLastPageField))
        settings.lastPage = fields[kLastPageField];
    if (has(kArticleFormatField)) {
        // A change of the format box gives the path the format's extension in place of its
        // last four characters; a greyed box counts as not ticked.
        if (const auto value = checkValue(kArticleFormatField); value && *value != 0) {
            settings.articleFormat = *value == 1;
            settings.outputPath = withFormatExtension(settings.outputPath, settings.articleFormat);
        }
    }
    if (has(kDelayField)) {
        const qint64 delay = SavedNumber(fields[kDelayField]);
        if (delay >= kMinimumDelayMs && delay <= kMaximumDelayMs)
            settings.delayMs = static_cast<int>(delay);
    }
    if (has(kOutputPathField))
        settings.outputPath = fields[kOutputPathField];
    const SavedOutputChoices choices = parseOutputChoices(fields);
    settings.encoding = choices.encoding;
    settings.sourceColumn = choices.sourceColumn;
    if (history)
        settings.fields = history->fieldList;
    settings.addresses.entries += favorites;
    if (!settings.addresses.entries.isEmpty()) {
        settings.addresses.current = 0;
        settings.addresses.text = settings.addresses.entries.first();
    }
    return settings;
}

}  // namespace vintrel
