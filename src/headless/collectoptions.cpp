#include "headless/collectoptions.h"

#include <array>

namespace vintrel {

bool AsksForCollect(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--collect"));
}

Result<CollectOptions, QString> ParseCollectOptions(const QStringList& arguments)
{
    CollectOptions options;
    struct ValueOption {
        QLatin1String name;
        QString CollectOptions::*target;
    };
    const std::array<ValueOption, 5> valueOptions = {{
        {QLatin1String("--settings"), &CollectOptions::settingsFolder},
        {QLatin1String("--addresses"), &CollectOptions::addressesFile},
        {QLatin1String("--output"), &CollectOptions::outputFile},
        {QLatin1String("--state"), &CollectOptions::stateFolder},
        {QLatin1String("--harvest"), nullptr},
    }};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--collect"))
            continue;
        if (argument == QLatin1String("--resume")) {
            options.resume = true;
            continue;
        }
        if (argument == QLatin1String("--quiet")) {
            options.quiet = true;
            continue;
        }
        if (argument == QLatin1String("--help")) {
            options.help = true;
            continue;
        }
        bool known = false;
        for (const ValueOption& option : valueOptions) {
            QString value;
            if (argument == option.name) {
                if (i + 1 >= arguments.size())
                    return Failure{QStringLiteral("%1 needs a value").arg(option.name)};
                value = arguments[++i];
            } else if (argument.startsWith(option.name + u'=')) {
                value = argument.mid(option.name.size() + 1);
            } else {
                continue;
            }
            known = true;
            if (value.isEmpty())
                return Failure{QStringLiteral("%1 needs a value").arg(option.name)};
            if (option.target)
                options.*option.target = value;
            else
                options.harvestPattern = value;
            break;
        }
        if (!known)
            return Failure{QStringLiteral("unknown option: %1").arg(argument)};
    }
    return options;
}

QString CollectHelpText()
{
    return QStringLiteral(
        "Usage: vintrel --collect [--settings DIR] [--addresses FILE] [--output FILE]\n"
        "                         [--harvest PATTERN] [--state DIR] [--resume] [--quiet]\n"
        "\n"
        "Runs the saved automatic collection without a window (no display needed).\n"
        "\n"
        "  --settings DIR     read history.ini and favorites.ini from DIR (default: the\n"
        "                     window's folder); they are never written\n"
        "  --addresses FILE   walk the addresses in FILE (UTF-8, one a line) instead of the\n"
        "                     saved page-turn road\n"
        "  --output FILE      append to FILE instead of the saved output file\n"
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
