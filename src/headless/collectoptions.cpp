/*
 * Turns the argument list of a windowless collection run into a CollectOptions value, or into the
 * first usage error found. asksForCollect only detects the mode. parseCollectOptions registers
 * every option on one QCommandLineParser, reads the plain flags, hands the job options to
 * addJobOptions and readJobOptions, and then reads the value options from a single table.
 * collectHelpText returns the usage text and exit statuses as fixed prose; nothing in it is
 * generated from the parser.
 */
#include "headless/collectoptions.h"

#include "capture/seenrecords.h"
#include "session/collectionsettings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <array>

namespace vintrel {

// Only an argument that is exactly "--collect" counts, wherever it stands. "--collect=1" and
// "-collect" do not.
bool asksForCollect(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--collect"));
}

// Checks run in a fixed order: parse, stray arguments, the formula flags, the job options,
// --save-settings, then the value options in table order. The first failure is returned. For
// example, with both formula flags and a bad --pace, only the formula conflict is reported.
Result<CollectOptions, QString> parseCollectOptions(const QStringList& arguments)
{
    // A null target sends the value to a branch chosen by name in the loop below instead of a
    // plain assignment.
    struct ValueOption {
        QLatin1String name;
        QString CollectOptions::*target;  // null: the harvest pattern or the encoding
    };
    // This one table both registers the options and reads them back. A new entry is therefore
    // parsed in both places. A new null-target entry with no branch of its own falls into the last
    // else and overwrites harvestPattern.
    const std::array<ValueOption, 8> valueOptions = {{
        {QLatin1String("settings"), &CollectOptions::settingsFolder},
        {QLatin1String("addresses"), &CollectOptions::addressesFile},
        {QLatin1String("output"), &CollectOptions::outputFile},
        {QLatin1String("state"), &CollectOptions::stateFolder},
        {QLatin1String("harvest"), nullptr},
        {QLatin1String("encoding"), nullptr},
        {QLatin1String("key"), nullptr},
        {QLatin1String("pace"), nullptr},
    }};
    QCommandLineParser parser;
    // Flags take no value. isSet is true however many times a flag is given.
    for (const QString& flag : {QStringLiteral("collect"), QStringLiteral("resume"), QStringLiteral("quiet"),
                                QStringLiteral("source-column"), QStringLiteral("escape-formulas"),
                                QStringLiteral("no-escape-formulas"), QStringLiteral("only-new"),
                                QStringLiteral("stop-at-known"), QStringLiteral("robots"), QStringLiteral("help")})
        parser.addOption(QCommandLineOption(flag));
    // Each option declares a value, so the parser rejects a bare "--output" at the end of the
    // line. It still accepts "--output=" with an empty value, which the loop below refuses.
    for (const ValueOption& option : valueOptions)
        parser.addOption(QCommandLineOption(option.name, QString(), QStringLiteral("value")));
    // Job options go on this same parser because readJobOptions reads them back from it after
    // parse.
    addJobOptions(parser);
    parser.addOption(QCommandLineOption(QStringLiteral("print-job")));
    parser.addOption(QCommandLineOption(QStringLiteral("save-settings"), QString(), QStringLiteral("value")));
    // The parser takes the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("vintrel")} + arguments))
        return Failure{parser.errorText()};
    // Bare words are refused, and only the first is named. For example, "--collect out.csv" fails
    // with "Unexpected argument 'out.csv'."
    if (!parser.positionalArguments().isEmpty())
        return Failure{QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first())};

