// The window system as a user meets it, for tests on the display they run on (Xvfb under
// ctest): the titles the window manager shows, and real key presses and clicks, through the
// command-line tools of scripts/setup.sh (xprop, xdotool, wmctrl).
#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

namespace vintrel::xsession {

// A window manager answers on the display. Under ctest the window_manager fixture starts one
// (tests/support/windowmanager.sh); it must answer before the test program connects to the
// display.
bool windowManagerRunning();

// Runs a tool to its end; its standard output, or nothing when it did not run or failed.
std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments);

// The title the window system holds for a window: its _NET_WM_NAME, which window managers show
// in the title bar. Nothing when the window has none or is gone.
std::optional<QString> windowTitle(quint64 window);

// The mapped top-level windows of a process (by the _NET_WM_PID they carry), in stacking order.
QList<quint64> visibleWindowsOf(qint64 pid);

// The window says it is a dialog box (_NET_WM_WINDOW_TYPE_DIALOG).
bool isDialog(quint64 window);

// Asks the window manager to activate a window and waits until it is active.
bool activate(quint64 window);

// Key presses (xdotool key names, e.g. "alt+d", "Return") and typed text, sent as real input
// to whichever window has the focus.
bool pressKeys(const QStringList& keys);
bool typeText(const QString& text);

// Moves the pointer to a point of the screen and clicks a mouse button there.
bool clickAt(QPoint screenPoint, int button = 1);

// The text of an xprop string value ("..." with its escapes) as the window holds it.
std::optional<QString> parseXpropString(const QByteArray& line);

}  // namespace vintrel::xsession
