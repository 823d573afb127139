#include "browserprofile.h"

#include <QDir>
#include <QStandardPaths>
#include <QWebEngineProfile>

namespace vintrel {

QString ProfileStoragePath(const QString& appFolder)
{
    return QDir(appFolder).filePath(QStringLiteral("browser"));
}

std::unique_ptr<QWebEngineProfile> MakePersistentProfile(const QString& appFolder)
{
    auto profile = std::make_unique<QWebEngineProfile>(QStringLiteral("Vintrel"));
    profile->setPersistentStoragePath(ProfileStoragePath(appFolder));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty())
        profile->setCachePath(QDir(cache).filePath(QStringLiteral("browser")));
    // Session cookies too: a login without "remember me" lasts until the user logs out.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}

}  // namespace vintrel
