// An automatic collection run, as it happens, page after page:
//
//   1. a page arrives: a top-level load ends, or a next-page click changed the page in place;
//   2. the run's delay passes (a timer: nothing runs inside it);
//   3. the Capture command reads the page and hands its result on;
//   4. a page without records whose rows may still come gets a while for them (many pages load
//      an empty list and fill it by script): while its scripts have requests or timers under
//      way, or have changed it since the load. Once the document has changed and settled, it is
//      captured again; when nothing is under way any more, or at the limit, its empty result
//      goes on as it is;
//   5. what is new in the result is appended to the output file: all of a page's first
//      capture, unless it is the page appended last again; of a document that changed in
//      place (a "加载更多" click, a scroll, a "下一页" that replaced the list), the records
//      that follow what the capture before already held (document/growingdocument.h). A round that
//      brings nothing new is the last page;
//   6. the next page is wanted (the page turner opens, clicks or scrolls it), and its arrival
//      is 1.
//
// The run is on while the session runs and neither the clipboard monitor nor link walking is
// set. Every append in a run (a capture's, 保存's, the clipboard monitor's) is followed by the
// front end's step (its count, its state); once the append has returned, the next page is
// wanted.
//
// A page that arrives during the delay takes the place of the one before (the browser shows it
// now), and a close of the session (the window closes, the run is told to stop) ends the delay
// without a capture. A load that failed starts no capture (LoadRecovery deals with it).
//
// A page that is the page appended last again (the same address and the same result) is not
// appended: a "下一页" that leads back to its own page would otherwise collect it for ever. The
// page appended last is kept in the session, where the run's recovery files take it from, so
// that the page an interrupted run appended last is not appended again after a restart either:
// the run goes on from it. So does a page whose renderer went away after it had been collected
// and that was loaded again.
//
// A document grown in place keeps the tail of its last capture with the page appended last.
// Loaded again (a restart, a renderer that went away), it is grown again round after round
// without an append until a capture holds that tail: what follows is new. A run that ends before
// (the page changed meanwhile) says so.
#pragma once

#include "browser/documentchangewatch.h"
#include "browser/loadend.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace vintrel {

class BrowserHost;
class CaptureCommand;
class CollectionSession;
class OutputFile;
class ShownDocument;
struct PageCapture;

// How a run that only wants new records ends at a page that brought none.
QString knownReachedMessage();

// What a front end does with each text that reached the output file, before a run goes on to
// the next page.
using AppendedHook = std::function<void(const QString& text)>;

class CollectionRun : public QObject {
    Q_OBJECT
public:
    // rowsArrivalMs: how long a page without records is given for its rows to arrive.
    CollectionRun(CollectionSession& session, BrowserHost& browser, ShownDocument& shown, CaptureCommand& capture,
                  OutputFile& output, int rowsArrivalMs, AppendedHook appended, QObject* parent);

    // 1. A finished top-level page load (the handler of the browser's load end).
    void DocumentComplete(const LoadEnd& end);
    // 1. A next-page click changed the page in place: it is collected as a loaded page is.
    void pageTurnedInPlace();
    // 2. A page waits out its delay before its capture.
    bool delaying() const { return m_delay.isActive(); }

signals:
    // 6. The page is done with: the run goes on to the next one.
    void nextPageWanted();
    // The page brought nothing new: it is the page appended last again, or a round of a
    // document that changed in place added no record.
    void nothingNew();
    // Something the user should know that does not stop the run (also in the status text).
    void warned(const QString& text);

private:
    bool collecting() const;
    void captureAfterDelay(bool collectedBefore);
    void delayOver();
    void captured(const PageCapture& capture);
    void awaitRowsIfTheyCanCome();
    void awaitRows();
    void takeRound(const QString& text);
    enum class Guard { SamePage, None };
    // False when the text did not reach the file (it could not be written, or an article was
    // the last one again).
    bool append(const QString& text, Guard guard = Guard::SamePage);
    void warn(const QString& text);
    void appended(const QString& text);

    CollectionSession& m_session;
    BrowserHost& m_browser;
    ShownDocument& m_shown;  // what was read of it, and its records round after round
    CaptureCommand& m_capture;
    OutputFile& m_output;
    AppendedHook m_appended;

    // 2. The delay.
    QTimer m_delay;
    bool m_collectedBefore = false;  // the page waiting out the delay was collected before
    quint64 m_lossesAtDelay = 0;     // renderer losses when its delay began
    QString m_rendererLostAt;        // the page whose renderer went away during the run
    quint64 m_rendererLosses = 0;

    // 4. The rows.
    DocumentChangeWatch m_rowsWatch;
    int m_rowsArrivalMs;
};

}  // namespace vintrel
