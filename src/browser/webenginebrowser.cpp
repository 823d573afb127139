#include "webenginebrowser.h"

#include "browseraddress.h"
#include "browserpage.h"
#include "codepage/linebreaks.h"
#include "pagewatch.h"
#include "retryafter.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <memory>
#include <vector>

namespace vintrel {

namespace {

const QUrl& blankPage()
{
    static const QUrl blank{QString(kBlankPageAddress)};
    return blank;
}

QString toCrLf(const QString& text)
{
    return QString::fromStdString(normalizeLineBreaks(text.toStdString()));
}

KeywordClick toKeywordClick(const QVariant& answer, bool current, bool lost)
{
    const QString word = answer.toString();
    // A click that happened stays a click even when the navigation it started came first.
    if (word == QLatin1String("clicked"))
        return KeywordClick::Clicked;
    if (current && word == QLatin1String("notfound"))
        return KeywordClick::NotFound;
    return lost ? KeywordClick::NoAnswer : KeywordClick::NoDocument;
}

}  // namespace

WebEngineBrowser::WebEngineBrowser(QWebEngineProfile* profile, QWidget* parentWidget, QObject* parent,
                                   const TimeLimits& limits)
    : BrowserHost(parent), m_limits(limits), m_view(new QWebEngineView(parentWidget))
{
    // The page is the view's child: whoever deletes the view (this object, or the window it
    // was put in) deletes the page with it, always before the profile.
    m_page = new BrowserPage(profile ? profile : QWebEngineProfile::defaultProfile(), m_view);
    m_page->setNavigationFilter([this](const QUrl& url) {
        const bool may = mayNavigate(url);
        // A load refused on its way (a redirect the filter holds back) ends as aborted: that end
        // is no page loaded.
        if (!may && m_watch)
            m_watch->navigationHeld();
        return may;
    });
    // The count of the work each document has under way, kept in its own world from its start.
    QWebEngineScript pendingWork;
    pendingWork.setName(QStringLiteral("vintrel-pending-work"));
    pendingWork.setSourceCode(m_scripts.pendingWork());
    pendingWork.setInjectionPoint(QWebEngineScript::DocumentCreation);
    pendingWork.setWorldId(QWebEngineScript::MainWorld);
    pendingWork.setRunsOnSubFrames(false);
    m_page->scripts().insert(pendingWork);
    m_view->setPage(m_page);
    connectPage();
}

WebEngineBrowser::~WebEngineBrowser()
{
    m_pending.clear();
    delete m_view.data();
}

QWidget* WebEngineBrowser::widget()
{
    return m_view.data();
}

void WebEngineBrowser::connectPage()
{
    connect(m_page, &QWebEnginePage::linkHovered, this, &BrowserHost::statusTextChanged);
    connect(m_page, &QWebEnginePage::titleChanged, this, &WebEngineBrowser::reportTitle);
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &BrowserHost::windowCloseRequested);
    connect(m_page, &QWebEnginePage::loadStarted, this, &WebEngineBrowser::beginLoad);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebEngineBrowser::endLoad);
    connect(m_page, &QWebEnginePage::newWindowRequested, this, &WebEngineBrowser::openNewWindowRequest);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &WebEngineBrowser::answerAllRequests);
    // Made after the connection above: when the renderer goes away, the requests it leaves are
    // answered before the end is reported, so that what a run does about that end comes last.
    m_watch = new PageWatch(m_page, m_limits, this);
    connect(m_watch, &PageWatch::loadStarted, this, &BrowserHost::loadStarted);
    connect(m_watch, &PageWatch::loadEnded, this, &BrowserHost::loadEnded);
}

void WebEngineBrowser::navigate(const QString& address)
{
    load(addressToLoad(address));
}

void WebEngineBrowser::refresh()
{
    ++m_generation;
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Reload);
}

QString WebEngineBrowser::locationUrl() const
{
    const QUrl url = m_page ? m_page->url() : QUrl();
    // The same encoded form the page's own scripts and link addresses use.
    return url.isEmpty() ? blankPage().toString() : url.toString(QUrl::FullyEncoded);
}

bool WebEngineBrowser::loading() const
{
    return m_watch->loading();
}

LoadEnd WebEngineBrowser::lastLoadEnd() const
{
    return m_watch->lastEnd();
}

void WebEngineBrowser::load(const QUrl& url)
{
    // Answers asked for before this call belong to the page being left.
    ++m_generation;
    m_watch->navigationRequested(url);
    if (m_page)
        m_page->load(url);
}

