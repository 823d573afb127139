// Not a test: measures the collecting road in the real window and prints the figures.
//
//   vintrel_collecting_probe [megabytes=5] [pages=50] [delay-ms=10] [server|file]
//
// 1. Capture of a large page: from the Capture command to the edit area filled, five times,
//    in the real window (browser script included) and with a scripted browser (the command's
//    own part: conversions, record pass, edit widget); medians.
//    A size of 0 leaves this part out.
// 2. Automatic collection of local pages joined by "下一页" links at the given delay: pages per
//    second, processor time of this process and of its browser processes, and their memory
//    (resident and proportional set sizes) when the first page has loaded, every 100 pages
//    and at the end.
// 3. Processor time during a three-second timed wait of the window's event loop.
// 4. The recovery files that an automatic run writes after each page, written 200 times with
//    the window's state: median and slowest write.
#include "app/frmmain.h"
#include "app/scenegraphchoice.h"
#include "browser/browserhost.h"
#include "browser/engineswitches.h"
#include "capture/capturecommand.h"
#include "eventwait.h"
#include "fixtureserver.h"
#include "plainwindow.h"
#include "settings/runstatefolder.h"
#include "ui/settingsfiles.h"
#include "recordingdialogs.h"
#include "session/collectionsession.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace vintrel;

namespace {

QStringList peopleFields()
{
    return {QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("学历："), QStringLiteral("简要工作经历："),
            QStringLiteral("1个↙")};
}

QString person(int n)
{
    return QStringLiteral("<div>姓名：人员%1</div><div>性别：%2</div><div>学历：本科</div>"
                          "<div>简要工作经历：%3年起在第%1号工厂担任技术员，负责设备维护与质量检验工作</div>\n")
        .arg(n)
        .arg(n % 2 ? QStringLiteral("男") : QStringLiteral("女"))
        .arg(1990 + n % 30);
}

// A page whose body text is about megabytes MB of records.
QByteArray bigPage(int megabytes, int* records)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>大页</title></head><body>\n");
    const qsizetype target = qsizetype(megabytes) * 1024 * 1024;
    int n = 0;
    qsizetype textBytes = 0;
    while (textBytes < target) {
        const QString one = person(++n);
        textBytes += one.toUtf8().size() - 40;  // the tags give way to four line breaks
        html += one;
    }
    html += QStringLiteral("</body></html>\n");
    *records = n;
    return html.toUtf8();
}

QByteArray listPage(int page, int last)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>第%1页</title></head><body>\n").arg(page);
    html += person(page * 2 - 1) + person(page * 2);
    if (page < last)
        html += QStringLiteral("<a href=\"page_%1.htm\">下一页</a>\n").arg(page + 1);
    html += QStringLiteral("</body></html>\n");
    return html.toUtf8();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Processor time (user + system, milliseconds) of a process from /proc.
double processCpuMs(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // After the command: state(0) ppid(1) ... utime(11) stime(12).
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

QString parentOf(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = stat.readAll();
    return QString::fromLatin1(line.mid(line.lastIndexOf(')') + 2).split(' ').value(1));
}

// Processor time of this process and of every process below it (the browser's processes).
struct Cpu {
    double self = 0;
    double children = 0;
};

Cpu cpuNow()
{
    const QString me = QString::number(getpid());
    Cpu cpu;
    cpu.self = processCpuMs(me);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.isEmpty() || !pid[0].isDigit() || pid == me)
            continue;
        for (QString p = parentOf(pid); !p.isEmpty() && p != QLatin1String("0") && p != QLatin1String("1"); p = parentOf(p)) {
            if (p == me) {
                cpu.children += processCpuMs(pid);
                break;
            }
        }
    }
    return cpu;
}

// Resident and proportional set size (kB) of a process, from /proc/PID/smaps_rollup.
struct Memory {
    double rss = 0;
    double pss = 0;
};

