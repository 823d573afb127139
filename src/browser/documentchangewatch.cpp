#include "documentchangewatch.h"

#include "browserhost.h"

#include <QPointer>

namespace vintrel {

DocumentChangeWatch::DocumentChangeWatch(BrowserHost& browser, QObject* parent)
    : QObject(parent), m_browser(browser)
{
    m_looks.setInterval(kLookMs);
    connect(&m_looks, &QTimer::timeout, this, &DocumentChangeWatch::look);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        stop();
        emit timedOut(m_changed);
    });
}

void DocumentChangeWatch::start(const QString& baseline, int quietMs, int limitMs)
{
    start(baseline, quietMs, limitMs, Idle::Waits);
}

void DocumentChangeWatch::start(const QString& baseline, int quietMs, int limitMs, Idle idle)
{
    stop();
    m_lastStamp = baseline;
    m_quietMs = quietMs;
    m_changed = false;
    m_idle = idle;
    m_idleAnswers = 0;
    m_sinceIdleAsked.start();
    m_looks.start();
    if (limitMs > 0)
        m_limit.start(limitMs);
}

void DocumentChangeWatch::stop()
{
    ++m_round;
    m_asking = false;
    m_askingIdle = false;
    m_looks.stop();
    m_limit.stop();
}

void DocumentChangeWatch::look()
{
    if (m_idle == Idle::Ends && !m_changed && !m_askingIdle && m_sinceIdleAsked.elapsed() >= kIdleLookMs)
        askWhetherIdle();
    if (m_asking)
        return;
    m_asking = true;
    const QPointer<DocumentChangeWatch> self(this);
    const quint64 round = m_round;
    m_browser.requestChangeStamp([self, round](std::optional<QString> stamp) {
        if (!self || round != self->m_round)
            return;
        self->m_asking = false;
        if (stamp)  // no document for now: a page on its way
            self->take(*stamp);
    });
}

void DocumentChangeWatch::take(const QString& stamp)
{
    if (stamp != m_lastStamp) {
        m_lastStamp = stamp;
        m_changed = true;
        m_sinceLastChange.start();
        return;
    }
    if (m_changed && m_sinceLastChange.elapsed() >= m_quietMs) {
        stop();
        emit settled();
    }
}

void DocumentChangeWatch::askWhetherIdle()
{
    m_askingIdle = true;
    const QPointer<DocumentChangeWatch> self(this);
    const quint64 round = m_round;
    m_browser.requestDocumentActivity([self, round](std::optional<DocumentActivity> activity) {
        if (!self || round != self->m_round)
            return;
        if (!activity || activity->workUnderWay || self->m_changed) {
            self->m_askingIdle = false;
            self->m_idleAnswers = 0;
            self->m_sinceIdleAsked.start();
            return;
        }
        // The last work may have changed the document since the last look: the stamp tells.
        self->m_browser.requestChangeStamp([self, round](std::optional<QString> stamp) {
            if (!self || round != self->m_round)
                return;
            self->m_askingIdle = false;
            self->m_sinceIdleAsked.start();
            if (stamp && *stamp != self->m_lastStamp) {
                self->m_idleAnswers = 0;
                self->take(*stamp);
                return;
            }
            // Idle twice in a row: a render that a framework schedules after a request's answer
            // (by a message to itself, say, which nobody counts) has had its time.
            if (!self->m_changed && ++self->m_idleAnswers >= 2) {
                self->stop();
                emit self->timedOut(false);
            }
        });
    });
}

}  // namespace vintrel
