#include "headless/collectmain.h"

#include "browser/browserprofile.h"
#include "browser/engineswitches.h"
#include "browser/sandboxchoice.h"
#include "engine/wildcard.h"
#include "headless/collectoptions.h"
#include "headless/headlesscollection.h"
#include "headless/runtemporaryfolder.h"
#include "settings/runstatefolder.h"
#include "headless/stopsignals.h"
#include "capture/outputfile.h"
#include "paging/pageturner.h"
#include "settings/savedsettings.h"
#include "settings/appfolder.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineProfile>

#include <algorithm>
#include <cstdio>


namespace vintrel {

namespace {

void tell(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A run that cannot start: its exit code and what the user reads.
struct StartFailure {
    int exitCode;
    QString message;
};

// --addresses FILE: UTF-8, one address a line, blank lines skipped.
Result<QStringList, StartFailure> readAddressFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{StartFailure{kExitUsage, QStringLiteral("无法读取地址文件“%1”：%2").arg(shown(path), file.errorString())}};
    QStringList addresses;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString address = line.trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    if (addresses.isEmpty())
        return Failure{StartFailure{kExitUsage, QStringLiteral("地址文件“%1”中没有网址").arg(shown(path))}};
    return addresses;
}

// The saved settings with the command line's changes, and the page the run starts from.
Result<HeadlessSetup, StartFailure> prepareRun(const CollectOptions& options, const QString& settingsFolder)
{
    const QDir folder(settingsFolder);
    HeadlessSetup setup;
    CollectionSettings& s = setup.settings;
    const JobDefinition& job = options.job;
    const bool addressesGiven = !options.addressesFile.isEmpty();
    if (definesWholeRun(job, addressesGiven)) {
        // Defined on the command line: the saved run plays no part.
        s.outputPath = folder.filePath(QStringLiteral("新建记录.csv"));
    } else {
        const SavedText history = readSavedText(folder.filePath(kHistoryFileName), UnreadableFile::LeaveAlone);
        if (!history)
            return Failure{StartFailure{kExitUsage, history.error().message}};
        const SavedText favorites = readSavedText(folder.filePath(kFavoritesFileName), UnreadableFile::LeaveAlone);
        if (!favorites)
            return Failure{StartFailure{kExitUsage, favorites.error().message}};
        if (!history->has_value()) {
            if (job.givesStart() || addressesGiven)
                return Failure{StartFailure{kExitUsage, QStringLiteral("没有字段列表：用 --fields FILE、--fields suggest 或 --field ENTRY 给出")}};
            if (job.givesFields())
                return Failure{StartFailure{kExitUsage, QStringLiteral("没有起始网址：用 --start URL、--page-number TEMPLATE 或 --addresses FILE 给出")}};
            return Failure{StartFailure{kExitUsage, QStringLiteral("文件夹“%1”中没有保存的设置（history.ini）：在窗口中设置好采集，关闭窗口即可保存；或在命令行上用 --start 和 --fields 给出采集")
                                                        .arg(shown(settingsFolder))}};
        }
        const std::optional<SavedHistory> saved = parseHistory(**history);
        s = settingsFromSaved(saved, favorites->has_value() ? listedAddresses(**favorites) : QStringList(),
                              folder.filePath(QStringLiteral("新建记录.csv")));
    }
    if (const Result<void, QString> applied = applyJob(job, s); !applied)
        return Failure{StartFailure{kExitUsage, applied.error()}};
    setup.suggestFields = job.suggestsFields();
    if (!options.outputFile.isEmpty())
        s.outputPath = QFileInfo(options.outputFile).absoluteFilePath();
    if (options.encoding)
        s.encoding = *options.encoding;
    if (options.sourceColumn)
        s.sourceColumn = true;
    if (options.escapeFormulas)
        s.escapeFormulas = *options.escapeFormulas;
    if (options.onlyNew)
        s.onlyNew = true;
    if (options.stopAtKnown)
        s.stopAtKnown = true;
    if (options.recordKey)
        s.recordKey = *options.recordKey;
    if (options.paceMs)
        s.paceMs = *options.paceMs;
    if (!options.addressesFile.isEmpty()) {
        Result<QStringList, StartFailure> addresses = readAddressFile(options.addressesFile);
        if (!addresses)
            return Failure{addresses.error()};
        s.addresses = {*addresses, 0, addresses->first()};
        s.road = PageTurnRoad::ByLink;
        s.keyword.clear();
    }
    setup.harvestPattern = options.harvestPattern;
    setup.quiet = options.quiet;
    setup.robots = options.robots;
    if (setup.harvestPattern) {
        if (Result<WildcardPattern> pattern = WildcardPattern::parse(setup.harvestPattern->toStdString()); !pattern)
            return Failure{StartFailure{kExitUsage, QString::fromStdString(pattern.error())}};
    } else if (s.fields.isEmpty() && !setup.suggestFields) {
        return Failure{StartFailure{kExitUsage, QStringLiteral("字段列表是空的，没有可采集的字段（在窗口中写好字段列表后关闭窗口即可保存）")}};
    }
    if (!setup.harvestPattern && countsKnownRecords(s) && !s.articleFormat) {
        if (const Result<RecordKey, QString> key = recordKeyOf(s); !key)
            return Failure{StartFailure{kExitUsage, key.error()}};
    }

    // The page-turn rules of the run itself: a road that cannot be taken is told here, before
    // anything is loaded.
    const PageTurnMode mode = pageTurnModeOf(s);
    if (mode == PageTurnMode::PageNumber) {
        // The address with the page number's place: the first listed one that has it.
        const auto placed = std::find_if(s.addresses.entries.cbegin(), s.addresses.entries.cend(), hasPageNumberPlace);
        const std::optional<qint32> first = ReadPageNumber(s.firstPage);
        if (placed == s.addresses.entries.cend() || !first || !ReadPageNumber(s.lastPage))
            return Failure{StartFailure{kExitUsage, pageNumberMessage().trimmed()}};
        s.addresses.current = static_cast<int>(placed - s.addresses.entries.cbegin());
        s.addresses.text = *placed;
        s.firstPage = QString::number(*first);
        setup.startPage = addressOfPage(s.addresses.text, s.firstPage);
        return setup;
    }
    if (s.road == PageTurnRoad::ByPageNumber)  // without its first or last page
        return Failure{StartFailure{kExitUsage, pageNumberMessage().trimmed()}};
    if (s.road == PageTurnRoad::Neither)
        return Failure{StartFailure{kExitUsage, QStringLiteral("没有选择翻页方式（按关键字翻页或按页码翻页）")}};
    // The keyword road: by keyword from the saved address, along the address list (no keyword),
    // or a list of one, whose page is the run: each starts at the first entry, which the
    // settings have made current.
    if (s.addresses.entries.isEmpty())
        return Failure{StartFailure{kExitUsage, QStringLiteral("没有起始网址")}};
    setup.startPage = s.addresses.text;
    return setup;
}

// One state folder for each output file, address file and pattern, beside the settings: the
// same command line resumes its own run, and runs over other parts do not share it. A run given
// on the command line is told apart by everything that defines it besides.
QString defaultStateFolder(const QString& settingsFolder, const CollectOptions& options, const HeadlessSetup& setup)
{
    QString key = setup.settings.outputPath + u'\n'
        + (options.addressesFile.isEmpty() ? QString() : QFileInfo(options.addressesFile).absoluteFilePath()) + u'\n'
        + options.harvestPattern.value_or(QString());
    const JobDefinition& job = options.job;
    if (job.givesStart() || job.givesFields() || job.nextKeyword || job.article) {
        const CollectionSettings& s = setup.settings;
        key += QStringList{QString(), QStringLiteral("job"), s.addresses.text, QString::number(int(s.road)), s.keyword,
                           s.firstPage, s.lastPage, s.articleFormat ? QStringLiteral("article") : QStringLiteral("records"),
                           job.suggestsFields() ? QStringLiteral("suggest") : QString()}
                   .join(u'\n')
            + u'\n' + s.fields.join(u'\n');
    }
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return QDir(settingsFolder).filePath(QStringLiteral("collect-") + QString::fromLatin1(digest));
}

void keepSeriousMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toUtf8().constData());
}

}  // namespace

