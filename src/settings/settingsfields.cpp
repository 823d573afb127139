#include "settings/settingsfields.h"

#include "codepage/utf8.h"
#include "engine/numberreading.h"

#include <functional>
#include <string_view>
#include <vector>

namespace vintrel {

namespace {

const QString kTrue = QStringLiteral("True");

// What a line too short to hold a field gives it.
enum class Missing {
    KeepsTheSetting,  // nothing: the setting stays as it was
    ReadsAsEmpty,     // an empty field: older lines lack it, and its default is what they mean
};

// One field of the settings line.
struct LineField {
    int position;
    // Reads the field's text into the line.
    std::function<void(const QString& text, SettingsLine& line)> read;
    // The field's text; none for a field that holds its default and is then written only as an
    // empty field before a later one.
    std::function<std::optional<QString>(const SettingsLine& line)> write;
    // In a recovery file's line only, read into its run and written from it.
    bool ofRun = false;
    Missing missing = Missing::KeepsTheSetting;
    // The shortest line it is read from: fields written together are read together.
    int readFrom = position + 1;
};

std::optional<CheckValue> checkValueIn(const QString& text)
{
    const qint64 value = SavedNumber(text);
    if (value < 0 || value > 2)
        return std::nullopt;
    return static_cast<CheckValue>(value);
}

QString withFormatExtension(const QString& path, bool article)
{
    const QByteArray utf8 = path.toUtf8();
    return QString::fromUtf8(withoutLastCharacters(std::string_view(utf8.constData(), size_t(utf8.size())), 4))
        + (article ? QStringLiteral(".TXT") : QStringLiteral(".CSV"));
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

// The page a run appended last, as its fields are read one after the other.
AppendedPage& lastAppendedOf(SettingsLine& line)
{
    std::optional<AppendedPage>& page = line.run->lastAppended;
    if (!page)
        page = AppendedPage{QString(), QByteArray(), true, {}};
    return *page;
}

bool outputChoicesAreDefaults(const SettingsLine& line)
{
    return line.settings.encoding == FileEncoding::Gb18030 && !line.settings.sourceColumn;
}

bool onlyNewIsDefault(const SettingsLine& line)
{
    return !line.settings.onlyNew && line.settings.recordKey.isEmpty() && !line.settings.stopAtKnown;
}

// A text setting, read and written as it stands.
LineField textField(int position, QString CollectionSettings::*setting)
{
    return {.position = position,
            .read = [setting](const QString& text, SettingsLine& line) { line.settings.*setting = text; },
            .write = [setting](const SettingsLine& line) -> std::optional<QString> { return line.settings.*setting; }};
}

// A box by its check value: 0 clear, 1 ticked, 2 greyed, which stands for what the box's
// SettingsBox says; another value leaves the box as it was. set: what a value read does to the
// settings, when more than setting the box.
LineField boxField(int position, const SettingsBox& box,
                   std::function<void(CollectionSettings&, CheckValue)> set = {})
{
    if (!set)
        set = [box](CollectionSettings& settings, CheckValue value) { setCheckValue(settings, box, value); };
    return {.position = position,
            .read = [set](const QString& text, SettingsLine& line) {
                if (const std::optional<CheckValue> value = checkValueIn(text))
                    set(line.settings, *value);
            },
            .write = [box](const SettingsLine& line) -> std::optional<QString> {
                return QString::number(static_cast<int>(checkValueOf(line.settings, box)));
            }};
}

// One of the two page-turn roads, "True" while it is the one taken: "True" takes it, another
// text leaves it when it was taken, for neither (the two are one group of options).
LineField roadField(int position, PageTurnRoad road)
{
    return {.position = position,
            .read = [road](const QString& text, SettingsLine& line) {
                PageTurnRoad& taken = line.settings.road;
                if (text == kTrue)
                    taken = road;
                else if (taken == road)
                    taken = PageTurnRoad::Neither;
            },
            .write = [road](const SettingsLine& line) -> std::optional<QString> {
                return line.settings.road == road ? kTrue : QStringLiteral("False");
            }};
}

LineField ofRun(LineField field)
{
    field.ofRun = true;
    return field;
}

// The fields, in line order: a field read may depend on those before it (the format box's
// extension gives way to the output path after it; the page appended last is made by its
// address and digest before its tail).
const std::vector<LineField>& lineFields()
{
    static const std::vector<LineField> fields = {
        {.position = kPageAddressField,
         .read = [](const QString& text, SettingsLine& line) { line.pageAddress = text; },
         .write = [](const SettingsLine& line) -> std::optional<QString> { return line.pageAddress.value_or(QString()); }},
        boxField(kMonitorField, kMonitorBox),
        roadField(kKeywordRoadField, PageTurnRoad::ByLink),
        textField(kKeywordField, &CollectionSettings::keyword),
        roadField(kPageNumberRoadField, PageTurnRoad::ByPageNumber),
        textField(kFirstPageField, &CollectionSettings::firstPage),
        textField(kLastPageField, &CollectionSettings::lastPage),
        boxField(kArticleFormatField, kFormatBox, changeFormatBox),
        // The delay bar's value; a number out of its range leaves it as it was.
        {.position = kDelayField,
         .read = [](const QString& text, SettingsLine& line) {
             const qint64 delay = SavedNumber(text);
             if (delay >= kMinimumDelayMs && delay <= kMaximumDelayMs)
                 line.settings.delayMs = static_cast<int>(delay);
         },
         .write = [](const SettingsLine& line) -> std::optional<QString> { return QString::number(line.settings.delayMs); }},
        textField(kOutputPathField, &CollectionSettings::outputPath),

        // A line number, or -1; another text is no line.
        ofRun({.position = kSelectedAddress,
               .read = [](const QString& text, SettingsLine& line) {
                   bool isNumber = false;
                   const int selected = text.toInt(&isNumber);
                   if (isNumber && selected >= -1)
                       line.run->selectedAddress = selected;
               },
               .write = [](const SettingsLine& line) -> std::optional<QString> {
                   return QString::number(line.run->selectedAddress.value_or(-1));
               }}),
        ofRun({.position = kAddressText,
               .read = [](const QString& text, SettingsLine& line) { line.run->addressText = text; },
               .write = [](const SettingsLine& line) -> std::optional<QString> { return line.run->addressText; }}),
        ofRun({.position = kLinkPattern,
               .read = [](const QString& text, SettingsLine& line) { line.run->linkPattern = text; },
               .write = [](const SettingsLine& line) -> std::optional<QString> { return line.run->linkPattern; }}),
        ofRun(boxField(kLinkModeField, kLinkModeBox)),
        // The page appended last: an address and a digest, both empty for none.
        ofRun({.position = kLastAppendedAddress,
               .read = [](const QString& text, SettingsLine& line) { lastAppendedOf(line).address = text; },
               .write = [](const SettingsLine& line) -> std::optional<QString> {
                   return line.run->lastAppended ? line.run->lastAppended->address : QString();
               },
               .readFrom = kWithLastAppendedCount}),
        ofRun({.position = kLastAppendedDigest,
               .read = [](const QString& text, SettingsLine& line) {
                   if (text.isEmpty())
                       line.run->lastAppended.reset();
                   else
                       lastAppendedOf(line).digest = text.toLatin1();
               },
               .write = [](const SettingsLine& line) -> std::optional<QString> {
                   return line.run->lastAppended ? QString::fromLatin1(line.run->lastAppended->digest) : QString();
               },
               .readFrom = kWithLastAppendedCount}),

        // The output file's choices: written together, when either is not the default. An
        // encoding of another name is GB18030.
        {.position = kEncodingField,
         .read = [](const QString& text, SettingsLine& line) {
             const QByteArray name = text.toUtf8();
             line.settings.encoding = fileEncodingNamed(std::string_view(name.constData(), static_cast<std::size_t>(name.size())))
                                          .value_or(FileEncoding::Gb18030);
         },
         .write = [](const SettingsLine& line) -> std::optional<QString> {
             if (outputChoicesAreDefaults(line))
                 return std::nullopt;
             const std::string_view name = fileEncodingName(line.settings.encoding);
             return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
         },
         .missing = Missing::ReadsAsEmpty},
        {.position = kSourceColumnField,
         .read = [](const QString& text, SettingsLine& line) { line.settings.sourceColumn = SavedNumber(text) == 1; },
         .write = [](const SettingsLine& line) -> std::optional<QString> {
             if (outputChoicesAreDefaults(line))
                 return std::nullopt;
             return line.settings.sourceColumn ? QStringLiteral("1") : QStringLiteral("0");
         },
         .missing = Missing::ReadsAsEmpty},

        ofRun({.position = kGrownTailField,
               .read = [](const QString& text, SettingsLine& line) {
                   if (line.run->lastAppended)
                       line.run->lastAppended->grownTail = grownTailOf(text);
               },
               .write = [](const SettingsLine& line) -> std::optional<QString> {
                   if (!line.run->lastAppended || line.run->lastAppended->grownTail.isEmpty())
                       return std::nullopt;
                   return grownTailText(line.run->lastAppended->grownTail);
               }}),

        // Only new records: written together, when any is not the default. The key's commas
        // would split the line: it is kept with dots.
        {.position = kOnlyNewField,
         .read = [](const QString& text, SettingsLine& line) { line.settings.onlyNew = SavedNumber(text) == 1; },
         .write = [](const SettingsLine& line) -> std::optional<QString> {
             if (onlyNewIsDefault(line))
                 return std::nullopt;
             return line.settings.onlyNew ? QStringLiteral("1") : QStringLiteral("0");
         },
         .missing = Missing::ReadsAsEmpty},
        {.position = kRecordKeyField,
         .read = [](const QString& text, SettingsLine& line) { line.settings.recordKey = QString(text).replace(u'.', u','); },
         .write = [](const SettingsLine& line) -> std::optional<QString> {
             if (onlyNewIsDefault(line))
                 return std::nullopt;
             return QString(line.settings.recordKey).replace(u',', u'.');
         },
         .missing = Missing::ReadsAsEmpty},
        {.position = kStopAtKnownField,
         .read = [](const QString& text, SettingsLine& line) { line.settings.stopAtKnown = SavedNumber(text) == 1; },
         .write = [](const SettingsLine& line) -> std::optional<QString> {
             if (onlyNewIsDefault(line))
                 return std::nullopt;
             return line.settings.stopAtKnown ? QStringLiteral("1") : QStringLiteral("0");
         },
         .missing = Missing::ReadsAsEmpty},

        // The pace in seconds; a text that is no such number is none.
        {.position = kPaceField,
         .read = [](const QString& text, SettingsLine& line) { line.settings.paceMs = paceMsOf(text).value_or(0); },
         .write = [](const SettingsLine& line) -> std::optional<QString> {
             if (line.settings.paceMs <= 0)
                 return std::nullopt;
             return paceText(line.settings.paceMs);
         },
         .missing = Missing::ReadsAsEmpty},

        // Another text than "0" or "1" leaves the choice to the encoding.
        {.position = kEscapeFormulasField,
         .read = [](const QString& text, SettingsLine& line) {
             std::optional<bool>& escape = line.settings.escapeFormulas;
             escape = text == QLatin1String("1") ? std::optional(true) : text == QLatin1String("0") ? std::optional(false) : std::nullopt;
         },
         .write = [](const SettingsLine& line) -> std::optional<QString> {
             if (!line.settings.escapeFormulas)
                 return std::nullopt;
             return *line.settings.escapeFormulas ? QStringLiteral("1") : QStringLiteral("0");
         },
         .missing = Missing::ReadsAsEmpty},
    };
    return fields;
}

}  // namespace

qint64 SavedNumber(const QString& field)
{
    QByteArray utf8 = field.toUtf8();
    utf8.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n'; });
    // Every value a control accepts lies well inside the 16-bit range, so values beyond it
    // need not be told apart.
    return RoundHalfEven(readLeadingNumber(std::string_view(utf8.constData(), utf8.size())), -1'000'000, 1'000'000);
}

void changeFormatBox(CollectionSettings& settings, CheckValue value)
{
    const CheckValue before = checkValueOf(settings, kFormatBox);
    setCheckValue(settings, kFormatBox, value);
    if (value != before)
        settings.outputPath = withFormatExtension(settings.outputPath, settings.articleFormat);
}

SettingsLine readSettingsLine(const QStringList& fields, SavedFile file, const CollectionSettings& over)
{
    SettingsLine line;
    line.settings = over;
    if (file == SavedFile::Recovery && fields.size() >= kRecoveryFieldCount)
        line.run.emplace();
    for (const LineField& field : lineFields()) {
        if (field.ofRun && !line.run)
            continue;
        if (fields.size() >= field.readFrom)
            field.read(fields[field.position], line);
        else if (field.missing == Missing::ReadsAsEmpty)
            field.read(QString(), line);
    }
    return line;
}

QStringList settingsLineFields(const SettingsLine& line)
{
    QStringList fields;
    for (const LineField& field : lineFields()) {
        if (field.ofRun && !line.run)
            continue;
        if (const std::optional<QString> text = field.write(line)) {
            if (fields.size() <= field.position)
                fields.resize(field.position + 1);
            fields[field.position] = *text;
        }
    }
    return fields;
}

QStringList withOutputChoices(QStringList fields, FileEncoding encoding, bool sourceColumn)
{
    SettingsLine choices;
    choices.settings.encoding = encoding;
    choices.settings.sourceColumn = sourceColumn;
    const QStringList written = settingsLineFields(choices);
    if (written.size() < kWithOutputChoicesCount)
        return fields;
    fields.resize(kWithOutputChoicesCount);
    for (const int field : {kEncodingField, kSourceColumnField})
        fields[field] = written[field];
    return fields;
}

}  // namespace vintrel
