// The embedded browser on Qt WebEngine: a QWebEngineView showing a silent BrowserPage. Page
// scripts run in the application world, where the page's own scripts cannot see or replace
// them.
//
// Answers of page scripts are tagged with the load they were asked in. When a new load has
// started before an answer comes, the answer is stale: the callback gets the empty answer (or
// NoDocument), except that a click that did happen is reported as Clicked. A stale request
// whose answer never comes (its document is gone) is answered when the next load finishes.
// While the browser exists every callback runs exactly once; callbacks still waiting when it is
// destroyed are dropped without running.
//
// A request that gets no answer within the answer limit means the renderer hangs: its process
// is ended, and every request still waiting is answered empty (a keyword click with NoAnswer).
#pragma once

#include "browserhost.h"
#include "pagescripts.h"

#include <QPointer>
#include <QVariant>

#include <map>

class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;

class QNetworkAccessManager;

namespace vintrel {

class BrowserPage;
class PageWatch;

class WebEngineBrowser : public BrowserHost {
    Q_OBJECT
public:
    // profile: the profile the page lives in (several windows can share one; it must outlive
    // this object). Null means Qt WebEngine's default profile.
    // limits: when a load has timed out and when the page hangs.
    explicit WebEngineBrowser(QWebEngineProfile* profile = nullptr, QWidget* parentWidget = nullptr,
                              QObject* parent = nullptr, const TimeLimits& limits = {});
    ~WebEngineBrowser() override;

    QWidget* widget() override;

    void navigate(const QString& address) override;
    void refresh() override;
    QString locationUrl() const override;
    bool loading() const override;
    LoadEnd lastLoadEnd() const override;

    void requestPageText(std::function<void(std::optional<QString>)> done) override;
    void clickNextByKeyword(const QString& keyword, std::function<void(KeywordClick)> done) override;
    void collectLinkHrefs(std::function<void(std::optional<QStringList>)> done) override;
    void requestChangeStamp(std::function<void(std::optional<QString>)> done) override;
    void requestDocumentActivity(std::function<void(std::optional<DocumentActivity>)> done) override;
    void requestRetryAfter(const QUrl& address, std::function<void(std::optional<qint64>)> done) override;
    void requestRobotsTxt(const QUrl& address, std::function<void(RobotsTxtAnswer)> done) override;
    void scrollToEnd() override;
    void filterPageContent(const ContentFilterOptions& options, const QString& siteKey) override;

private:
    static constexpr int kRetryAfterAnswerMs = 10000;
    static constexpr int kRobotsTxtAnswerMs = 10000;

    enum class AnswerFor {
        Current,  // the load now shown
        Stale,    // a load that has been left
        Lost,     // nothing: the renderer went away
    };
    using Finish = std::function<void(const QVariant& answer, AnswerFor state)>;
    struct Pending {
        quint64 generation;
        Finish finish;
    };

    QNetworkAccessManager& network();
    void connectPage();
    void load(const QUrl& url);
    void openNewWindowRequest(QWebEngineNewWindowRequest& request);
    void reportTitle(const QString& title);
    void beginLoad();
    void endLoad();

    void runPageScript(const QString& source, Finish finish);
    void answer(quint64 requestId, const QVariant& value);
    void answerStaleRequests();
    void answerAllRequests();
    void watchAnswer(quint64 requestId);

    PageScripts m_scripts;
    TimeLimits m_limits;
    PageWatch* m_watch = nullptr;
    QNetworkAccessManager* m_network = nullptr;  // asks a server for its Retry-After, its robots.txt
    QPointer<QWebEngineView> m_view;
    QPointer<BrowserPage> m_page;
    quint64 m_generation = 0;
    quint64 m_lastRequestId = 0;
    // Keyword clicks whose script has not answered yet: the new window that such a click asks
    // for comes while its script runs.
    int m_keywordClicksUnanswered = 0;
    std::map<quint64, Pending> m_pending;
};

}  // namespace vintrel