// The one place that decides where a page's request for a new window goes: into the browser
// that the chooser gives, which takes the request's page over, or else in place, where the
// requested address replaces the page shown and a request without an address (a script's
// empty window) opens nothing. Only a click asks for a window: the user's, or the next-page
// click of clickNextByKeyword (which Chromium does not count as the user's); a window that a
// script opens by itself, such as a pop-up advertisement at load, is dropped. Loading the
// address ourselves in place, instead of handing this page to the request, keeps the page's
// own web contents, its history and its pending script answers.
void WebEngineBrowser::openNewWindowRequest(QWebEngineNewWindowRequest& request)
{
    if (!request.isUserInitiated() && m_keywordClicksUnanswered == 0)
        return;
    if (auto* other = qobject_cast<WebEngineBrowser*>(chooseNewWindow()); other && other->m_page) {
        ++other->m_generation;
        request.openIn(other->m_page);
        return;
    }
    const QUrl url = request.requestedUrl();
    if (url.isEmpty() || url == blankPage())
        return;
    // Leave the engine's new-window call before starting a navigation of this page.
    QMetaObject::invokeMethod(this, [this, url] { load(url); }, Qt::QueuedConnection);
}

// Qt WebEngine reports the page's address as the title of a page without one; the page's own
// title stays empty in its history entry, which tells the two apart.
void WebEngineBrowser::reportTitle(const QString& title)
{
    const bool untitled = m_page && m_page->history()->currentItem().isValid()
                          && m_page->history()->currentItem().title().isEmpty();
    emit titleChanged(untitled ? QString() : title);
}

void WebEngineBrowser::beginLoad()
{
    ++m_generation;
}

void WebEngineBrowser::endLoad()
{
    answerStaleRequests();
    emit downloadComplete();
    emit documentComplete(m_page ? m_page->url() : QUrl());
}

void WebEngineBrowser::requestPageText(std::function<void(std::optional<QString>)> done)
{
    runPageScript(m_scripts.pageText(), [done = std::move(done)](const QVariant& answer, AnswerFor state) {
        if (state != AnswerFor::Current || answer.typeId() != QMetaType::QString)
            done(std::nullopt);
        else
            done(toCrLf(answer.toString()));
    });
}

void WebEngineBrowser::clickNextByKeyword(const QString& keyword, std::function<void(KeywordClick)> done)
{
    ++m_keywordClicksUnanswered;
    runPageScript(m_scripts.clickNext(keyword), [this, done = std::move(done)](const QVariant& answer, AnswerFor state) {
        --m_keywordClicksUnanswered;
        done(toKeywordClick(answer, state == AnswerFor::Current, state == AnswerFor::Lost));
    });
}

void WebEngineBrowser::collectLinkHrefs(std::function<void(std::optional<QStringList>)> done)
{
    runPageScript(m_scripts.linkHrefs(), [done = std::move(done)](const QVariant& answer, AnswerFor state) {
        if (state != AnswerFor::Current || answer.typeId() != QMetaType::QVariantList) {
            done(std::nullopt);
            return;
        }
        QStringList hrefs;
        for (const QVariant& href : answer.toList())
            hrefs.append(href.toString());
        done(hrefs);
    });
}

void WebEngineBrowser::requestChangeStamp(std::function<void(std::optional<QString>)> done)
{
    runPageScript(m_scripts.changeStamp(), [done = std::move(done)](const QVariant& answer, AnswerFor state) {
        if (state != AnswerFor::Current || answer.typeId() != QMetaType::QString)
            done(std::nullopt);
        else
            done(answer.toString());
    });
}

void WebEngineBrowser::requestDocumentActivity(std::function<void(std::optional<DocumentActivity>)> done)
{
    runPageScript(m_scripts.documentActivity(), [done = std::move(done)](const QVariant& answer, AnswerFor state) {
        if (state != AnswerFor::Current || answer.typeId() != QMetaType::QVariantMap) {
            done(std::nullopt);
            return;
        }
        const QVariantMap figures = answer.toMap();
        done(DocumentActivity{figures.value(QStringLiteral("canChange"), true).toBool(),
                              figures.value(QStringLiteral("workUnderWay"), true).toBool(),
                              figures.value(QStringLiteral("changedSinceLoad"), true).toBool()});
    });
}

void WebEngineBrowser::scrollToEnd()
{
    runPageScript(m_scripts.scrollToEnd(), [](const QVariant&, AnswerFor) {});
}

