#include "headless/runtemporaryfolder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace vintrel {

namespace {

const QString kPrefix = QStringLiteral("vintrel-collect-");
const QString kLockName = QStringLiteral("run.lock");

// The lock file opened and locked, without waiting; -1 when it cannot be opened or another
// process holds it.
int lockFile(const QString& path, int openFlags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), openFlags | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

RunTemporaryFolder::RunTemporaryFolder() : m_folder(QDir::temp().filePath(kPrefix + QStringLiteral("XXXXXX")))
{
    if (!m_folder.isValid()) {
        m_error = m_folder.errorString();
        return;
    }
    // Locked under another name and then named: another run's sweep never finds the lock file
    // before it is locked.
    const QDir folder(m_folder.path());
    const QString unnamed = folder.filePath(kLockName + QStringLiteral(".new"));
    m_lock = lockFile(unnamed, O_CREAT | O_EXCL);
    if (m_lock >= 0 && ::rename(QFile::encodeName(unnamed).constData(), QFile::encodeName(folder.filePath(kLockName)).constData()) != 0) {
        ::close(m_lock);
        m_lock = -1;
    }
    if (m_lock < 0)
        m_error = QStringLiteral("无法在临时文件夹“%1”中建立锁文件").arg(QDir::toNativeSeparators(m_folder.path()));
}

RunTemporaryFolder::~RunTemporaryFolder()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

void RunTemporaryFolder::removeAbandoned()
{
    const QDir temp = QDir::temp();
    for (const QString& name : temp.entryList({kPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QDir folder(temp.filePath(name));
        // A folder without a lock file is not known to be a run's: it stays.
        const int lock = lockFile(folder.filePath(kLockName), 0);
        if (lock < 0)
            continue;
        folder.removeRecursively();
        ::close(lock);
    }
}

}  // namespace vintrel
