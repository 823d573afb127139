// Automatic collection: every finished page load, while a run is on and neither the clipboard
// monitor nor link walking is set, waits the run's delay and runs the Capture command; the
// capture's append turns the page, whose load comes back here. A page that a next-page click
// changed in place comes back here the same way. A load that failed starts no capture
// (LoadRecovery deals with it).
//
// The delay is a timer, not a wait: nothing runs inside it. A page that arrives during the delay
// takes the place of the one before (the browser shows it now), and a close of the session (the
// window closes, the run is told to stop) ends the delay without a capture.
#pragma once

#include "browser/loadend.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace vintrel {

class CollectionSession;
class BrowserHost;
class CaptureCommand;

class AutoCollector : public QObject {
    Q_OBJECT
public:
    AutoCollector(CollectionSession& session, BrowserHost& browser, CaptureCommand& capture, QObject* parent);

    // The handler of a finished top-level page load.
    void DocumentComplete(const LoadEnd& end);
    // A next-page click changed the page in place: it is collected as a loaded page is.
    void pageTurnedInPlace();
    // A page waits out its delay before its capture.
    bool delaying() const { return m_delay.isActive(); }

signals:
    // A page whose renderer went away after it had been collected has been loaded again: it is
    // not collected twice, the run goes on to the next page.
    void pageAlreadyCollected();

private:
    bool collecting() const;
    void captureAfterDelay(bool collectedBefore);
    void delayOver();

    CollectionSession& m_session;
    BrowserHost& m_browser;
    CaptureCommand& m_capture;
    QTimer m_delay;
    bool m_collectedBefore = false;  // the page waiting out the delay was collected before
    quint64 m_lossesAtDelay = 0;     // renderer losses when its delay began
    QString m_rendererLostAt;        // the page whose renderer went away during the run
    quint64 m_rendererLosses = 0;
};

}  // namespace vintrel
