// vintrel --collect as its users run it: the built program as a process of its own, without a
// display, over pages this test serves. Its files are compared byte for byte with what the real
// window writes for the same site and settings, its exit codes and standard error are read.
#include "app/frmmain.h"
#include "browser/browserhost.h"
#include "eventwait.h"
#include "filebytes.h"
#include "fixtureserver.h"
#include "killongrowth.h"
#include "numberedsite.h"
#include "headless/collectoptions.h"
#include "qstringprinter.h"
#include "recordingdialogs.h"
#include "session/collectionsession.h"
#include "settings/savedsettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocale>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>
#include <memory>

#include <unistd.h>

namespace vintrel {
namespace {

constexpr int kPatience = 90000;  // milliseconds a run may take on a busy machine

const QStringList kPeopleFields = {QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("学历："),
                                   QStringLiteral("简要工作经历："), QStringLiteral("1个↙")};

QByteArray expectedFile(const char* name)
{
    return readFile(QStringLiteral(VINTREL_FIXTURES_DIR "/collecting/") + QLatin1String(name));
}

// A settings line for the keyword road from page, into the output file out.
QStringList keywordFrom(const QString& page, const QString& out)
{
    return {page, QStringLiteral("0"), QStringLiteral("True"), QStringLiteral("下一页"), QStringLiteral("False"),
            QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("10"), out};
}

struct Finished {
    bool ended = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QByteArray out;
    QStringList errorLines;
};

// The program as a script starts it: no display of any kind in its environment.
class CollectProcess {
public:
    // adjust: changes the test makes to the environment besides.
    explicit CollectProcess(const QStringList& arguments, const std::function<void(QProcessEnvironment&)>& adjust = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        if (adjust)
            adjust(environment);
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(VINTREL_PROGRAM), QStringList{QStringLiteral("--collect")} + arguments);
    }

    ~CollectProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess& process() { return m_process; }

    // Spins the event loop (the served pages need it) until the program ends.
    Finished wait()
    {
        Finished result;
        result.ended = waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, kPatience);
        result.status = m_process.exitStatus();
        result.code = m_process.exitCode();
        result.out = m_process.readAllStandardOutput();
        result.errorLines = QString::fromUtf8(m_process.readAllStandardError()).split(u'\n');
        return result;
    }

private:
    QProcess m_process;
};

class CollectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsFolder.isValid() && outputFolder.isValid());
        ASSERT_TRUE(server.listen());
    }

    QString url(const QString& path) const { return server.url(path).toString(); }
    QString output(const char* name) const { return outputFolder.filePath(QLatin1String(name)); }

    // A run over grow.htm?kind=KIND into out, its keyword "加载更多".
    void saveGrowingPageSettings(const char* kind, const QString& out)
    {
        QStringList settings = keywordFrom(url(QStringLiteral("grow.htm?kind=") + QLatin1String(kind)), out);
        settings[3] = QStringLiteral("加载更多");
        saveSettings(settings);
    }

    // history.ini as the window writes it: the settings line and the field list, in GB18030.
    void saveSettings(const QStringList& settings, const QStringList& fields = kPeopleFields)
    {
        QString text = settings.join(u',') + QStringLiteral("\r\n");
        for (const QString& field : fields)
            text += field + QStringLiteral("\r\n");
        ASSERT_NO_FATAL_FAILURE(writeFile(QDir(settingsFolder.path()).filePath(QStringLiteral("history.ini")),
                                          gb18030(text + QStringLiteral("\r\n"))));
    }

    Finished collect(const QStringList& arguments)
    {
        CollectProcess run(QStringList{QStringLiteral("--settings"), settingsFolder.path()} + arguments);
        return run.wait();
    }

    QTemporaryDir settingsFolder;
    QTemporaryDir outputFolder;
    FixtureServer server{QStringLiteral(VINTREL_FIXTURES_DIR "/site")};
};

TEST(CollectHelp, ListsEveryOptionAndExitCodeWithoutADisplay)
{
    CollectProcess help({QStringLiteral("--help")});
    const Finished run = help.wait();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 0);
    const QString text = QString::fromUtf8(run.out);
    for (const char* option : {"--settings DIR", "--addresses FILE", "--output FILE", "--harvest PATTERN",
                               "--encoding gb18030|utf-8", "--source-column", "--escape-formulas",
                               "--no-escape-formulas", "--only-new", "--key LIST",
                               "--stop-at-known", "--pace SECONDS", "--robots", "--state DIR", "--resume", "--quiet",
                               "--start URL", "--fields FILE", "--field ENTRY", "--next KEYWORD", "--page-number TEMPLATE",
                               "--article", "--delay MS", "--print-job", "--save-settings DIR",
                               "QTWEBENGINE_DISABLE_SANDBOX=1", "130/143"})
        EXPECT_TRUE(text.contains(QLatin1String(option))) << option;
}

TEST(CollectOptions, EveryValueOptionTakesItsValueAsTheNextArgumentOrAfterAnEqualsSign)
{
    struct ValueOption {
        const char* name;
        std::function<QString(const CollectOptions&)> value;
    };
    const ValueOption options[] = {
        {"--settings", [](const CollectOptions& o) { return o.settingsFolder; }},
        {"--addresses", [](const CollectOptions& o) { return o.addressesFile; }},
        {"--output", [](const CollectOptions& o) { return o.outputFile; }},
        {"--harvest", [](const CollectOptions& o) { return o.harvestPattern.value_or(QStringLiteral("<none>")); }},
        {"--state", [](const CollectOptions& o) { return o.stateFolder; }},
    };
    const QString value = QStringLiteral("x=1.csv");
    for (const ValueOption& option : options) {
        const QString name = QLatin1String(option.name);
        for (const QStringList& arguments : {QStringList{QStringLiteral("--collect"), name, value},
                                             QStringList{QStringLiteral("--collect"), name + u'=' + value}}) {
            const Result<CollectOptions, QString> parsed = parseCollectOptions(arguments);
            ASSERT_TRUE(parsed) << qPrintable(arguments.join(u' ')) << ": " << qPrintable(parsed.error());
            EXPECT_EQ(option.value(*parsed), value) << qPrintable(arguments.join(u' '));
        }
    }
}

TEST(CollectOptions, EncodingTakesItsTwoNamesAndRefusesOthers)
{
    const auto parsed = [](const QStringList& arguments) { return parseCollectOptions(QStringList{QStringLiteral("--collect")} + arguments); };
    Result<CollectOptions, QString> options = parsed({});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->encoding, std::nullopt) << "none: the saved one";
    EXPECT_FALSE(options->sourceColumn);
    options = parsed({QStringLiteral("--encoding=UTF-8"), QStringLiteral("--source-column")});
    ASSERT_TRUE(options) << qPrintable(options.error());
    EXPECT_EQ(options->encoding, FileEncoding::Utf8);
    EXPECT_TRUE(options->sourceColumn);
    options = parsed({QStringLiteral("--encoding"), QStringLiteral("gb18030")});
    ASSERT_TRUE(options) << qPrintable(options.error());
    EXPECT_EQ(options->encoding, FileEncoding::Gb18030);
    for (const QString& bad : {QStringLiteral("latin1"), QStringLiteral("utf8"), QString()}) {
        options = parsed({QStringLiteral("--encoding=") + bad});
        EXPECT_FALSE(options) << qPrintable(bad);
    }
}

TEST(CollectOptions, TheFormulaEscapeIsAskedForEitherWayOrLeftAsSaved)
{
    const auto parsed = [](const QStringList& arguments) { return parseCollectOptions(QStringList{QStringLiteral("--collect")} + arguments); };
    const struct {
        QStringList arguments;
        std::optional<bool> escape;
    } cases[] = {
        {{}, std::nullopt},  // as saved
        {{QStringLiteral("--escape-formulas")}, true},
        {{QStringLiteral("--no-escape-formulas")}, false},
    };
    for (const auto& c : cases) {
        const Result<CollectOptions, QString> options = parsed(c.arguments);
        ASSERT_TRUE(options) << qPrintable(options.error());
        EXPECT_EQ(options->escapeFormulas, c.escape) << qPrintable(c.arguments.join(u' '));
    }
    const Result<CollectOptions, QString> both = parsed({QStringLiteral("--escape-formulas"), QStringLiteral("--no-escape-formulas")});
    ASSERT_FALSE(both);
    EXPECT_EQ(both.error(), QStringLiteral("'--escape-formulas' and '--no-escape-formulas' exclude each other."));
}

// ---- The saved settings: what the run without a window reads is what the window shows ------

struct SavedFieldRow {
    const char* name;
    int field;         // the field of the settings line given another value than the default
    const char* value;
    std::function<bool(const CollectionSettings&)> holds;  // the value as the settings hold it
    std::function<void(QStringList&)> reshape = {};         // then this, on the whole line
    std::function<void(const QString& folder)> besides = {};  // other files in the folder
};

class SavedSettingsField : public ::testing::TestWithParam<SavedFieldRow> {};

