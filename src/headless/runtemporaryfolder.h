// The temporary folder of a run without a window ($TMPDIR/vintrel-collect-*): the run's copy of
// the browser profile (cookies included) and its cache. It is removed when the run ends; a run
// killed outright cannot remove it, so the run holds a lock on a file in it while it lives (an
// flock, which the system lets go when the process ends, however it ends), and every run removes
// the folders whose lock is free.
//
//     RunTemporaryFolder::removeAbandoned();
//     RunTemporaryFolder work;
//     if (!work.isValid()) ...;
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vintrel {

class RunTemporaryFolder {
public:
    RunTemporaryFolder();
    ~RunTemporaryFolder();

    bool isValid() const { return m_lock >= 0; }
    QString errorString() const { return m_error; }
    QString path() const { return m_folder.path(); }

    // Removes the folders of runs that are gone (their lock is free); folders of live runs,
    // and folders without a lock, stay.
    static void removeAbandoned();

private:
    QTemporaryDir m_folder;
    int m_lock = -1;  // the open lock file, locked
    QString m_error;
};

}  // namespace vintrel
