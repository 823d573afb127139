/*
 * Handles each finished load, which reaches it queued from the browser's loadEnded, and during an
 * automatic run decides between loading the same address again, waiting as a server asked, and
 * ending the run with a page-failed notice. Counts of failures, waits and renderer losses are kept
 * per address and restart when the address changes. A successful load clears the first two but not
 * the renderer count. Every reload goes through the request pace and then loadAgain, which
 * navigates to m_retryUrl only while the session still runs.
 */
#include "capture/loadrecovery.h"

#include "browser/browserhost.h"
#include "session/collectionsession.h"
#include "session/requestpace.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <array>

namespace vintrel {

namespace {

// Checked as m_failures++ < kRetries: a page's first and second retryable failures are tried
// again, and the third ends the run.
constexpr int kRetries = 2;         // after the first failure
// Checked as m_rendererLosses++ < kRendererReloads: the first lost renderer gets one reload, and
// the second loss ends the run.
constexpr int kRendererReloads = 1;
// The pauses when a server that asks to wait does not say how long.
constexpr std::array<qint64, 3> kPausesSeconds = {5, 15, 45};

}  // namespace

LoadRecovery::LoadRecovery(CollectionSession& session, BrowserHost& browser, const TimeLimits& limits, QObject* parent)
    : QObject(parent), m_session(session), m_browser(browser), m_limits(limits)
{
    // Its waits end when the run or the window does: nothing is loaded again then.
    m_pace = new RequestPace(session, this);
    // Queued: the box below is modal, and must not open inside the browser's notification.
    connect(&browser, &BrowserHost::loadEnded, this, &LoadRecovery::loadEnded, Qt::QueuedConnection);
}

// A monitor or link-mode run counts as automatic only while the harvest callback says it waits for
// its next page; without a callback it never does.
bool LoadRecovery::inAutomaticRun() const
{
    if (!m_session.running())
        return false;
    const bool collecting = !m_session.settings().monitorMode && !m_session.settings().linkMode;
    return collecting || (m_harvestWaiting && m_harvestWaiting());
}

QString LoadRecovery::reason(const LoadEnd& end) const
{
    if (end.kind == LoadEnd::Kind::RendererGone)
        return end.unresponsive ? QStringLiteral("网页没有响应，已被停止") : QStringLiteral("网页进程意外终止");
    // The limit is shown in seconds, so a loadMs of 2500 reads as 2.5.
    if (end.timedOut)
        return QStringLiteral("%1秒内没有载入完成").arg(m_limits.loadMs / 1000.0);
    if (end.httpStatus != 0)
        return QStringLiteral("服务器返回HTTP状态码%1").arg(end.httpStatus);
    return QStringLiteral("网络错误 %1").arg(end.error);
}

// Leaves the counts alone for the same address, so repeated failures of one page add up across
// reloads.
void LoadRecovery::countFor(const QUrl& page)
{
    if (page == m_page)
        return;
    m_page = page;
    m_failures = 0;
    m_waits = 0;
    m_rendererLosses = 0;
}

void LoadRecovery::loadEnded(const LoadEnd& end)
{
    // Calling countFor first keeps renderer losses for the same page, so a renderer that keeps
    // dying there still ends the run.
    if (end.loaded()) {
        // A renderer that keeps going away on the same page is counted across its loads.
        countFor(end.url);
        m_failures = 0;
        m_waits = 0;
        return;
    }
    if (!inAutomaticRun()) {
        // An unresponsive page is reported as a lost renderer, so the status reads that it did not
        // respond and was stopped.
        if (end.kind == LoadEnd::Kind::RendererGone || end.unresponsive) {
            LoadEnd gone = end;
            gone.kind = LoadEnd::Kind::RendererGone;
            m_session.setStatus(reason(gone));
        }
        return;
    }
    countFor(end.url);
    if (end.kind == LoadEnd::Kind::RendererGone) {
        if (m_rendererLosses++ < kRendererReloads) {
            m_session.setStatus(reason(end) + QStringLiteral("，重新载入"));
            m_retryUrl = end.url;
            m_pace->after([this] { loadAgain(); });
        } else {
            endRun(end);
        }
        return;
    }
    if (end.askedToWait()) {
        // m_waits indexes kPausesSeconds (0, 1, 2), so the fourth request to wait ends the run.
        if (m_waits < static_cast<int>(kPausesSeconds.size()))
            waitAsAsked(end);
        else
            endRun(end);
        return;
    }
    if (end.worthRetrying() && m_failures++ < kRetries) {
        m_session.setStatus(QStringLiteral("网页未能载入：%1，%2秒后再试（第%3次）")
                                .arg(reason(end))
                                .arg(m_limits.retrySpacingMs / 1000.0)
                                .arg(m_failures));
        m_retryUrl = end.url;
        m_pace->after([this] { loadAgain(); }, m_limits.retrySpacingMs);
        return;
    }
    endRun(end);
}

void LoadRecovery::waitAsAsked(const LoadEnd& end)
{
    const int attempt = m_waits++;
    m_retryUrl = end.url;
    const QPointer<LoadRecovery> self(this);
    m_pace->after([self, end, attempt] { self->m_browser.requestRetryAfter(end.url, [self, end, attempt](std::optional<qint64> asked) {
        // The reply may come late. It is dropped if the object is gone, the run ended or is
        // closing, or a newer failure replaced m_retryUrl.
        if (!self || !self->m_session.running() || self->m_session.closing() || self->m_retryUrl != end.url)
            return;
        self->m_pace->ended();
        // A Retry-After of 900 is cut to 600. Without one, the second attempt (attempt 1) waits 15
        // s.
        const qint64 seconds = asked ? std::min(*asked, kLongestWaitSeconds) : kPausesSeconds[std::size_t(attempt)];
        const QString message = QStringLiteral("服务器要求稍后再试（HTTP %1）：%2秒后（%3）第%4次重新载入 %5")
                                    .arg(end.httpStatus)
                                    .arg(seconds)
                                    .arg(QDateTime::currentDateTime().addSecs(seconds).toString(QStringLiteral("HH:mm:ss")))
                                    .arg(attempt + 1)
                                    .arg(end.url.toString());
        self->m_session.setStatus(message);
        emit self->waiting(message);
        self->m_pace->after([self] { self->loadAgain(); }, seconds * 1000);
    }); });
}

void LoadRecovery::loadAgain()
{
    if (m_session.running() && !m_retryUrl.isEmpty())
        m_browser.navigate(m_retryUrl.toString(QUrl::FullyEncoded));
}

void LoadRecovery::endRun(const LoadEnd& end)
{
    // Cancels any pending reload and clears the counts and the page, so a later run starts
    // counting from zero.
    m_pace->cancel();
    m_failures = 0;
    m_waits = 0;
    m_rendererLosses = 0;
    m_page.clear();
    m_session.endRun({RunEnd::Kind::PageFailed,
                      QStringLiteral("网页“%1”无法采集：%2，自动连续采集已停止。").arg(end.url.toString(), reason(end)),
                      RunEnd::Weight::Notice});
}

}  // namespace vintrel
