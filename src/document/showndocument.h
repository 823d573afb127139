// The document the browser shows, as the commands of a run know it. What each of them would
// otherwise keep, and reset at a load of its own accord, is kept here once:
//  - its visit: a number that changes whenever another top-level load starts (the page was
//    left); an answer asked about an earlier visit is dropped by comparing it;
//  - its versions: the loaded document, then one more for each change in place that a
//    next-page click or a scroll brought (the page turner stops them at the last-page box);
//  - its last capture: the address and change stamp of the version read last, and whether this
//    version has had its wait for rows (once per version);
//  - its records, round after round (GrowingDocument), which decide what an append adds.
//
//     ShownDocument shown(browser, owner);
//     connect(&shown, &ShownDocument::left, this, &Me::stopWatching);  // after the reset
//     browser.requestChangeStamp([&, visit = shown.visit()](auto stamp) {
//         if (shown.isVisit(visit)) ...                                 // still the same page
//     });
#pragma once

#include "document/growingdocument.h"

#include <QObject>
#include <QString>

namespace vintrel {

class BrowserHost;

class ShownDocument : public QObject {
    Q_OBJECT
public:
    ShownDocument(BrowserHost& browser, QObject* parent);

    quint64 visit() const { return m_visit; }
    bool isVisit(quint64 visit) const { return visit == m_visit; }

    // The loaded document is version 1; each settled change in place adds one.
    int versions() const { return m_versions; }
    void changedInPlace();

    // The version just read by a capture: its address and its change stamp when its text was
    // asked for.
    void read(const QString& address, const QString& stampAtRead);
    const QString& address() const { return m_address; }
    const QString& stampAtRead() const { return m_stampAtRead; }

    // A version without records is given one wait for its rows.
    bool rowsAwaited() const { return m_rowsAwaitedIn == m_version; }
    void noteRowsAwaited() { m_rowsAwaitedIn = m_version; }

    GrowingDocument& records() { return m_records; }
    const GrowingDocument& records() const { return m_records; }

signals:
    // Another top-level load has started. The state above is already that of the new page.
    void left();

private:
    void loadStarted();

    quint64 m_visit = 0;
    quint64 m_version = 1;  // of any visit: changes with each load and each change in place
    quint64 m_rowsAwaitedIn = 0;
    int m_versions = 1;
    QString m_address;
    QString m_stampAtRead;
    GrowingDocument m_records;
};

}  // namespace vintrel
