// The state of an automatic run, kept in a folder: its lock, held from the run's first step to
// its end, and after each step the recovery files (the formats of history.ini and
// favorites.ini; the settings line adds the run's position, see settingsfields.h) written from
// the session, plus the addresses a harvesting run without a window has printed. An
// interrupted run leaves them: the window reads them at its next start in place of the settings
// files beside them (readHistoryFile, readFavoritesFile), a run without a window reads them
// with --resume (in its state folder). A run that reached its last page removes them. Recovery
// files are read here only.
//
// An append in a run and the state that names it cannot be written in one step, so the state
// is written ahead: before the bytes go into the output file (under its lock), a note in the
// folder says where they go, what they are and what the state will be once they are there.
// A run killed at any instant leaves either no note (its state names every page appended) or
// one that settleInterruptedAppend looks up in the output file at the next start: the bytes
// there, the append was made and the state noted becomes the state; not there, the state stays
// as it was before the append, whose page is then collected again. Either way each page is in
// the file once. Several runs may append to one file: each looks only at its own place in it.
#pragma once

#include "base/result.h"
#include "session/appendedpage.h"
#include "settings/savedsettings.h"

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vintrel {

class CollectionSession;

// A lock file beside the recovery files, held by a run from its first step to its end:
// recovery files under a live lock belong to a run still going on, not to one that was
// interrupted.
QString runLockPath(const QString& folder);

// What start-up took from the recovery files of a run that never reached its shutdown, beyond
// the settings that the reads set at once.
struct RecoveredRun {
    QDateTime savedAt;  // when the newest recovery file read was written; invalid: none was read
    // Where the run stood; none when the file read holds no position. Its selected address is
    // an index of the restored list, none when the list read is not the one it was saved with.
    std::optional<RunPosition> position;

    bool restored() const { return savedAt.isValid(); }
};

// A window's start-up, its settings files in folder: history.ini read into the session's
// settings (readHistory). A missing file changes nothing. Given recovered, an interrupted run's
// history.ini.recovery is read instead when it was written later (or history.ini is missing),
// and where the run stood goes to *recovered. A file that cannot be opened or decoded changes
// nothing either and fails; an undecodable one is copied beside it as "<name>.unreadable"
// first. A newer recovery file that cannot be taken gives way to the regular file when its
// bytes are kept in such a copy; when they are kept nowhere else, the read fails.
Result<void, SettingsReadFailure> readHistoryFile(const QString& folder, CollectionSession& session,
                                                  RecoveredRun* recovered = nullptr);
// Then favorites.ini's entries appended to the session's address list, as readHistoryFile reads
// its file. Given recovered (as readHistoryFile left it), favorites.ini.recovery is read instead
// when it is newer, and the selected entry becomes an index of the list as it now stands.
Result<void, SettingsReadFailure> readFavoritesFile(const QString& folder, CollectionSession& session,
                                                    RecoveredRun* recovered = nullptr);

// Where an interrupted run stood.
struct ResumePoint {
    QString pageAddress;           // the page the run had reached
    QString firstPage;             // the page counter
    QStringList addresses;         // the address list
    RunPosition position;          // its selected address an index of addresses (none: unknown)
    QStringList printedLinks;      // harvesting: the addresses already printed
    QStringList fields;            // the field list the run used
};

// Brings what has been written to the file at path to the disk. A file that is not there holds
// nothing to bring; a failure names the file and says why.
Result<void, QString> syncFileToDisk(const QString& path);

class RunStateFolder {
public:
    // sync: how the output file is brought to the disk before the state that names its pages.
    using DiskSync = std::function<Result<void, QString>(const QString& path)>;
    explicit RunStateFolder(QString folder, DiskSync sync = syncFileToDisk);
    ~RunStateFolder();

    const QString& folder() const { return m_folder; }

    enum class TakeFailure { Held, Unusable };
    // Creates the folder when needed and takes its lock, at once or not at all.
    Result<void, std::pair<TakeFailure, QString>> take();
    // Whether this run holds the lock.
    bool holdsLock() const { return m_lock != nullptr; }

    // The state an interrupted run left; none when there is none. A state that cannot be read
    // fails, naming the file.
    Result<std::optional<ResumePoint>, QString> read() const;

    // After each step: the session's position, the browser at pageAddress, once the output
    // file's appends have reached the disk. When they cannot be brought there, nothing is
    // written and the failure says why.
    Result<void, QString> write(const CollectionSession& session, const QString& pageAddress);
    // Before an append in a run: notes its place and bytes, and the state once it is made (the
    // session's, the browser at pageAddress). The append must not go ahead when this fails.
    Result<void, QString> noteAppend(const QString& outputPath, qint64 offset, const QByteArray& bytes,
                                     const CollectionSession& session, const QString& pageAddress);
    // What a run killed during an append had done, settled before its state is read; a note that
    // cannot be read or acted on fails, naming the file, and is left for another try.
    enum class InterruptedAppend {
        None,           // no append was under way
        Made,           // the bytes are in the output: the state noted with them is the state now
        NotMade,        // they are not: the state is the one before the append
        NotMadeCutBack, // a part of them ended the output file: it was taken away
    };
    struct SettledAppend {
        InterruptedAppend outcome = InterruptedAppend::None;
        QString warning;  // something the user should know: an unfinished append that stays
    };
    Result<SettledAppend, QString> settleInterruptedAppend();
    // The state is given up for good (the window shuts down cleanly): no note is left to settle.
    void dropAppendNote();

    // Harvesting: addresses printed, kept for a resumed run.
    Result<void, QString> addPrintedLinks(const QStringList& links);
    // The run reached its end: nothing is left to resume.
    void clear();

private:
    QString m_folder;
    DiskSync m_sync;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace vintrel
