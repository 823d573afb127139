#include "paging/pageturner.h"

#include "browser/browserhost.h"
#include "document/showndocument.h"
#include "engine/numberreading.h"
#include "session/collectionsession.h"
#include "session/queuedcall.h"
#include "session/requestpace.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace vintrel {

namespace {

constexpr QLatin1String kPlaceholder("(*)");

QString lastPageMessage()
{
    return QStringLiteral("已经是翻到最后一页了!   ");
}

}  // namespace

bool hasPageNumberPlace(const QString& address)
{
    return address.contains(kPlaceholder);
}

QString addressOfPage(QString address, const QString& page)
{
    return address.replace(kPlaceholder, page);
}

QString pageNumberMessage()
{
    return QStringLiteral("可能是网址中无可替换页码变量符“(*)”或起始终止页号未输入，请修改网址或起止页号!    ");
}

PageTurnMode pageTurnModeOf(const CollectionSettings& settings)
{
    const bool byLink = settings.road == PageTurnRoad::ByLink;
    const bool noKeyword = settings.keyword.isEmpty();
    if (byLink && noKeyword && settings.addresses.entries.size() > 1)
        return PageTurnMode::AddressList;
    if (byLink && !noKeyword)
        return PageTurnMode::Keyword;
    if (settings.road == PageTurnRoad::ByPageNumber && !settings.firstPage.isEmpty() && !settings.lastPage.isEmpty())
        return PageTurnMode::PageNumber;
    return PageTurnMode::None;
}

