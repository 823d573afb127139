// The next-page command (the window's 翻页 runs it). It picks its mode from the session's settings each run:
//  - keyword mode: click the page's next-page link or button, found by the keyword;
//  - page-number mode: count the first page one step towards the last (the session's counter,
//    which the window shows in its first-page box) and open the address box's address with the
//    page number in place of "(*)";
//  - address-list mode (keyword empty): open the next entry of the address list.
// It only starts the navigation; the page arrives later through the browser's events. When
// there is no next page it says so, and a run that is on ends there (its session's last-page
// end). In a run, page numbers that cannot be used end it too.
//
// In an automatic run a next-page click that starts no navigation of the page within the
// navigation limit (a link to "#", a disabled button) counts as finding no next page, unless
// it changed the document in place (a script that fetches the next rows and replaces the
// list): once that change has settled, the changed document is the next page (turnedInPlace).
//
// Many lists have no next link: they grow when they are scrolled to their end. In an automatic
// run on the keyword road, a page without the keyword is scrolled to its end (the window, or
// the scrollable element that holds most of the text when the document itself cannot scroll)
// and watched as after an in-place click: rows that arrive within the scroll wait are the next
// page; no change is the last page, and so, at once, is a document where nothing can change it
// (no script) or, as soon as it is, one whose scripts have nothing under way.
// With a pace (RequestPace), a turn waits until that long has passed since the last request of
// the run ended (a page finished loading or was turned in place): the server sees the requests
// at least that far apart, and a slow server slows the run down by its own load times.
//
// Each in-place change of one document is another version of it (ShownDocument); its versions
// stop at the number in the last-page box (100 when it holds no page number), so that a list that
// grows for ever ends.
#pragma once

#include "browser/documentchangewatch.h"
#include "browser/loadend.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace vintrel {

class CollectionSession;
struct CollectionSettings;
class BrowserHost;
class RequestPace;
class ShownDocument;

// A page box's value as a 32-bit page number: a decimal number (surrounding blanks, sign and
// decimal point allowed), rounded half to even. Empty when the text is no such number or the
// page lies outside the 32-bit range.
std::optional<qint32> ReadPageNumber(const QString& text);
// Whether an address has the page number's place, "(*)"; the address with page in every one.
bool hasPageNumberPlace(const QString& address);
QString addressOfPage(QString address, const QString& page);
// What the user reads when the page-number road cannot be taken.
QString pageNumberMessage();

// How the next page is found, as the settings say: the one reading of the page-turn rules, for
// the next-page command and for the start of a run without a window.
enum class PageTurnMode {
    None,         // no road: a keyword road without keyword and a list of one, no road chosen,
                  // or the page-number road without its first or last page
    Keyword,      // click the link or button with the keyword
    PageNumber,   // count the page number in the address
    AddressList,  // open the next entry of the address list (keyword road, no keyword)
};
PageTurnMode pageTurnModeOf(const CollectionSettings& settings);

class PageTurner : public QObject {
    Q_OBJECT
public:
    // navigationStartMs: how long a next-page click may take to start a navigation.
    PageTurner(CollectionSession& session, BrowserHost& browser, ShownDocument& shown, int navigationStartMs,
               QObject* parent);

    void run();
    // How long a page scrolled to its end is watched for rows.
    void setScrollWait(int ms) { m_scrollWaitMs = ms; }
    // In a run without a page-turn road (an address list of one entry), the page collected was
    // the last one. Off in the window: its user opens the next page by hand.
    void setNoRoadIsLastPage(bool on) { m_noRoadIsLastPage = on; }
    // The pace of the run's requests, shared with whatever else loads pages in the run; the
    // turner's own until one is set.
    void setPace(RequestPace& pace) { m_pace = &pace; }
    RequestPace& pace() { return *m_pace; }
    // The page brought nothing new: the page the run turned to is the one it came from, or a
    // round of a page that changes in place added nothing. In address-list mode the list goes
    // on (an address listed twice in a row), otherwise there is no next page.
    void nothingNew();

signals:
    // In an automatic run, a next-page click changed the document in place instead of opening
    // another: the changed document has settled and is the next page, as a loaded one is.
    void turnedInPlace();

private:
    void turn();
    void byKeyword();
    void byPageNumber();
    void byAddressList();
    void lastPage();
    void clickLedNowhere();
    void changedInPlace();
    void watchEnded(bool changed);
    void nothingToClick();
    void scrollForMore();
    int versionsLimit() const;

    CollectionSession& m_session;
    BrowserHost& m_browser;
    ShownDocument& m_shown;
    QTimer m_navigationWait;
    RequestPace* m_pace = nullptr;
    DocumentChangeWatch m_inPlace;
    QString m_stampBeforeClick;
    quint64 m_turn = 0;
    int m_scrollWaitMs = TimeLimits{}.scrollWaitMs;
    bool m_navigationStarted = false;
    bool m_noRoadIsLastPage = false;
};

}  // namespace vintrel
