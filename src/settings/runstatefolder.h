// The state of an automatic run, kept in a folder: its lock, held from the run's first step to
// its end, and after each step the recovery files (the formats of history.ini and
// favorites.ini; the settings line adds the run's position, see savedsettings.h) written from
// the session, plus the addresses a harvesting run without a window has printed. An
// interrupted run leaves them: the window reads them at its next start (beside its settings
// files), a run without a window reads them with --resume (in its state folder). A run that
// reached its last page removes them.
#pragma once

#include "base/result.h"
#include "session/appendedpage.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vintrel {

class CollectionSession;

// Where an interrupted run stood.
struct ResumePoint {
    QString pageAddress;           // the page the run had reached
    QString firstPage;             // the page counter
    QStringList addresses;         // the address list
    int currentAddress = -1;
    QString addressText;
    QString linkPattern;
    std::optional<AppendedPage> lastAppended;
    QStringList printedLinks;      // harvesting: the addresses already printed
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
