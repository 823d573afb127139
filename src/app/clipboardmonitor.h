// The clipboard monitor: while Timer1 runs, every new text on the clipboard is captured like a
// page, so that the user can collect by copying from any program.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

namespace vintrel {

struct MainControls;
struct WindowVariables;
class CollectionSession;
class OutputFile;

class ClipboardMonitor : public QObject {
    Q_OBJECT
public:
    ClipboardMonitor(MainControls& controls, WindowVariables& variables, CollectionSession& session, OutputFile& output,
                     QObject* parent);

    // One look at the clipboard (Timer1's tick). Reads the clipboard only when it has changed
    // since the last look: reading another program's data can block on X11.
    void tick();

    // The text a clipboard text must contain to be captured with this field list: the first
    // label that the record pass looks for (a start entry's start string; leading anchor
    // entries skipped; of a replacement entry the text it replaces). Empty takes every text.
    static QString gateText(const QStringList& entries);

private:
    void capture(const QString& text, const std::string& utf8);

    MainControls& m_controls;
    WindowVariables& m_variables;
    CollectionSession& m_session;
    OutputFile& m_output;
    bool m_clipboardChanged = true;  // whatever is on the clipboard at start is new
};

}  // namespace vintrel
