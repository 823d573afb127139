/*
 * Turns text given to Navigate into the address to load.
 */
#include "browseraddress.h"

namespace vintrel {

QUrl addressToLoad(const QString& text)
{
    const QUrl url = QUrl::fromUserInput(text);
    return url.isValid() ? url : QUrl(text, QUrl::TolerantMode);
}

}  // namespace vintrel
