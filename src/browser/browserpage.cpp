#include "browserpage.h"

#include <QCoreApplication>
#include <QWebEngineCertificateError>

namespace vintrel {

namespace {

// Qt WebEngine asks a page's beforeunload question through javaScriptConfirm with this text
// of its own (translated like Qt's other texts); it is the only way to tell it from a page's
// confirm().
QString leavePageQuestion()
{
    return QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

}  // namespace

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    // A page with a bad certificate is not shown, and nobody is asked.
    connect(this, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError& error) {
                QWebEngineCertificateError answer = error;
                answer.rejectCertificate();
            });
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    return !isMainFrame || !m_mayLoad || m_mayLoad(url);
}

void BrowserPage::javaScriptAlert(const QUrl&, const QString&) {}

bool BrowserPage::javaScriptConfirm(const QUrl&, const QString& msg)
{
    // Leaving is always allowed, or a page could hold the program on it; any other question a
    // page asks gets Cancel, so that nothing happens that no one agreed to.
    return msg == leavePageQuestion();
}

bool BrowserPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*)
{
    return false;
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                           const QString&)
{
}

}  // namespace vintrel
