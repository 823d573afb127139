/*
 * Keeps a run's state folder: recovery copies of history.ini and favorites.ini, a file of printed
 * links, a lock file, and a JSON note written before each output append. A run calls take() first,
 * noteAppend() before each append and write() after each step; write() syncs the output file,
 * rewrites both recovery texts and then drops the note. At the next start
 * settleInterruptedAppend() checks the noted bytes against the output file and either writes the
 * noted state or keeps the one before, ahead of read() building a ResumePoint. The free functions
 * let a window's start-up take a newer recovery file in place of its settings file.
 */
#include "settings/runstatefolder.h"

#include "session/collectionsession.h"
#include "settings/savedsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace vintrel {

namespace {

// Filled only by addPrintedLinks, one address per line; read() skips empty lines.
const QString kPrintedLinksName = QStringLiteral("harvested.txt");
const QString kAppendNoteName = QStringLiteral("append-note.json");

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A settings file as a window's start-up reads it (see readHistoryFile): its recovery file in
// its place when an interrupted run wrote that later; *recoveredAt then receives its time.
SavedText readNewerOf(const QString& path, QDateTime* recoveredAt)
{
    // Without recoveredAt the recovery file is never looked at, so a caller that passes no
    // RecoveredRun reads only the regular file.
    if (recoveredAt) {
        const QFileInfo recovery(path + kRecoverySuffix);
        const QFileInfo regular(path);
        // Newer means a strictly later modification time; an equal time keeps the regular file.
        if (recovery.isFile() && (!regular.exists() || recovery.lastModified() > regular.lastModified())) {
            SavedText read = readSavedText(recovery.filePath());
            // A recovery file that reads as nothing gives way to the regular file.
            if (read && read->has_value()) {
                *recoveredAt = recovery.lastModified();
                return read;
            }
            // The regular file would be written at shutdown and the recovery file removed.
            if (!read && read.error().keepFile)
                return read;
        }
    }
    // Also reached when the recovery read failed with keepFile unset, or when it read as nothing.
    return readSavedText(path);
}

// The two recovery files' texts for the session's state, the browser at pageAddress.
struct StateTexts {
    QString history;
    QString favorites;
};

// The recovery file's settings line describes the session's settings, the browser at
// pageAddress, and where the run stands.
StateTexts stateTexts(const CollectionSession& session, const QString& pageAddress)
{
    const CollectionSettings& settings = session.settings();
    // The position holds the current address index, the address text, the session's link pattern
    // and its last append.
    const RunPosition run{settings.addresses.current, settings.addresses.text, session.linkPattern(), session.lastAppended()};
    return {historyText(SettingsLine{pageAddress, settings, run}), favoritesText(settings.addresses.entries)};
}

// Favorites first: a crash between the two files then repeats a step rather than losing its
// addresses.
Result<void, QString> writeStateTexts(const QDir& dir, const StateTexts& texts)
{
    // Only the .recovery names are written here; the regular settings files are left as they are.
    if (Result<void, QString> written = writeSavedText(dir.filePath(kFavoritesFileName + kRecoverySuffix), texts.favorites);
        !written)
        return written;
    return writeSavedText(dir.filePath(kHistoryFileName + kRecoverySuffix), texts.history);
}

QString systemError()
{
    // Reads errno, so it has to run straight after the failing call, before anything else can
    // change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Where an append's bytes went and what they were, as a settled note finds them.
struct NotedAppend {
    QString output;
    qint64 offset = -1;
    QByteArray bytes;
    StateTexts after;
};

std::optional<NotedAppend> readAppendNote(const QByteArray& json)
{
    // Malformed JSON or a non-object gives an empty object, whose missing values then fail the
    // check below.
    const QJsonObject note = QJsonDocument::fromJson(json).object();
    NotedAppend noted;
    noted.output = note.value(QStringLiteral("output")).toString();
    noted.offset = note.value(QStringLiteral("offset")).toInteger(-1);
    noted.bytes = QByteArray::fromBase64(note.value(QStringLiteral("bytes")).toString().toLatin1());
    const QJsonValue history = note.value(QStringLiteral("history"));
    const QJsonValue favorites = note.value(QStringLiteral("favorites"));
    // An empty bytes value is refused, so every note accepted names at least one byte;
    // settleInterruptedAppend relies on that for front().
    if (noted.output.isEmpty() || noted.offset < 0 || noted.bytes.isEmpty() || !history.isString() || !favorites.isString())
        return std::nullopt;
    noted.after = {history.toString(), favorites.toString()};
    return noted;
}

}  // namespace

QString runLockPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("recovery.lock"));
}

