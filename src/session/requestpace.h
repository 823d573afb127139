// The pace of a run's requests to its servers: every request the run makes for a page (the next
// page, a page loaded again after an error or a server's request to wait, the question how long
// to wait, a load started again once its site's robots.txt is known) comes at least the pace
// after the request before it ended, so that the server sees them that far apart however long
// the browser takes to send them. The pace is the session's paceMs, or a site's Crawl-delay when
// that is longer. A wait a server asked for (Retry-After) is waited on top of it.
//
//     pace.ended();                         // a load, an answer, an in-place turn
//     pace.after([&] { browser.navigate(next); });
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace vintrel {

class CollectionSession;

class RequestPace : public QObject {
    Q_OBJECT
public:
    RequestPace(CollectionSession& session, QObject* parent);

    // A pace the run keeps whatever its settings say (a site's Crawl-delay), in ms.
    void setLeast(int ms) { m_leastMs = ms; }
    int paceMs() const;

    // A request has ended (or an in-place turn begun): the pace counts from now.
    void ended() { m_sinceLast.start(); }

    // Calls go once the pace and extraMs on top of it have passed since the last request ended;
    // at once when they have, or when no run is on. A later call replaces one still waiting; the
    // wait ends, without the call, when the run does.
    void after(std::function<void()> go, qint64 extraMs = 0);
    void cancel();

private:
    CollectionSession& m_session;
    QElapsedTimer m_sinceLast;
    QTimer m_wait;
    std::function<void()> m_waiting;
    int m_leastMs = 0;
};

}  // namespace vintrel
