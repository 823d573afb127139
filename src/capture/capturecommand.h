// The Capture command: the page text of the browser goes through the record pass into the
// edit area and becomes the pending result; with automatic collection on it is appended at
// once (which turns the page).
//
// In an automatic run a page that is the page before again (the same address as the page
// whose result was appended last, and the same result) is not appended: a "下一页" that
// leads back to its own page would otherwise collect it for ever. Nor is a page read whose
// load failed.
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
    // The address of the page whose result this command appended last (none before).
    std::optional<QString> lastAppendedAddress() const { return m_lastAppendedAddress; }

signals:
    // A capture has finished with the page text it asked for (whether or not it gave a result).
    void finished();
    // An automatic capture found the page it appended last again; nothing was appended.
    void samePageAgain();

private:
    void takePageText(const std::optional<QString>& pageText);
    void appendOrStop();

    MainControls& m_controls;
    WindowVariables& m_variables;
    BrowserHost& m_browser;
    OutputFile& m_output;
    bool m_waiting = false;
    QString m_address;  // of the page whose text is awaited
    std::optional<QString> m_lastAppendedAddress;
    QString m_lastAppendedText;
};

}  // namespace vintrel