Result<void, SettingsReadFailure> readHistoryFile(const QString& folder, CollectionSession& session, RecoveredRun* recovered)
{
    // Stays invalid unless readNewerOf took the recovery file, which chooses both the file kind
    // and whether recovered is filled.
    QDateTime recoveredAt;
    const SavedText read = readNewerOf(QDir(folder).filePath(kHistoryFileName), recovered ? &recoveredAt : nullptr);
    if (!read)
        return Failure{read.error()};
    if (!read->has_value())
        return {};
    const SavedFile file = recoveredAt.isValid() ? SavedFile::Recovery : SavedFile::Regular;
    const SettingsLine line = readHistory(parseHistory(**read), session.settings(), file);
    session.setSettings(line.settings);
    // recovered is non-null here: recoveredAt can only be set when it was passed.
    if (file == SavedFile::Recovery) {
        recovered->position = line.run;
        recovered->savedAt = recoveredAt;
    }
    return {};
}

Result<void, SettingsReadFailure> readFavoritesFile(const QString& folder, CollectionSession& session, RecoveredRun* recovered)
{
    QDateTime recoveredAt;
    const SavedText read = readNewerOf(QDir(folder).filePath(kFavoritesFileName), recovered ? &recoveredAt : nullptr);
    // The saved line counts the lines of the recovery file that was written with it.
    std::optional<int> selected;
    // The saved index is always cleared and put back only when this read also takes a recovery
    // file, since an index into another list would name the wrong entry.
    if (recovered && recovered->position) {
        if (recoveredAt.isValid())
            selected = recovered->position->selectedAddress;
        recovered->position->selectedAddress.reset();
    }
    if (recovered) {
        // savedAt keeps the later of the two recovery files' times.
        if (recoveredAt.isValid() && (!recovered->savedAt.isValid() || recovered->savedAt < recoveredAt))
            recovered->savedAt = recoveredAt;
    }
    if (!read)
        return Failure{read.error()};
    if (!read->has_value())
        return {};
    // The current entry count is passed because the read list is appended after the entries
    // already held.
    const QStringList listed = listedAddresses(**read, static_cast<int>(session.settings().addresses.entries.size()), selected);
    session.appendAddresses(listed);
    // recovered is non-null whenever selected is set.
    if (selected)
        recovered->position->selectedAddress = selected;
    return {};
}

Result<void, QString> syncFileToDisk(const QString& path)
{
    QFile file(path);
    // A missing file has nothing to sync, so it succeeds, as for an output file no append has
    // created yet.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("无法把文件“%1”写入磁盘：%2").arg(shown(path), file.errorString())};
    // fdatasync flushes the file's written data through any descriptor to it, so a read-only open
    // is enough.
    if (::fdatasync(file.handle()) != 0)
        return Failure{QStringLiteral("无法把文件“%1”写入磁盘：%2").arg(shown(path), systemError())};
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
    // A zero timeout does not wait: a lock held by another live process fails at once.
    if (m_lock->tryLock(0))
        return {};
    // Only LockFailedError means another holder; any other error is about the folder itself.
    // m_lock is dropped either way, so holdsLock() turns false.
    const bool held = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    if (held)
        return Failure{std::pair{TakeFailure::Held, QStringLiteral("状态文件夹“%1”正由另一个采集使用").arg(shown(m_folder))}};
    return Failure{std::pair{TakeFailure::Unusable, QStringLiteral("无法在状态文件夹“%1”中建立锁文件").arg(shown(m_folder))}};
}