TEST_P(SavedSettingsField, ReachesTheRunWithoutAWindowAsItReachesTheWindow)
{
    const SavedFieldRow& row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An address that refuses at once: the window opens it at its start.
    QStringList line = keywordFrom(QStringLiteral("http://127.0.0.1:9/a.htm"), folder.filePath(QStringLiteral("out.csv")));
    if (line.size() <= row.field)
        line.resize(row.field + 1);  // the empty fields of a line that only a recovery file fills
    line[row.field] = QString::fromUtf8(row.value);
    if (row.reshape)
        row.reshape(line);
    const QString text = historyText(line, kPeopleFields);
    ASSERT_NO_FATAL_FAILURE(writeFile(QDir(folder.path()).filePath(QStringLiteral("history.ini")), gb18030(text)));
    if (row.besides)
        row.besides(folder.path());

    const CollectionSettings withoutWindow =
        settingsFromSaved(parseHistory(text), QStringList(), QDir(folder.path()).filePath(QStringLiteral("新建记录.csv")));
    RecordingDialogs dialogs;
    Frmmain window(folder.path(), &dialogs);
    const CollectionSettings inTheWindow = window.session().settings();

    EXPECT_TRUE(row.holds(withoutWindow));
    EXPECT_EQ(withoutWindow, inTheWindow);
    EXPECT_EQ(withoutWindow.addresses.entries, inTheWindow.addresses.entries);
    EXPECT_EQ(withoutWindow.delayMs, inTheWindow.delayMs);
    EXPECT_EQ(withoutWindow.outputPath, inTheWindow.outputPath);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SavedSettingsField,
    ::testing::Values(
        SavedFieldRow{"PageAddress", kPageAddressField, "http://127.0.0.1:9/b.htm?page=2",
                      [](const CollectionSettings& s) { return s.addresses.text == QStringLiteral("http://127.0.0.1:9/b.htm?page=2"); }},
        SavedFieldRow{"Monitor", kMonitorField, "1", [](const CollectionSettings& s) { return s.monitorMode; }},
        SavedFieldRow{"NoKeywordRoad", kKeywordRoadField, "False",
                      [](const CollectionSettings& s) { return s.road == PageTurnRoad::Neither; }},
        SavedFieldRow{"Keyword", kKeywordField, "后页", [](const CollectionSettings& s) { return s.keyword == QStringLiteral("后页"); }},
        SavedFieldRow{"PageNumberRoad", kPageNumberRoadField, "True",
                      [](const CollectionSettings& s) { return s.road == PageTurnRoad::ByPageNumber; }},
        SavedFieldRow{"FirstPage", kFirstPageField, "7", [](const CollectionSettings& s) { return s.firstPage == QStringLiteral("7"); }},
        SavedFieldRow{"LastPage", kLastPageField, "9", [](const CollectionSettings& s) { return s.lastPage == QStringLiteral("9"); }},
        SavedFieldRow{"Articles", kArticleFormatField, "1", [](const CollectionSettings& s) { return s.articleFormat; }},
        // The greyed state, which the window writes for a greyed box, is no tick; an unknown
        // value leaves the box as it is.
        SavedFieldRow{"GreyedFormatBox", kArticleFormatField, "2", [](const CollectionSettings& s) { return !s.articleFormat; }},
        SavedFieldRow{"UnknownFormatValue", kArticleFormatField, "7", [](const CollectionSettings& s) { return !s.articleFormat; }},
        SavedFieldRow{"DelayBelowTheRange", kDelayField, "5", [](const CollectionSettings& s) { return s.delayMs == 10; }},
        SavedFieldRow{"DelayAboveTheRange", kDelayField, "40000", [](const CollectionSettings& s) { return s.delayMs == 10; }},
        SavedFieldRow{"Delay", kDelayField, "2500", [](const CollectionSettings& s) { return s.delayMs == 2500; }},
        SavedFieldRow{"OutputPath", kOutputPathField, "/tmp/vintrel-elsewhere/名单.csv",
                      [](const CollectionSettings& s) { return s.outputPath == QStringLiteral("/tmp/vintrel-elsewhere/名单.csv"); }},
        // A greyed monitor box: the monitor on, the box greyed (and written back so).
        SavedFieldRow{"GreyedMonitorBox", kMonitorField, "2",
                      [](const CollectionSettings& s) { return s.monitorMode && s.greyed.monitorMode; }},
        SavedFieldRow{"MissingFields", kKeywordField, "后页",
                      [](const CollectionSettings& s) {
                          return s.keyword == QStringLiteral("后页") && s.delayMs == 10 && s.firstPage == QStringLiteral("1")
                                 && s.outputPath.endsWith(QStringLiteral("/新建记录.csv"));
                      },
                      [](QStringList& line) { line = line.mid(0, kKeywordField + 1); }},
        // A run's fields in history.ini itself (a recovery file copied over it): settings only.
        SavedFieldRow{"ExtraFields", kDelayField, "300",
                      [](const CollectionSettings& s) { return s.delayMs == 300 && !s.linkMode; },
                      [](QStringList& line) {
                          line << QStringLiteral("0") << QStringLiteral("typed") << QStringLiteral("*p*") << QStringLiteral("1")
                               << QStringLiteral("http://a/") << QStringLiteral("00ff") << QStringLiteral("more");
                      }},
        // The window passes over a newer recovery file it cannot decode (keeping a copy); the
        // run without a window never reads the settings folder's recovery files.
        SavedFieldRow{"UnreadableRecoveryFile", kDelayField, "400", [](const CollectionSettings& s) { return s.delayMs == 400; },
                      {},
                      [](const QString& folder) {
                          writeFile(QDir(folder).filePath(QStringLiteral("history.ini.recovery")), QByteArray("\xff\xfe,1,,,,\r\n"));
                          QFile recovery(QDir(folder).filePath(QStringLiteral("history.ini.recovery")));
                          ASSERT_TRUE(recovery.open(QIODevice::ReadWrite));
                          ASSERT_TRUE(recovery.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
                      }},
        SavedFieldRow{"Utf8Encoding", kEncodingField, "utf-8",
                      [](const CollectionSettings& s) { return s.encoding == FileEncoding::Utf8 && !s.sourceColumn; }},
        SavedFieldRow{"UnknownEncodingIsGb18030", kEncodingField, "utf-16",
                      [](const CollectionSettings& s) { return s.encoding == FileEncoding::Gb18030; }},
        SavedFieldRow{"SourceColumn", kSourceColumnField, "1",
                      [](const CollectionSettings& s) { return s.sourceColumn && s.encoding == FileEncoding::Gb18030; }},
        SavedFieldRow{"OnlyNew", kOnlyNewField, "1",
                      [](const CollectionSettings& s) { return s.onlyNew && !s.stopAtKnown && s.recordKey.isEmpty(); }},
        SavedFieldRow{"RecordKey", kRecordKeyField, "2.4",
                      [](const CollectionSettings& s) { return !s.onlyNew && s.recordKey == QStringLiteral("2,4"); }},
        SavedFieldRow{"StopAtKnown", kStopAtKnownField, "1", [](const CollectionSettings& s) { return s.stopAtKnown; }},
        SavedFieldRow{"Pace", kPaceField, "1.5", [](const CollectionSettings& s) { return s.paceMs == 1500; }},
        SavedFieldRow{"FormulasEscaped", kEscapeFormulasField, "1",
                      [](const CollectionSettings& s) { return s.escapeFormulas == std::optional(true) && s.escapesFormulas(); }},
        SavedFieldRow{"FormulasNotEscaped", kEscapeFormulasField, "0",
                      [](const CollectionSettings& s) { return s.escapeFormulas == std::optional(false) && !s.escapesFormulas(); }},
        SavedFieldRow{"PaceThatIsNoNumber", kPaceField, "soon", [](const CollectionSettings& s) { return s.paceMs == 0; }}),
    [](const ::testing::TestParamInfo<SavedFieldRow>& info) { return std::string(info.param.name); });

// ---- The same rows in the window and without one -------------------------------------------

// One collection row: how the window is set up and run (it saves its settings when it closes),
// what the run without a window is given besides them, and what it must write.
struct WindowRow {
    const char* name;
    std::function<void(Frmmain&, const std::function<QString(const char*)>&, RecordingDialogs&)> runWindow;
    // After the run, before closing: put back what a user puts back before the next run.
    std::function<void(Frmmain&, const std::function<QString(const char*)>&)> leaveWindow;
    std::function<QStringList(const std::function<QString(const char*)>&, const QString& folder)> arguments;
    const char* expectedFile;  // nullptr: the window's bytes are all there is to compare with
    bool harvest = false;
};

class SameAsTheWindow : public CollectTest, public ::testing::WithParamInterface<WindowRow> {};

// Opens a page in the window and waits for its load.
void openIn(Frmmain& window, const QString& address)
{
    QSignalSpy loaded(window.controls().WebBrowser1, &BrowserHost::documentComplete);
    window.controls().WebBrowser1->navigate(address);
    ASSERT_TRUE(loaded.wait(kPatience)) << qPrintable(address);
}

// A page of grow.htm that grows in place by "加载更多" or by scrolling, collected on the keyword
// road with that keyword and the last-page box as given.
WindowRow growingRow(const char* name, const char* kind, const char* lastPage, const char* expected)
{
    const QString page = QStringLiteral("grow.htm?kind=") + QLatin1String(kind);
    const auto address = [page](const auto& addressOf) { return addressOf(page.toLatin1().constData()); };
    return WindowRow{name,
                     [address, lastPage](Frmmain& w, const auto& addressOf, RecordingDialogs&) {
                         w.controls().TextNext->setText(QStringLiteral("加载更多"));
                         w.controls().TextPage[1]->setText(QLatin1String(lastPage));
                         w.controls().CheckAuto->setChecked(true);
                         w.controls().WebBrowser1->navigate(address(addressOf));
                     },
                     [address](Frmmain& w, const auto& addressOf) { openIn(w, address(addressOf)); },
                     [](const auto&, const QString&) { return QStringList(); }, expected};
}

TEST_P(SameAsTheWindow, WritesTheWindowsBytes)
{
    const WindowRow& row = GetParam();
    const auto address = [this](const char* path) { return url(QLatin1String(path)); };
    const QString windowOutput = output("window.csv");
    QStringList windowLinks;
    {
        RecordingDialogs dialogs;
        Frmmain window(settingsFolder.path(), &dialogs);
        window.show();
        MainControls& c = window.controls();
        c.List1->addItems(kPeopleFields);
        row.runWindow(window, address, dialogs);
        c.Textfile->setText(windowOutput);
        ASSERT_TRUE(waitUntil([&] { return !dialogs.informed.isEmpty() && !c.CheckAuto->isChecked(); }, kPatience));
        QTest::qWait(1000);
        for (int i = 0; i < c.ComboUrl->count(); ++i)
            windowLinks.append(c.ComboUrl->itemText(i));
        if (row.leaveWindow)
            row.leaveWindow(window, address);
        window.close();  // writes history.ini and favorites.ini
    }

    const Finished run = collect(row.arguments(address, outputFolder.path()) + QStringList{QStringLiteral("--output"), output("collect.csv")});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, 0) << run.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(run.errorLines.contains(QStringLiteral("已经是翻到最后一页了!"))) << run.errorLines.join(u'\n').toStdString();
    if (row.harvest) {
        windowLinks.removeDuplicates();  // the window lists an address each time it is found
        EXPECT_EQ(QString::fromUtf8(run.out), windowLinks.join(u'\n') + u'\n');
        EXPECT_FALSE(QFile::exists(output("collect.csv")));
        return;
    }
    EXPECT_TRUE(run.out.isEmpty());
    const QByteArray written = readFile(output("collect.csv"));
    EXPECT_EQ(written, readFile(windowOutput));
    if (row.expectedFile)
        EXPECT_EQ(written, expectedFile(row.expectedFile));
    else  // articles: every person of the three pages once
        for (const char* name : {"张三", "李四", "王五", "赵六", "孙七", "周八"})
            EXPECT_EQ(written.count(gb18030(QString::fromUtf8(name))), 1) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SameAsTheWindow,
    ::testing::Values(
        WindowRow{"Keyword",
                  [](Frmmain& w, const auto& address, RecordingDialogs&) {
                      w.controls().CheckAuto->setChecked(true);
                      w.controls().WebBrowser1->navigate(address("list_1.htm"));
                  },
                  [](Frmmain& w, const auto& address) { openIn(w, address("list_1.htm")); },
                  [](const auto&, const QString&) { return QStringList(); }, "list_1-3.csv"},
        WindowRow{"PageNumber",
                  [](Frmmain& w, const auto& address, RecordingDialogs&) {
                      MainControls& c = w.controls();
                      c.OptionNext[1]->setChecked(true);
                      c.TextPage[0]->setText(QStringLiteral("1"));
                      c.TextPage[1]->setText(QStringLiteral("3"));
                      w.session().appendAddresses({address("list_(*).htm")});
                      c.ComboUrl->setEditText(address("list_(*).htm"));
                      c.CheckAuto->setChecked(true);
                      c.WebBrowser1->navigate(address("list_1.htm"));
                  },
                  [](Frmmain& w, const auto&) { w.controls().TextPage[0]->setText(QStringLiteral("1")); },
                  [](const auto&, const QString&) { return QStringList(); }, "list_1-3.csv"},
        WindowRow{"AddressList",
                  [](Frmmain& w, const auto& address, RecordingDialogs&) {
                      MainControls& c = w.controls();
                      c.TextNext->clear();
                      c.CheckAuto->setChecked(true);
                      c.ComboUrl->addItems({address("list_1.htm"), address("list_2.htm"), address("list_3.htm")});
                  },
                  nullptr,
                  [](const auto& address, const QString& folder) {
                      const QString list = QDir(folder).filePath(QStringLiteral("addresses.txt"));
                      writeFile(list, (address("list_1.htm") + QStringLiteral("\n\n") + address("list_2.htm") + u'\n'
                                       + address("list_3.htm") + u'\n')
                                          .toUtf8());
                      return QStringList{QStringLiteral("--addresses"), list};
                  },
                  "list_1-3.csv"},
        WindowRow{"Harvest",
                  [](Frmmain& w, const auto& address, RecordingDialogs& dialogs) {
                      MainControls& c = w.controls();
                      c.Check2->setChecked(true);
                      c.CheckAuto->setChecked(true);
                      openIn(w, address("list_1.htm"));
                      dialogs.answers = {QStringLiteral("*list_#.htm")};
                      c.CommandLink->click();
                  },
                  [](Frmmain& w, const auto& address) {
                      w.controls().Check2->setChecked(false);
                      openIn(w, address("list_1.htm"));
                  },
                  [](const auto&, const QString&) { return QStringList{QStringLiteral("--harvest"), QStringLiteral("*list_#.htm")}; },
                  nullptr, true},
        WindowRow{"Article",
                  [](Frmmain& w, const auto& address, RecordingDialogs&) {
                      w.controls().CheckType->setChecked(true);
                      w.controls().CheckAuto->setChecked(true);
                      w.controls().WebBrowser1->navigate(address("list_1.htm"));
                  },
                  [](Frmmain& w, const auto& address) { openIn(w, address("list_1.htm")); },
                  [](const auto&, const QString&) { return QStringList(); }, nullptr},
        // Pages that grow in place: every record once, in order.
        growingRow("GrowsByAButton", "button", "100", "people_1-15.csv"),
        growingRow("GrowsByALink", "link", "100", "people_1-15.csv"),
        growingRow("GrowsWhenScrolled", "scroll", "100", "people_1-15.csv"),
        growingRow("KeepsItsLastSixRows", "recycle", "100", "people_1-15.csv"),
        growingRow("NeverEndsButTheRoundsStopAtTheLastPageBox", "endless", "20", "people_1-60.csv"),
        // Scripts, no "加载更多", nothing comes on the scroll: the wait appends nothing.
        growingRow("AnOrdinaryLastPageWithScripts", "once", "100", "people_1-3.csv")),
    [](const ::testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.name); });

// ---- Runs that cannot go on ---------------------------------------------------------------

struct FailureRow {
    const char* name;
    // The settings line (given the served site's address maker and the output folder), the
    // field list, the arguments; the exit code and the line standard error must hold.
    std::function<QStringList(const std::function<QString(const char*)>&, const QString&)> settings;
    QStringList fields;
    std::function<QStringList(const QString& folder)> arguments;
    int exitCode;
    std::function<QString(const std::function<QString(const char*)>&, const QString& folder)> errorLine;
};

class CollectFailure : public CollectTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(CollectFailure, EndsWithItsCodeAndSaysWhy)
{
    const FailureRow& row = GetParam();
    const auto address = [this](const char* path) { return url(QLatin1String(path)); };
    ASSERT_NO_FATAL_FAILURE(saveSettings(row.settings(address, outputFolder.path()), row.fields));
    // A lock that another live run holds.
    QLockFile held(QDir(outputFolder.path()).filePath(QStringLiteral("state/recovery.lock")));
    QDir(outputFolder.path()).mkpath(QStringLiteral("state"));
    ASSERT_TRUE(held.tryLock(0));
    const Finished run = collect(row.arguments(outputFolder.path()));
    ASSERT_TRUE(run.ended) << "the run never ended";
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, row.exitCode) << run.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(run.errorLines.contains(row.errorLine(address, outputFolder.path()))) << run.errorLines.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(output("out.csv"))) << "nothing may be appended";
}

