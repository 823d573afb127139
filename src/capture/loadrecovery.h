// What an automatic run does when the page it waits for does not load.
//
// A server that answers 429 "Too Many Requests" or 503 "Service Unavailable" is waited out: the
// page is loaded again after the time its Retry-After asks for (at most kLongestWait), or, without
// one, after a pause that grows (5 s, 15 s, 45 s); three times, then the run ends as below. What
// is waited for, and until when, is told (the status text; waiting(), which a run without a
// window prints). The wait ends when the run does (a stop, SIGTERM).
//
// Any other time-out, network error or server error (5xx) is tried again, twice, a few seconds
// apart; the window stays responsive meanwhile, and the wait ends when the window closes or
// the run is switched off. A client error (4xx) or a third failure ends the run (the session's
// page-failed end), with a box that names the address and the reason. A renderer that went away (it crashed,
// or it hung and was ended) gets the page loaded once more; the second time ends the run the
// same way. Outside a run nothing is tried again; the status text tells of a page that did not
// answer and was stopped, or whose renderer crashed. Every load again, and the question how long
// to wait, keeps the run's pace (RequestPace): a retry's spacing and a server's wait come on top.
#pragma once

#include "browser/loadend.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace vintrel {

class BrowserHost;
class CollectionSession;
class RequestPace;

class LoadRecovery : public QObject {
    Q_OBJECT
public:
    LoadRecovery(CollectionSession& session, BrowserHost& browser, const TimeLimits& limits, QObject* parent);

    // The pace of the run's requests, shared with the page turner; the recovery's own until one
    // is set.
    void setPace(RequestPace& pace) { m_pace = &pace; }

    // Link harvesting runs its own chain (in link mode page loads start no capture):
    // while this says it waits for its next page, that page's failures are a run's failures too.
    void setHarvestWaiting(std::function<bool()> waiting) { m_harvestWaiting = std::move(waiting); }

    // The words that name why a load failed, as the box and the status text show them.
    QString reason(const LoadEnd& end) const;

    // The longest a server's Retry-After is followed.
    static constexpr qint64 kLongestWaitSeconds = 600;

signals:
    // A server asked the run to wait: what, and until when, in the user's words.
    void waiting(const QString& message);

private:
    void loadEnded(const LoadEnd& end);
    bool inAutomaticRun() const;
    void countFor(const QUrl& page);
    void retryLater(const LoadEnd& end);
    void waitAsAsked(const LoadEnd& end);
    void loadAgain();
    void endRun(const LoadEnd& end);

    CollectionSession& m_session;
    BrowserHost& m_browser;
    TimeLimits m_limits;
    std::function<bool()> m_harvestWaiting;
    RequestPace* m_pace = nullptr;
    QUrl m_retryUrl;
    QUrl m_page;                // the page the counts below are for
    int m_failures = 0;         // failed loads of it since it last loaded
    int m_waits = 0;            // times a server asked to wait for it since it last loaded
    int m_rendererLosses = 0;   // times its renderer went away
};

}  // namespace vintrel
