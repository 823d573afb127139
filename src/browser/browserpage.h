// The browser's page: silent. No page can open a dialog: alerts are swallowed, confirm()
// answers Cancel, prompt() answers Cancel (null), a page that asks to stay when it is left
// (beforeunload) is left, and console messages go nowhere. A navigation filter, when set, is
// asked before every load of the top document and refuses those it answers false for.
#pragma once

#include <QWebEnginePage>

#include <functional>

namespace vintrel {

class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    BrowserPage(QWebEngineProfile* profile, QObject* parent);

    void setNavigationFilter(std::function<bool(const QUrl&)> mayLoad) { m_mayLoad = std::move(mayLoad); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    std::function<bool(const QUrl&)> m_mayLoad;
};

}  // namespace vintrel