Memory processMemory(const QString& pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Memory memory;
    if (!rollup.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.value(0) == "Rss:")
            memory.rss = parts.value(1).toDouble();
        else if (parts.value(0) == "Pss:")
            memory.pss = parts.value(1).toDouble();
    }
    return memory;
}

// This process, and the sum over the processes below it (the browser's).
struct Memories {
    Memory self;
    Memory browser;
    int browserProcesses = 0;
};

Memories memoryNow()
{
    const QString me = QString::number(getpid());
    Memories m;
    m.self = processMemory(me);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.isEmpty() || !pid[0].isDigit() || pid == me)
            continue;
        for (QString p = parentOf(pid); !p.isEmpty() && p != QLatin1String("0") && p != QLatin1String("1"); p = parentOf(p)) {
            if (p == me) {
                const Memory child = processMemory(pid);
                m.browser.rss += child.rss;
                m.browser.pss += child.pss;
                ++m.browserProcesses;
                break;
            }
        }
    }
    return m;
}

void printMemory(const char* when, int pagesLoaded, double seconds)
{
    const Memories m = memoryNow();
    std::printf("  %-6s page %5d at %7.1f s: this process RSS %6.1f MB PSS %6.1f MB; browser processes (%d) RSS %6.1f MB "
                "PSS %6.1f MB\n",
                when, pagesLoaded, seconds, m.self.rss / 1024.0, m.self.pss / 1024.0, m.browserProcesses,
                m.browser.rss / 1024.0, m.browser.pss / 1024.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    vintrel::addEngineSwitches();  // as the program does
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    vintrel::preferSoftwareSceneGraphWithoutAGpu();  // as the program does
    const int megabytes = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5;
    const int pages = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 50;
    const int delay = argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 10;

    QTemporaryDir program, site, output;
    int records = 0;
    const QByteArray big = bigPage(megabytes, &records);
    bool written = writeFile(site.filePath(QStringLiteral("big.htm")), big);
    for (int p = 1; p <= pages; ++p)
        written = written && writeFile(site.filePath(QStringLiteral("page_%1.htm").arg(p)), listPage(p, pages));
    FixtureServer server(site.path());
    if (!written || !server.listen()) {
        std::fprintf(stderr, "cannot set up the pages\n");
        return 1;
    }

    RecordingDialogs dialogs;
    Frmmain window(program.path(), &dialogs);
    window.show();
    MainControls& c = window.controls();
    c.List1->addItems(peopleFields());
    c.Textfile->setText(output.filePath(QStringLiteral("out.csv")));
    BrowserHost& browser = *c.WebBrowser1;

    // 1. A large page, in the real window.
    if (megabytes > 0) {
        QSignalSpy loaded(&browser, &BrowserHost::documentComplete);
        browser.navigate(server.url(QStringLiteral("big.htm")).toString());
        if (!loaded.wait(120000))
            return 1;
        std::vector<double> pageTextMs, captureMs;
        qsizetype textSize = 0;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            bool answered = false;
            browser.requestPageText([&](std::optional<QString> text) {
                answered = true;
                textSize = text ? text->toUtf8().size() : -1;
            });
            if (!waitUntil([&] { return answered; }, 120000))
                return 1;
            pageTextMs.push_back(clock.elapsed());

            c.Text1->setPlainText(QString());
            QSignalSpy filled(c.Text1, &QPlainTextEdit::textChanged);
            clock.restart();
            c.CommandTiqu->click();
            if (!filled.wait(120000))
                return 1;
            captureMs.push_back(clock.elapsed());
        }
        std::printf("large page: %d records, page text %.2f MB (UTF-8)\n", records, double(textSize) / 1048576.0);
        std::printf("  page text from the browser alone: median %.0f ms\n", median(pageTextMs));
        std::printf("  Capture command to edit area filled (real window): median %.0f ms\n", median(captureMs));
    }

    // 1b. The same text with a scripted browser: the command's own part.
    if (megabytes > 0) {
        std::optional<QString> text;
        browser.requestPageText([&](std::optional<QString> answer) { text = std::move(answer); });
        waitUntil([&] { return text.has_value(); }, 120000);
        PlainWindow plain;
        plain.setFields(peopleFields());
        plain.browser.pageText = text;
        CaptureCommand capture(plain.session, plain.browser, nullptr);
        std::vector<double> ms;
        for (int i = 0; i < 5; ++i) {
            plain.controls.Text1->setPlainText(QString());
            QSignalSpy finished(&capture, &CaptureCommand::finished);
            QElapsedTimer clock;
            clock.start();
            capture.run();
            if (!finished.wait(120000))
                return 1;
            ms.push_back(clock.elapsed());
        }
        std::printf("  Capture command with a scripted browser (conversions, record pass, edit area): median %.0f ms\n",
                    median(ms));
    }

    // 2. Automatic collection over the list pages.
    {
        c.Text1->setPlainText(QString());
        c.HScroll1->setValue(delay);
        c.CheckAuto->setChecked(true);
        const Cpu before = cpuNow();
        QElapsedTimer clock;
        clock.start();
        int loaded = 0;
        const auto connection = QObject::connect(&browser, &BrowserHost::documentComplete, [&] {
            ++loaded;
            if (loaded == 1 || loaded % 100 == 0)
                printMemory(loaded == 1 ? "first" : "", loaded, clock.elapsed() / 1000.0);
        });
        // From the local server, or with "file" as the fourth argument from the files themselves.
        const bool fromFiles = argc > 4 && QLatin1String(argv[4]) == QLatin1String("file");
        browser.navigate(fromFiles ? QUrl::fromLocalFile(site.filePath(QStringLiteral("page_1.htm"))).toString()
                                   : server.url(QStringLiteral("page_1.htm")).toString());
        if (!waitUntil([&] { return !dialogs.informed.isEmpty(); }, 600000))
            return 1;
        const double seconds = clock.elapsed() / 1000.0;
        const Cpu after = cpuNow();
        QObject::disconnect(connection);
        printMemory("end", loaded, seconds);
        QFile out(c.Textfile->text());
        out.open(QIODevice::ReadOnly);
        const int lines = out.readAll().count("\r\n");
        std::printf("automatic collection: %d pages at delay %d ms in %.2f s = %.1f pages/s, %d lines written\n", pages,
                    delay, seconds, pages / seconds, lines);
        std::printf("  processor time: this process %.0f ms (%.0f%% of one core), browser processes %.0f ms (%.0f%%)\n",
                    after.self - before.self, (after.self - before.self) / (10.0 * seconds),
                    after.children - before.children, (after.children - before.children) / (10.0 * seconds));
    }

    // 3. A timed wait of the window, as automatic collection waits its delay.
    {
        const Cpu before = cpuNow();
        QElapsedTimer clock;
        clock.start();
        QEventLoop wait;
        QTimer::singleShot(3000, &wait, &QEventLoop::quit);
        wait.exec();
        const double ms = clock.elapsed();
        const Cpu after = cpuNow();
        std::printf("timed wait of 3000 ms: lasted %.0f ms, processor time %.0f ms in this process (%.1f%%)\n", ms,
                    after.self - before.self, (after.self - before.self) * 100.0 / ms);
    }
    // 4. What each page of a run adds for the recovery files.
    {
        std::vector<double> ms;
        RunStateFolder state(window.variables().AppFolder);
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer clock;
            clock.start();
            const bool written = state.write(window.session(), browser.locationUrl()).ok();
            ms.push_back(clock.nsecsElapsed() / 1e6);
            if (!written)
                return 1;
        }
        const double slowest = *std::max_element(ms.begin(), ms.end());
        std::printf("recovery files written 200 times: median %.2f ms, slowest %.2f ms\n", median(ms), slowest);
    }
    window.close();
    return 0;
}
