// Link harvesting (the window's 提取链接 runs it): the addresses of the page's links that match
// a wildcard pattern are appended to the session's address list. While a run is on the harvest goes on by
// itself: turn the page, wait for a new body text, harvest again, until the next-page command
// finds no further page. A page whose load failed is not harvested (LoadRecovery loads it again
// or ends the run), and a turn that brings back the page before, unchanged, is the last page.
// A run without a usable pattern (the prompt cancelled, a pattern refused) ends there. The wait
// for the next page is timers and answers, never a wait inside a call: it ends when the run is
// switched off, when a newer pass starts, or when the session is asked to close.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "engine/wildcard.h"

#include <functional>
#include <optional>

namespace vintrel {

class CollectionSession;
class BrowserHost;
class PageTurner;

// Asks the user for a link pattern; an empty answer is no pattern.
using PatternPrompt = std::function<QString()>;
class LinkHarvester : public QObject {
    Q_OBJECT
public:
    LinkHarvester(CollectionSession& session, BrowserHost& browser, PatternPrompt askPattern, PageTurner& pageTurner,
                  QObject* parent);

    // One harvesting pass. Ignored while a pass is still reading its page.
    void run();
    // True while an automatic pass turns the page and waits for the next one to arrive.
    bool waitingForNextPage() const { return m_waitingForPage; }
    // Empties the address list and forgets the pattern.
    void clear();
    // Where each pass's matches go, in the order found, instead of the address list (a run
    // without a window prints them).
    void setMatchesReceiver(std::function<void(const QStringList&)> receive) { m_receive = std::move(receive); }

    // The words and the title of the window's prompt for a pattern.
    static QString promptText();
    static QString promptTitle();

signals:
    // A pass has appended its matches (count: how many).
    void harvested(int count);

private:
    std::optional<WildcardPattern> patternForPass();
    void harvest(const WildcardPattern& pattern, const QString& snapshot, const std::optional<QStringList>& hrefs,
                 quint64 pass);
    // The wait for the next page, step by step: the page is turned, given a moment to start
    // going, then looked at until its body text differs from the snapshot.
    void turnFrom(const QString& snapshot, quint64 pass);
    void lookForNewPage();
    void pageTextArrived(const std::optional<QString>& text, bool reloaded);
    bool stillWanted() const;
    // Whether the wait goes on; one that is no longer wanted stops here.
    bool goesOn();
    void stopWaiting();

    CollectionSession& m_session;
    BrowserHost& m_browser;
    PatternPrompt m_askPattern;
    std::function<void(const QStringList&)> m_receive;
    PageTurner& m_pageTurner;
    bool m_reading = false;
    quint64 m_pass = 0;  // the number of the newest pass

    bool m_waitingForPage = false;
    QTimer m_settle;            // after turning the page, before looking for it
    QTimer m_looks;             // how often the body text is looked at meanwhile
    QString m_snapshot;         // the body text of the page turned from
    quint64 m_waitPass = 0;     // the pass that waits
    quint64 m_waitRound = 0;    // answers of an ended wait are dropped
    bool m_asking = false;      // a look waits for its page text
    QString m_turnedFrom;       // the address of the page a turn started from
    bool m_cameBack = false;    // a load of that address has ended well since the turn
};

}  // namespace vintrel