    CollectOptions options;
    options.resume = parser.isSet(QStringLiteral("resume"));
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    options.sourceColumn = parser.isSet(QStringLiteral("source-column"));
    // escapeFormulas has three states. With neither flag it stays empty, meaning as saved.
    // "--escape-formulas" makes it true. "--no-escape-formulas" alone makes it false, since escape
    // is then false.
    const bool escape = parser.isSet(QStringLiteral("escape-formulas"));
    if (escape && parser.isSet(QStringLiteral("no-escape-formulas")))
        return Failure{QStringLiteral("'--escape-formulas' and '--no-escape-formulas' exclude each other.")};
    if (escape || parser.isSet(QStringLiteral("no-escape-formulas")))
        options.escapeFormulas = escape;
    options.stopAtKnown = parser.isSet(QStringLiteral("stop-at-known"));
    // Giving only --stop-at-known turns onlyNew on as well, as the help text promises.
    options.onlyNew = parser.isSet(QStringLiteral("only-new")) || options.stopAtKnown;
    options.robots = parser.isSet(QStringLiteral("robots"));
    options.help = parser.isSet(QStringLiteral("help"));
    // The flag passed says whether --addresses was given. The help text counts an addresses file
    // as a start, like --start or --page-number.
    Result<JobDefinition, QString> job = readJobOptions(parser, parser.isSet(QStringLiteral("addresses")));
    if (!job)
        return Failure{job.error()};
    options.job = std::move(job).value();
    options.printJob = parser.isSet(QStringLiteral("print-job"));
    options.saveSettingsFolder = parser.value(QStringLiteral("save-settings"));
    // Gives an empty "--save-settings=" the same message that an empty value option gets below. A
    // missing value after a trailing --save-settings is already a parse error.
    if (parser.isSet(QStringLiteral("save-settings")) && options.saveSettingsFolder.isEmpty())
        return Failure{QStringLiteral("Missing value after '--save-settings'.")};
    // Errors here follow table order, not command-line order. With a bad --pace and a bad --key,
    // the pace message is returned because pace comes first in the table.
    for (const ValueOption& option : valueOptions) {
        if (!parser.isSet(option.name))
            continue;
        // When an option is repeated, QCommandLineParser returns its last value, so "--output a
        // --output b" keeps b.
        const QString value = parser.value(option.name);
        if (value.isEmpty())
            return Failure{QStringLiteral("Missing value after '--%1'.").arg(option.name)};
        if (option.target) {
            // Writes the member named in the table; for example, "--state /tmp/s" sets
            // stateFolder.
            options.*option.target = value;
        } else if (option.name == QLatin1String("encoding")) {
            // The UTF-8 bytes must outlive the string_view handed to fileEncodingNamed, so they
            // are kept in a local. An unrecognised name leaves encoding empty, which becomes the
            // error.
            const QByteArray name = value.toUtf8();
            options.encoding = fileEncodingNamed(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
            if (!options.encoding)
                return Failure{QStringLiteral("Unknown encoding '%1' for '--encoding': use gb18030 or utf-8.").arg(value)};
        } else if (option.name == QLatin1String("pace")) {
            // An empty result from paceMsOf is the only failure signal. The message states the
            // accepted range of 0 to 3600 seconds.
            options.paceMs = paceMsOf(value);
            if (!options.paceMs)
                return Failure{QStringLiteral("Unusable '--pace %1': give seconds from 0 to 3600, such as 2 or 0.5.").arg(value)};
        } else if (option.name == QLatin1String("key")) {
            // The key text is only validated here. The parsed RecordKey is dropped and the option
            // keeps the text exactly as given; for example, "1,3" is stored as "1,3".
            if (const Result<RecordKey, QString> key = RecordKey::parse(value); !key)
                return Failure{QStringLiteral("Unusable '--key %1': give the record line's columns from 1, separated by commas, such as 1,3.").arg(value)};
            options.recordKey = value;
        } else {
            // Of the table's current entries, only harvest reaches this branch. Any pattern text
            // is accepted once it is non-empty.
            options.harvestPattern = value;
        }
    }
    // Returning the options builds the success side of the Result directly.
    return options;
}

// This text is printed for --help. It lists options and exit statuses independently of the parser
// above, so an option added to the table needs its own line here.
QString collectHelpText()
{
    return QStringLiteral(
        "Usage: vintrel --collect [--settings DIR] [--addresses FILE] [--output FILE]\n"
        "                         [--harvest PATTERN] [--encoding gb18030|utf-8]\n"
        "                         [--source-column]\n"
        "                         [--escape-formulas|--no-escape-formulas]\n"
        "                         [--only-new] [--key LIST] [--stop-at-known]\n"
        "                         [--pace SECONDS] [--robots]\n"
        "                         [--state DIR] [--resume] [--quiet]\n"
        "                         [--start URL | --page-number TEMPLATE --first N --last M]\n"
        "                         [--next KEYWORD] [--fields FILE|suggest | --field ENTRY...]\n"
        "                         [--article] [--delay MS] [--print-job] [--save-settings DIR]\n"
        "\n"
        "Runs the saved automatic collection without a window (no display needed), or\n"
        "the run the options define: with a start (--start, --page-number or\n"
        "--addresses) and a field list (--fields or --field), nothing is read from the\n"
        "settings folder, and none needs to exist.\n"
        "\n"
        "  --start URL        the first page; pages are turned by the link or button\n"
        "                     whose text is the keyword (--next, default 下一页)\n"
        "  --next KEYWORD     turn pages by the link or button with this text\n"
        "  --page-number TEMPLATE --first N --last M\n"
        "                     count the page number from N to M into TEMPLATE's (*)\n"
        "  --fields FILE      the field list: UTF-8, one entry a line, as vintrel-extract\n"
        "                     -f reads it; suggest: the list suggested from the first\n"
        "                     page's text (printed on standard error, kept for --resume)\n"
        "  --field ENTRY      one entry of the field list; once for each, in order\n"
        "  --article          article format instead of records\n"
        "  --delay MS         wait MS milliseconds after a page's load before capturing\n"
        "  --print-job        print the run as one shell-quoted command line and exit\n"
        "  --save-settings DIR  write the run's settings as DIR/history.ini and\n"
        "                     DIR/favorites.ini, which the window reads, and exit\n"
        "  --settings DIR     read history.ini and favorites.ini from DIR (default: the\n"
        "                     window's folder); they are never written\n"
        "  --addresses FILE   walk the addresses in FILE (UTF-8, one a line) instead of the\n"
        "                     saved page-turn road\n"
        "  --output FILE      append to FILE instead of the saved output file; a name\n"
        "                     ending in .sqlite or .db is a SQLite database (table\n"
        "                     records, or articles; each record once)\n"
        "  --encoding NAME    gb18030 or utf-8 (with a byte-order mark) for a new or empty\n"
        "                     output file, instead of the saved choice; a file that has\n"
        "                     content keeps its own encoding (the run says so); lines end\n"
        "                     in CR LF either way\n"
        "  --source-column    end each record line with the address of its page (a CSV\n"
        "                     value, quoted when needed); in article format each article\n"
        "                     begins with a line \"来源：ADDRESS\" (default: as saved)\n"
        "  --escape-formulas  write a record's value that begins with = + - @, a tab or a\n"
        "                     carriage return after a single quote ', so that Excel, WPS\n"
        "                     and LibreOffice show it as text instead of running it as a\n"
        "                     formula; a signed number (-5, +3.5%) and dashes alone stay\n"
        "                     as they are. Articles and databases are never changed\n"
        "  --no-escape-formulas  write every value as it was cut (default: as saved;\n"
        "                     unless saved, escaped for utf-8 and not for gb18030)\n"
        "  --only-new         append only records that the output file does not hold yet\n"
        "                     (in this run or any earlier one); a page whose records are\n"
        "                     all known appends nothing. The records held are indexed in\n"
        "                     FILE.seen beside the output (default: as saved)\n"
        "  --key LIST         the columns of a record line that make a record the same\n"
        "                     record, counted from 1, such as 1,3 (default: the\n"
        "                     whole record line; as saved)\n"
        "  --stop-at-known    end the run at the first page that brings no new record\n"
        "                     (a listing with the newest first); implies --only-new\n"
        "  --pace SECONDS     at least SECONDS from the end of one request of the run\n"
        "                     to the next (next page, load again, robots.txt); the delay\n"
        "                     runs inside it (default: as saved)\n"
        "  --robots           obey each site's robots.txt for the agent Vintrel (or *):\n"
        "                     a disallowed next page ends the run (exit 0), a disallowed\n"
        "                     address of a list is skipped; a Crawl-delay is a pace;\n"
        "                     a robots.txt that cannot be had (5xx, no answer) keeps the\n"
        "                     site out and ends the run with exit 1\n"
        "  --harvest PATTERN  print every link address matching PATTERN (* ? #) over the\n"
        "                     pages walked, once each, to standard output; append nothing\n"
        "  --state DIR        keep the run's state and lock in DIR (default: a folder\n"
        "                     beside the settings, one for each output/addresses/pattern)\n"
        "  --resume           go on from the state an interrupted run left\n"
        "  --quiet            report errors only\n"
        "  --help             show this text\n"
        "\n"
        "Exit status: 0 the last page was reached; 1 a page or a pass failed; 2 usage or\n"
        "settings not usable; 3 the output or state file cannot be written; 4 another run\n"
        "holds the state folder; 130/143 interrupted by SIGINT/SIGTERM (use --resume).\n"
        "\n"
        "As root the browser's sandbox cannot start, and the run refuses to go on without it\n"
        "(exit 2): run as an ordinary user, or set QTWEBENGINE_DISABLE_SANDBOX=1 knowingly.\n"
        "See vintrel(1).\n");
}

}  // namespace vintrel
