// An output file that is a SQLite database (its name ends in ".sqlite" or ".db"): each record
// a row, each record once.
//
// Record format writes to the table "records": one TEXT column for each value of a record,
// named after its field's label without its marks ("姓名：" gives 姓名; a value without a label
// gives 字段N; a name that comes twice gets _2, _3), then page_address (the page's address),
// collected_at (when, ISO 8601 UTC) and run_id (one for each run). Article format writes to
// "articles": text, page_address, collected_at, run_id. A UNIQUE constraint over the record's
// identity (the key's columns, or every value column) makes "each record once" the database's
// own rule: a record already there is not inserted again.
//
// Each page is one transaction; the database is in WAL mode with a busy timeout, so that
// several runs may write one database at the same time. A database on a network or FUSE file
// system is refused (SQLite's locks and the WAL's shared memory do not hold there), as are a
// table whose columns or UNIQUE key are not this field list's and key, a file that may only be
// read, and one that another writer holds past the busy timeout: the run ends before it writes
// anything, and before it loads a page.
#pragma once

#include "base/result.h"
#include "capture/seenrecords.h"

#include <QString>
#include <QStringList>

#include <cstdint>

struct sqlite3;

namespace vintrel {

// Whether an output path names a database rather than a text file.
bool isDatabasePath(const QString& path);

// What a folder's file system (statfs's f_type) means for a database in it.
enum class FileSystemKind {
    Local,
    Network,  // SQLite's locks do not reach the other machines' writers
    Fuse,     // sshfs, rclone and the like: perhaps another machine's files, which cannot be told
};
FileSystemKind fileSystemKindOf(std::uint32_t statfsType);

// The value columns of a field list, in order (record format).
QStringList databaseColumnsOf(const QStringList& fieldList);

class DatabaseOutput {
public:
    // columns: the value columns (record format; ignored for articles).
    DatabaseOutput(QString path, QStringList columns, bool article, RecordKey key);
    ~DatabaseOutput();
    DatabaseOutput(const DatabaseOutput&) = delete;
    DatabaseOutput& operator=(const DatabaseOutput&) = delete;

    // Opens the database and makes its table, or checks the one there. Fails in words that
    // name the file and what to do.
    Result<void, QString> open();

    struct Outcome {
        int fresh = 0;  // rows inserted
        int known = 0;  // records the database held already
    };
    // One page's records (record lines, or an article), in one transaction.
    Result<Outcome, QString> append(const QString& text, const QString& pageAddress);

    // How long opening and each page's transaction wait for another writer to let go (30 s);
    // tests shorten it.
    void setBusyTimeout(int milliseconds);

    const QString& path() const { return m_path; }
    bool sameAs(const QString& path, const QStringList& columns, bool article, const RecordKey& key) const
    {
        return path == m_path && columns == m_columns && article == m_article && key == m_key;
    }

private:
    QString tableName() const;
    QStringList tableColumns() const;   // the value columns (or text), then the added ones
    QStringList uniqueColumns() const;  // the record's identity
    QString createTableSql() const;
    Result<bool, QString> tableFits();
    Result<void, QString> execute(const char* sql);
    QString failure(const QString& what) const;
    QString writeProblem(const QString& reason) const;  // after a write failed: locked, read-only or else

    QString m_path;
    QStringList m_columns;
    bool m_article;
    RecordKey m_key;
    QString m_runId;
    int m_busyTimeoutMs = 30000;
    sqlite3* m_db = nullptr;
};

}  // namespace vintrel