int runCollect(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const Result<CollectOptions, QString> parsed = parseCollectOptions(arguments);
    if (!parsed) {
        tell(QStringLiteral("vintrel: %1\nTry 'vintrel --collect --help'.").arg(parsed.error()));
        return kExitUsage;
    }
    const CollectOptions& options = *parsed;
    if (options.help) {
        std::fputs(collectHelpText().toUtf8().constData(), stdout);
        return 0;
    }
    if (const std::optional<QString> refusal = sandboxRefusal()) {
        tell(*refusal);
        return kExitUsage;
    }
    // No window, no display: Qt's offscreen platform, whatever the environment says, and no
    // graphics for the browser. Standard error is the run's report, which scripts read: the
    // toolkit's and the browser's own chatter about the missing display stays out of it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    addEngineSwitches("--disable-gpu --log-level=3");
    qInstallMessageHandler(keepSeriousMessages);
    // Made before the application and removed after it: the browser writes into its profile
    // until its last part has shut down with the application.
    RunTemporaryFolder::removeAbandoned();
    RunTemporaryFolder work;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vintrel"));

    QString settingsFolder = options.settingsFolder;
    if (settingsFolder.isEmpty()) {
        settingsFolder = chooseAppFolder(QCoreApplication::applicationDirPath());
    } else if (!QFileInfo(settingsFolder).isDir()) {
        tell(QStringLiteral("设置文件夹“%1”不存在").arg(shown(settingsFolder)));
        return kExitUsage;
    }
    settingsFolder = QFileInfo(settingsFolder).absoluteFilePath();

    Result<HeadlessSetup, StartFailure> prepared = prepareRun(options, settingsFolder);
    if (!prepared) {
        tell(prepared.error().message);
        return prepared.error().exitCode;
    }
    HeadlessSetup setup = std::move(prepared).value();
    if (options.printJob) {
        const Result<QString, QString> line = jobCommandLine(setup.settings, options.addressesFile, options.robots);
        if (!line) {
            tell(line.error());
            return kExitUsage;
        }
        std::fputs((*line + u'\n').toUtf8().constData(), stdout);
        return 0;
    }
    if (!options.saveSettingsFolder.isEmpty()) {
        const QString target = QFileInfo(options.saveSettingsFolder).absoluteFilePath();
        const QStringList& entries = setup.settings.addresses.entries;
        if (!QDir().mkpath(target)) {
            tell(QStringLiteral("无法建立文件夹“%1”").arg(shown(target)));
            return kExitCannotWrite;
        }
        Result<void, QString> written = writeHistoryFile(target, setup.settings, entries.value(0));
        if (written)
            written = writeFavoritesFile(target, entries.mid(1));
        if (!written) {
            tell(written.error());
            return kExitCannotWrite;
        }
        return 0;
    }

    RunStateFolder state(options.stateFolder.isEmpty() ? defaultStateFolder(settingsFolder, options, setup)
                                                       : QFileInfo(options.stateFolder).absoluteFilePath());
    if (auto taken = state.take(); !taken) {
        tell(taken.error().second);
        return taken.error().first == RunStateFolder::TakeFailure::Held ? kExitStateHeld : kExitCannotWrite;
    }
    // A run killed during an append left a note: the append was made or it was not.
    const Result<RunStateFolder::SettledAppend, QString> settled = state.settleInterruptedAppend();
    if (!settled) {
        tell(settled.error());
        return kExitCannotWrite;
    }
    if (!settled->warning.isEmpty())
        tell(settled->warning);
    if (options.resume) {
        Result<std::optional<ResumePoint>, QString> point = state.read();
        if (!point) {
            tell(point.error());
            return kExitCannotWrite;
        }
        setup.resume = *point;
        if (!setup.resume && !options.quiet)
            tell(QStringLiteral("没有中断的采集可以继续，从头开始"));
    } else {
        state.clear();
    }

    if (!work.isValid()) {
        tell(QStringLiteral("无法建立临时文件夹：%1").arg(work.errorString()));
        return kExitCannotWrite;
    }
    // The window's profile is live while the window runs, and the browser's profile folder is
    // not safe for two processes: the run works on a copy.
    const std::unique_ptr<QWebEngineProfile> profile = makeProfileCopy(settingsFolder, work.path());
    int exitCode = kExitPageFailed;
    {
        StopSignals stops;
        HeadlessCollection run(profile.get(), std::move(setup), state);
        QObject::connect(&run, &HeadlessCollection::finished, &app, [&exitCode](int code) {
            exitCode = code;
            QCoreApplication::exit(code);
        });
        QObject::connect(&stops, &StopSignals::received, &run, &HeadlessCollection::interrupt);
        run.start();
        QApplication::exec();
    }
    // The page goes before its profile.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode;
}

}  // namespace vintrel
