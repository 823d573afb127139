// Watches one page of the embedded browser for loads that end badly: it tells how each load of
// the top document ended (loaded, failed and why, renderer gone), stops a load that does not
// finish in time, and ends the page's renderer process when that stops answering.
//
// A renderer busy in an endless script answers nothing and cannot even leave its page; ending
// its process is the only way out, after which the page can be loaded again.
#pragma once

#include "loadend.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;

namespace vintrel {

class PageWatch : public QObject {
    Q_OBJECT
public:
    PageWatch(QWebEnginePage* page, const TimeLimits& limits, QObject* parent);

    bool loading() const { return m_loading; }
    const LoadEnd& lastEnd() const { return m_last; }

    // A request to the page got no answer in time: the renderer hangs. Ends its process; the
    // end is reported as RendererGone (or, during a load that timed out, as that time-out).
    void rendererHangs();
    // The browser has been asked to open url: until the engine says the load started, a
    // renderer that goes away takes that page with it.
    void navigationRequested(const QUrl& url);
    // The navigation filter refused a load of the top document: if that load had begun, its
    // aborted end is not reported (whoever refused it loads the page again, or says why not).
    void navigationHeld() { m_held = m_loading; }

signals:
    void loadStarted(const QUrl& url);
    void loadEnded(const vintrel::LoadEnd& end);

private:
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void rendererTerminated();
    void timeOut();
    void finish(const LoadEnd& end);
    void endRenderer();

    QPointer<QWebEnginePage> m_page;
    TimeLimits m_limits;
    QTimer m_loadTimer;
    QUrl m_loadingUrl;
    QUrl m_requestedUrl;  // asked for, not yet started
    bool m_loading = false;
    bool m_timingOut = false;        // stopped for taking too long: the report waits for the renderer
    bool m_endingRenderer = false;   // its termination is ours, not a crash
    bool m_loadLostWithRenderer = false;  // the failure the engine reports next is already told
    bool m_held = false;                  // the load under way was refused by the navigation filter
    quint64 m_probe = 0;
    LoadEnd m_last;
};

}  // namespace vintrel
