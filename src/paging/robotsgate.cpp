/*
 * Gates the browser's navigations by each web site's robots.txt. The constructor installs mayLoad
 * as the browser's navigation filter, and the destructor removes it. prepare learns the rules of
 * every site in a list before calling ready. fetch asks the browser once per site and queues every
 * caller waiting on that answer. learn turns the answer into rules, a reason the site is unusable,
 * and possibly a longer crawl delay.
 */
#include "robotsgate.h"

#include "browser/browserhost.h"
#include "session/queuedcall.h"
#include "session/requestpace.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vintrel {

namespace {

// Only pages asked of a web server have a robots.txt to obey.
bool isWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !address.host().isEmpty();
}

QString siteOf(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    const int port = address.port(scheme == QLatin1String("https") ? 443 : 80);
    return QStringLiteral("%1://%2:%3").arg(scheme, address.host().toLower()).arg(port);
}

// The part of an address a robots.txt rule is matched against: its path and query, as sent.
std::string pathAndQueryOf(const QUrl& address)
{
    QByteArray target = address.path(QUrl::FullyEncoded).toUtf8();
    // An empty path is matched as "/".
    if (target.isEmpty())
        target = "/";
    if (address.hasQuery())
        target += '?' + address.query(QUrl::FullyEncoded).toUtf8();
    return target.toStdString();
}

}  // namespace

RobotsGate::RobotsGate(BrowserHost& browser, RequestPace& pace, QObject* parent)
    : QObject(parent), m_browser(browser), m_pace(pace)
{
    m_browser.setNavigationFilter([this](const QUrl& address) { return mayLoad(address); });
}

RobotsGate::~RobotsGate()
{
    m_browser.setNavigationFilter({});
}

void RobotsGate::prepare(const QStringList& addresses, std::function<void()> ready)
{
    // The count starts at one, held by prepare itself and released by the final oneKnown call, so
    // ready runs only after every fetch started here, and still runs when none was needed.
    auto waiting = std::make_shared<int>(1);
    auto oneKnown = [waiting, ready = std::move(ready)] {
        if (--*waiting == 0)
            ready();
    };
    for (const QString& text : addresses) {
        const QUrl address(text);
        if (!isWebAddress(address))
            continue;
        const QString site = siteOf(address);
        // A site still being fetched is not in m_sites yet, so fetch joins the queue for it
        // instead of asking again.
        if (m_sites.count(site))
            continue;
        ++*waiting;
        fetch(site, address, oneKnown);
    }
    oneKnown();
}

bool RobotsGate::mayLoad(const QUrl& address)
{
    if (!isWebAddress(address))
        return true;
    const QString site = siteOf(address);
    const auto known = m_sites.find(site);
    if (known == m_sites.end()) {
        // A site the run had not met (a redirect, a link to another host): its load waits for
        // its robots.txt and is started again once that allows it.
        const QPointer<RobotsGate> self(this);
        fetch(site, address, [self, address] {
            if (!self)
                return;
            // The robots.txt answer counts as an ended request, so the pace spaces the navigation
            // from it.
            self->m_pace.ended();
            if (self->mayLoad(address))
                self->m_pace.after([self, address] { self->m_browser.navigate(address.toString(QUrl::FullyEncoded)); });
        });
        // Refused for now; the re-check once the rules are known decides whether the navigation
        // runs.
        return false;
    }
    const Site& rules = known->second;
    QString why = rules.unusable;
    const bool unavailable = !why.isEmpty();
    if (!unavailable) {
        const RobotsRules::Verdict verdict = rules.rules.check(pathAndQueryOf(address));
        if (verdict.allowed)
            return true;
        why = QString::fromStdString(verdict.rule);
    }
    // Told from the event loop: the browser is still deciding about this load.
    callFromEventLoop(this, [this, address, why, unavailable] { emit refused(address, why, unavailable); });
    return false;
}

void RobotsGate::fetch(const QString& site, const QUrl& address, std::function<void()> known)
{
    auto& waiting = m_fetching[site];
    waiting.push_back(std::move(known));
    // Only the first caller for a site starts a request; later callers wait in the same list.
    if (waiting.size() > 1)
        return;  // asked already
    const QPointer<RobotsGate> self(this);
    m_browser.requestRobotsTxt(address, [self, site](RobotsTxtAnswer answer) {
        if (!self)
            return;
        // The browser may answer at once: the one who asked has not returned yet.
        callFromEventLoop(self.data(), [self, site, answer] {
            if (!self)
                return;
            self->learn(site, answer);
            // The queue is moved out and erased before the callbacks run, because a callback's
            // mayLoad may call fetch and change m_fetching.
            std::vector<std::function<void()>> waiting = std::move(self->m_fetching[site]);
            self->m_fetching.erase(site);
            for (const auto& known : waiting)
                known();
        });
    });
}

void RobotsGate::learn(const QString& site, const RobotsTxtAnswer& answer)
{
    Site learned;
    // A 2xx answer is parsed for kAgent, and a 3xx or 4xx allows everything. Anything else,
    // including status 0 when no answer came, disallows the whole site and records why.
    if (answer.status >= 200 && answer.status < 300) {
        learned.rules = RobotsRules::parse(std::string_view(answer.body.constData(), answer.body.size()), kAgent);
    } else if (answer.status >= 300 && answer.status < 500) {
        learned.rules = RobotsRules::allowingAll();
    } else {
        learned.rules = RobotsRules::disallowingAll();
        learned.unusable = answer.status == 0 ? QStringLiteral("%1 的 robots.txt 取不到（%2），全站不采集").arg(site, answer.error.isEmpty() ? QStringLiteral("没有回答") : answer.error)
                                              : QStringLiteral("%1 的 robots.txt 取不到（HTTP %2），全站不采集").arg(site).arg(answer.status);
    }
    if (const std::optional<double> seconds = learned.rules.crawlDelaySeconds()) {
        const double ms = std::min<double>(*seconds * 1000.0, kLongestDelayMs);
        // The delay is capped and rounded up: 1.5 s gives 1500 ms, and 0.0004 s gives 1 ms. A
        // non-finite or non-positive value gives 0.
        const int delay = std::isfinite(ms) && ms > 0 ? static_cast<int>(std::ceil(ms)) : 0;
        // The largest delay of any site is kept, and it is announced only when it rises.
        if (delay > m_crawlDelayMs) {
            m_crawlDelayMs = delay;
            emit crawlDelayAsked(site, delay);
        }
    }
    m_sites[site] = std::move(learned);
}

}  // namespace vintrel
