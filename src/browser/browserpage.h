// The browser's page: silent. No page can open a dialog: alerts are swallowed, confirm()
// answers Cancel, prompt() answers Cancel (null), a page that asks to stay when it is left
// (beforeunload) is left, and console messages go nowhere.
#pragma once

#include <QWebEnginePage>

namespace vintrel {

class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    BrowserPage(QWebEngineProfile* profile, QObject* parent);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
};

}  // namespace vintrel
