// The Capture command: the page text of the browser goes through the record pass into the
// edit area and becomes the pending result; with automatic collection on it is appended at
// once (which turns the page).
#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace vintrel {

struct MainControls;
struct WindowVariables;
class BrowserHost;
class OutputFile;

class CaptureCommand : public QObject {
    Q_OBJECT
public:
    CaptureCommand(MainControls& controls, WindowVariables& variables, BrowserHost& browser,
                   OutputFile& output, QObject* parent);

    // Asks the browser for the page text and carries on when it arrives. While one capture
    // waits for its page text a second one is ignored: it would read the same page again.
    void run();
    bool waitingForPage() const { return m_waiting; }

signals:
    // A capture has finished with the page text it asked for (whether or not it gave a result).
    void finished();

private:
    void takePageText(const std::optional<QString>& pageText);

    MainControls& m_controls;
    WindowVariables& m_variables;
    BrowserHost& m_browser;
    OutputFile& m_output;
    bool m_waiting = false;
};

}  // namespace vintrel
