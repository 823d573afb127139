/*
 * Builds the browser profiles kept on disk: the live one, under the application folder, and a copy
 * of its stored data for a process of its own. makeProfileCopy first copies the live storage with
 * copyFolder and only then makes a profile over the copy, so the copy holds the files as they
 * stood at that moment.
 */
#include "browserprofile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineProfile>

namespace vintrel {

namespace {

// Files and folders below from, as they are now; what cannot be copied is left out.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Each entry keeps its path relative to from, so the same tree is rebuilt under to.
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        // A link to a folder is neither made nor followed; only real folders are created.
        if (info.isDir() && !info.isSymLink())
            QDir().mkpath(target);
        else if (info.isFile())
            QFile::copy(path, target);
    }
}

}  // namespace

QString profileStoragePath(const QString& appFolder)
{
    return QDir(appFolder).filePath(QStringLiteral("browser"));
}

std::unique_ptr<QWebEngineProfile> makePersistentProfile(const QString& appFolder)
{
    auto profile = std::make_unique<QWebEngineProfile>(QStringLiteral("Vintrel"));
    profile->setPersistentStoragePath(profileStoragePath(appFolder));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // With no writable cache location, the engine's own cache path stays in use.
    if (!cache.isEmpty())
        profile->setCachePath(QDir(cache).filePath(QStringLiteral("browser")));
    // Session cookies too: a login without "remember me" lasts until the user logs out.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}

std::unique_ptr<QWebEngineProfile> makeProfileCopy(const QString& appFolder, const QString& workFolder)
{
    const QString storage = QDir(workFolder).filePath(QStringLiteral("browser"));
    // Copied before the profile exists, so the engine works on the copy and not on the live
    // folder.
    copyFolder(profileStoragePath(appFolder), storage);
    auto profile = std::make_unique<QWebEngineProfile>(QStringLiteral("VintrelCopy"));
    profile->setPersistentStoragePath(storage);
    profile->setCachePath(QDir(workFolder).filePath(QStringLiteral("cache")));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}

}  // namespace vintrel
