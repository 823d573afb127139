// The command line of a run without a window:
//
//     vintrel --collect [--settings DIR] [--addresses FILE] [--output FILE] [--harvest PATTERN]
//                       [--encoding gb18030|utf-8] [--source-column]
//                       [--escape-formulas|--no-escape-formulas] [--only-new] [--key LIST]
//                       [--stop-at-known] [--pace SECONDS] [--robots] [--state DIR] [--resume]
//                       [--quiet]
//
// Each option that takes a value takes it as the next argument or after "="; the options are
// read by QCommandLineParser, whose words a usage error uses.
#pragma once

#include "base/result.h"
#include "codepage/fileencoding.h"
#include "headless/jobdefinition.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vintrel {

struct CollectOptions {
    QString settingsFolder;   // empty: the window's
    QString addressesFile;    // empty: the saved road
    QString outputFile;       // empty: the saved output path
    std::optional<QString> harvestPattern;
    std::optional<FileEncoding> encoding;  // none: the saved one
    bool sourceColumn = false;             // false: as saved
    std::optional<bool> escapeFormulas;    // none: as saved
    bool onlyNew = false;                  // false: as saved
    std::optional<QString> recordKey;      // none: as saved
    bool stopAtKnown = false;              // false: as saved; on, it turns only-new on too
    std::optional<int> paceMs;             // none: as saved
    bool robots = false;                   // obey robots.txt
    QString stateFolder;      // empty: one beside the settings, for this run
    bool resume = false;
    bool quiet = false;
    bool help = false;
    JobDefinition job;         // the run's parts given on the command line
    bool printJob = false;     // print the run as a command line, run nothing
    QString saveSettingsFolder;  // write the run's settings there for the window, run nothing
};

// Whether the arguments (argv[1] on) ask for a run without a window.
bool asksForCollect(const QStringList& arguments);

// The options of a --collect command line (argv[1] on); a usage error names what is wrong.
Result<CollectOptions, QString> parseCollectOptions(const QStringList& arguments);

// What --collect --help prints.
QString collectHelpText();

}  // namespace vintrel
