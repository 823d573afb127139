#include "pagewatch.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>

#include <signal.h>

#include <utility>

namespace vintrel {

namespace {

// The engine's code for a load that was cancelled (stopped, or given up for another one).
constexpr int kAborted = -3;

LoadEnd endOf(LoadEnd::Kind kind, const QUrl& url)
{
    LoadEnd end;
    end.kind = kind;
    end.url = url;
    return end;
}

LoadEnd failure(const QWebEngineLoadingInfo& info)
{
    LoadEnd end = endOf(LoadEnd::Kind::Failed, info.url());
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        end.httpStatus = info.errorCode();
    } else {
        end.error = info.errorString();
        if (end.error.isEmpty())
            end.error = QStringLiteral("net::%1").arg(info.errorCode());
    }
    return end;
}

}  // namespace

PageWatch::PageWatch(QWebEnginePage* page, const TimeLimits& limits, QObject* parent)
    : QObject(parent), m_page(page), m_limits(limits)
{
    qRegisterMetaType<vintrel::LoadEnd>();
    m_loadTimer.setSingleShot(true);
    connect(&m_loadTimer, &QTimer::timeout, this, &PageWatch::timeOut);
    connect(page, &QWebEnginePage::loadingChanged, this, &PageWatch::loadingChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &PageWatch::rendererTerminated);
}

void PageWatch::loadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_loading = true;
        m_timingOut = false;
        m_loadLostWithRenderer = false;
        m_held = false;
        ++m_probe;
        m_loadingUrl = info.url();
        m_requestedUrl.clear();
        m_loadTimer.start(m_limits.loadMs);
        emit loadStarted(info.url());
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        finish(endOf(LoadEnd::Kind::Loaded, info.url()));
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    if (m_timingOut)
        return;  // our own stop: the time-out is reported once the renderer has shown whether it lives
    if (std::exchange(m_loadLostWithRenderer, false)) {
        m_loading = false;
        return;
    }
    if (std::exchange(m_held, false) && info.errorCode() == kAborted) {
        m_loading = false;
        m_loadTimer.stop();
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus || info.errorCode() == kAborted) {
        // Stopped by the page itself, or given up for a download (Qt 6.4 reports that as
        // stopped, with the engine's "aborted" code): the document shown is what there is. A
        // navigation replaced by another one mid-load ends only once, with the other's end.
        finish(endOf(LoadEnd::Kind::Loaded, m_page ? m_page->url() : info.url()));
        return;
    }
    finish(failure(info));
}

void PageWatch::timeOut()
{
    if (!m_loading || !m_page)
        return;
    m_timingOut = true;
    m_page->triggerAction(QWebEnginePage::Stop);
    // A renderer stuck in a script neither finishes the load nor lets it be stopped: if it does
    // not answer either, it is ended.
    const quint64 probe = ++m_probe;
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [this, self = QPointer(this), probe](const QVariant&) {
        if (self && probe == m_probe && m_timingOut) {
            LoadEnd end = endOf(LoadEnd::Kind::Failed, m_loadingUrl);
            end.timedOut = true;
            finish(end);
        }
    });
    QTimer::singleShot(m_limits.answerMs, this, [this, probe] {
        if (probe == m_probe && m_timingOut)
            endRenderer();
    });
}

void PageWatch::rendererHangs()
{
    endRenderer();
}

void PageWatch::endRenderer()
{
    if (!m_page || m_endingRenderer)
        return;
    const qint64 pid = m_page->renderProcessPid();
    if (pid <= 0)
        return;
    m_endingRenderer = true;
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

void PageWatch::rendererTerminated()
{
    const bool ours = std::exchange(m_endingRenderer, false);
    // A load under way dies with the renderer; the engine reports its failure afterwards.
    m_loadLostWithRenderer = m_loading;
    LoadEnd end;
    if (m_timingOut) {
        end.kind = LoadEnd::Kind::Failed;
        end.url = m_loadingUrl;
        end.timedOut = true;
    } else {
        end.kind = LoadEnd::Kind::RendererGone;
        // The page being loaded, or asked for and not yet said to be loading, is the one lost.
        if (m_loading)
            end.url = m_loadingUrl;
        else if (!m_requestedUrl.isEmpty())
            end.url = m_requestedUrl;
        else if (m_page)
            end.url = m_page->url();
    }
    end.unresponsive = ours;
    finish(end);
}

void PageWatch::navigationRequested(const QUrl& url)
{
    m_requestedUrl = url;
}

void PageWatch::finish(const LoadEnd& end)
{
    m_requestedUrl.clear();
    m_loading = false;
    m_timingOut = false;
    ++m_probe;
    m_loadTimer.stop();
    m_last = end;
    emit loadEnded(end);
}

}  // namespace vintrel
