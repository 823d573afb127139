// The one interface through which the window and its commands use the embedded browser.
// Everything that reads the page is asynchronous: the answer comes through a callback, which
// always runs exactly once (with an empty answer when the page went away or holds no document).
#pragma once

#include "loadend.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace vintrel {

// The empty page: what the browser shows at start-up and when a page closes its own window,
// and what it reports while no other page is shown.
inline constexpr QLatin1String kBlankPageAddress("about:blank");

// What the page content filter pass strips from a document; each switch is one item of the
// filter menu.
struct ContentFilterOptions {
    bool floatingAds = false;      // absolutely positioned DIV and SPAN elements: hidden
    bool flash = false;            // EMBED of a .swf, OBJECT of the Flash player's class: hidden
    bool images = false;           // every IMG: hidden
    bool hiddenJunk = false;       // SPAN elements with display none: emptied
    bool offSiteLinks = false;     // links whose address lacks the site key: emptied

    friend bool operator==(const ContentFilterOptions&, const ContentFilterOptions&) = default;
};

// What a wait on the document shown waits for.
enum class Awaited {
    RowsOfTheLoad,    // rows that a page without records fills in by script after its load
    AnswerToAScroll,  // rows that a page scrolled to its end adds
    MoreChange,       // any further change, while a watch of the document is under way
};

// What can still change a document without a load, as far as can be told.
struct DocumentActivity {
    bool canChange = true;         // something in it could: a script, an event handler, a frame
    bool workUnderWay = true;      // its requests unanswered, its timers not yet run
    bool changedSinceLoad = true;  // its scripts have changed it since its load

    // The one rule every wait on the document goes by. Nothing comes to a document that nothing
    // can change. Rows of the load come from work under way, or from scripts that are changing
    // the page already (a framework that renders in steps); a scroll is itself the event that
    // may bring work, so whatever can change the page may answer it; once a watch is under way,
    // only work still under way brings more.
    bool mayBring(Awaited what) const
    {
        switch (what) {
        case Awaited::RowsOfTheLoad:
            return canChange && (workUnderWay || changedSinceLoad);
        case Awaited::AnswerToAScroll:
            return canChange;
        case Awaited::MoreChange:
            return canChange && workUnderWay;
        }
        return true;
    }
};

// A page that gave no answer (none is shown yet, or it is on its way) may still bring anything.
inline bool mayBring(const std::optional<DocumentActivity>& activity, Awaited what)
{
    return !activity || activity->mayBring(what);
}

// What a server answered when asked for a site's robots.txt.
struct RobotsTxtAnswer {
    int status = 0;    // the HTTP status of the last answer; 0 when none came (network, time-out)
    QByteArray body;   // of a 2xx answer, at most kRobotsTxtBytes of it
    QString error;     // why no answer came, when status is 0
};
inline constexpr qsizetype kRobotsTxtBytes = 512 * 1024;

enum class KeywordClick {
    Clicked,     // an element matched and was clicked
    NotFound,    // no element matched and no element has the keyword as its id
    NoDocument,  // nothing to search: no HTML document is shown
    NoAnswer,    // the page did not answer; its renderer was ended (reported through loadEnded)
};

class BrowserHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~BrowserHost() override = default;

    virtual QWidget* widget() = 0;

    virtual void navigate(const QString& address) = 0;
    virtual void refresh() = 0;
    virtual QString locationUrl() const = 0;

    // True from the start of a top-document load until loadEnded reports its end. (A browser
    // that cannot tell is never loading and always loaded.)
    virtual bool loading() const { return false; }
    // How the last top-document load ended (Loaded, with an empty address, before any load).
    virtual LoadEnd lastLoadEnd() const { return {}; }

    // The innerText of the top document's body, every line break as CR LF. Empty optional when
    // no document with a body is shown.
    virtual void requestPageText(std::function<void(std::optional<QString>)> done) = 0;

    // Walks document.all from the end down to position 2 for an A, IMG or BUTTON whose
    // innerHTML or innerText contains the keyword or whose id equals it, or an
    // INPUT type=submit whose value equals it; then getElementById(keyword). Clicks the first
    // element found.
    virtual void clickNextByKeyword(const QString& keyword, std::function<void(KeywordClick)> done) = 0;

    // The href of every A element of the top document, in document order from position 1 of
    // document.all on (position 0 is never looked at). Empty optional when there is no document.
    virtual void collectLinkHrefs(std::function<void(std::optional<QStringList>)> done) = 0;

    // A mark of the shown document's content: a later mark differs from an earlier one when a
    // script has changed the document in place since (nodes added, removed or changed), or
    // another document is shown. Asked before a step that may change the page, it tells later
    // whether the step did. Empty optional when no document is shown.
    virtual void requestChangeStamp(std::function<void(std::optional<QString>)> done) = 0;

    // What can still change the shown document without a load. Empty optional when no document
    // is shown.
    virtual void requestDocumentActivity(std::function<void(std::optional<DocumentActivity>)> done) = 0;

    // The seconds a server that answered a load with 429 or 503 asks to wait (its Retry-After),
    // by asking the address again (HEAD): the engine does not give a load's response headers.
    // None when the answer has no usable Retry-After, or none came within a few seconds.
    virtual void requestRetryAfter(const QUrl& address, std::function<void(std::optional<qint64>)> done) = 0;

    // The robots.txt of the site an address belongs to (its scheme, host and port), fetched
    // outside the page with the browser's user agent and no cookies, redirects followed up to
    // five times. A browser that cannot fetch answers that nothing came.
    virtual void requestRobotsTxt(const QUrl& address, std::function<void(RobotsTxtAnswer)> done)
    {
        Q_UNUSED(address);
        done({});
    }

    // Scrolls the shown document to its end, as a reader who wants more of a list does: the
    // window, or, when the document itself cannot scroll, the scrollable element that holds
    // most of its text. Reports nothing; a change it brings shows in the change stamp.
    virtual void scrollToEnd() = 0;

    // Strips the nuisances that options name out of the document shown, in place: floating
    // advertisements, hidden junk text, images, off-site links (those whose address does not
    // contain siteKey), Flash animations, in this order. Reports nothing. Whatever reads the
    // page after this call sees the filtered document.
    virtual void filterPageContent(const ContentFilterOptions& options, const QString& siteKey) = 0;

    // Where a page's request for a new window opens: in the browser that chooser returns (a
    // browser of the same kind, which takes the request's page over), or in place when it
    // returns null or no chooser is set.
    void setNewWindowChooser(std::function<BrowserHost*()> chooser) { m_newWindowChooser = std::move(chooser); }

    // Asked before every load of the top document (an address opened, a link or button
    // clicked, a form sent, a server's redirect) once set: a load it answers false for does not
    // start, and nothing reports it.
    void setNavigationFilter(std::function<bool(const QUrl&)> mayLoad) { m_navigationFilter = std::move(mayLoad); }

signals:
    void statusTextChanged(const QString& text);
    // The page's own title; empty for a page without one.
    void titleChanged(const QString& title);
    void downloadComplete();
    // The top-level document finished loading (frames never raise it).
    void documentComplete(const QUrl& url);
    // A load of the top document started (same-document moves such as "#" start none).
    void loadStarted(const QUrl& url);
    // How a load of the top document ended, or that the page's renderer went away. Comes
    // before documentComplete, which follows every load whatever its end.
    void loadEnded(const vintrel::LoadEnd& end);
    // A page asked to close its window.
    void windowCloseRequested();

protected:
    BrowserHost* chooseNewWindow() const { return m_newWindowChooser ? m_newWindowChooser() : nullptr; }
    bool mayNavigate(const QUrl& url) const { return !m_navigationFilter || m_navigationFilter(url); }

private:
    std::function<BrowserHost*()> m_newWindowChooser;
    std::function<bool(const QUrl&)> m_navigationFilter;
};

}  // namespace vintrel