Result<std::optional<ResumePoint>, QString> RunStateFolder::read() const
{
    const QDir dir(m_folder);
    // Unreadable state files are left as they are, so another try sees the same files.
    const SavedText history = readSavedText(dir.filePath(kHistoryFileName + kRecoverySuffix), UnreadableFile::LeaveAlone);
    if (!history)
        return Failure{history.error().message};
    // No history recovery file means no interrupted run, whatever the favorites file holds.
    if (!history->has_value())
        return std::optional<ResumePoint>();
    const SavedText favorites = readSavedText(dir.filePath(kFavoritesFileName + kRecoverySuffix), UnreadableFile::LeaveAlone);
    if (!favorites)
        return Failure{favorites.error().message};

    // Parsed against default settings, not a session's, so the resume point depends on the file
    // alone.
    const SettingsLine line = readHistory(parseHistory(**history), CollectionSettings(), SavedFile::Recovery);
    // A settings line without the run's position cannot say where to resume.
    if (!line.run)
        return Failure{QStringLiteral("状态文件“%1”不完整").arg(shown(dir.filePath(kHistoryFileName + kRecoverySuffix)))};
    ResumePoint point;
    point.pageAddress = line.pageAddress.value_or(QString());
    point.firstPage = line.settings.firstPage;
    point.position = *line.run;
    // Counted from index 0, as the list is not appended to anything; a missing favorites file
    // gives an empty list.
    point.addresses = listedAddresses(favorites->value_or(QString()), 0, point.position.selectedAddress);
    point.fields = line.settings.fields;
    QFile printed(dir.filePath(kPrintedLinksName));
    // The printed-links file is optional: one that cannot be opened gives no links and no failure.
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
    const QDir dir(m_folder);
    // The note is dropped only after both texts are written: a crash before that leaves it to
    // settle, which finds the bytes and writes the same state again.
    if (Result<void, QString> written = writeStateTexts(dir, stateTexts(session, pageAddress)); !written)
        return written;
    dropAppendNote();  // the state names the append now
    return {};
}

Result<void, QString> RunStateFolder::noteAppend(const QString& outputPath, qint64 offset, const QByteArray& bytes,
                                                 const CollectionSession& session, const QString& pageAddress)
{
    const StateTexts after = stateTexts(session, pageAddress);
    QJsonObject note;
    // An absolute path, so the next start finds the file whatever its working folder.
    note.insert(QStringLiteral("output"), QFileInfo(outputPath).absoluteFilePath());
    note.insert(QStringLiteral("offset"), offset);
    note.insert(QStringLiteral("bytes"), QString::fromLatin1(bytes.toBase64()));
    note.insert(QStringLiteral("history"), after.history);
    note.insert(QStringLiteral("favorites"), after.favorites);
    // The note has to be on the disk before the append's bytes are written, or a cut could leave
    // bytes that no note names.
    return writeFileWhole(QDir(m_folder).filePath(kAppendNoteName), QJsonDocument(note).toJson(QJsonDocument::Compact),
                          Durability::OnTheDisk);
}

