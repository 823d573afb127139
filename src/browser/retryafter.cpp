#include "browser/retryafter.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace vintrel {

std::optional<qint64> retryAfterSeconds(const QByteArray& value, const QDateTime& now)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; })) {
        bool ok = false;
        const qint64 seconds = text.toLongLong(&ok);
        // A number too long for 64 bits asks for longer than anyone waits.
        return ok ? seconds : std::numeric_limits<qint64>::max();
    }
    // IMF-fixdate ends in "GMT", which Qt's RFC 2822 reading does not take: it is +0000.
    QString date = QString::fromLatin1(text);
    if (date.endsWith(QLatin1String(" GMT")))
        date = date.chopped(4) + QLatin1String(" +0000");
    const QDateTime at = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!at.isValid())
        return std::nullopt;
    return std::max<qint64>(0, now.secsTo(at));
}

}  // namespace vintrel
