#include "paging/linkharvester.h"

#include "browser/browserhost.h"
#include "paging/pageturner.h"
#include "session/collectionsession.h"
#include "session/runwait.h"
#include "ui/queuedcall.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vintrel {

namespace {

constexpr int kSettleMilliseconds = 300;  // after turning the page, before looking for it
constexpr int kPollMilliseconds = 150;    // how often the body text is looked at meanwhile

}  // namespace

LinkHarvester::LinkHarvester(CollectionSession& session, BrowserHost& browser, PatternPrompt askPattern,
                             PageTurner& pageTurner, RunWait& waits, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_browser(browser),
      m_askPattern(std::move(askPattern)),
      m_pageTurner(pageTurner),
      m_waits(waits)
{
    // Noted as it happens: a page that comes back quickly is there before the wait for it starts.
    connect(&m_browser, &BrowserHost::loadEnded, this, [this](const LoadEnd& end) {
        if (m_waitingForPage && end.loaded() && end.url.toString(QUrl::FullyEncoded) == m_turnedFrom)
            m_cameBack = true;
    });
}

QString LinkHarvester::promptText()
{
    return QStringLiteral(
        "    请输入要提取的链接共有关键字串,不同的部分可用通配符*、?、#号代替，*代表多个字符，?代表一个字符，#代表一个数字，"
        "原有链接不用的可用鼠标右键点击清空，选中软件界面上的自动连续采集选项可自动连续提取多页链接!");
}

QString LinkHarvester::promptTitle()
{
    return QStringLiteral("链接提取设置");
}

std::optional<WildcardPattern> LinkHarvester::patternForPass()
{
    QString text = m_session.linkPattern();
    if (text.isEmpty()) {
        text = m_askPattern ? m_askPattern() : QString();
        if (text.isEmpty()) {
            m_session.endRunOrTell({RunEnd::Kind::PatternMissing, QStringLiteral("没有输入要提取的链接"), false});
            return std::nullopt;
        }
    }
    Result<WildcardPattern> pattern = WildcardPattern::parse(text.toStdString());
    if (!pattern) {
        // Refused rather than matching every link: the user types it again.
        m_session.setLinkPattern(QString());
        m_session.endRunOrTell({RunEnd::Kind::PatternMissing, QString::fromStdString(pattern.error()), true});
        return std::nullopt;
    }
    m_session.setLinkPattern(text);
    return std::move(pattern).value();
}

void LinkHarvester::run()
{
    if (m_reading)
        return;
    if (m_session.running() && !m_browser.lastLoadEnd().loaded()) {
        m_session.setStatus(QStringLiteral("网页没有正常载入，未提取链接"));
        return;
    }
    std::optional<WildcardPattern> pattern = patternForPass();
    if (!pattern)
        return;
    const quint64 pass = ++m_pass;
    emit passStarted();
    m_reading = true;
    const QPointer<LinkHarvester> self(this);
    m_browser.requestPageText([self, pass, pattern = std::move(*pattern)](std::optional<QString> snapshot) {
        if (!self)
            return;
        const QString text = snapshot.value_or(QString());
        self->m_browser.collectLinkHrefs([self, pass, pattern, text](std::optional<QStringList> hrefs) {
            if (!self)
                return;
            callFromEventLoop(self.data(), [self, pass, pattern, text, hrefs = std::move(hrefs)] {
                self->harvest(pattern, text, hrefs, pass);
            });
        });
    });
}

void LinkHarvester::harvest(const WildcardPattern& pattern, const QString& snapshot,
                            const std::optional<QStringList>& hrefs, quint64 pass)
{
    m_reading = false;
    QStringList matches;
    if (hrefs) {
        for (const QString& href : *hrefs) {
            if (pattern.matches(href.toStdString()))
                matches.append(href);
        }
    }
    if (m_receive)
        m_receive(matches);
    else
        m_session.appendAddresses(matches);
    emit harvested(static_cast<int>(matches.size()));

    if (m_session.running())
        continueOnNextPage(snapshot, pass);
}

void LinkHarvester::continueOnNextPage(const QString& snapshot, quint64 pass)
{
    const QPointer<LinkHarvester> self(this);
    m_waitingForPage = true;
    const Arrival arrival = turnAndWait(snapshot, m_browser.locationUrl(), pass);
    if (!self)
        return;
    m_waitingForPage = false;
    // The next pass starts from the event loop once this one has returned: a long chain of
    // pages never deepens the stack.
    if (arrival == Arrival::NewPage)
        QTimer::singleShot(0, this, &LinkHarvester::run);
}

LinkHarvester::Arrival LinkHarvester::turnAndWait(const QString& snapshot, const QString& address, quint64 pass)
{
    const QPointer<LinkHarvester> self(this);
    m_turnedFrom = address;
    m_cameBack = false;
    m_pageTurner.run();
    for (;;) {
        if (!m_waits.WaitMilliseconds(kSettleMilliseconds) || !self)
            return Arrival::None;
        const Arrival arrival = waitForNewPage(snapshot, pass);
        if (!self || arrival != Arrival::SamePage)
            return arrival;
        // The address list turns on to its next entry; every other mode has reached its end.
        m_cameBack = false;
        m_pageTurner.samePageAgain();
        if (!self || !m_session.running() || pass != m_pass)
            return Arrival::None;
    }
}

// Waits until the body text differs from the snapshot, on a page that has finished loading
// well. Ends without a new page when the window closes, when CheckAuto is unchecked (the chain
// is over: the next-page command found no further page, a failed page ended the run, or the
// user stopped it) or when a newer pass has started; ends with SamePage when a load brought
// back the page of the snapshot (its address, its text).
LinkHarvester::Arrival LinkHarvester::waitForNewPage(const QString& snapshot, quint64 pass)
{
    auto stillWanted = [this, pass] { return pass == m_pass && m_session.running(); };
    if (!stillWanted())
        return Arrival::None;

    struct Poll {
        QPointer<QEventLoop> loop;
        bool asking = false;
        std::optional<Arrival> arrival;
    };
    QEventLoop loop;
    auto poll = std::make_shared<Poll>();
    poll->loop = &loop;
    auto look = [this, poll, snapshot] {
        if (poll->arrival && poll->loop)
            poll->loop->quit();
        // An error page, or a page still on its way, is no new page.
        if (poll->asking || poll->arrival || m_browser.loading() || !m_browser.lastLoadEnd().loaded())
            return;
        poll->asking = true;
        const bool reloaded = m_cameBack;
        m_browser.requestPageText([poll, snapshot, reloaded](std::optional<QString> text) {
            poll->asking = false;
            if (!text || poll->arrival)
                return;
            if (*text != snapshot)
                poll->arrival = Arrival::NewPage;
            else if (reloaded)
                poll->arrival = Arrival::SamePage;
            if (poll->arrival && poll->loop)
                poll->loop->quit();
        });
    };
    QTimer timer;
    connect(&timer, &QTimer::timeout, &loop, look);
    connect(&m_browser, &BrowserHost::loadEnded, &loop, look);
    connect(&m_session, &CollectionSession::runningChanged, &loop, [&loop](bool on) {
        if (!on)
            loop.quit();
    });
    connect(this, &LinkHarvester::passStarted, &loop, &QEventLoop::quit);
    timer.start(kPollMilliseconds);
    look();

    if (poll->arrival)  // the first look already saw the new page; quit() before exec() would be lost
        return *poll->arrival;
    const QPointer<LinkHarvester> self(this);
    const bool windowOpen = m_waits.runUntilQuit(loop);
    if (!self || !windowOpen || !poll->arrival || !stillWanted())
        return Arrival::None;
    return *poll->arrival;
}

void LinkHarvester::clear()
{
    m_session.clearAddresses();
    m_session.setLinkPattern(QString());
}

}  // namespace vintrel