Result<RunStateFolder::SettledAppend, QString> RunStateFolder::settleInterruptedAppend()
{
    const QDir dir(m_folder);
    const QString notePath = dir.filePath(kAppendNoteName);
    QFile noteFile(notePath);
    if (!noteFile.exists())
        return SettledAppend{};
    if (!noteFile.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("无法读取状态文件“%1”：%2").arg(shown(notePath), noteFile.errorString())};
    const std::optional<NotedAppend> noted = readAppendNote(noteFile.readAll());
    noteFile.close();
    if (!noted)
        return Failure{QStringLiteral("状态文件“%1”不完整").arg(shown(notePath))};

    // The default: nothing of the append is at its place, so the state before it stands.
    SettledAppend settled{InterruptedAppend::NotMade, QString()};
    QFile output(noted->output);
    // Size picks the case; offset 100 with 20 bytes gives end 120: a file of 100 bytes or fewer
    // never got the append, one of 120 or more has 20 bytes to compare, one of 110 has 10.
    const qint64 size = output.exists() ? output.size() : 0;
    const qint64 end = noted->offset + noted->bytes.size();
    if (size > noted->offset) {
        QByteArray found;
        if (output.open(QIODevice::ReadOnly) && output.seek(noted->offset)) {
            // Reads at most the append's length, fewer when the file stops before end.
            found = output.read(std::min<qint64>(size, end) - noted->offset);
        } else if (size != end) {
            // A file that may be written but not read: only its size can tell.
            return Failure{QStringLiteral("无法读取输出文件“%1”，不能判断中断时的追加是否已写入：%2")
                               .arg(shown(noted->output), output.errorString())};
        } else {
            found = noted->bytes;  // exactly the append's length after the place noted
        }
        output.close();
        // Equal bytes mean the append was made, even when more data from another run follows it.
        if (found == noted->bytes) {
            settled.outcome = InterruptedAppend::Made;
        } else if (size < end && noted->bytes.startsWith(found)) {
            // The append was cut short and nothing came after it: all or nothing, as always.
            if (!QFile::resize(noted->output, noted->offset))
                return Failure{QStringLiteral("无法删除输出文件“%1”末尾未写完的追加").arg(shown(noted->output))};
            settled.outcome = InterruptedAppend::NotMadeCutBack;
        } else if (!found.isEmpty() && found.front() == noted->bytes.front()) {
            settled.warning = QStringLiteral("输出文件“%1”第%2字节处可能有一次中断时未写完的追加，其后已有别的内容，没有删除")
                                  .arg(shown(noted->output))
                                  .arg(noted->offset);
        }
    }
    // Only a made append promotes the noted state; otherwise the recovery files already hold the
    // state from before it.
    if (settled.outcome == InterruptedAppend::Made) {
        if (Result<void, QString> written = writeStateTexts(dir, noted->after); !written)
            return Failure{written.error()};
    }
    // Reached only once settled; every failure above returns first and leaves the note for another
    // try.
    dropAppendNote();
    return settled;
}

void RunStateFolder::dropAppendNote()
{
    QFile::remove(QDir(m_folder).filePath(kAppendNoteName));
}

Result<void, QString> RunStateFolder::addPrintedLinks(const QStringList& links)
{
    if (links.isEmpty())
        return {};
    QFile file(QDir(m_folder).filePath(kPrintedLinksName));
    QByteArray bytes;
    // Each link ends in a newline so the next append never joins the last line; read() skips the
    // empty piece split leaves at the end.
    for (const QString& link : links)
        bytes += link.toUtf8() + '\n';
    // QFile buffers writes, so they are flushed to the descriptor before fdatasync can bring them
    // to the disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush())
        return Failure{QStringLiteral("无法保存文件“%1”：%2").arg(shown(file.fileName()), file.errorString())};
    if (::fdatasync(file.handle()) != 0)
        return Failure{QStringLiteral("无法保存文件“%1”：%2").arg(shown(file.fileName()), systemError())};
    return {};
}

void RunStateFolder::clear()
{
    const QDir dir(m_folder);
    // The lock file is not among them: it stays held until the QLockFile in m_lock goes.
    for (const QString& name : {kHistoryFileName + kRecoverySuffix, kFavoritesFileName + kRecoverySuffix, kPrintedLinksName, kAppendNoteName})
        QFile::remove(dir.filePath(name));
}

}  // namespace vintrel