QString outIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("out.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CollectFailure,
    ::testing::Values(
        FailureRow{"PageNotFound",
                   [](const auto& address, const QString& folder) { return keywordFrom(address("missing.htm"), outIn(folder)); },
                   kPeopleFields, [](const QString&) { return QStringList(); }, 1,
                   [](const auto& address, const QString&) {
                       return QStringLiteral("网页“%1”无法采集：服务器返回HTTP状态码404，自动连续采集已停止。").arg(address("missing.htm"));
                   }},
        FailureRow{"UnwritableOutput",
                   [](const auto& address, const QString& folder) { return keywordFrom(address("list_1.htm"), outIn(folder)); },
                   kPeopleFields,
                   [](const QString&) { return QStringList{QStringLiteral("--output"), QStringLiteral("/nonexistent-vintrel/out.csv")}; },
                   3,
                   [](const auto&, const QString&) {
                       return QStringLiteral("无法写入输出文件“/nonexistent-vintrel/out.csv”：文件夹“/nonexistent-vintrel”不存在");
                   }},
        FailureRow{"BadPageNumbers",
                   [](const auto& address, const QString& folder) {
                       QStringList s = keywordFrom(address("list_(*).htm"), outIn(folder));
                       s[2] = QStringLiteral("False");
                       s[4] = QStringLiteral("True");
                       s[5] = QStringLiteral("一");
                       return s;
                   },
                   kPeopleFields, [](const QString&) { return QStringList(); }, 2,
                   [](const auto&, const QString&) {
                       return QStringLiteral("可能是网址中无可替换页码变量符“(*)”或起始终止页号未输入，请修改网址或起止页号!");
                   }},
        FailureRow{"NoFieldList",
                   [](const auto& address, const QString& folder) { return keywordFrom(address("list_1.htm"), outIn(folder)); },
                   QStringList(), [](const QString&) { return QStringList(); }, 2,
                   [](const auto&, const QString&) {
                       return QStringLiteral("字段列表是空的，没有可采集的字段（在窗口中写好字段列表后关闭窗口即可保存）");
                   }},
        FailureRow{"StateFolderHeld",
                   [](const auto& address, const QString& folder) { return keywordFrom(address("list_1.htm"), outIn(folder)); },
                   kPeopleFields,
                   [](const QString& folder) { return QStringList{QStringLiteral("--state"), QDir(folder).filePath(QStringLiteral("state"))}; },
                   4,
                   [](const auto&, const QString& folder) {
                       return QStringLiteral("状态文件夹“%1”正由另一个采集使用").arg(QDir(folder).filePath(QStringLiteral("state")));
                   }},
        FailureRow{"MissingAddressFile",
                   [](const auto& address, const QString& folder) { return keywordFrom(address("list_1.htm"), outIn(folder)); },
                   kPeopleFields,
                   [](const QString& folder) {
                       return QStringList{QStringLiteral("--addresses"), QDir(folder).filePath(QStringLiteral("none.txt"))};
                   },
                   2,
                   [](const auto&, const QString& folder) {
                       return QStringLiteral("无法读取地址文件“%1”：No such file or directory").arg(QDir(folder).filePath(QStringLiteral("none.txt")));
                   }},
        FailureRow{"NoSavedSettings",
                   [](const auto& address, const QString& folder) { return keywordFrom(address("list_1.htm"), outIn(folder)); },
                   kPeopleFields,
                   [](const QString& folder) {
                       const QString empty = QDir(folder).filePath(QStringLiteral("empty"));
                       QDir().mkpath(empty);
                       return QStringList{QStringLiteral("--settings"), empty};
                   },
                   2,
                   [](const auto&, const QString& folder) {
                       return QStringLiteral("文件夹“%1”中没有保存的设置（history.ini）：在窗口中设置好采集，关闭窗口即可保存；或在命令行上用 --start 和 --fields 给出采集")
                           .arg(QDir(folder).filePath(QStringLiteral("empty")));
                   }},
        FailureRow{"UnknownEncoding",
                   [](const auto& address, const QString& folder) { return keywordFrom(address("list_1.htm"), outIn(folder)); },
                   kPeopleFields, [](const QString&) { return QStringList{QStringLiteral("--encoding"), QStringLiteral("latin1")}; }, 2,
                   [](const auto&, const QString&) {
                       return QStringLiteral("vintrel: Unknown encoding 'latin1' for '--encoding': use gb18030 or utf-8.");
                   }},
        FailureRow{"UnknownOption",
                   [](const auto& address, const QString& folder) { return keywordFrom(address("list_1.htm"), outIn(folder)); },
                   kPeopleFields, [](const QString&) { return QStringList{QStringLiteral("--fast")}; }, 2,
                   [](const auto&, const QString&) { return QStringLiteral("vintrel: Unknown option 'fast'."); }}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

// ---- The output file's choices, in the window and without one -------------------------------

const QByteArray kMark("\xEF\xBB\xBF");

// The bytes a file in the encoding holds for text, from its beginning.
QByteArray fileOf(FileEncoding encoding, const QString& text)
{
    return encoding == FileEncoding::Utf8 ? kMark + text.toUtf8() : gb18030(text);
}

// A file's bytes as text, for a failure's message.
std::string asText(const QByteArray& bytes)
{
    if (bytes.startsWith(kMark))
        return bytes.mid(kMark.size()).toStdString();
    const auto utf8 = gb18030ToUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
    return utf8 ? *utf8 : bytes.toStdString();
}

// What list_2.htm and list_3.htm give with kPeopleFields, their address as the source when
// there is one.
QString recordsOfPage(int page, const QString& source)
{
    const QString column = source.isEmpty() ? QString() : u',' + source;
    if (page == 2)
        return QStringLiteral("王五,男,大专,2001年起在供销社任会计%1\r\n赵六,女,本科,2005年起在中学教语文%1\r\n").arg(column);
    return QStringLiteral("孙七,男,高中,1995年起经营个体商店%1\r\n周八,女,博士,2010年起在大学任教%1\r\n").arg(column);
}

// One article: the values a line each, the later ones indented, and the empty value the anchor
// "1个↙" ends it with.
QString articleOfPage3(const QString& source)
{
    const QString line = source.isEmpty() ? QString() : QStringLiteral("来源：%1\r\n").arg(source);
    return line
        + QStringLiteral("孙七\r\n    男\r\n    高中\r\n    1995年起经营个体商店\r\n"
                         "    周八\r\n    女\r\n    博士\r\n    2010年起在大学任教\r\n    \r\n");
}

struct ChoicesRow {
    const char* name;
    FileEncoding encoding;
    bool sourceColumn;
    bool article;
};

void PrintTo(const ChoicesRow& row, std::ostream* out) { *out << row.name; }

class OutputChoicesBothWays : public CollectTest, public ::testing::WithParamInterface<ChoicesRow> {};

// The window captures the page with the choices made in its path box's menu and saves them;
// the run without a window takes them from the saved settings. Both write the same bytes.
TEST_P(OutputChoicesBothWays, WriteTheExactBytesOfEachCombination)
{
    const ChoicesRow& row = GetParam();
    const QString page = url(QStringLiteral("list_3.htm"));
    const QString source = row.sourceColumn ? page : QString();
    const QByteArray expected = fileOf(row.encoding, row.article ? articleOfPage3(source) : recordsOfPage(3, source));
    const QString windowOutput = output("window.csv");
    {
        RecordingDialogs dialogs;
        Frmmain window(settingsFolder.path(), &dialogs);
        window.show();
        MainControls& c = window.controls();
        c.List1->addItems(kPeopleFields);
        c.CheckType->setChecked(row.article);
        c.Textfile->setText(windowOutput);
        c.menuEncoding[row.encoding == FileEncoding::Utf8 ? 1 : 0]->trigger();
        if (row.sourceColumn)
            c.menuSourceColumn->trigger();
        c.CheckAuto->setChecked(true);
        c.WebBrowser1->navigate(page);
        ASSERT_TRUE(waitUntil([&] { return !dialogs.informed.isEmpty() && !c.CheckAuto->isChecked(); }, kPatience));
        window.close();  // saves the choices with the settings
    }
    EXPECT_EQ(readFile(windowOutput), expected) << asText(readFile(windowOutput));

    const QString list = output("one.txt");
    ASSERT_NO_FATAL_FAILURE(writeFile(list, (page + u'\n').toUtf8()));
    const Finished run = collect({QStringLiteral("--addresses"), list, QStringLiteral("--output"), output("collect.csv")});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 0) << run.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(output("collect.csv")), expected) << asText(readFile(output("collect.csv")));
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, OutputChoicesBothWays,
    ::testing::Values(ChoicesRow{"Gb18030Records", FileEncoding::Gb18030, false, false},
                      ChoicesRow{"Utf8Records", FileEncoding::Utf8, false, false},
                      ChoicesRow{"Gb18030RecordsWithSource", FileEncoding::Gb18030, true, false},
                      ChoicesRow{"Utf8RecordsWithSource", FileEncoding::Utf8, true, false},
                      ChoicesRow{"Gb18030Articles", FileEncoding::Gb18030, false, true},
                      ChoicesRow{"Utf8Articles", FileEncoding::Utf8, false, true},
                      ChoicesRow{"Gb18030ArticlesWithSource", FileEncoding::Gb18030, true, true},
                      ChoicesRow{"Utf8ArticlesWithSource", FileEncoding::Utf8, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeptRow {
    const char* name;
    FileEncoding inFile;  // of the file that has content
    FileEncoding saved;
    FileEncoding given;  // --encoding, which wins over the saved one
};

void PrintTo(const KeptRow& row, std::ostream* out) { *out << row.name; }

class CollectKeepsTheFilesEncoding : public CollectTest, public ::testing::WithParamInterface<KeptRow> {};

// A file that has content keeps its encoding whatever the command line asks, and the run says so
// once, also with --quiet.
TEST_P(CollectKeepsTheFilesEncoding, AndSaysSoOnce)
{
    const KeptRow& row = GetParam();
    const QString out = output("out.csv");
    const QString first = url(QStringLiteral("list_2.htm"));
    QStringList line = withOutputChoices(keywordFrom(first, out), row.saved, true);
    ASSERT_NO_FATAL_FAILURE(saveSettings(line));
    const QString before = QStringLiteral("钱九,男\r\n");
    ASSERT_NO_FATAL_FAILURE(writeFile(out, fileOf(row.inFile, before)));
    const QString list = output("pages.txt");
    ASSERT_NO_FATAL_FAILURE(writeFile(list, (first + u'\n' + url(QStringLiteral("list_3.htm")) + u'\n').toUtf8()));

    const QString given = QString::fromLatin1(fileEncodingName(row.given).data());
    const Finished run = collect({QStringLiteral("--addresses"), list, QStringLiteral("--encoding"), given, QStringLiteral("--quiet")});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 0) << run.errorLines.join(u'\n').toStdString();
    const QString appended = recordsOfPage(2, first) + recordsOfPage(3, url(QStringLiteral("list_3.htm")));
    EXPECT_EQ(readFile(out), fileOf(row.inFile, before + appended)) << asText(readFile(out));
    const QString told = QStringLiteral("输出文件“%1”已是%2编码，仍按%2追加（所选编码为%3），同一文件不混用两种编码")
                             .arg(out, QLatin1String(fileEncodingTitle(row.inFile).data()),
                                  QLatin1String(fileEncodingTitle(row.given).data()));
    EXPECT_EQ(run.errorLines, (QStringList{told, QString()})) << run.errorLines.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, CollectKeepsTheFilesEncoding,
    ::testing::Values(KeptRow{"Utf8AskedOfAGb18030File", FileEncoding::Gb18030, FileEncoding::Gb18030, FileEncoding::Utf8},
                      KeptRow{"Gb18030AskedOfAUtf8File", FileEncoding::Utf8, FileEncoding::Utf8, FileEncoding::Gb18030}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Values a spreadsheet would run as formulas --------------------------------------------

struct FormulaRunRow {
    const char* name;
    const char* saved;  // the settings line's choice: "0", "1", or "" to follow the encoding
    QStringList options;
    FileEncoding encoding;
    bool escaped;
};

void PrintTo(const FormulaRunRow& row, std::ostream* out) { *out << row.name; }

class FormulasWithoutAWindow : public CollectTest, public ::testing::WithParamInterface<FormulaRunRow> {};

// Two people whose values a spreadsheet would run, or read as numbers, or as text.
TEST_P(FormulasWithoutAWindow, AreEscapedAsTheCommandLineOrElseTheSavedChoiceSays)
{
    const FormulaRunRow& row = GetParam();
    FixtureServer::Response page;
    page.body = QStringLiteral(
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                    "<div>姓名：=HYPERLINK(\"http://h.example/?\"&amp;A1, \"点击\")</div><div>性别：-5</div>"
                    "<div>学历：@x</div><div>简要工作经历：-3.5%</div>"
                    "<div>姓名：张三</div><div>性别：-</div><div>学历：+86-138</div><div>简要工作经历：+8613800138000</div>"
                    "</body></html>")
                    .toUtf8();
    server.setResponse(QStringLiteral("formulas.htm"), page);
    QStringList line = keywordFrom(url(QStringLiteral("formulas.htm")), output("saved.csv"));
    if (*row.saved) {
        line.resize(kWithEscapeFormulasCount);
        line[kEscapeFormulasField] = QLatin1String(row.saved);
    }
    ASSERT_NO_FATAL_FAILURE(saveSettings(line));
    const QString list = output("one.txt");
    ASSERT_NO_FATAL_FAILURE(writeFile(list, (url(QStringLiteral("formulas.htm")) + u'\n').toUtf8()));

    const QString out = output("out.csv");
    const Finished run = collect(QStringList{QStringLiteral("--addresses"), list, QStringLiteral("--output"), out} + row.options);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 0) << run.errorLines.join(u'\n').toStdString();
    const QString records = row.escaped
        ? QStringLiteral("'=HYPERLINK(\"http://h.example/?\"&A1;\"点击\"),-5,'@x,-3.5%\r\n张三,-,'+86-138,+8613800138000\r\n")
        : QStringLiteral("=HYPERLINK(\"http://h.example/?\"&A1;\"点击\"),-5,@x,-3.5%\r\n张三,-,+86-138,+8613800138000\r\n");
    EXPECT_EQ(readFile(out), fileOf(row.encoding, records)) << asText(readFile(out));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FormulasWithoutAWindow,
    ::testing::Values(
        FormulaRunRow{"Gb18030AsItsEncodingSays", "", {}, FileEncoding::Gb18030, false},
        FormulaRunRow{"Utf8AsItsEncodingSays", "", {QStringLiteral("--encoding"), QStringLiteral("utf-8")}, FileEncoding::Utf8, true},
        FormulaRunRow{"EscapedAsSaved", "1", {}, FileEncoding::Gb18030, true},
        FormulaRunRow{"AskedForOverTheSavedChoice", "0", {QStringLiteral("--escape-formulas")}, FileEncoding::Gb18030, true},
        FormulaRunRow{"RefusedOverTheSavedChoice", "1", {QStringLiteral("--no-escape-formulas")}, FileEncoding::Gb18030, false},
        FormulaRunRow{"Utf8Refused", "",
                      {QStringLiteral("--encoding"), QStringLiteral("utf-8"), QStringLiteral("--no-escape-formulas")},
                      FileEncoding::Utf8, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An address list of one: its page is collected and the run ends there, as at a last page.
TEST_F(CollectTest, AnAddressListOfOneIsCollectedAndEnds)
{
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(QStringLiteral("list_2.htm")), output("out.csv"))));
    const QString list = output("one.txt");
    ASSERT_NO_FATAL_FAILURE(writeFile(list, (url(QStringLiteral("list_3.htm")) + u'\n').toUtf8()));

    const Finished run = collect({QStringLiteral("--addresses"), list, QStringLiteral("--quiet")});
    ASSERT_TRUE(run.ended) << "the run never ended";
    EXPECT_EQ(run.code, 0) << run.errorLines.join(u'\n').toStdString();
    const QByteArray all = expectedFile("list_1-3.csv");
    EXPECT_EQ(readFile(output("out.csv")), all.mid(all.indexOf(gb18030(QStringLiteral("孙七")))));
    EXPECT_EQ(run.errorLines, QStringList{QString()}) << "--quiet says nothing on a run that ends well";
}

// As root the browser's sandbox goes off only at the user's word: without it the run does not
// start, says why in one line, and appends nothing.
TEST_F(CollectTest, AsRootWithoutTheUsersWordNothingRuns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root is refused";
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(QStringLiteral("list_1.htm")), output("out.csv"))));
    CollectProcess refused({QStringLiteral("--settings"), settingsFolder.path()},
                           [](QProcessEnvironment& environment) { environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")); });
    const Finished run = refused.wait();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.errorLines,
              (QStringList{QStringLiteral("vintrel: running as root, the browser's sandbox cannot start: run Vintrel as an ordinary "
                                          "user (recommended), or set QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the sandbox knowingly"),
                           QString()}));
    EXPECT_FALSE(QFile::exists(output("out.csv")));
    EXPECT_TRUE(server.requestedPaths().isEmpty()) << "the browser started";
}

// An address is kept as printed before it is printed: when it cannot be kept, the run ends as
// an output failure without printing it, and a resumed run prints it once.
TEST_F(CollectTest, AHarvestWhoseAddressesCannotBeKeptPrintsNone)
{
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(QStringLiteral("list_1.htm")), output("out.csv"))));
    const QString state = output("state");
    ASSERT_TRUE(QDir().mkpath(QDir(state).filePath(QStringLiteral("harvested.txt"))));  // a folder: no file can be kept there

    const Finished run = collect({QStringLiteral("--harvest"), QStringLiteral("*list_#.htm"), QStringLiteral("--state"), state});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 3) << run.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(std::any_of(run.errorLines.cbegin(), run.errorLines.cend(), [&](const QString& line) {
        return line.startsWith(QStringLiteral("无法保存文件“%1”").arg(QDir(state).filePath(QStringLiteral("harvested.txt"))));
    })) << run.errorLines.join(u'\n').toStdString();
}

