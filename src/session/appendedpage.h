// The page an automatic run appended last, as the run tells a page that comes again: the same
// address with the same text is the same page.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>

namespace vintrel {

// A record's digest, as a run that grows a document in place tells the records it has taken.
using RecordDigest = quint64;

struct AppendedPage {
    QString address;
    QByteArray digest;            // of the appended text: SHA-256, in hex
    bool byInterruptedRun = false;  // restored at start-up from a run that never reached its end
    // A document that changed in place during the run ("加载更多", a list grown by scrolling):
    // the digests of the last records of its last capture, by which the page loaded again
    // finds the point the run had reached. Empty for a page taken in one round.
    QList<RecordDigest> grownTail;

    bool operator==(const AppendedPage&) const = default;

    // The digest of a text as AppendedPage keeps it.
    static QByteArray digestOf(const QString& text)
    {
        return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    }
};

}  // namespace vintrel
