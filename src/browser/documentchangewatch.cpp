#include "documentchangewatch.h"

#include "browserhost.h"

#include <QPointer>

#include <memory>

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
    // Answered in the order asked: the stamp shows whatever the last work did to the document.
    auto idle = std::make_shared<bool>(false);
    m_browser.requestDocumentActivity([idle](std::optional<DocumentActivity> activity) {
        *idle = !mayBring(activity, Awaited::MoreChange);
    });
    m_browser.requestChangeStamp([self, round, idle](std::optional<QString> stamp) {
        if (self && round == self->m_round)
            self->idleAnswered(*idle, stamp);
    });
}

void DocumentChangeWatch::idleAnswered(bool idle, const std::optional<QString>& stamp)
{
    m_askingIdle = false;
    m_sinceIdleAsked.start();
    if (stamp && *stamp != m_lastStamp)
        take(*stamp);
    // Idle twice in a row: a render that a framework schedules after a request's answer (by a
    // message to itself, say, which nobody counts) has had its time.
    m_idleAnswers = idle && !m_changed ? m_idleAnswers + 1 : 0;
    if (m_idleAnswers >= 2) {
        stop();
        emit timedOut(false);
    }
}

}  // namespace vintrel