// ---- Long runs: stopped, resumed, side by side ---------------------------------------------

constexpr int kPages = 30;  // the site of the runs below, unless a run serves more

// A site of pages joined by "下一页", two people a page, served from memory.
class LongRun : public CollectTest {
protected:
    void SetUp() override
    {
        CollectTest::SetUp();
        serve(kPages);
    }

    void serve(int pages) { serveNumberedPages(server, pages); }

    // From now on, when each numbered page's request reaches the server, in ms: measured by the
    // server, not by the run.
    const QList<qint64>& timePageArrivals()
    {
        m_sinceTimed.start();
        QObject::connect(&server, &FixtureServer::requested, &server, [this](const QString& target) {
            if (target.startsWith(QStringLiteral("/p_")))
                m_arrivals.append(m_sinceTimed.elapsed());
        });
        return m_arrivals;
    }

    static void expectApart(const QList<qint64>& arrivals, qint64 ms)
    {
        for (qsizetype i = 1; i < arrivals.size(); ++i)
            EXPECT_GE(arrivals[i] - arrivals[i - 1], ms) << "pages " << i << " and " << i + 1;
    }

    static QString pagePath(int n) { return numberedPagePath(n); }
    static QByteArray pageLines(int n) { return numberedPageLines(n); }
    static QByteArray allPages(int from = 1, int to = kPages) { return numberedPagesLines(from, to); }

    // Starts a run and stops it with signal once the request for page n has arrived.
    Finished stopAt(int n, int signal, const QStringList& arguments, const QString& temporaryFolder = QString())
    {
        CollectProcess run(QStringList{QStringLiteral("--settings"), settingsFolder.path()} + arguments,
                           [&temporaryFolder](QProcessEnvironment& environment) {
                               if (!temporaryFolder.isEmpty())
                                   environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
                           });
        const QString target = QLatin1Char('/') + pagePath(n);
        QObject::connect(&server, &FixtureServer::requested, &run.process(), [&run, target, signal](const QString& path) {
            if (path == target)
                ::kill(static_cast<pid_t>(run.process().processId()), signal);
        });
        return run.wait();
    }

private:
    QElapsedTimer m_sinceTimed;
    QList<qint64> m_arrivals;
};

// The engine refuses a page's 201st navigation within a while: a run's next-page click must
// still be carried out, or the run would end early as if at its last page.
TEST_F(LongRun, ARunOfMoreThanTwoHundredPagesReachesTheLast)
{
    constexpr int kLongSite = 230;
    serve(kLongSite);
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));

    const Finished run = collect({QStringLiteral("--quiet")});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 0) << run.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out).count("\r\n"), 2 * kLongSite);
    EXPECT_EQ(readFile(out), allPages(1, kLongSite));
}

struct StopSignal {
    const char* name;
    int signal;
    int exitCode;
};

class StoppedRun : public LongRun, public ::testing::WithParamInterface<StopSignal> {};

// Ctrl-C or a service manager's stop: the run ends between two pages, says so, keeps its state
// and takes its copy of the browser profile (cookies included) away with it.
TEST_P(StoppedRun, EndsCleanlyAndResumesCollectingEveryPageOnce)
{
    const StopSignal& stop = GetParam();
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());

    const Finished stopped = stopAt(12, stop.signal, {}, temporary.path());
    ASSERT_TRUE(stopped.ended);
    EXPECT_EQ(stopped.status, QProcess::NormalExit);
    EXPECT_EQ(stopped.code, stop.exitCode) << stopped.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(stopped.errorLines.contains(QStringLiteral("采集被%1中断，可用 --resume 继续").arg(QLatin1String(stop.name))))
        << stopped.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(std::any_of(stopped.errorLines.cbegin(), stopped.errorLines.cend(),
                            [](const QString& line) { return line.startsWith(u'共') && line.contains(QStringLiteral("条，用时")); }))
        << "no summary: " << stopped.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(QDir(temporary.path()).entryList({QStringLiteral("vintrel-*")}, QDir::AllEntries | QDir::Hidden), QStringList())
        << "the run left its copy of the browser profile";
    const QByteArray before = readFile(out);
    EXPECT_TRUE(allPages().startsWith(before) && before.endsWith("\r\n")) << "whole pages only, in order";
    EXPECT_LT(before.size(), allPages().size());

    const Finished resumed = collect({QStringLiteral("--resume")});
    ASSERT_TRUE(resumed.ended);
    EXPECT_EQ(resumed.code, 0) << resumed.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages());
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         ::testing::Values(StopSignal{"SIGINT", SIGINT, 130}, StopSignal{"SIGTERM", SIGTERM, 143}),
                         [](const ::testing::TestParamInfo<StopSignal>& info) { return std::string(info.param.name); });

// A harvest prints each address as it finds it (a reader of the pipe sees it before the next
// page is asked for) and records it as printed only once it is: killed and resumed, the two
// outputs hold every address exactly once.
TEST_F(LongRun, HarvestKilledThenResumedPrintsEveryAddressOnce)
{
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), output("out.csv"))));
    const QStringList harvest{QStringLiteral("--harvest"), QStringLiteral("*/p_*.htm")};
    QString expected;
    for (int n = 2; n <= kPages; ++n)
        expected += url(pagePath(n)) + u'\n';

    CollectProcess run(QStringList{QStringLiteral("--settings"), settingsFolder.path()} + harvest);
    const QString target = QLatin1Char('/') + pagePath(12);
    const QByteArray twelfth = url(pagePath(12)).toUtf8() + '\n';
    QByteArray printedBeforeKill;
    const QMetaObject::Connection killer = QObject::connect(&server, &FixtureServer::requested, &run.process(), [&](const QString& path) {
        if (path != target || run.process().state() != QProcess::Running)
            return;
        // The address of the page being asked for was printed before the page was turned to.
        QDeadlineTimer patience(5000);
        printedBeforeKill += run.process().readAllStandardOutput();
        while (!printedBeforeKill.contains(twelfth) && !patience.hasExpired() && run.process().waitForReadyRead(100))
            printedBeforeKill += run.process().readAllStandardOutput();
        ::kill(static_cast<pid_t>(run.process().processId()), SIGKILL);
    });
    const Finished killed = run.wait();
    ASSERT_TRUE(killed.ended);
    EXPECT_EQ(killed.status, QProcess::CrashExit);
    EXPECT_TRUE(printedBeforeKill.endsWith(twelfth)) << printedBeforeKill.toStdString();
    QObject::disconnect(killer);

    const Finished resumed = collect(harvest + QStringList{QStringLiteral("--resume")});
    ASSERT_TRUE(resumed.ended);
    EXPECT_EQ(resumed.code, 0) << resumed.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(QString::fromUtf8(printedBeforeKill + killed.out + resumed.out), expected);
}

TEST_F(LongRun, SigkillThenResumeCollectsEveryPageOnce)
{
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));

    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const auto profileCopies = [&] { return QDir(temporary.path()).entryList({QStringLiteral("vintrel-*")}, QDir::AllEntries); };

    const Finished killed = stopAt(12, SIGKILL, {}, temporary.path());
    ASSERT_TRUE(killed.ended);
    EXPECT_EQ(killed.status, QProcess::CrashExit);
    EXPECT_EQ(profileCopies().size(), 1) << "a killed run cannot remove its copy of the profile";

    // The next run takes away the copy (cookies included) that the killed one left.
    CollectProcess resume({QStringLiteral("--settings"), settingsFolder.path(), QStringLiteral("--resume")},
                          [&](QProcessEnvironment& environment) { environment.insert(QStringLiteral("TMPDIR"), temporary.path()); });
    const Finished resumed = resume.wait();
    ASSERT_TRUE(resumed.ended);
    EXPECT_EQ(resumed.code, 0) << resumed.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(profileCopies(), QStringList());
    // Page 11's state was kept before page 12 was asked for: every page once.
    EXPECT_EQ(readFile(out), allPages());
}

