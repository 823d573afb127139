// The page an automatic run appended last, as the run tells a page that comes again: the same
// address with the same text is the same page.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace vintrel {

struct AppendedPage {
    QString address;
    QByteArray digest;            // of the appended text: SHA-256, in hex
    bool byInterruptedRun = false;  // restored at start-up from a run that never reached its end

    // The digest of a text as AppendedPage keeps it.
    static QByteArray digestOf(const QString& text)
    {
        return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    }
};

}  // namespace vintrel
