// A server's Retry-After (RFC 9110, 10.2.3): how long it asks a client to wait before it asks
// again, after a 429 "Too Many Requests" or a 503 "Service Unavailable".
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

namespace vintrel {

// The seconds from now that a Retry-After value asks for: a number of seconds, or an HTTP date
// (IMF-fixdate, as "Sun, 06 Nov 1994 08:49:37 GMT"). A date already past asks for none (0).
// None for a value that is neither.
std::optional<qint64> retryAfterSeconds(const QByteArray& value, const QDateTime& now);

}  // namespace vintrel