// Runs the programs with these arguments side by side, all appending to out, and kills one of
// them again and again: at the instant out has grown (an append has reached it, and the state
// that names it is not yet written), at a random moment just after, or at a random instant from
// its start on. A killed run is started again with --resume, unless it had told its end. After
// kills tries (a run may end before its kill comes), the runs go on to their ends. Gives the
// number of kills made; every run that ends by itself must end with exit status 0.
int collectWithKills(const QList<QStringList>& runs, const QString& out, int kills)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    QRandomGenerator random(seed);
    KillOnGrowth killer(out);
    std::vector<std::unique_ptr<CollectProcess>> running(runs.size());
    std::vector<bool> started(runs.size(), false), done(runs.size(), false);
    int tries = 0;
    int killed = 0;
    for (int turn = 0; std::find(done.begin(), done.end(), false) != done.end(); ++turn) {
        if (turn > 10 * (kills + 2)) {
            ADD_FAILURE() << "the runs did not come to their ends";
            return killed;
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (done[i] || running[i])
                continue;
            running[i] = std::make_unique<CollectProcess>(runs[i] + (started[i] ? QStringList{QStringLiteral("--resume")} : QStringList()));
            started[i] = true;
        }
        std::size_t victim = std::size_t(turn) % runs.size();
        while (done[victim])
            victim = (victim + 1) % runs.size();
        QProcess& process = running[victim]->process();
        if (!process.waitForStarted(kPatience)) {
            ADD_FAILURE() << "a run did not start";
            return killed;
        }
        if (tries < kills)
            killer.armForTry(process.processId(), tries++, random, 800);
        const bool ended = waitUntil([&] { return process.state() == QProcess::NotRunning; }, kPatience);
        killer.disarm();
        if (!ended) {
            ADD_FAILURE() << "a run neither ended nor was killed";
            return killed;
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!running[i] || running[i]->process().state() != QProcess::NotRunning)
                continue;
            const Finished finished = running[i]->wait();
            running[i].reset();
            // A run killed after it had told its end (and given up its state) had come to it.
            const bool toldItsEnd = finished.errorLines.join(u'\n').contains(QStringLiteral("已经是翻到最后一页了"));
            if (finished.status == QProcess::CrashExit && !toldItsEnd) {
                ++killed;
                continue;
            }
            done[i] = true;
            if (finished.status == QProcess::CrashExit)
                continue;
            EXPECT_EQ(finished.code, 0) << finished.errorLines.join(u'\n').toStdString();
        }
    }
    return killed;
}

// A run killed at any instant, however often, and resumed each time, collects every page once.
TEST_F(LongRun, KilledAtAnyInstantAndResumedEachPageIsInTheFileOnce)
{
    constexpr int kSite = 60;
    serve(kSite);
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    const int kills = collectWithKills({{QStringLiteral("--settings"), settingsFolder.path()}}, out, 24);
    EXPECT_GE(kills, 16);
    EXPECT_EQ(fromGb18030(readFile(out)), fromGb18030(allPages(1, kSite)));
}

// Killed the instant its first append reached a new UTF-8 file (the byte-order mark and page 1,
// its state not yet written): the resumed run finds that append made, byte-order mark and all,
// and does not write page 1 again.
TEST_F(LongRun, KilledRightAfterTheFirstAppendToANewUtf8FileResumesWithoutARepeat)
{
    serve(4);
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    const QStringList arguments = {QStringLiteral("--settings"), settingsFolder.path(), QStringLiteral("--encoding"), QStringLiteral("utf-8")};
    KillOnGrowth killer(out);
    CollectProcess first(arguments);
    ASSERT_TRUE(first.process().waitForStarted(kPatience));
    killer.arm(first.process().processId());
    const Finished killed = first.wait();
    killer.disarm();
    ASSERT_EQ(killed.status, QProcess::CrashExit) << "the run was not killed";

    CollectProcess resumed(arguments + QStringList{QStringLiteral("--resume")});
    const Finished done = resumed.wait();
    EXPECT_EQ(done.code, 0) << done.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), QByteArray("\xEF\xBB\xBF") + fromGb18030(allPages(1, 4)).toUtf8()) << asText(readFile(out));
}

// Two runs over the halves of an address list append to one file under its lock, and are
// killed in turn: each page's two lines are in the file once, together, each half in order.
TEST_F(LongRun, RunsSharingAFileKilledAtAnyInstantEachPageIsInTheFileOnce)
{
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    constexpr int kHalf = 40;  // a half that one try cannot finish while the other is killed
    serve(2 * kHalf);
    QString first;
    QString second;
    for (int n = 1; n <= 2 * kHalf; ++n)
        (n <= kHalf ? first : second) += url(pagePath(n)) + u'\n';
    const QString firstList = output("a.txt");
    const QString secondList = output("b.txt");
    ASSERT_NO_FATAL_FAILURE(writeFile(firstList, first.toUtf8()));
    ASSERT_NO_FATAL_FAILURE(writeFile(secondList, second.toUtf8()));
    const QStringList common{QStringLiteral("--settings"), settingsFolder.path()};
    const int kills = collectWithKills({common + QStringList{QStringLiteral("--addresses"), firstList},
                                        common + QStringList{QStringLiteral("--addresses"), secondList}},
                                       out, 16);
    EXPECT_GE(kills, 10);

    const QByteArray all = readFile(out);
    QByteArray firstHalf;
    QByteArray secondHalf;
    qsizetype at = 0;
    while (at < all.size()) {
        bool matched = false;
        for (int n = 1; n <= 2 * kHalf && !matched; ++n) {
            const QByteArray lines = pageLines(n);
            if (all.mid(at, lines.size()) == lines) {
                (n <= kHalf ? firstHalf : secondHalf) += lines;
                at += lines.size();
                matched = true;
            }
        }
        ASSERT_TRUE(matched) << "not a whole page at byte " << at << ":\n" << fromGb18030(all).toStdString();
    }
    EXPECT_EQ(fromGb18030(firstHalf), fromGb18030(allPages(1, kHalf)));
    EXPECT_EQ(fromGb18030(secondHalf), fromGb18030(allPages(kHalf + 1, 2 * kHalf)));
}

// Killed in the middle of a page that grows in place ("加载更多", a list that keeps only its
// last rows), then resumed: the page is loaded and grown again without an append until the run
// is past the point it had reached. The kill comes when the fourth batch is asked for, after the
// third round's state was kept.
TEST_F(CollectTest, KilledInTheMiddleOfAGrownPageThenResumedAppendsEveryRecordOnce)
{
    const QByteArray everyone = expectedFile("people_1-15.csv");
    for (const char* kind : {"button", "recycle"}) {
        SCOPED_TRACE(kind);
        const QString out = output(kind) + QStringLiteral(".csv");
        ASSERT_NO_FATAL_FAILURE(saveGrowingPageSettings(kind, out));

        CollectProcess run({QStringLiteral("--settings"), settingsFolder.path()});
        const QMetaObject::Connection killer = QObject::connect(&server, &FixtureServer::requested, &run.process(), [&run](const QString& path) {
            if (path == QLatin1String("/batch.txt?n=4"))
                ::kill(static_cast<pid_t>(run.process().processId()), SIGKILL);
        });
        const Finished killed = run.wait();
        QObject::disconnect(killer);
        ASSERT_TRUE(killed.ended);
        ASSERT_EQ(killed.status, QProcess::CrashExit);
        ASSERT_EQ(readFile(out), firstLines(everyone, 9));

        const Finished resumed = collect({QStringLiteral("--resume")});
        ASSERT_TRUE(resumed.ended);
        EXPECT_EQ(resumed.code, 0) << resumed.errorLines.join(u'\n').toStdString();
        EXPECT_EQ(readFile(out), everyone);
    }
}

// A page that grows in place, its run killed at any instant and resumed each time: the page is
// grown again from its first round, and every record is in the file once.
TEST_F(CollectTest, AGrownPageKilledAtAnyInstantAndResumedHasEachRecordInTheFileOnce)
{
    const QByteArray everyone = expectedFile("people_1-15.csv");
    for (const char* kind : {"button", "recycle"}) {
        SCOPED_TRACE(kind);
        const QString out = output(kind) + QStringLiteral(".csv");
        ASSERT_NO_FATAL_FAILURE(saveGrowingPageSettings(kind, out));
        const int kills = collectWithKills({{QStringLiteral("--settings"), settingsFolder.path()}}, out, 6);
        EXPECT_GE(kills, 4);
        EXPECT_EQ(fromGb18030(readFile(out)), fromGb18030(everyone));
    }
}

TEST_F(LongRun, TwoRunsOverTheHalvesOfAListAppendToOneFileWhole)
{
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    QString first;
    QString second;
    for (int n = 1; n <= kPages; ++n)
        (n <= kPages / 2 ? first : second) += url(pagePath(n)) + u'\n';
    const QString firstList = output("a.txt");
    const QString secondList = output("b.txt");
    ASSERT_NO_FATAL_FAILURE(writeFile(firstList, first.toUtf8()));
    ASSERT_NO_FATAL_FAILURE(writeFile(secondList, second.toUtf8()));

    CollectProcess one({QStringLiteral("--settings"), settingsFolder.path(), QStringLiteral("--addresses"), firstList});
    CollectProcess two({QStringLiteral("--settings"), settingsFolder.path(), QStringLiteral("--addresses"), secondList});
    const Finished a = one.wait();
    const Finished b = two.wait();
    ASSERT_TRUE(a.ended && b.ended);
    EXPECT_EQ(a.code, 0) << a.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(b.code, 0) << b.errorLines.join(u'\n').toStdString();

    // Each page's two lines once and together; the halves each in their own order.
    const QByteArray all = readFile(out);
    QByteArray firstHalf;
    QByteArray secondHalf;
    qsizetype at = 0;
    while (at < all.size()) {
        bool matched = false;
        for (int n = 1; n <= kPages && !matched; ++n) {
            const QByteArray lines = pageLines(n);
            if (all.mid(at, lines.size()) == lines) {
                (n <= kPages / 2 ? firstHalf : secondHalf) += lines;
                at += lines.size();
                matched = true;
            }
        }
        ASSERT_TRUE(matched) << "not a whole page at byte " << at;
    }
    EXPECT_EQ(firstHalf, allPages(1, kPages / 2));
    EXPECT_EQ(secondHalf, allPages(kPages / 2 + 1, kPages));
}

// ---- Only new records --------------------------------------------------------------------

// A listing that shows the newest first, as a notice board or a forum does: items 1..count,
// perPage a page (list_1.htm, list_2.htm, ...), item count on top. Each item is a person of the
// people fields whose last value is its price.
class Listing {
public:
    Listing(FixtureServer& server, int perPage) : m_server(server), m_perPage(perPage) {}

    // Serves count items; price gives each item's price.
    void serve(int count, const std::function<int(int)>& price = [](int) { return 100; })
    {
        const int pages = (count + m_perPage - 1) / m_perPage;
        for (int page = 1; page <= pages; ++page) {
            QString body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>");
            for (int item = count - (page - 1) * m_perPage; item > count - page * m_perPage && item > 0; --item)
                body += QStringLiteral("<div>姓名：条目%1</div><div>性别：男</div><div>学历：本科</div><div>简要工作经历：%2元</div>")
                            .arg(item)
                            .arg(price(item));
            if (page < pages)
                body += QStringLiteral("<a href=\"list_%1.htm\">下一页</a>").arg(page + 1);
            FixtureServer::Response response;
            response.body = (body + QStringLiteral("</body></html>")).toUtf8();
            m_server.setResponse(path(page), response);
        }
    }

    static QString path(int page) { return QStringLiteral("list_%1.htm").arg(page); }

    // The record line of an item, as the file holds it (before its encoding).
    static QString line(int item, int price = 100)
    {
        return QStringLiteral("条目%1,男,本科,%2元").arg(item).arg(price);
    }

    // What a run without only-new appends for items from..to served as count items: each page's
    // lines and CR LF, newest first.
    QString pagesOf(int count, int from, int to) const
    {
        QString text;
        QStringList page;
        for (int item = count; item >= 1; --item) {
            if (item <= to && item >= from)
                page.append(line(item));
            if ((count - item + 1) % m_perPage == 0 || item == 1) {
                if (!page.isEmpty())
                    text += page.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
                page.clear();
            }
        }
        return text;
    }

private:
    FixtureServer& m_server;
    int m_perPage;
};

class OnlyNew : public CollectTest {
protected:
    void SetUp() override
    {
        CollectTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(Listing::path(1)), out)));
    }

    Finished collectOnlyNew(QStringList more = {})
    {
        return collect(QStringList{QStringLiteral("--only-new")} + more);
    }

    static std::string why(const Finished& run) { return run.errorLines.join(u'\n').toStdString(); }

    const QString out = output("out.csv");
    Listing listing{server, 3};
};

struct EncodingRow {
    const char* name;
    const char* option;
    FileEncoding encoding;
};

class OnlyNewDayAfterDay : public OnlyNew, public ::testing::WithParamInterface<EncodingRow> {};

