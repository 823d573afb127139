// Automatic collection: every finished page load, while a run is on and neither the clipboard
// monitor nor link walking is set, waits the run's delay and
// runs the Capture command; the capture's append turns the page, whose load comes back here.
// A page that a next-page click changed in place comes back here the same way. A load that
// failed starts no capture (LoadRecovery deals with it).
#pragma once

#include "browser/loadend.h"

#include <QObject>
#include <QString>

namespace vintrel {

class CollectionSession;
class BrowserHost;
class CaptureCommand;
class RunWait;

class AutoCollector : public QObject {
    Q_OBJECT
public:
    AutoCollector(CollectionSession& session, BrowserHost& browser, CaptureCommand& capture, RunWait& waits,
                  QObject* parent);

    // The handler of a finished top-level page load.
    void DocumentComplete(const LoadEnd& end);
    // A next-page click changed the page in place: it is collected as a loaded page is.
    void pageTurnedInPlace();

signals:
    // A page whose renderer went away after it had been collected has been loaded again: it is
    // not collected twice, the run goes on to the next page.
    void pageAlreadyCollected();

private:
    bool collecting() const;
    void captureAfterDelay(bool collectedBefore);

    CollectionSession& m_session;
    BrowserHost& m_browser;
    CaptureCommand& m_capture;
    RunWait& m_waits;
    QString m_rendererLostAt;  // the page whose renderer went away during the run
    quint64 m_rendererLosses = 0;
};

}  // namespace vintrel
