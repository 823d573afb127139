#include "browseraddress.h"

namespace vintrel {

QUrl addressToLoad(const QString& text)
{
    // A whole address is loaded as written: fromUserInput would tidy its path ("//" becomes
    // "/"), and a server may answer the two differently.
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    if (schemeEnd > 0) {
        const QUrl written(text, QUrl::TolerantMode);
        if (written.isValid() && written.scheme().size() == schemeEnd)
            return written;
    }
    const QUrl url = QUrl::fromUserInput(text);
    return url.isValid() ? url : QUrl(text, QUrl::TolerantMode);
}

}  // namespace vintrel
