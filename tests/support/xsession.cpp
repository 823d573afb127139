/*
 * Drives an X session through the command-line tools wmctrl, xdotool and xprop, all run by
 * runTool. Each helper turns a failure, a timeout or a nonzero exit of its tool into nullopt,
 * false or an empty list.
 */
#include "xsession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace vintrel::xsession {

namespace {

constexpr int kToolTimeoutMs = 20000;

// Waits for a condition; a program of the test's own keeps handling its events meanwhile (its
// windows must answer the window manager).
template <class Condition>
bool waitUntil(Condition condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Polls every 30 ms, so the timeout is reached within about one sleep past the deadline.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        QThread::msleep(30);
    }
    return true;
}

quint64 parseWindowId(const QByteArray& text)
{
    bool ok = false;
    const QByteArray trimmed = text.trimmed();
    // Accepts "0x1a00003" as hex and plain digits as decimal. Text that does not parse gives 0,
    // which visibleWindowsOf skips.
    const quint64 id = trimmed.startsWith("0x") ? trimmed.mid(2).toULongLong(&ok, 16) : trimmed.toULongLong(&ok, 10);
    return ok ? id : 0;
}

}  // namespace

bool windowManagerRunning()
{
    return runTool(QStringLiteral("wmctrl"), {QStringLiteral("-m")}).has_value();
}

std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Titles come as UTF-8, whatever the locale of the test run.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A tool still running after 20 s is killed and waited for, so no process is left behind.
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

std::optional<QString> parseXpropString(const QByteArray& line)
{
    const qsizetype open = line.indexOf('"');
    // Taking the first and last quote keeps escaped quotes inside the value. A line with fewer
    // than two quotes gives nullopt.
    const qsizetype close = line.lastIndexOf('"');
    if (open < 0 || close <= open)
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype i = open + 1; i < close; ++i) {
        const char c = line[i];
        // A backslash just before the closing quote has no escape to follow it, so it is kept as
        // is.
        if (c != '\\' || i + 1 >= close) {
            bytes.append(c);
            continue;
        }
        const char next = line[++i];
        if (next >= '0' && next <= '7') {  // \ooo: a byte the tool did not print as it is
            int value = 0;
            int digits = 0;
            // For "\101", the digits 1, 0 and 1 give 1*64+0*8+1 = 65, the byte 'A'. Reading stops
            // after three digits or at the first non-octal one.
            for (; digits < 3 && i < close && line[i] >= '0' && line[i] <= '7'; ++digits, ++i)
                value = value * 8 + (line[i] - '0');
            // Steps back onto the last digit read, since the outer loop's ++i moves past it.
            --i;
            bytes.append(char(value));
        } else if (next == 'n') {
            bytes.append('\n');
        } else if (next == 't') {
            bytes.append('\t');
        } else {
            bytes.append(next);  // \" and \\ stand for themselves
        }
    }
    // The bytes are read as UTF-8, the encoding LC_ALL asks the tool for.
    return QString::fromUtf8(bytes);
}

std::optional<QString> windowTitle(quint64 window)
{
    const std::optional<QByteArray> out = runTool(
        QStringLiteral("xprop"),
        {QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
    if (!out)
        return std::nullopt;
    // "_NET_WM_NAME = "the title"", or "_NET_WM_NAME:  not found."
    return parseXpropString(out->trimmed());
}

QList<quint64> visibleWindowsOf(qint64 pid)
{
    QList<quint64> windows;
    // xdotool ends with status 1 when it finds none.
    const std::optional<QByteArray> out = runTool(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
    if (!out)
        return windows;
    for (const QByteArray& line : out->split('\n')) {
        if (const quint64 id = parseWindowId(line))
            windows.append(id);
    }
    return windows;
}

bool isDialog(quint64 window)
{
    const std::optional<QByteArray> out = runTool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_WINDOW_TYPE")});
    // A plain substring test, so any window type list that includes the dialog type counts.
    return out && out->contains("_NET_WM_WINDOW_TYPE_DIALOG");
}

bool activate(quint64 window)
{
    if (!runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window)}))
        return false;
    // The request may take effect later, so this waits up to 10 s for xdotool getactivewindow to
    // report this window.
    return waitUntil(
        [window] {
            const std::optional<QByteArray> out =
                runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
            return out && parseWindowId(*out) == window;
        },
        10000);
}

bool pressKeys(const QStringList& keys)
{
    // A short pause between presses, as a typist's, so that each reaches the program in turn.
    return runTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                          QStringLiteral("60")} + keys)
        .has_value();
}

bool typeText(const QString& text)
{
    // "--" makes xdotool take text beginning with '-' as text rather than as an option.
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                               QStringLiteral("30"), QStringLiteral("--"), text})
        .has_value();
}

bool clickAt(QPoint screenPoint, int button)
{
    // The move and the click go in one xdotool call, so the click lands at the point just reached.
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(screenPoint.x()),
                    QString::number(screenPoint.y()), QStringLiteral("click"), QString::number(button)})
        .has_value();
}

}  // namespace vintrel::xsession
