#include "settings/runstatefolder.h"

#include "session/collectionsession.h"
#include "settings/savedsettings.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vintrel {

namespace {

const QString kPrintedLinksName = QStringLiteral("harvested.txt");

// The recovery file's settings line: the ten fields of history.ini that describe the session's
// settings, the browser at pageAddress, then the run's position and the output file's choices.
QStringList recoveryFields(const CollectionSession& session, const QString& pageAddress)
{
    const CollectionSettings& settings = session.settings();
    SettingsLine line = settingsLineOf(settings, pageAddress);
    line.run = RunPosition{settings.addresses.current, settings.addresses.text, session.linkPattern(),
                           checkValueOf(settings.linkMode, settings.linkModeBoxGreyed()), session.lastAppended()};
    return settingsLineFields(line);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

Result<void, QString> syncFileToDisk(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("无法把文件“%1”写入磁盘：%2").arg(shown(path), file.errorString())};
    if (::fdatasync(file.handle()) != 0)
        return Failure{QStringLiteral("无法把文件“%1”写入磁盘：%2").arg(shown(path), QString::fromLocal8Bit(std::strerror(errno)))};
    return {};
}

RunStateFolder::RunStateFolder(QString folder, DiskSync sync) : m_folder(std::move(folder)), m_sync(std::move(sync)) {}

RunStateFolder::~RunStateFolder() = default;

Result<void, std::pair<RunStateFolder::TakeFailure, QString>> RunStateFolder::take()
{
    if (!QDir().mkpath(m_folder))
        return Failure{std::pair{TakeFailure::Unusable, QStringLiteral("无法建立状态文件夹“%1”").arg(shown(m_folder))}};
    m_lock = std::make_unique<QLockFile>(runLockPath(m_folder));
    m_lock->setStaleLockTime(0);  // held for the whole run, however long; a dead holder's lock is taken
    if (m_lock->tryLock(0))
        return {};
    const bool held = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    if (held)
        return Failure{std::pair{TakeFailure::Held, QStringLiteral("状态文件夹“%1”正由另一个采集使用").arg(shown(m_folder))}};
    return Failure{std::pair{TakeFailure::Unusable, QStringLiteral("无法在状态文件夹“%1”中建立锁文件").arg(shown(m_folder))}};
}

Result<std::optional<ResumePoint>, QString> RunStateFolder::read() const
{
    const QDir dir(m_folder);
    const SavedText history = readSavedText(dir.filePath(kHistoryFileName + kRecoverySuffix), nullptr, UnreadableFile::LeaveAlone);
    if (!history)
        return Failure{history.error().message};
    if (!history->has_value())
        return std::optional<ResumePoint>();
    const SavedText favorites = readSavedText(dir.filePath(kFavoritesFileName + kRecoverySuffix), nullptr, UnreadableFile::LeaveAlone);
    if (!favorites)
        return Failure{favorites.error().message};

    const SettingsLine line = readSettingsLine(parseHistory(**history).settings);
    if (!line.run)
        return Failure{QStringLiteral("状态文件“%1”不完整").arg(shown(dir.filePath(kHistoryFileName + kRecoverySuffix)))};
    ResumePoint point;
    point.pageAddress = line.pageAddress.value_or(QString());
    point.firstPage = line.firstPage.value_or(QString());
    point.position = *line.run;
    std::optional<int> index;
    if (favorites->has_value())
        point.addresses = listedAddresses(**favorites, line.run->selectedAddress, &index);
    point.position.selectedAddress = index.value_or(-1);
    QFile printed(dir.filePath(kPrintedLinksName));
    if (printed.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : printed.readAll().split('\n')) {
            if (!line.isEmpty())
                point.printedLinks.append(QString::fromUtf8(line));
        }
    }
    return std::optional<ResumePoint>(point);
}

Result<void, QString> RunStateFolder::write(const CollectionSession& session, const QString& pageAddress)
{
    const CollectionSettings& settings = session.settings();
    // The recovery files say which pages the output file holds, so they must not outlast its
    // last append on a power cut.
    if (Result<void, QString> synced = m_sync(settings.outputPath); !synced)
        return synced;
    // Favorites first: a crash between the two files then repeats a step rather than losing
    // its addresses.
    const QDir dir(m_folder);
    if (Result<void, QString> written = writeSavedText(dir.filePath(kFavoritesFileName + kRecoverySuffix),
                                                       favoritesText(settings.addresses.entries));
        !written)
        return written;
    return writeSavedText(dir.filePath(kHistoryFileName + kRecoverySuffix),
                          historyText(recoveryFields(session, pageAddress), settings.fields));
}

Result<void, QString> RunStateFolder::addPrintedLinks(const QStringList& links)
{
    if (links.isEmpty())
        return {};
    QFile file(QDir(m_folder).filePath(kPrintedLinksName));
    QByteArray bytes;
    for (const QString& link : links)
        bytes += link.toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush())
        return Failure{QStringLiteral("无法保存文件“%1”：%2").arg(shown(file.fileName()), file.errorString())};
    if (::fdatasync(file.handle()) != 0)
        return Failure{QStringLiteral("无法保存文件“%1”：%2").arg(shown(file.fileName()), QString::fromLocal8Bit(std::strerror(errno)))};
    return {};
}

void RunStateFolder::clear()
{
    const QDir dir(m_folder);
    for (const QString& name : {kHistoryFileName + kRecoverySuffix, kFavoritesFileName + kRecoverySuffix, kPrintedLinksName})
        QFile::remove(dir.filePath(name));
}

}  // namespace vintrel