INSTANTIATE_TEST_SUITE_P(Encodings, OnlyNewDayAfterDay,
                         ::testing::Values(EncodingRow{"Gb18030", "gb18030", FileEncoding::Gb18030},
                                           EncodingRow{"Utf8", "utf-8", FileEncoding::Utf8}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same listing collected three mornings: all of it, then nothing (and the run says so),
// then exactly the records that came overnight, in the listing's order.
TEST_P(OnlyNewDayAfterDay, AppendsEachRecordOnceAndSaysWhatWasNew)
{
    const QStringList encoding{QStringLiteral("--encoding"), QLatin1String(GetParam().option)};
    listing.serve(15);
    const Finished first = collectOnlyNew(encoding);
    ASSERT_TRUE(first.ended);
    ASSERT_EQ(first.code, 0) << why(first);
    const QByteArray day1 = readFile(out);
    EXPECT_EQ(day1, fileOf(GetParam().encoding, listing.pagesOf(15, 1, 15)));

    const Finished second = collectOnlyNew(encoding);
    ASSERT_EQ(second.code, 0) << why(second);
    EXPECT_EQ(readFile(out), day1);
    EXPECT_TRUE(second.errorLines.contains(QStringLiteral("第1页  新记录0条，已有3条  ") + url(Listing::path(1))))
        << why(second);
    EXPECT_TRUE(std::any_of(second.errorLines.cbegin(), second.errorLines.cend(), [](const QString& line) {
        return line.startsWith(QStringLiteral("共5页，新记录0条，已有15条，"));
    })) << why(second);

    listing.serve(17);  // two more overnight, on top
    const Finished third = collectOnlyNew(encoding);
    ASSERT_EQ(third.code, 0) << why(third);
    const QString overnight = Listing::line(17) + QStringLiteral("\r\n") + Listing::line(16) + QStringLiteral("\r\n");
    EXPECT_EQ(readFile(out), day1 + (GetParam().encoding == FileEncoding::Utf8 ? overnight.toUtf8() : gb18030(overnight)));
    EXPECT_TRUE(third.errorLines.contains(QStringLiteral("第1页  新记录2条，已有1条  ") + url(Listing::path(1))))
        << why(third);
}

// A newest-first listing of 20 pages that has 3 new records on top: the run ends at the first
// page with nothing new, and never asks for the pages beyond it.
TEST_F(OnlyNew, StopsWhereTheKnownBegins)
{
    listing.serve(60);
    ASSERT_EQ(collectOnlyNew().code, 0);
    const QByteArray before = readFile(out);
    listing.serve(63);
    const qsizetype asked = server.requestedPaths().size();

    const Finished run = collect({QStringLiteral("--stop-at-known")});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.code, 0) << why(run);
    EXPECT_TRUE(run.errorLines.contains(QStringLiteral("没有新记录，到此为止"))) << why(run);
    EXPECT_EQ(readFile(out), before + gb18030(Listing::line(63) + QStringLiteral("\r\n") + Listing::line(62)
                                                 + QStringLiteral("\r\n") + Listing::line(61) + QStringLiteral("\r\n")));
    QStringList pages = server.requestedPaths().mid(asked);
    pages.removeAll(QStringLiteral("/favicon.ico"));
    EXPECT_EQ(pages, (QStringList{QLatin1Char('/') + Listing::path(1), QLatin1Char('/') + Listing::path(2)}));
}

// A listing whose prices change between runs: with the name as the key, a changed price is no
// new record; without a key it is.
TEST_F(OnlyNew, AKeyOfSomeFieldsIgnoresTheOthers)
{
    listing.serve(6);
    ASSERT_EQ(collectOnlyNew({QStringLiteral("--key"), QStringLiteral("1")}).code, 0);
    const QByteArray day1 = readFile(out);
    listing.serve(6, [](int item) { return item == 5 ? 120 : 100; });

    const Finished keyed = collectOnlyNew({QStringLiteral("--key"), QStringLiteral("1")});
    EXPECT_EQ(keyed.code, 0) << why(keyed);
    EXPECT_EQ(readFile(out), day1);

    // The whole line as the key: the index is made again from the file with it.
    const Finished whole = collectOnlyNew();
    EXPECT_EQ(whole.code, 0) << why(whole);
    EXPECT_EQ(readFile(out), day1 + gb18030(Listing::line(5, 120) + QStringLiteral("\r\n")));
}

// Killed at any instant and resumed, a run with only new records writes each record once,
// and the index knows them all: one more run appends nothing.
TEST_F(OnlyNew, KilledAtAnyInstantEachRecordIsInTheFileOnce)
{
    listing.serve(90);
    const QStringList run{QStringLiteral("--settings"), settingsFolder.path(), QStringLiteral("--only-new")};
    const int kills = collectWithKills({run}, out, 20);
    EXPECT_GE(kills, 10);
    EXPECT_EQ(fromGb18030(readFile(out)), listing.pagesOf(90, 1, 90));
    const QByteArray all = readFile(out);
    EXPECT_EQ(collectOnlyNew().code, 0);
    EXPECT_EQ(readFile(out), all);
}

// Two runs at once over one listing into one file: each record once.
TEST_F(OnlyNew, TwoRunsIntoOneFileWriteEachRecordOnce)
{
    listing.serve(45);
    CollectProcess one({QStringLiteral("--settings"), settingsFolder.path(), QStringLiteral("--only-new")});
    CollectProcess two({QStringLiteral("--settings"), settingsFolder.path(), QStringLiteral("--only-new"),
                        QStringLiteral("--state"), output("state2")});
    const Finished a = one.wait();
    const Finished b = two.wait();
    ASSERT_TRUE(a.ended && b.ended);
    EXPECT_EQ(a.code, 0) << why(a);
    EXPECT_EQ(b.code, 0) << why(b);
    QStringList lines = fromGb18030(readFile(out)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.sort();
    QStringList expected = listing.pagesOf(45, 1, 45).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    expected.sort();
    EXPECT_EQ(lines, expected);
}

// A damaged index, or a key that names no field position: the run ends before it loads or
// appends anything, says which file or option and what to do, and changes no file.
TEST_F(OnlyNew, BadInputEndsTheRunAndChangesNothing)
{
    listing.serve(6);
    ASSERT_EQ(collectOnlyNew().code, 0);
    const QString seen = out + QStringLiteral(".seen");
    QByteArray index = readFile(seen);
    ASSERT_GT(index.size(), 40);
    index[index.size() - 3] = char(index[index.size() - 3] ^ 0x5a);
    ASSERT_NO_FATAL_FAILURE(writeFile(seen, index));
    const QByteArray file = readFile(out);
    const qsizetype asked = server.requestedPaths().size();

    const Finished damaged = collectOnlyNew();
    EXPECT_EQ(damaged.code, 3) << why(damaged);
    EXPECT_TRUE(damaged.errorLines.contains(QStringLiteral("已采集记录的索引文件“%1”已损坏：删除它后重新运行，它会按输出文件重建").arg(seen)))
        << why(damaged);
    EXPECT_EQ(readFile(out), file);
    EXPECT_EQ(readFile(seen), index);
    EXPECT_EQ(server.requestedPaths().size(), asked);

    const Finished badKey = collectOnlyNew({QStringLiteral("--key"), QStringLiteral("1,x")});
    EXPECT_EQ(badKey.code, 2) << why(badKey);
    EXPECT_EQ(readFile(out), file);
    // A key past the records' four columns would give every record one identity.
    const qsizetype askedBefore = server.requestedPaths().size();
    const Finished pastTheColumns = collectOnlyNew({QStringLiteral("--key"), QStringLiteral("2,5")});
    EXPECT_EQ(pastTheColumns.code, 2) << why(pastTheColumns);
    EXPECT_EQ(pastTheColumns.errorLines,
              (QStringList{QStringLiteral("记录的键中的第5列不存在：这个字段列表的记录只有4列"), QString()}));
    EXPECT_EQ(readFile(out), file);
    EXPECT_EQ(server.requestedPaths().size(), askedBefore);

    // Deleted, the index is made again from the file: nothing is appended twice.
    ASSERT_TRUE(QFile::remove(seen));
    EXPECT_EQ(collectOnlyNew().code, 0);
    EXPECT_EQ(readFile(out), file);
}

// ---- A SQLite database as the output ----------------------------------------------------------

// The sqlite3 shell, which knows nothing of this program: the rows of a query, one a line,
// values separated by "|".
QStringList sqlite3Rows(const QString& database, const QString& query)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {database, query});
    if (!shell.waitForFinished(30000) || shell.exitCode() != 0) {
        ADD_FAILURE() << "sqlite3 failed: " << shell.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList shellRows(const QString& text)
{
    QStringList rows;
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows.append(QString(line).replace(u',', u'|'));
    return rows;
}

class SqliteOutput : public OnlyNew {
protected:
    const QString db = output("out.sqlite");
    QStringList intoDb(QStringList more = {}) const { return QStringList{QStringLiteral("--output"), db} + more; }
};

// Three mornings into one database: every record once, in the listing's order, read back by
// the sqlite3 shell; the columns are named after the fields, the page and time beside them.
TEST_F(SqliteOutput, HoldsEachRecordOnceWithItsPageAndTime)
{
    listing.serve(9);
    const Finished first = collect(intoDb());
    ASSERT_EQ(first.code, 0) << why(first);
    EXPECT_EQ(sqlite3Rows(db, QStringLiteral("SELECT name FROM pragma_table_info('records')")),
              (QStringList{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("学历"), QStringLiteral("简要工作经历"),
                           QStringLiteral("page_address"), QStringLiteral("collected_at"), QStringLiteral("run_id")}));
    const QString values = QStringLiteral("SELECT 姓名, 性别, 学历, 简要工作经历 FROM records ORDER BY rowid");
    EXPECT_EQ(sqlite3Rows(db, values), shellRows(listing.pagesOf(9, 1, 9)));
    EXPECT_EQ(sqlite3Rows(db, QStringLiteral("SELECT page_address FROM records WHERE 姓名 = '条目4'")),
              QStringList{url(Listing::path(2))});
    const QStringList times = sqlite3Rows(db, QStringLiteral("SELECT DISTINCT collected_at FROM records"));
    ASSERT_FALSE(times.isEmpty());
    EXPECT_TRUE(QDateTime::fromString(times.first(), Qt::ISODate).isValid()) << times.first().toStdString();
    EXPECT_TRUE(times.first().endsWith(u'Z'));

    EXPECT_EQ(collect(intoDb()).code, 0);
    listing.serve(11);
    const Finished third = collect(intoDb());
    ASSERT_EQ(third.code, 0) << why(third);
    EXPECT_TRUE(third.errorLines.contains(QStringLiteral("第1页  新记录2条，已有1条  ") + url(Listing::path(1)))) << why(third);
    EXPECT_EQ(sqlite3Rows(db, values), shellRows(listing.pagesOf(9, 1, 9) + Listing::line(11) + QStringLiteral("\r\n")
                                                 + Listing::line(10) + QStringLiteral("\r\n")));
    EXPECT_EQ(sqlite3Rows(db, QStringLiteral("SELECT count(DISTINCT run_id) FROM records")), QStringList{QStringLiteral("2")});
}

// Two runs at once into one database: both end well, and each record is in it once.
TEST_F(SqliteOutput, TwoRunsAtOnceWriteEachRecordOnce)
{
    listing.serve(45);
    CollectProcess one(QStringList{QStringLiteral("--settings"), settingsFolder.path()} + intoDb());
    CollectProcess two(QStringList{QStringLiteral("--settings"), settingsFolder.path(), QStringLiteral("--state"), output("state2")} + intoDb());
    const Finished a = one.wait();
    const Finished b = two.wait();
    ASSERT_TRUE(a.ended && b.ended);
    EXPECT_EQ(a.code, 0) << why(a);
    EXPECT_EQ(b.code, 0) << why(b);
    QStringList rows = sqlite3Rows(db, QStringLiteral("SELECT 姓名, 性别, 学历, 简要工作经历 FROM records"));
    rows.sort();
    QStringList expected = shellRows(listing.pagesOf(45, 1, 45));
    expected.sort();
    EXPECT_EQ(rows, expected);
}

// A file that is no database, or a table made for another field list: the run ends before it
// loads a page, names the file and what to do, and the file is unchanged.
TEST_F(SqliteOutput, AFileItCannotUseEndsTheRunAndStaysAsItWas)
{
    listing.serve(3);
    struct Case {
        const char* name;
        std::function<void()> make;
        QString says;
    };
    const QList<Case> cases = {
        {"not a database", [this] { writeFile(db, QByteArray("姓名,性别\r\n张三,男\r\n").repeated(200)); },
         QStringLiteral("不是 SQLite 数据库")},
        {"another field list",
         [this] {
             QFile::remove(db);
             sqlite3Rows(db, QStringLiteral("CREATE TABLE records (a TEXT, b TEXT); INSERT INTO records VALUES ('x', 'y');"));
         },
         QStringLiteral("中的表 records 不是为这个字段列表")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QByteArray before = readFile(db);
        const qsizetype asked = server.requestedPaths().size();
        const Finished run = collect(intoDb());
        EXPECT_EQ(run.code, 3) << why(run);
        EXPECT_TRUE(run.errorLines.join(u'\n').contains(QStringLiteral("数据库“%1”").arg(db))) << why(run);
        EXPECT_TRUE(run.errorLines.join(u'\n').contains(c.says)) << why(run);
        EXPECT_EQ(readFile(db), before);
        EXPECT_EQ(server.requestedPaths().size(), asked);
    }
}

// ---- Servers that ask the run to wait -----------------------------------------------------------

// An answer of a server that asks to be asked again later.
FixtureServer::Response askedToWait(int status, const QByteArray& retryAfter)
{
    FixtureServer::Response response = FixtureServer::status(status);
    if (!retryAfter.isEmpty())
        response.headers.append({QByteArrayLiteral("Retry-After"), retryAfter});
    return response;
}

// Retry-After as seconds and as an HTTP date, and a 503 without it: the page is loaded again
// after the wait, the wait is told (also under --quiet), and every page is in the file once.
TEST_F(LongRun, AServerThatAsksToWaitIsWaitedOut)
{
    serve(4);
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    const QByteArray inTwoSeconds =
        QLocale::c().toString(QDateTime::currentDateTimeUtc().addSecs(3), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
    struct Case {
        const char* name;
        FixtureServer::Response answer;
        QString told;
        QString notTold;  // the pause taken when Retry-After is not understood
    };
    const QList<Case> cases = {
        {"seconds", askedToWait(429, "2"), QStringLiteral("服务器要求稍后再试（HTTP 429）：2秒后"), QString()},
        {"date", askedToWait(429, inTwoSeconds), QStringLiteral("服务器要求稍后再试（HTTP 429）："),
         QStringLiteral("服务器要求稍后再试（HTTP 429）：5秒后")},
        {"none", askedToWait(503, QByteArray()), QStringLiteral("服务器要求稍后再试（HTTP 503）：5秒后"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(out);
        // The load's answer, and the answer to the question how long to wait.
        server.queueResponses(pagePath(2), {c.answer, c.answer});
        const Finished run = collect({QStringLiteral("--quiet")});
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.code, 0) << run.errorLines.join(u'\n').toStdString();
        EXPECT_TRUE(std::any_of(run.errorLines.cbegin(), run.errorLines.cend(),
                                [&c](const QString& line) { return line.startsWith(c.told); }))
            << run.errorLines.join(u'\n').toStdString();
        if (!c.notTold.isEmpty())
            EXPECT_FALSE(run.errorLines.join(u'\n').contains(c.notTold)) << run.errorLines.join(u'\n').toStdString();
        EXPECT_EQ(readFile(out), allPages(1, 4));
    }
}

// A server that never stops asking: after the last wait the run ends as at a failed page (no
// empty line, exit 1, its state kept), and a resumed run goes on from that page once it answers.
TEST_F(LongRun, AServerThatKeepsAskingEndsTheRunResumably)
{
    serve(4);
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    server.setResponse(pagePath(2), askedToWait(429, "1"));
    const Finished refused = collect({});
    ASSERT_TRUE(refused.ended);
    EXPECT_EQ(refused.code, 1) << refused.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(refused.errorLines.join(u'\n').contains(QStringLiteral("服务器返回HTTP状态码429")))
        << refused.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages(1, 1));

    serve(4);
    const Finished resumed = collect({QStringLiteral("--resume")});
    EXPECT_EQ(resumed.code, 0) << resumed.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages(1, 4));
}

// SIGTERM during a wait ends the run at once, and it resumes exactly. A server that asks for an
// hour is waited for ten minutes at most.
TEST_F(LongRun, SigtermDuringAWaitEndsTheRunAtOnce)
{
    serve(4);
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    server.setResponse(pagePath(2), askedToWait(429, "3600"));
    CollectProcess run({QStringLiteral("--settings"), settingsFolder.path()});
    const QString page = QLatin1Char('/') + pagePath(2);
    // The second request of the page asks how long to wait; its answer starts the wait.
    ASSERT_TRUE(waitUntil([&] { return server.requestedPaths().count(page) >= 2; }, kPatience));
    QTest::qWait(500);
    QElapsedTimer sinceStop;
    sinceStop.start();
    ::kill(static_cast<pid_t>(run.process().processId()), SIGTERM);
    const Finished stopped = run.wait();
    EXPECT_LT(sinceStop.elapsed(), 10000) << "the run waited on";
    EXPECT_EQ(stopped.code, 143) << stopped.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(stopped.errorLines.join(u'\n').contains(QStringLiteral("（HTTP 429）：600秒后"))) << stopped.errorLines.join(u'\n').toStdString();

    serve(4);
    EXPECT_EQ(collect({QStringLiteral("--resume")}).code, 0);
    EXPECT_EQ(readFile(out), allPages(1, 4));
}

// A pace of a second: the server sees the pages' requests at least a second apart, where the
// run without one asks for them as fast as it can.
TEST_F(LongRun, APaceKeepsTheLoadsApart)
{
    serve(5);
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    const QList<qint64>& arrivals = timePageArrivals();
    const Finished paced = collect({QStringLiteral("--pace"), QStringLiteral("1")});
    EXPECT_EQ(paced.code, 0) << paced.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages(1, 5));
    ASSERT_EQ(arrivals.size(), 5);
    expectApart(arrivals, 950);

    EXPECT_EQ(collect({QStringLiteral("--pace"), QStringLiteral("soon")}).code, 2);
}

// The pace counts from the end of a load, not from its start: after a page the server took 1.5 s
// to answer, the next request comes a whole pace later, not at once.
TEST_F(LongRun, APaceCountsFromTheEndOfTheLoad)
{
    serveNumberedPages(server, 3, 2, 1500);
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    const QList<qint64>& arrivals = timePageArrivals();
    const Finished paced = collect({QStringLiteral("--pace"), QStringLiteral("1")});
    EXPECT_EQ(paced.code, 0) << paced.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages(1, 3));
    ASSERT_EQ(arrivals.size(), 3);
    EXPECT_GE(arrivals[2] - arrivals[1], 1500 + 950);
}

// Every request for a page keeps the pace, not only the next page's: a page loaded again after
// a 429, and the question how long to wait. A Retry-After comes on top of the pace.
TEST_F(LongRun, ALoadAgainKeepsThePace)
{
    serve(3);
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    // Each load of page 2 and each question how long to wait: twice with 0 s, once with 1 s.
    server.queueResponses(pagePath(2), {askedToWait(429, "0"), askedToWait(429, "0"), askedToWait(429, "0"),
                                        askedToWait(429, "0"), askedToWait(429, "1"), askedToWait(429, "1")});
    const QList<qint64>& arrivals = timePageArrivals();
    const Finished paced = collect({QStringLiteral("--pace"), QStringLiteral("1"), QStringLiteral("--quiet")});
    EXPECT_EQ(paced.code, 0) << paced.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages(1, 3));
    // p_1, then p_2 and its question three times, then p_2 and p_3.
    ASSERT_EQ(arrivals.size(), 9);
    expectApart(arrivals, 950);
    EXPECT_GE(arrivals[7] - arrivals[6], 1950) << "the second of Retry-After came instead of the pace";
}

