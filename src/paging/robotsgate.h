// Which pages a run may load, as each site's robots.txt says for the agent "Vintrel" (or, when
// it names no such group, for "*"): fetched once per site and run, before the run's first load
// of that site. A page it disallows is never asked of its server: the gate refuses the load and
// says so (refused), and the run decides what follows.
//
// A robots.txt that is not there (4xx, or redirects beyond five) allows everything; one that
// cannot be had (5xx, no answer) disallows everything, and a page refused for it is a failure
// of the run, not a rule kept (unavailable). A Crawl-delay is a pace the site asks for: the
// longest of the sites seen, up to an hour.
//
//     RobotsGate gate(browser, pace, this);
//     connect(&gate, &RobotsGate::refused, ...);
//     gate.prepare({start}, [&] { browser.navigate(start); });
#pragma once

#include "robots/robotsrules.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>

namespace vintrel {

class BrowserHost;
class RequestPace;
struct RobotsTxtAnswer;

class RobotsGate : public QObject {
    Q_OBJECT
public:
    static constexpr std::string_view kAgent = "Vintrel";
    static constexpr int kLongestDelayMs = 3600 * 1000;

    // Becomes the browser's navigation filter. A load it holds back until its site's robots.txt
    // is known is started again at the run's pace.
    RobotsGate(BrowserHost& browser, RequestPace& pace, QObject* parent);
    ~RobotsGate() override;

    // Fetches the robots.txt of every site among the addresses not known yet, then calls ready
    // (at once when all are known).
    void prepare(const QStringList& addresses, std::function<void()> ready);

signals:
    // A load the gate did not let start: the address and why ("Disallow: /private/", or the
    // site and the answer its robots.txt got when unavailable).
    void refused(const QUrl& address, const QString& why, bool unavailable);
    // A site's robots.txt asked for a longer pace than any before: ms between pages.
    void crawlDelayAsked(const QString& site, int ms);

private:
    struct Site {
        RobotsRules rules;
        QString unusable;  // why everything is disallowed when its robots.txt could not be had
    };

    bool mayLoad(const QUrl& address);
    void fetch(const QString& site, const QUrl& address, std::function<void()> known);
    void learn(const QString& site, const RobotsTxtAnswer& answer);

    BrowserHost& m_browser;
    RequestPace& m_pace;
    std::map<QString, Site> m_sites;
    std::map<QString, std::vector<std::function<void()>>> m_fetching;
    int m_crawlDelayMs = 0;  // the longest a site has asked for
};

}  // namespace vintrel