std::optional<qint32> ReadPageNumber(const QString& text)
{
    const std::optional<double> value = readDecimalNumber(text.toStdString());
    if (!value)
        return std::nullopt;
    constexpr std::int64_t kBeyondLow = std::int64_t{std::numeric_limits<qint32>::min()} - 1;
    constexpr std::int64_t kBeyondHigh = std::int64_t{std::numeric_limits<qint32>::max()} + 1;
    const std::int64_t rounded = RoundHalfEven(*value, kBeyondLow, kBeyondHigh);
    if (rounded == kBeyondLow || rounded == kBeyondHigh)
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

PageTurner::PageTurner(CollectionSession& session, BrowserHost& browser, ShownDocument& shown,
                       int navigationStartMs, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_browser(browser),
      m_shown(shown),
      m_inPlace(browser, this)
{
    m_navigationWait.setSingleShot(true);
    m_navigationWait.setInterval(navigationStartMs);
    connect(&m_navigationWait, &QTimer::timeout, this, &PageTurner::clickLedNowhere);
    connect(&shown, &ShownDocument::left, this, [this] {
        m_navigationStarted = true;
        m_navigationWait.stop();
        m_inPlace.stop();
    });
    m_pace = new RequestPace(session, this);
    // The pace counts from the end of a load: by then the server has had the request, however
    // long the browser took to send it.
    connect(&browser, &BrowserHost::loadEnded, this, [this] { m_pace->ended(); });
    connect(&m_inPlace, &DocumentChangeWatch::settled, this, &PageTurner::changedInPlace);
    // Only the scroll's watch has a limit: rows that came are the next page, else none comes.
    connect(&m_inPlace, &DocumentChangeWatch::timedOut, this, &PageTurner::watchEnded);
}


void PageTurner::run()
{
    m_navigationWait.stop();
    m_inPlace.stop();
    m_pace->after([this] { turn(); });
}

void PageTurner::turn()
{
    m_pace->ended();  // an in-place turn ends no load
    switch (pageTurnModeOf(m_session.settings())) {
    case PageTurnMode::Keyword:
        byKeyword();
        break;
    case PageTurnMode::PageNumber:
        byPageNumber();
        break;
    case PageTurnMode::AddressList:
        byAddressList();
        break;
    case PageTurnMode::None:
        // Nothing happens, in a run too: a run without a page-turn mode captures the pages
        // its user opens by hand. A run that nobody watches has reached its last page.
        if (m_noRoadIsLastPage && m_session.running())
            lastPage();
        break;
    }
}

void PageTurner::lastPage()
{
    m_session.endRunOrTell({RunEnd::Kind::LastPage, lastPageMessage(), RunEnd::Weight::Notice});
}

void PageTurner::nothingNew()
{
    if (pageTurnModeOf(m_session.settings()) == PageTurnMode::AddressList)
        run();
    else
        lastPage();
}

void PageTurner::clickLedNowhere()
{
    // A document that is still changing when the limit comes (a ticker beside the list) has
    // changed all the same: it is taken as it stands.
    const bool changed = m_inPlace.changed();
    m_inPlace.stop();
    watchEnded(changed);
}

void PageTurner::changedInPlace()
{
    m_navigationWait.stop();
    watchEnded(true);
}

// A watch of the document after a click or a scroll has ended: a change is the next round of
// the document, none the last page.
void PageTurner::watchEnded(bool changed)
{
    if (!m_session.running())
        return;
    if (!changed) {
        lastPage();
        return;
    }
    m_shown.changedInPlace();
    emit turnedInPlace();
}

int PageTurner::versionsLimit() const
{
    constexpr int kDefaultRounds = 100;
    const std::optional<qint32> last = ReadPageNumber(m_session.settings().lastPage);
    return last && *last > 0 ? *last : kDefaultRounds;
}

void PageTurner::byKeyword()
{
    if (m_session.running() && m_shown.versions() >= versionsLimit()) {
        lastPage();
        return;
    }
    const QPointer<PageTurner> self(this);
    const quint64 turn = ++m_turn;
    // The navigation may start before the click's answer arrives.
    m_navigationStarted = false;
    // Asked before the click (page scripts run in the order asked): whatever the click changes
    // in place comes after this stamp.
    m_browser.requestChangeStamp([self, turn](std::optional<QString> stamp) {
        if (self && turn == self->m_turn)
            self->m_stampBeforeClick = stamp.value_or(QString());
    });
    m_browser.clickNextByKeyword(m_session.settings().keyword, [self, turn](KeywordClick outcome) {
        if (!self)
            return;
        if (outcome == KeywordClick::Clicked) {
            if (turn == self->m_turn && !self->m_navigationStarted) {
                self->m_navigationWait.start();
                if (self->m_session.running())
                    self->m_inPlace.start(self->m_stampBeforeClick, DocumentChangeWatch::kQuietMs, 0);
            }
            return;
        }
        // The page hung and its renderer was ended: loading it again is up to the run.
        if (outcome == KeywordClick::NoAnswer)
            return;
        // No document to search (nothing loaded yet): there is no next page, so automatic
        // collection stops here. Not found: the page may still grow when scrolled.
        if (outcome == KeywordClick::NotFound && turn == self->m_turn)
            callFromEventLoop(self.data(), [self] { self->nothingToClick(); });
        else
            callFromEventLoop(self.data(), [self] { self->lastPage(); });
    });
}

void PageTurner::nothingToClick()
{
    if (!m_session.running()) {
        lastPage();
        return;
    }
    // A document where nothing can change it gets no scroll wait.
    const QPointer<PageTurner> self(this);
    m_browser.requestDocumentActivity([self, turn = m_turn](std::optional<DocumentActivity> activity) {
        if (!self || turn != self->m_turn)
            return;
        callFromEventLoop(self.data(), [self, turn, activity] {
            if (!self || turn != self->m_turn || !self->m_session.running())
                return;
            if (mayBring(activity, Awaited::AnswerToAScroll))
                self->scrollForMore();
            else
                self->lastPage();
        });
    });
}

void PageTurner::scrollForMore()
{
    const QPointer<PageTurner> self(this);
    // Asked before the scroll: whatever the scroll brings comes after this stamp.
    m_browser.requestChangeStamp([self, turn = m_turn](std::optional<QString> stamp) {
        if (self && turn == self->m_turn && self->m_session.running())
            self->m_inPlace.start(stamp.value_or(QString()), DocumentChangeWatch::kQuietMs, self->m_scrollWaitMs,
                                  DocumentChangeWatch::Idle::Ends);
    });
    m_browser.scrollToEnd();
}

void PageTurner::byPageNumber()
{
    const QString address = m_session.settings().addresses.text;
    const std::optional<qint32> start = ReadPageNumber(m_session.settings().firstPage);
    const std::optional<qint32> end = ReadPageNumber(m_session.settings().lastPage);
    if (!hasPageNumberPlace(address) || !start || !end) {
        m_session.endRunOrTell({RunEnd::Kind::SettingsNotUsable, pageNumberMessage(), RunEnd::Weight::Notice});
        return;
    }
    if (*start == *end) {
        lastPage();
        return;
    }
    const QString page = QString::number(*start < *end ? *start + 1 : *start - 1);
    m_session.setFirstPage(page);
    m_browser.navigate(addressOfPage(address, page));
}

void PageTurner::byAddressList()
{
    const AddressList& addresses = m_session.settings().addresses;
    const int visited = addresses.selected() + 1;
    m_session.setProgress(QStringLiteral("当前已采集链接%1条").arg(visited));
    if (visited >= addresses.entries.size()) {
        lastPage();
        return;
    }
    const QString next = addresses.entries[visited];
    m_session.selectAddress(visited);  // the window opens the entry when its index changes
    m_browser.navigate(next);
}

}  // namespace vintrel
