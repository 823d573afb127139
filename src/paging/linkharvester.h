// Link harvesting (the window's 提取链接 runs it): the addresses of the page's links that match
// a wildcard pattern are appended to the session's address list. While a run is on the harvest goes on by
// itself: turn the page, wait for a new body text, harvest again, until the next-page command
// finds no further page. A page whose load failed is not harvested (LoadRecovery loads it again
// or ends the run), and a turn that brings back the page before, unchanged, is the last page.
// A run without a usable pattern (the prompt cancelled, a pattern refused) ends there.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "engine/wildcard.h"

#include <functional>
#include <optional>

namespace vintrel {

class CollectionSession;
class BrowserHost;
class PageTurner;

// Asks the user for a link pattern; an empty answer is no pattern.
using PatternPrompt = std::function<QString()>;
class RunWait;

class LinkHarvester : public QObject {
    Q_OBJECT
public:
    LinkHarvester(CollectionSession& session, BrowserHost& browser, PatternPrompt askPattern, PageTurner& pageTurner,
                  RunWait& waits, QObject* parent);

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
    // A new pass begins: an older pass waiting for its next page gives way.
    void passStarted();

private:
    std::optional<WildcardPattern> patternForPass();
    void harvest(const WildcardPattern& pattern, const QString& snapshot, const std::optional<QStringList>& hrefs,
                 quint64 pass);
    enum class Arrival { NewPage, SamePage, None };
    void continueOnNextPage(const QString& snapshot, quint64 pass);
    Arrival turnAndWait(const QString& snapshot, const QString& address, quint64 pass);
    Arrival waitForNewPage(const QString& snapshot, quint64 pass);

    CollectionSession& m_session;
    BrowserHost& m_browser;
    PatternPrompt m_askPattern;
    std::function<void(const QStringList&)> m_receive;
    PageTurner& m_pageTurner;
    RunWait& m_waits;
    bool m_reading = false;
    bool m_waitingForPage = false;
    QString m_turnedFrom;      // the address of the page a turn started from
    bool m_cameBack = false;   // a load of that address has ended well since the turn

    quint64 m_pass = 0;  // the number of the newest pass
};

}  // namespace vintrel