// Pages turned in place keep the pace too: each "下一页" click fetches the next rows, and those
// requests reach the server at least the pace apart, as loads do.
TEST_F(LongRun, PagesTurnedInPlaceKeepThePace)
{
    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrivals;
    QObject::connect(&server, &FixtureServer::requested, &server, [&](const QString& target) {
        if (target.startsWith(QStringLiteral("/inplace.htm")) || target.startsWith(QStringLiteral("/rows_")))
            arrivals.append(clock.elapsed());
    });
    QStringList job = {QStringLiteral("--start"), url(QStringLiteral("inplace.htm")), QStringLiteral("--pace"), QStringLiteral("1"),
                       QStringLiteral("--output"), output("out.csv")};
    for (const QString& field : kPeopleFields)
        job << QStringLiteral("--field") << field;
    const Finished paced = collect(job);
    EXPECT_EQ(paced.code, 0) << paced.errorLines.join(u'\n').toStdString();
    ASSERT_EQ(arrivals.size(), 5) << "the page and its four in-place turns";
    expectApart(arrivals, 950);
}

FixtureServer::Response robotsText(const char* text)
{
    FixtureServer::Response answer;
    answer.contentType = "text/plain";
    answer.body = text;
    return answer;
}

// Pages of the numbered site that robots.txt keeps a run from: the server never sees them.
class RobotsRun : public LongRun {
protected:
    void serveRobots(FixtureServer::Response answer) { server.setResponse(QStringLiteral("robots.txt"), answer); }
    QStringList pagesRequested() const
    {
        QStringList pages;
        for (const QString& target : server.requestedPaths()) {
            if (target.startsWith(QStringLiteral("/p_")))
                pages.append(target.mid(1));
        }
        return pages;
    }
};

// On the keyword road the next page that robots.txt disallows ends the run, which says why
// and where, as a last page does; its Crawl-delay keeps the pages apart.
TEST_F(RobotsRun, ADisallowedNextPageEndsTheRunAndItsCrawlDelayIsThePace)
{
    serveRobots(robotsText("# the crawlers' rules\r\nUser-agent: *\r\nDisallow: /p_3\r\nCrawl-delay: 1\r\n"));
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    const QList<qint64>& arrivals = timePageArrivals();

    const Finished run = collect({QStringLiteral("--robots")});
    EXPECT_EQ(run.code, 0) << run.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages(1, 2));
    EXPECT_EQ(pagesRequested(), (QStringList{pagePath(1), pagePath(2)}));
    EXPECT_EQ(server.requestedPaths().count(QStringLiteral("/robots.txt")), 1);
    const QString told = run.errorLines.join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Disallow: /p_3")) && told.contains(url(pagePath(3)))) << told.toStdString();
    ASSERT_EQ(arrivals.size(), 2);
    expectApart(arrivals, 950);

    // Without the choice the same run walks every page.
    QFile::remove(out);
    EXPECT_EQ(collect({}).code, 0);
    EXPECT_EQ(readFile(out), allPages());
}

// A robots.txt that cannot be had keeps the whole site out of the run, and the run says so and
// fails, also under --quiet: a scheduled run must not pass for one that found nothing new. Its
// state stays for --resume, which collects everything once the file can be had.
TEST_F(RobotsRun, ARobotsTxtThatCannotBeHadFailsTheRunAndNamesTheSite)
{
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    const QStringList arguments = {QStringLiteral("--robots"), QStringLiteral("--quiet"), QStringLiteral("--resume")};
    const QString site = url(QString()).chopped(1);
    for (const auto& [answer, told] : {std::pair{FixtureServer::status(503), QStringLiteral("HTTP 503")},
                                       std::pair{FixtureServer::closeConnection(), QStringLiteral("robots.txt 取不到（")}}) {
        serveRobots(answer);
        const Finished run = collect(arguments);
        EXPECT_EQ(run.code, 1) << run.errorLines.join(u'\n').toStdString();
        QStringList lines = run.errorLines;
        lines.removeAll(QString());
        ASSERT_EQ(lines.size(), 1) << run.errorLines.join(u'|').toStdString();
        EXPECT_TRUE(lines[0].contains(site) && lines[0].contains(told)) << lines[0].toStdString();
        EXPECT_TRUE(pagesRequested().isEmpty());
        EXPECT_FALSE(QFile::exists(out));
    }
    serveRobots(robotsText("User-agent: *\nAllow: /\n"));
    const Finished resumed = collect(arguments);
    EXPECT_EQ(resumed.code, 0) << resumed.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages());
}

// A next page that redirects to a site the run has not met: the load waits for that site's
// robots.txt and goes on there, and the load held back meanwhile is not taken for a page (its
// end would otherwise capture the page before it again).
TEST_F(RobotsRun, ARedirectToAnotherSiteWaitsForItsRobotsTxt)
{
    serveRobots(robotsText("User-agent: *\nDisallow: /private/\n"));
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));
    QString elsewhere = url(pagePath(2));
    elsewhere.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    FixtureServer::Response moved = FixtureServer::status(302);
    moved.headers.append({QByteArrayLiteral("Location"), elsewhere.toUtf8()});
    server.queueResponses(pagePath(2), {moved});

    const Finished run = collect({QStringLiteral("--robots")});
    EXPECT_EQ(run.code, 0) << run.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages()) << asText(readFile(out));
    EXPECT_EQ(server.requestedPaths().count(QStringLiteral("/robots.txt")), 2) << "one for each site";
}

struct RobotsRow {
    const char* name;
    FixtureServer::Response robots;
    QList<int> collected;  // of the list p_1.htm, p_2.htm, p_3.htm, p_4.htm?from=3, p_5.htm
    int exitCode = 0;      // a rule kept is no failure; a robots.txt that cannot be had is
};

class RobotsOnAList : public RobotsRun, public ::testing::WithParamInterface<RobotsRow> {};

