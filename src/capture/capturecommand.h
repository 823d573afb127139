// The Capture command: the page text of the browser goes through the record pass and becomes
// the session's pending result, shown to the user (the window's edit area), and is handed on
// as the page's capture: in a run, the run appends it (collecting/collectionrun.h). Nor is a
// page read in a run whose load failed. A run whose page cannot be cut into records (no field
// list, the pass failed) ends.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace vintrel {

class CollectionSession;
class BrowserHost;

// A page's capture as the run takes it.
struct PageCapture {
    QString address;      // of the page read
    QString text;         // the pass's result: record lines, an article, or empty
    QString stampAtRead;  // the document's change stamp when its text was asked for (in a run)
};

class CaptureCommand : public QObject {
    Q_OBJECT
public:
    CaptureCommand(CollectionSession& session, BrowserHost& browser, QObject* parent);

    // Asks the browser for the page text and carries on when it arrives. While one capture
    // waits for its page text a second one is ignored: it would read the same page again.
    void run();
    bool waitingForPage() const { return m_waiting; }

signals:
    // The pass gave a result (empty when it found no record).
    void captured(const PageCapture& capture);
    // A capture has finished with the page text it asked for (whether or not it gave a result).
    void finished();

private:
    // reading: the address and stamp of the page whose text came, the text still to be set.
    void takePageText(PageCapture reading, const std::optional<QString>& pageText);

    CollectionSession& m_session;
    BrowserHost& m_browser;
    bool m_waiting = false;
};

}  // namespace vintrel
