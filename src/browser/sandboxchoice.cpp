/*
 * Refuses the browser's start only when the effective user is root and the sandbox has been
 * switched off neither by a non-empty QTWEBENGINE_DISABLE_SANDBOX nor by --no-sandbox among the
 * engine switches.
 */
#include "browser/sandboxchoice.h"

#include <QByteArrayList>
#include <QtGlobal>

#include <unistd.h>

namespace vintrel {

std::optional<QString> sandboxRefusal()
{
    if (::geteuid() != 0)
        return std::nullopt;
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return std::nullopt;
    // Only a whole word between single spaces counts: "--no-sandbox=1" does not match.
    if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ').contains("--no-sandbox"))
        return std::nullopt;
    return QStringLiteral(
        "vintrel: running as root, the browser's sandbox cannot start: run Vintrel as an ordinary user "
        "(recommended), or set QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the sandbox knowingly");
}

}  // namespace vintrel
