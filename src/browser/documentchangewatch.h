// Watches the document shown for changes that come without a load: a "下一页" whose script
// replaces the list in place, rows that a script fills in after the load. It looks at the
// browser's change stamp a few times a second; a document that has changed since the stamp the
// watch started from, and then stayed unchanged for the quiet time, has settled.
//
//     watch.start(stampBeforeTheClick, DocumentChangeWatch::kQuietMs, 5000);
//     connect(&watch, &DocumentChangeWatch::settled, this, &Me::takeTheNewPage);
//     connect(&watch, &DocumentChangeWatch::timedOut, this, &Me::nothingCame);
//
// A watch may also end early, as if its limit had come, once no change has come and the page has
// nothing under way that could still bring one (no request unanswered, no timer pending: see
// BrowserHost::requestDocumentActivity) at two asks in a row, kIdleLookMs apart.
//
// The watch does not follow loads: whoever starts it stops it when a load starts.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace vintrel {

class BrowserHost;

class DocumentChangeWatch : public QObject {
    Q_OBJECT
public:
    // No change for this long after the last one: the script that changed the page is done.
    static constexpr int kQuietMs = 400;
    // How often the stamp is looked at.
    static constexpr int kLookMs = 100;
    // How often a watch that ends when the page is idle asks whether it is.
    static constexpr int kIdleLookMs = 500;

    DocumentChangeWatch(BrowserHost& browser, QObject* parent);

    // Starts watching for a change from baseline (a stamp asked before whatever may change the
    // document). limitMs > 0: give up after so long and report timedOut; 0: no limit.
    // idle Ends: end early once nothing has changed and nothing is under way.
    enum class Idle { Waits, Ends };
    void start(const QString& baseline, int quietMs, int limitMs, Idle idle = Idle::Waits);
    void stop();
    bool watching() const { return m_looks.isActive(); }
    // The document has changed since the baseline (while watching, or when the watch ended).
    bool changed() const { return m_changed; }

signals:
    // The document changed and has not changed again for the quiet time. The watch has stopped.
    void settled();
    // The limit came first; changed tells whether the document changed at all. The watch has
    // stopped.
    void timedOut(bool changed);

private:
    void look();
    void take(const QString& stamp);
    void askWhetherIdle();
    void idleAnswered(bool idle, const std::optional<QString>& stamp);

    BrowserHost& m_browser;
    QTimer m_looks;
    QTimer m_limit;
    QElapsedTimer m_sinceLastChange;
    QString m_lastStamp;
    int m_quietMs = kQuietMs;
    quint64 m_round = 0;  // answers of an earlier round are dropped
    bool m_asking = false;
    bool m_changed = false;
    Idle m_idle = Idle::Waits;
    QElapsedTimer m_sinceIdleAsked;
    bool m_askingIdle = false;
    int m_idleAnswers = 0;  // idle answers in a row, no change between them
};

}  // namespace vintrel