// Page scripts run one after another in the order they were asked for, so a capture asked for
// after this call reads the filtered document.
void WebEngineBrowser::filterPageContent(const ContentFilterOptions& options, const QString& siteKey)
{
    runPageScript(m_scripts.filterPageContent(options, siteKey), [](const QVariant&, AnswerFor) {});
}

void WebEngineBrowser::runPageScript(const QString& source, Finish finish)
{
    if (!m_page) {
        // The window that held the view has deleted it: there is no document. The answer still
        // comes later, as every answer does.
        QMetaObject::invokeMethod(this, [finish = std::move(finish)] { finish(QVariant(), AnswerFor::Stale); },
                                  Qt::QueuedConnection);
        return;
    }
    const quint64 id = ++m_lastRequestId;
    m_pending.emplace(id, Pending{m_generation, std::move(finish)});
    QPointer<WebEngineBrowser> self(this);
    m_page->runJavaScript(source, QWebEngineScript::ApplicationWorld, [self, id](const QVariant& value) {
        if (self)
            self->answer(id, value);
    });
    QTimer::singleShot(m_limits.answerMs, this, [this, id] { watchAnswer(id); });
}

void WebEngineBrowser::watchAnswer(quint64 requestId)
{
    const auto found = m_pending.find(requestId);
    // An answer asked of a page that has been left may never come; only the page shown can
    // be said to hang.
    if (found != m_pending.end() && found->second.generation == m_generation)
        m_watch->rendererHangs();
}

void WebEngineBrowser::answer(quint64 requestId, const QVariant& value)
{
    const auto found = m_pending.find(requestId);
    if (found == m_pending.end())
        return;  // already answered as stale
    Pending pending = std::move(found->second);
    m_pending.erase(found);
    pending.finish(value, pending.generation == m_generation ? AnswerFor::Current : AnswerFor::Stale);
}

void WebEngineBrowser::answerStaleRequests()
{
    // Taken out first: a callback may start new requests or a new load.
    std::vector<Finish> stale;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.generation != m_generation) {
            stale.push_back(std::move(it->second.finish));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Finish& finish : stale)
        finish(QVariant(), AnswerFor::Stale);
}

void WebEngineBrowser::answerAllRequests()
{
    // The page's renderer is gone: no answer will come for anything asked so far.
    std::map<quint64, Pending> pending;
    pending.swap(m_pending);
    for (auto& [id, request] : pending)
        request.finish(QVariant(), AnswerFor::Lost);
}

void WebEngineBrowser::requestRetryAfter(const QUrl& address, std::function<void(std::optional<qint64>)> done)
{
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_page->profile()->httpUserAgent());
    request.setTransferTimeout(kRetryAfterAnswerMs);
    QNetworkReply* reply = network().head(request);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        const QByteArray value = reply->rawHeader("Retry-After");
        done(value.isEmpty() ? std::nullopt : retryAfterSeconds(value, QDateTime::currentDateTimeUtc()));
    });
}

void WebEngineBrowser::requestRobotsTxt(const QUrl& address, std::function<void(RobotsTxtAnswer)> done)
{
    QUrl site = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    site.setPath(QStringLiteral("/robots.txt"));
    QNetworkRequest request(site);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_page->profile()->httpUserAgent());
    request.setTransferTimeout(kRobotsTxtAnswerMs);
    // Redirects are followed wherever they lead, from https to http too: the file is public, and
    // nothing of the user's goes with the request (no cookies, no user info).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = network().get(request);
    connect(reply, &QNetworkReply::redirected, reply, &QNetworkReply::redirectAllowed);
    // A file larger than anyone reads is cut where reading stops.
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::readyRead, this, [reply, body] {
        body->append(reply->read(kRobotsTxtBytes - body->size()));
        if (body->size() >= kRobotsTxtBytes)
            reply->close();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, body, done = std::move(done)] {
        reply->deleteLater();
        if (body->size() < kRobotsTxtBytes)
            body->append(reply->read(kRobotsTxtBytes - body->size()));
        RobotsTxtAnswer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::TooManyRedirectsError)
            answer.status = 310;  // still a redirect after five: the file is not there
        else if (answer.status >= 300 && answer.status < 400)
            answer.status = 0;  // a redirect not followed is no answer, not a missing file
        if (answer.status == 0)
            answer.error = reply->errorString();
        if (answer.status >= 200 && answer.status < 300)
            answer.body = *body;
        done(answer);
    });
}

QNetworkAccessManager& WebEngineBrowser::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return *m_network;
}

}  // namespace vintrel
