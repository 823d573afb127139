#include "browseraddress.h"

namespace vintrel {

QUrl AddressToLoad(const QString& text)
{
    const QUrl url = QUrl::fromUserInput(text);
    return url.isValid() ? url : QUrl(text, QUrl::TolerantMode);
}

}  // namespace vintrel
