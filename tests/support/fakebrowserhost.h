// A scriptable BrowserHost for tests of the window's commands: the test sets the page text,
// the links and the answer of the keyword click, and sees every navigation and request.
// Answers come at once (inside the call, as a fast browser could) unless the test holds them
// back to look at the state in between.
//
//     FakeBrowserHost browser;
//     browser.pageText = QStringLiteral("姓名：张三\r\n");
//     browser.holdPageText = true;      // requests wait for answerPageText()
//     capture.run();
//     browser.answerPageText();
#pragma once

#include "browser/browserhost.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vintrel {

class FakeBrowserHost : public BrowserHost {
    Q_OBJECT
public:
    explicit FakeBrowserHost(QObject* parent = nullptr);
    ~FakeBrowserHost() override;

    QWidget* widget() override;
    void navigate(const QString& address) override;
    void refresh() override;
    QString locationUrl() const override;
    bool loading() const override { return m_loading; }
    LoadEnd lastLoadEnd() const override { return m_lastEnd; }
    void requestPageText(std::function<void(std::optional<QString>)> done) override;
    void clickNextByKeyword(const QString& keyword, std::function<void(KeywordClick)> done) override;
    void collectLinkHrefs(std::function<void(std::optional<QStringList>)> done) override;
    void requestChangeStamp(std::function<void(std::optional<QString>)> done) override;
    void requestDocumentActivity(std::function<void(std::optional<DocumentActivity>)> done) override
    {
        ++activityRequests;
        if (onActivityRequest)
            onActivityRequest();
        done(activity);
    }
    void requestRetryAfter(const QUrl& address, std::function<void(std::optional<qint64>)> done) override
    {
        retryAfterAsked.append(address);
        done(retryAfter);
    }
    void scrollToEnd() override
    {
        ++scrolls;
        if (onScroll)
            onScroll();
    }
    void filterPageContent(const ContentFilterOptions& options, const QString& siteKey) override;

    // Answers every page-text request that is being held back, with the current pageText.
    void answerPageText();
    int heldPageTextRequests() const { return static_cast<int>(m_heldPageText.size()); }
    // Raises loadStarted, as the start of a top-level load does.
    void startLoading(const QUrl& url = QUrl());
    // Raises loadEnded (Loaded) and documentComplete, as a finished top-level load does (and
    // loadStarted first, unless startLoading did).
    void finishLoading(const QUrl& url = QUrl());
    // Raises loadEnded with this end, and documentComplete unless the renderer went away.
    void endLoading(const LoadEnd& end);

    // The script.
    std::optional<QString> pageText;  // empty: no document
    bool holdPageText = false;
    KeywordClick keywordAnswer = KeywordClick::Clicked;
    std::optional<QStringList> links = QStringList();
    std::optional<QString> changeStamp = QStringLiteral("0");  // what the document's change mark is
    std::optional<DocumentActivity> activity = DocumentActivity{};  // what can still change the document
    std::function<void(const QString&)> onNavigate;      // after a navigation is recorded
    std::function<void(const QString&)> onKeywordClick;  // after a click that answered Clicked
    std::function<void()> onScroll;                      // after a scroll to the end
    std::function<void()> onActivityRequest;             // before the activity is answered

    // What the commands did.
    QStringList navigations;
    QStringList keywordClicks;
    int pageTextRequests = 0;
    int changeStampRequests = 0;
    int activityRequests = 0;
    std::optional<qint64> retryAfter;  // the server's Retry-After, in seconds
    QList<QUrl> retryAfterAsked;
    int linkRequests = 0;
    int refreshes = 0;
    int scrolls = 0;
    struct FilterPass {
        ContentFilterOptions options;
        QString siteKey;
    };
    QList<FilterPass> filterPasses;

private:
    std::unique_ptr<QWidget> m_widget;
    QString m_location;
    bool m_loading = false;
    LoadEnd m_lastEnd;
    QList<std::function<void(std::optional<QString>)>> m_heldPageText;
};

}  // namespace vintrel
