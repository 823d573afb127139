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
    stop();
    m_lastStamp = baseline;
    m_quietMs = quietMs;
    m_changed = false;
    m_looks.start();
    if (limitMs > 0)
        m_limit.start(limitMs);
}

void DocumentChangeWatch::stop()
{
    ++m_round;
    m_asking = false;
    m_looks.stop();
    m_limit.stop();
}

void DocumentChangeWatch::look()
{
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

}  // namespace vintrel
