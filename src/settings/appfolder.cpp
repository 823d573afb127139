#include "settings/appfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

namespace vintrel {

namespace {

QString withTrailingSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Permission bits do not tell (root, read-only mounts, ACLs); only creating a file does.
bool canCreateFilesIn(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral(".vintrel-write-probe-XXXXXX"));
    return probe.open();  // the probe removes its file when it goes out of scope
}

}  // namespace

bool isInstalledProgramFolder(const QString& programFolder)
{
    // Root may write into a system folder, so whether it is writable does not tell; and the
    // prefix set at build time does not either (the package installs under /usr whatever it
    // was). Symbolic links count as what they point to (/bin is /usr/bin on Debian 12).
    const QFileInfo info(programFolder);
    const QString folder = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(programFolder);
    static const QStringList kSystemProgramFolders = {
        QStringLiteral("/usr/bin"),       QStringLiteral("/usr/local/bin"), QStringLiteral("/bin"),
        QStringLiteral("/usr/sbin"),      QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin"),
        QStringLiteral("/usr/games"),     QStringLiteral("/usr/local/games"),
    };
    if (kSystemProgramFolders.contains(folder))
        return true;
    return QFileInfo(folder).fileName() == QStringLiteral("bin")
        && QFileInfo::exists(folder + QStringLiteral("/../share/applications/vintrel.desktop"));
}

QString chooseAppFolder(const QString& programFolder)
{
    const QString folder = withTrailingSlash(programFolder);
    if (!isInstalledProgramFolder(programFolder) && canCreateFilesIn(folder))
        return folder;
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dataFolder.isEmpty())
        return folder;  // nowhere better; writing at shutdown reports the failure
    QDir().mkpath(dataFolder);
    return withTrailingSlash(dataFolder);
}

}  // namespace vintrel