// On an address list a disallowed address is passed over and named; the rest is collected.
TEST_P(RobotsOnAList, SkipsTheAddressesItDisallows)
{
    const RobotsRow& row = GetParam();
    serveRobots(row.robots);
    const QStringList paths = {pagePath(1), pagePath(2), pagePath(3), pagePath(4) + QStringLiteral("?from=3"), pagePath(5)};
    QByteArray listed;
    for (const QString& path : paths)
        listed += url(path).toUtf8() + '\n';
    const QString list = output("list.txt");
    ASSERT_NO_FATAL_FAILURE(writeFile(list, listed));
    const QString out = output("out.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), out)));

    const Finished run = collect({QStringLiteral("--addresses"), list, QStringLiteral("--robots"), QStringLiteral("--quiet")});
    EXPECT_EQ(run.code, row.exitCode) << run.errorLines.join(u'\n').toStdString();
    QByteArray expected;
    QStringList requested;
    for (int n = 1; n <= paths.size(); ++n) {
        const bool collected = row.collected.contains(n);
        if (collected) {
            expected += pageLines(n);
            requested.append(paths[n - 1]);
        } else {
            EXPECT_TRUE(run.errorLines.join(u'\n').contains(url(paths[n - 1]))) << "page " << n << " not named";
        }
    }
    if (expected.isEmpty())
        EXPECT_FALSE(QFile::exists(out)) << "nothing collected, nothing written";
    else
        EXPECT_EQ(readFile(out), expected) << asText(readFile(out));
    EXPECT_EQ(pagesRequested(), requested);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RobotsOnAList,
    ::testing::Values(
        // The longest rule wins; "$" ends a rule, so the address with a query is disallowed.
        RobotsRow{"StarGroup", robotsText("User-agent: *\nDisallow: /p_2\nDisallow: /p_4\nAllow: /p_4.htm$\n"), {1, 3, 5}},
        // A group for the agent itself is the only one read.
        RobotsRow{"AgentGroup", robotsText("User-agent: *\nDisallow: /\n\nUser-agent: vintrel/2\nDisallow: /p_3\n"), {1, 2, 4, 5}},
        RobotsRow{"Missing", FixtureServer::status(404), {1, 2, 3, 4, 5}},
        RobotsRow{"ServerError", FixtureServer::status(503), {}, 1},
        RobotsRow{"NoAnswer", FixtureServer::closeConnection(), {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });


// ---- A run defined on the command line ----------------------------------------------------------

// A server that never saw the window: an empty home and an empty settings folder, the whole run
// in the options. Each road writes what the same run saved by the window writes.
class CommandLineJob : public LongRun {
public:
    // For the table of roads below.
    using CollectTest::output;
    using CollectTest::url;
    using LongRun::pagePath;

protected:
    void SetUp() override
    {
        LongRun::SetUp();
        serve(5);
        ASSERT_TRUE(home.isValid());
    }

    // The run as a server starts it: no display, a home with nothing in it.
    Finished collectWithoutSettings(const QStringList& arguments)
    {
        const QString emptyHome = home.path();
        CollectProcess run(QStringList{QStringLiteral("--settings"), settingsFolder.path()} + arguments,
                           [&emptyHome](QProcessEnvironment& environment) {
                               environment.insert(QStringLiteral("HOME"), emptyHome);
                               environment.insert(QStringLiteral("XDG_DATA_HOME"), emptyHome + QStringLiteral("/data"));
                               environment.insert(QStringLiteral("XDG_CONFIG_HOME"), emptyHome + QStringLiteral("/config"));
                           });
        return run.wait();
    }

    QString fieldsFile()
    {
        const QString path = output("fields.txt");
        writeFile(path, kPeopleFields.join(u'\n').toUtf8() + '\n');
        return path;
    }

    QStringList fieldOptions() const
    {
        QStringList options;
        for (const QString& field : kPeopleFields)
            options << QStringLiteral("--field") << field;
        return options;
    }

    QTemporaryDir home;
};

struct RoadRow {
    const char* name;
    // The job's options (the fields and the output added), and the saved settings line of the
    // same run in the window.
    std::function<QStringList(CommandLineJob&)> job;
    std::function<QStringList(CommandLineJob&, const QString& out)> saved;
};

class CommandLineRoads : public CommandLineJob, public ::testing::WithParamInterface<RoadRow> {};

TEST_P(CommandLineRoads, WriteWhatTheSavedRunWrites)
{
    const QString jobOut = output("job.csv");
    const Finished job = collectWithoutSettings(GetParam().job(*this) + QStringList{QStringLiteral("--fields"), fieldsFile(),
                                                                                       QStringLiteral("--output"), jobOut});
    EXPECT_EQ(job.code, 0) << job.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(QDir(settingsFolder.path()).entryList(QDir::Files), QStringList()) << "a job reads and writes no settings";

    const QString savedOut = output("saved.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(GetParam().saved(*this, savedOut)));
    QStringList list;
    if (QString(QLatin1String(GetParam().name)) == QLatin1String("AddressList"))
        list = GetParam().job(*this);
    const Finished saved = collect(list);
    EXPECT_EQ(saved.code, 0) << saved.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(jobOut), allPages(1, 5)) << asText(readFile(jobOut));
    EXPECT_EQ(readFile(jobOut), readFile(savedOut));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, CommandLineRoads,
    ::testing::Values(
        RoadRow{"Keyword",
                [](CommandLineJob& t) { return QStringList{QStringLiteral("--start"), t.url(CommandLineJob::pagePath(1))}; },
                [](CommandLineJob& t, const QString& out) { return keywordFrom(t.url(CommandLineJob::pagePath(1)), out); }},
        RoadRow{"PageNumber",
                [](CommandLineJob& t) {
                    return QStringList{QStringLiteral("--page-number"), t.url(QStringLiteral("p_(*).htm")), QStringLiteral("--first"),
                                       QStringLiteral("1"), QStringLiteral("--last"), QStringLiteral("5")};
                },
                [](CommandLineJob& t, const QString& out) {
                    QStringList line = keywordFrom(t.url(QStringLiteral("p_(*).htm")), out);
                    line[2] = QStringLiteral("False");
                    line[4] = QStringLiteral("True");
                    line[5] = QStringLiteral("1");
                    line[6] = QStringLiteral("5");
                    return line;
                }},
        RoadRow{"AddressList",
                [](CommandLineJob& t) {
                    QByteArray listed;
                    for (int n = 1; n <= 5; ++n)
                        listed += t.url(CommandLineJob::pagePath(n)).toUtf8() + '\n';
                    const QString list = t.output("list.txt");
                    writeFile(list, listed);
                    return QStringList{QStringLiteral("--addresses"), list};
                },
                [](CommandLineJob& t, const QString& out) { return keywordFrom(t.url(CommandLineJob::pagePath(1)), out); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A job that lacks a part, or has two roads, is a usage error that names the option; nothing is
// loaded and nothing written.
TEST_F(CommandLineJob, AJobThatLacksAPartOrHasTwoRoadsIsRefused)
{
    const QString start = url(pagePath(1));
    struct Refusal {
        QStringList arguments;
        QString named;
    };
    const QList<Refusal> refusals = {
        {{QStringLiteral("--start"), start}, QStringLiteral("--fields")},
        {{QStringLiteral("--field"), QStringLiteral("姓名：")}, QStringLiteral("--start")},
        {{QStringLiteral("--start"), start, QStringLiteral("--page-number"), url(QStringLiteral("p_(*).htm")), QStringLiteral("--first"),
          QStringLiteral("1"), QStringLiteral("--last"), QStringLiteral("5"), QStringLiteral("--field"), QStringLiteral("姓名：")},
         QStringLiteral("'--start' and '--page-number'")},
        {{QStringLiteral("--page-number"), url(QStringLiteral("p_1.htm")), QStringLiteral("--first"), QStringLiteral("1"),
          QStringLiteral("--last"), QStringLiteral("5"), QStringLiteral("--field"), QStringLiteral("姓名：")},
         QStringLiteral("(*)")},
        {{QStringLiteral("--start"), start, QStringLiteral("--fields"), output("missing.txt")}, QStringLiteral("missing.txt")},
        {{QStringLiteral("--start"), start, QStringLiteral("--fields"), fieldsFile(), QStringLiteral("--field"), QStringLiteral("姓名：")},
         QStringLiteral("'--fields' and '--field'")},
    };
    const qsizetype asked = server.requestedPaths().size();
    for (const Refusal& refusal : refusals) {
        const Finished run = collectWithoutSettings(refusal.arguments + QStringList{QStringLiteral("--output"), output("out.csv")});
        EXPECT_EQ(run.code, 2) << refusal.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errorLines.join(u'\n').contains(refusal.named))
            << refusal.named.toStdString() << " not named in: " << run.errorLines.join(u'\n').toStdString();
    }
    EXPECT_EQ(server.requestedPaths().size(), asked);
    EXPECT_FALSE(QFile::exists(output("out.csv")));
}

// The window's collection moved to a server: --print-job prints the saved run as one command
// line, which a shell runs back into the same file, with no settings at all.
TEST_F(CommandLineJob, APrintedJobRunsAsTheSavedRunDoes)
{
    const QString savedOut = output("saved.csv");
    ASSERT_NO_FATAL_FAILURE(saveSettings(keywordFrom(url(pagePath(1)), savedOut)));
    const Finished printed = collect({QStringLiteral("--print-job")});
    ASSERT_EQ(printed.code, 0) << printed.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(server.requestedPaths().size(), 0) << "printing a job runs nothing";
    EXPECT_EQ(collect({}).code, 0);

    QString line = QString::fromUtf8(printed.out).trimmed();
    ASSERT_TRUE(line.startsWith(QStringLiteral("vintrel --collect "))) << line.toStdString();
    const QString jobOut = output("job.csv");
    line.replace(QDir::toNativeSeparators(savedOut), jobOut);
    line.replace(QStringLiteral("vintrel --collect"), QStringLiteral("\"$VINTREL\" --collect --settings \"$EMPTY\""));
    QTemporaryDir empty;
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("VINTREL"), QStringLiteral(VINTREL_PROGRAM));
    environment.insert(QStringLiteral("EMPTY"), empty.path());
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    // The server answers from this loop: it must go on while the job runs.
    ASSERT_TRUE(QTest::qWaitFor([&shell] { return shell.state() == QProcess::NotRunning; }, kPatience));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString() << "\n" << line.toStdString();
    EXPECT_EQ(readFile(jobOut), readFile(savedOut));
    EXPECT_EQ(readFile(jobOut), allPages(1, 5));
}


// --fields suggest: the list is suggested from the first page's text, told once on standard error
// as a field-list file's lines (which -f and --fields read back), and kept for --resume, which
// goes on with it without suggesting again.
TEST_F(CommandLineJob, ASuggestedFieldListIsToldAndKeptForTheResumedRun)
{
    const QString out = output("out.csv");
    const QStringList job = {QStringLiteral("--start"), url(pagePath(1)), QStringLiteral("--fields"), QStringLiteral("suggest"),
                             QStringLiteral("--output"), out, QStringLiteral("--quiet")};
    const Finished stopped = stopAt(3, SIGTERM, job);
    EXPECT_EQ(stopped.code, 143) << stopped.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(stopped.errorLines.mid(0, kPeopleFields.size()), kPeopleFields) << stopped.errorLines.join(u'\n').toStdString();

    const Finished resumed = collect(job + QStringList{QStringLiteral("--resume")});
    EXPECT_EQ(resumed.code, 0) << resumed.errorLines.join(u'\n').toStdString();
    EXPECT_FALSE(resumed.errorLines.contains(kPeopleFields.first())) << "suggested again: " << resumed.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages(1, 5)) << asText(readFile(out));

    // Prose repeats no label: nothing is suggested, nothing collected.
    FixtureServer::Response prose;
    prose.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>这里只有一段文字，没有重复的字段。</p></body></html>";
    server.setResponse(QStringLiteral("prose.htm"), prose);
    const QString proseOut = output("prose.csv");
    const Finished refused = collectWithoutSettings({QStringLiteral("--start"), url(QStringLiteral("prose.htm")), QStringLiteral("--fields"),
                                                     QStringLiteral("suggest"), QStringLiteral("--output"), proseOut});
    EXPECT_EQ(refused.code, 2) << refused.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(refused.errorLines.join(u'\n').contains(QStringLiteral("无法推荐字段列表"))) << refused.errorLines.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(proseOut));
}


// --save-settings writes the job as the window saves a run: read back from that folder (as the
// window reads it at its start), it is the same run.
TEST_F(CommandLineJob, SavedSettingsOfAJobAreTheSameRun)
{
    const QString out = output("out.csv");
    QTemporaryDir saved;
    const Finished save = collectWithoutSettings(QStringList{QStringLiteral("--page-number"), url(QStringLiteral("p_(*).htm")),
                                                             QStringLiteral("--first"), QStringLiteral("2"), QStringLiteral("--last"),
                                                             QStringLiteral("4"), QStringLiteral("--output"), out,
                                                             QStringLiteral("--save-settings"), saved.path()}
                                                 + fieldOptions());
    ASSERT_EQ(save.code, 0) << save.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(server.requestedPaths().size(), 0) << "saving a job runs nothing";
    CollectProcess run({QStringLiteral("--settings"), saved.path()});
    const Finished ran = run.wait();
    EXPECT_EQ(ran.code, 0) << ran.errorLines.join(u'\n').toStdString();
    EXPECT_EQ(readFile(out), allPages(2, 4));
}

}  // namespace
}  // namespace vintrel
