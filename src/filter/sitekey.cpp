#include "filter/sitekey.h"

#include <QUrl>

namespace vintrel {

QString siteKey(const QString& address)
{
    // Encoded, as the links' addresses are that the key is looked for in (an international
    // name in its xn-- form).
    const QString host = QUrl(address, QUrl::TolerantMode).host(QUrl::FullyEncoded);
    const qsizetype firstDot = host.indexOf(u'.');
    const qsizetype secondDot = firstDot < 0 ? -1 : host.indexOf(u'.', firstDot + 1);
    if (secondDot < 0)
        return host;
    return host.mid(firstDot + 1, secondDot - firstDot - 1);
}

}  // namespace vintrel
