// The Capture command: the page text of the browser goes through the record pass and becomes
// the session's pending result, shown to the user (the window's edit area); with automatic collection on it is appended at
// once (which turns the page).
//
// In an automatic run a page that is the page before again (the same address as the page
// whose result was appended last, and the same result) is not appended: a "下一页" that
// leads back to its own page would otherwise collect it for ever. The page appended last is
// kept in the session, where the run's recovery files take it from, so that the page an
// interrupted run appended last is not appended again after a restart either. Nor is a page
// read whose load failed.
//
// In an automatic run a page in which the pass finds no record gets a while for its rows to
// arrive (many pages load an empty list and fill it by script): when the document changes and
// settles within the limit, it is captured again; otherwise the empty result is appended as
// usual. A page that holds nothing that could change it (no script, no event handler, no frame
// of another site) gets its empty result at once. A run whose page cannot be cut into records (no field list, the pass failed) ends.
#pragma once

#include "browser/documentchangewatch.h"
#include "browser/loadend.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vintrel {

class CollectionSession;
class BrowserHost;
class OutputFile;

class CaptureCommand : public QObject {
    Q_OBJECT
public:
    // rowsArrivalMs: how long a page without records in a run is given for its rows to arrive.
    CaptureCommand(CollectionSession& session, BrowserHost& browser, OutputFile& output, QObject* parent,
                   int rowsArrivalMs = TimeLimits{}.rowsArrivalMs);

    // Asks the browser for the page text and carries on when it arrives. While one capture
    // waits for its page text a second one is ignored: it would read the same page again.
    void run();
    bool waitingForPage() const { return m_waiting; }

signals:
    // A capture has finished with the page text it asked for (whether or not it gave a result).
    void finished();
    // An automatic capture found the page it appended last again; nothing was appended.
    void samePageAgain();
    // An automatic capture found the page that a run interrupted before this start appended
    // last; nothing was appended, and the run goes on from it.
    void pageAlreadyCollected();

private:
    void takePageText(const std::optional<QString>& pageText);
    void awaitRowsIfTheyCanCome();
    void awaitRows();
    void appendOrStop(const QString& text);

    CollectionSession& m_session;
    BrowserHost& m_browser;
    OutputFile& m_output;
    bool m_waiting = false;
    QString m_address;  // of the page whose text is awaited
    DocumentChangeWatch m_rowsWatch;
    int m_rowsArrivalMs;
    QString m_stampAtRead;      // the document's change stamp when its text was asked for
    bool m_rowsAwaited = false;  // the page shown has had its wait for rows
    quint64 m_loadsStarted = 0;  // an answer about a page that has been left is dropped
};

}  // namespace vintrel
