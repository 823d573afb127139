// A collection run defined wholly on the command line, for machines that never see the window:
//
//     vintrel --collect --start URL --fields FILE [--next KEYWORD] --output out.csv
//     vintrel --collect --page-number 'http://site/list_(*).htm' --first 1 --last 9 --field 姓名： --field 1个↙
//     vintrel --collect --addresses urls.txt --fields suggest
//
// With a start (--start, --page-number or --addresses) and a field list (--fields or --field),
// nothing is read from the settings folder; otherwise the options change the saved run. The
// field list "suggest" is the one suggested from the first page's text.
#pragma once

#include "base/result.h"
#include "session/collectionsettings.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace vintrel {

struct JobDefinition {
    QString start;             // --start: the first page of the keyword road
    QString fieldsFile;        // --fields: a field-list file, or "suggest"
    QStringList fields;        // --field, in order
    std::optional<QString> nextKeyword;  // --next
    QString pageTemplate;      // --page-number: an address holding "(*)"
    QString firstPage;         // --first
    QString lastPage;          // --last
    bool article = false;      // --article
    std::optional<int> delayMs;  // --delay

    static constexpr QLatin1String kSuggest{"suggest"};
    bool suggestsFields() const { return fieldsFile == kSuggest; }
    bool givesFields() const { return !fieldsFile.isEmpty() || !fields.isEmpty(); }
    bool givesStart() const { return !start.isEmpty() || !pageTemplate.isEmpty(); }
};

// The options above, for the parser of --collect's command line.
void addJobOptions(QCommandLineParser& parser);
// What they say; a usage error names the option that is wrong, missing or clashing.
Result<JobDefinition, QString> readJobOptions(const QCommandLineParser& parser, bool addressesGiven);

// Whether the command line defines the whole run, so that no settings are read.
bool definesWholeRun(const JobDefinition& job, bool addressesGiven);

// The job's changes to the settings (saved ones, or a run's defaults). A field-list file is read
// as vintrel-extract -f reads it; a failure is a usage error naming the file.
Result<void, QString> applyJob(const JobDefinition& job, CollectionSettings& settings);

// A text as one word of a POSIX shell's command line: as it stands when it holds only characters
// that need no quoting, else between single quotes.
QString shellQuoted(const QString& text);

// The run these settings make, as one command line a shell reads back into it: the road, the
// field list as --field options, the output and its choices. addressesFile: the list given with
// --addresses. Fails when the run walks an address list that no file holds.
Result<QString, QString> jobCommandLine(const CollectionSettings& settings, const QString& addressesFile, bool robots);

}  // namespace vintrel
