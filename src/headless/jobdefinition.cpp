/*
 * Turns the job options of --collect into a JobDefinition and then into CollectionSettings, and
 * turns settings back into one command line. The calls run in order: addJobOptions before the
 * parser reads, readJobOptions to refuse clashing or malformed options, definesWholeRun to decide
 * whether saved settings are read at all, then applyJob onto those settings or onto defaults.
 * jobCommandLine goes the other way and passes each value through shellQuoted.
 */
#include "headless/jobdefinition.h"

#include "clirunner.h"
#include "paging/pageturner.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vintrel {

void addJobOptions(QCommandLineParser& parser)
{
    // Each of these options takes a value; --article below is a bare switch.
    for (const char* name : {"start", "fields", "field", "next", "page-number", "first", "last", "delay"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption(QStringLiteral("article")));
}

Result<JobDefinition, QString> readJobOptions(const QCommandLineParser& parser, bool addressesGiven)
{
    JobDefinition job;
    job.start = parser.value(QStringLiteral("start"));
    job.fieldsFile = parser.value(QStringLiteral("fields"));
    job.fields = parser.values(QStringLiteral("field"));
    if (parser.isSet(QStringLiteral("next")))
        job.nextKeyword = parser.value(QStringLiteral("next"));
    job.pageTemplate = parser.value(QStringLiteral("page-number"));
    job.firstPage = parser.value(QStringLiteral("first"));
    job.lastPage = parser.value(QStringLiteral("last"));
    job.article = parser.isSet(QStringLiteral("article"));

    // Builds the usage error that names both options; every clash below returns through it.
    const auto clash = [](const char* one, const char* other) {
        return Failure{QStringLiteral("'--%1' and '--%2' exclude each other.").arg(QLatin1String(one), QLatin1String(other))};
    };
    if (!job.fieldsFile.isEmpty() && !job.fields.isEmpty())
        return clash("fields", "field");
    // Catches a value that is set but empty, as in --fields "", which the clash test above cannot
    // see.
    if (parser.isSet(QStringLiteral("fields")) && job.fieldsFile.isEmpty())
        return Failure{QStringLiteral("Missing value after '--fields': a field-list file, or suggest.")};
    // The page-number road stands alone: no start, no keyword, and both ends must read as page
    // numbers.
    if (!job.pageTemplate.isEmpty()) {
        if (!job.start.isEmpty())
            return clash("start", "page-number");
        if (job.nextKeyword)
            return clash("next", "page-number");
        if (!hasPageNumberPlace(job.pageTemplate))
            return Failure{QStringLiteral("'--page-number %1' holds no '(*)' for the page number.").arg(job.pageTemplate)};
        if (!ReadPageNumber(job.firstPage) || !ReadPageNumber(job.lastPage))
            return Failure{QStringLiteral("'--page-number' needs '--first N' and '--last M', whole numbers.")};
    } else if (!job.firstPage.isEmpty() || !job.lastPage.isEmpty()) {
        return Failure{QStringLiteral("'--first' and '--last' belong to '--page-number TEMPLATE'.")};
    }
    if (addressesGiven && !job.start.isEmpty())
        return clash("start", "addresses");
    if (addressesGiven && !job.pageTemplate.isEmpty())
        return clash("addresses", "page-number");
    if (addressesGiven && job.nextKeyword)
        return clash("addresses", "next");
    // --next "" sets the optional but leaves it empty, so it is refused here.
    if (job.nextKeyword && job.nextKeyword->isEmpty())
        return Failure{QStringLiteral("Missing value after '--next'.")};
    if (parser.isSet(QStringLiteral("delay"))) {
        bool number = false;
        const int delay = parser.value(QStringLiteral("delay")).toInt(&number);
        // The range is inclusive; a value such as "abc" fails toInt and is refused in the same
        // way.
        if (!number || delay < kMinimumDelayMs || delay > kMaximumDelayMs)
            return Failure{QStringLiteral("Unusable '--delay %1': give milliseconds from %2 to %3.")
                               .arg(parser.value(QStringLiteral("delay")))
                               .arg(kMinimumDelayMs)
                               .arg(kMaximumDelayMs)};
        job.delayMs = delay;
    }
    return job;
}

bool definesWholeRun(const JobDefinition& job, bool addressesGiven)
{
    // Both a field list and a start are needed; --start with no --field or --fields still reads
    // the saved settings.
    return job.givesFields() && (job.givesStart() || addressesGiven);
}

Result<void, QString> applyJob(const JobDefinition& job, CollectionSettings& s)
{
    if (!job.fields.isEmpty())
        s.fields = job.fields;
    // "suggest" leaves s.fields as it stands; any other name replaces the list with the file's
    // entries.
    if (!job.fieldsFile.isEmpty() && !job.suggestsFields()) {
        const Result<std::vector<std::string>> entries = readFieldListFile(QFile::encodeName(job.fieldsFile).toStdString());
        if (!entries)
            return Failure{QString::fromStdString(entries.error())};
        s.fields.clear();
        for (const std::string& entry : *entries)
            s.fields.append(QString::fromStdString(entry));
    }
    if (!job.start.isEmpty()) {
        // A start becomes a one-address list, and without --next the keyword falls back to the
        // default that jobCommandLine leaves out, so the line reads back the same way.
        s.addresses = {{job.start}, 0, job.start};
        s.road = PageTurnRoad::ByLink;
        s.keyword = job.nextKeyword.value_or(QStringLiteral("下一页"));
    } else if (job.nextKeyword) {
        s.road = PageTurnRoad::ByLink;
        s.keyword = *job.nextKeyword;
    }
    if (!job.pageTemplate.isEmpty()) {
        s.addresses = {{job.pageTemplate}, 0, job.pageTemplate};
        s.road = PageTurnRoad::ByPageNumber;
        s.firstPage = job.firstPage;
        s.lastPage = job.lastPage;
    }
    // An absent --article or --delay leaves the saved value in place; neither option can turn a
    // setting off.
    if (job.article)
        s.articleFormat = true;
    if (job.delayMs)
        s.delayMs = *job.delayMs;
    return {};
}

QString shellQuoted(const QString& text)
{
    // Empty text does not match, because the pattern needs one character or more, so it comes back
    // as ''.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    // Each quote closes the quoted text, adds an escaped quote and opens again: it's becomes
    // 'it'\''s'.
    return u'\'' + QString(text).replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
}

Result<QString, QString> jobCommandLine(const CollectionSettings& s, const QString& addressesFile, bool robots)
{
    QStringList words = {QStringLiteral("vintrel"), QStringLiteral("--collect")};
    const auto add = [&words](const QString& name, const QString& value) { words << name << shellQuoted(value); };
    switch (pageTurnModeOf(s)) {
    case PageTurnMode::PageNumber:
        add(QStringLiteral("--page-number"), s.addresses.text);
        add(QStringLiteral("--first"), s.firstPage);
        add(QStringLiteral("--last"), s.lastPage);
        break;
    // A list held only in the settings cannot go on one line, so a file must name it.
    case PageTurnMode::AddressList:
        if (addressesFile.isEmpty())
            return Failure{QStringLiteral("这次采集按地址列表翻页：把列表写进一个文件（每行一个网址），用 --addresses FILE 给出")};
        add(QStringLiteral("--addresses"), QFileInfo(addressesFile).absoluteFilePath());
        break;
    case PageTurnMode::Keyword:
    case PageTurnMode::None:
        if (!addressesFile.isEmpty()) {
            add(QStringLiteral("--addresses"), QFileInfo(addressesFile).absoluteFilePath());
            break;
        }
        if (s.addresses.text.isEmpty())
            return Failure{QStringLiteral("没有起始网址")};
        add(QStringLiteral("--start"), s.addresses.text);
        // The keyword is left out when it is the default that applyJob falls back to, or when it
        // is empty.
        if (s.keyword != QStringLiteral("下一页") && !s.keyword.isEmpty())
            add(QStringLiteral("--next"), s.keyword);
        break;
    }
    for (const QString& field : s.fields)
        add(QStringLiteral("--field"), field);
    if (s.articleFormat)
        words << QStringLiteral("--article");
    // Only a delay that differs from a default-built CollectionSettings is written.
    if (s.delayMs != CollectionSettings().delayMs)
        add(QStringLiteral("--delay"), QString::number(s.delayMs));
    add(QStringLiteral("--output"), s.outputPath);
    const std::string_view encoding = fileEncodingName(s.encoding);
    add(QStringLiteral("--encoding"), QString::fromLatin1(encoding.data(), static_cast<qsizetype>(encoding.size())));
    if (s.sourceColumn)
        words << QStringLiteral("--source-column");
    // An unset choice writes nothing and keeps the default; a set one is written as on or off.
    if (s.escapeFormulas)
        words << (*s.escapeFormulas ? QStringLiteral("--escape-formulas") : QStringLiteral("--no-escape-formulas"));
    // --stop-at-known wins over --only-new, so at most one of them is written.
    if (s.stopAtKnown)
        words << QStringLiteral("--stop-at-known");
    else if (s.onlyNew)
        words << QStringLiteral("--only-new");
    if (!s.recordKey.isEmpty())
        add(QStringLiteral("--key"), s.recordKey);
    if (s.paceMs > 0)
        add(QStringLiteral("--pace"), paceText(s.paceMs));
    if (robots)
        words << QStringLiteral("--robots");
    return words.join(u' ');
}

}  // namespace vintrel
