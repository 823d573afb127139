#include "paging/linkharvester.h"

#include "browser/browserhost.h"
#include "paging/pageturner.h"
#include "session/collectionsession.h"
#include "session/queuedcall.h"

#include <QPointer>
#include <QTimer>


namespace vintrel {

namespace {

constexpr int kSettleMilliseconds = 300;  // after turning the page, before looking for it
constexpr int kPollMilliseconds = 150;    // how often the body text is looked at meanwhile

}  // namespace

LinkHarvester::LinkHarvester(CollectionSession& session, BrowserHost& browser, PatternPrompt askPattern,
                             PageTurner& pageTurner, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_browser(browser),
      m_askPattern(std::move(askPattern)),
      m_pageTurner(pageTurner)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (!goesOn())
            return;
        m_looks.start();
        lookForNewPage();
    });
    m_looks.setInterval(kPollMilliseconds);
    connect(&m_looks, &QTimer::timeout, this, &LinkHarvester::lookForNewPage);
    // Noted as it happens: a page that comes back quickly is there before the looks start.
    connect(&m_browser, &BrowserHost::loadEnded, this, [this](const LoadEnd& end) {
        if (!m_waitingForPage)
            return;
        if (end.loaded() && end.url.toString(QUrl::FullyEncoded) == m_turnedFrom)
            m_cameBack = true;
        if (m_looks.isActive())
            lookForNewPage();
    });
    // The chain is over: the next-page command found no further page, a failed page ended the
    // run, the user stopped it, or the session closes.
    connect(&m_session, &CollectionSession::runningChanged, this, [this](bool on) {
        if (!on)
            stopWaiting();
    });
    connect(&m_session, &CollectionSession::closingChanged, this, [this](bool closing) {
        if (closing)
            stopWaiting();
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
            m_session.endRunOrTell({RunEnd::Kind::PatternMissing, QStringLiteral("没有输入要提取的链接"), RunEnd::Weight::Remark});
            return std::nullopt;
        }
    }
    Result<WildcardPattern> pattern = WildcardPattern::parse(text.toStdString());
    if (!pattern) {
        // Refused rather than matching every link: the user types it again.
        m_session.setLinkPattern(QString());
        m_session.endRunOrTell({RunEnd::Kind::PatternMissing, QString::fromStdString(pattern.error()), RunEnd::Weight::Notice});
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
    // A pass waiting for its next page gives way.
    stopWaiting();
    const quint64 pass = ++m_pass;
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
        turnFrom(snapshot, pass);
}

void LinkHarvester::turnFrom(const QString& snapshot, quint64 pass)
{
    stopWaiting();
    m_waitingForPage = true;
    m_snapshot = snapshot;
    m_waitPass = pass;
    m_turnedFrom = m_browser.locationUrl();
    m_cameBack = false;
    m_pageTurner.run();
    if (goesOn())
        m_settle.start();
}

bool LinkHarvester::stillWanted() const
{
    return m_waitingForPage && m_waitPass == m_pass && m_session.running() && !m_session.closing();
}

bool LinkHarvester::goesOn()
{
    if (stillWanted())
        return true;
    stopWaiting();
    return false;
}

void LinkHarvester::stopWaiting()
{
    m_waitingForPage = false;
    m_settle.stop();
    m_looks.stop();
    m_asking = false;
    ++m_waitRound;
}

// Looks whether the body text differs from the snapshot, on a page that has finished loading
// well (an error page, or a page still on its way, is no new page).
void LinkHarvester::lookForNewPage()
{
    if (!goesOn() || m_asking || m_browser.loading() || !m_browser.lastLoadEnd().loaded())
        return;
    m_asking = true;
    const bool reloaded = m_cameBack;
    const quint64 round = m_waitRound;
    const QPointer<LinkHarvester> self(this);
    m_browser.requestPageText([self, round, reloaded](std::optional<QString> text) {
        if (!self || round != self->m_waitRound)
            return;
        self->m_asking = false;
        self->pageTextArrived(text, reloaded);
    });
}

void LinkHarvester::pageTextArrived(const std::optional<QString>& text, bool reloaded)
{
    if (!text || !stillWanted())
        return;
    if (*text != m_snapshot) {
        stopWaiting();
        // The next pass starts from the event loop once this answer has returned: a long chain
        // of pages never deepens the stack.
        QTimer::singleShot(0, this, &LinkHarvester::run);
        return;
    }
    if (!reloaded)
        return;
    // A load brought back the page of the snapshot: the address list turns on to its next
    // entry; every other mode has reached its end.
    m_looks.stop();
    m_cameBack = false;
    m_pageTurner.nothingNew();
    if (goesOn())
        m_settle.start();
}

void LinkHarvester::clear()
{
    m_session.clearAddresses();
    m_session.setLinkPattern(QString());
}

}  // namespace vintrel
