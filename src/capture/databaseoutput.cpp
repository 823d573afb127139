/*
 * Writes captured page text into a SQLite table, one row per record line or one per article, each
 * with the page address, a UTC collection time and this object's run id. append() opens the
 * database on first use: open() refuses a missing folder, network or FUSE file systems and key
 * fields past the column list. It then checks that an existing table fits, probes the write lock,
 * switches to WAL and creates the table when absent. Rows go in with INSERT OR IGNORE inside one
 * immediate transaction, and each is counted as fresh or known. Every failure comes back as a
 * message that names the path.
 */
#include "capture/databaseoutput.h"

#include "capture/recordpassrun.h"
#include "engine/fieldplan.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>
#include <sys/vfs.h>

namespace vintrel {

namespace {

// append() splits the pass's text on this, so text joined with bare newlines would be taken as a
// single record.
const QString kRecordBreak = QStringLiteral("\r\n");

// When statfs itself fails the folder counts as Local, so open() goes on and any problem shows at
// sqlite3_open_v2 or later.
FileSystemKind fileSystemKindAt(const QString& folder)
{
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return FileSystemKind::Local;
    return fileSystemKindOf(static_cast<std::uint32_t>(info.f_type));
}

// These messages are shared by open()'s early lock probe and writeProblem(), so a refusal at open
// reads the same as a failed page transaction.
const QString kReadOnly = QStringLiteral("只能读，不能写入：请给它（和它所在的文件夹）写入的权限，或换一个数据库文件");
const QString kHeldByAnother = QStringLiteral("长时间被另一个程序锁着，无法写入：等它写完后重新运行，或换一个数据库文件");

// The first value of each row of a query with one text parameter; NULL reads as an empty text.
Result<QStringList, QString> firstValues(sqlite3* db, const char* sql, const QString& parameter)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return Failure{QString::fromUtf8(sqlite3_errmsg(db))};
    const QByteArray bound = parameter.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so bound need not outlive this call.
    sqlite3_bind_text(statement, 1, bound.constData(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
    QStringList values;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW)
        values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    // The loop stops at the first result that is not a row; anything but DONE drops the rows read
    // so far and returns the error message.
    if (stepped != SQLITE_DONE)
        return Failure{QString::fromUtf8(sqlite3_errmsg(db))};
    return values;
}

QString quoted(const QString& identifier)
{
    // Every inner quote is doubled and the whole is wrapped in quotes, so a"b becomes "a""b", and
    // any label, even an SQL keyword, is a valid identifier.
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A label without its marks: what is left once the characters that are neither letters nor
// digits are taken off both ends.
QString bareLabel(const QString& label)
{
    qsizetype from = 0;
    qsizetype to = label.size();
    // Example: "[Price]:" loses "[" at the front and "]:" at the back, giving "Price"; a label
    // made only of marks gives an empty text.
    while (from < to && !label[from].isLetterOrNumber())
        ++from;
    while (to > from && !label[to - 1].isLetterOrNumber())
        --to;
    return label.mid(from, to - from);
}

}  // namespace

bool isDatabasePath(const QString& path)
{
    // Only the suffix is checked, case-insensitively; whether the file exists is not looked at.
    return path.endsWith(QStringLiteral(".sqlite"), Qt::CaseInsensitive) || path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive);
}

FileSystemKind fileSystemKindOf(std::uint32_t statfsType)
{
    // Any type not listed here counts as Local.
    switch (statfsType) {
    case 0x6969U:      // NFS
    case 0x517BU:      // SMB
    case 0xFF534D42U:  // CIFS
    case 0xFE534D42U:  // SMB2
    case 0x01021997U:  // 9P
    case 0x5346414FU:  // AFS
    case 0x73757245U:  // Coda
    case 0x00C36400U:  // Ceph
    case 0x0BD00BD0U:  // Lustre
    case 0x47504653U:  // GPFS
        return FileSystemKind::Network;
    // FUSE may be a local disk too, but sshfs and rclone are another machine's files, and no
    // FUSE file system gives SQLite the locks and the WAL's shared memory it needs between
    // processes for certain: refused as a network one is.
    case 0x65735546U:
        return FileSystemKind::Fuse;
    default:
        return FileSystemKind::Local;
    }
}

QStringList databaseColumnsOf(const QStringList& fieldList)
{
    QStringList columns;
    const Result<ExtractionPlan> plan = buildExtractionPlan(fieldEntries(fieldList));
    // A field list that builds no plan gives no columns; otherwise each value pair gives one
    // column, in order.
    if (!plan)
        return columns;
    const QStringList reserved = {QStringLiteral("page_address"), QStringLiteral("collected_at"), QStringLiteral("run_id")};
    for (const ValuePair& pair : plan->valuePairs) {
        QString name = bareLabel(QString::fromStdString(pair.opening));
        // An empty bare label is named after its 1-based position among the columns.
        if (name.isEmpty())
            name = QStringLiteral("字段%1").arg(columns.size() + 1);
        const QString base = name;
        // Names are compared case-insensitively against earlier columns and the three trailing
        // ones. Example: labels Name, name, run_id give Name, name_2, run_id_2.
        for (int n = 2; columns.contains(name, Qt::CaseInsensitive) || reserved.contains(name, Qt::CaseInsensitive); ++n)
            name = base + QStringLiteral("_%1").arg(n);
        columns.append(name);
    }
    return columns;
}

// A fresh UUID for each object, written into every row it inserts.
DatabaseOutput::DatabaseOutput(QString path, QStringList columns, bool article, RecordKey key)
    : m_path(std::move(path)),
      m_columns(std::move(columns)),
      m_article(article),
      m_key(std::move(key)),
      m_runId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

DatabaseOutput::~DatabaseOutput()
{
    // m_db stays null until open() succeeds, and each failure path in open() closes it and sets it
    // back to null.
    if (m_db)
        sqlite3_close(m_db);
}

void DatabaseOutput::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    // The new timeout applies at once to an open connection; otherwise open() applies it right
    // after sqlite3_open_v2.
    if (m_db)
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

QString DatabaseOutput::failure(const QString& what) const
{
    return QStringLiteral("数据库“%1”%2").arg(QDir::toNativeSeparators(m_path), what);
}

QString DatabaseOutput::tableName() const
{
    return m_article ? QStringLiteral("articles") : QStringLiteral("records");
}

QStringList DatabaseOutput::tableColumns() const
{
    // Both modes end with the three columns that append() binds last, so positional VALUES line up
    // with this order.
    QStringList columns = m_article ? QStringList{QStringLiteral("text")} : m_columns;
    columns += {QStringLiteral("page_address"), QStringLiteral("collected_at"), QStringLiteral("run_id")};
    return columns;
}

QStringList DatabaseOutput::uniqueColumns() const
{
    if (m_article)
        return {QStringLiteral("text")};
    // With no key every field column is in the constraint, so a record counts as repeated only
    // when all its values match.
    if (m_key.fields.isEmpty())
        return m_columns;
    QStringList unique;
    // Key fields are 1-based positions. Example: key {2} with columns {Name, Price} gives {Price};
    // open() refuses a position past the end before any table is made.
    for (const int field : m_key.fields)
        unique.append(m_columns.value(field - 1, QStringLiteral("字段%1").arg(field)));
    return unique;
}

QString DatabaseOutput::createTableSql() const
{
    QStringList columns;
    for (const QString& column : tableColumns())
        columns.append(quoted(column) + QStringLiteral(" TEXT"));
    QStringList unique;
    for (const QString& column : uniqueColumns())
        unique.append(quoted(column));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, UNIQUE (%3))")
        .arg(tableName(), columns.join(QStringLiteral(", ")), unique.join(QStringLiteral(", ")));
}

// The table's columns in order, and the columns of its one UNIQUE constraint (in any order: the
// same rows are kept out), are what the inserts and "each record once" rely on. How the table's
// statement was written (by another version, or by hand) is not.
Result<bool, QString> DatabaseOutput::tableFits()
{
    // A false result means the table has another shape; a Failure means one of the reads failed.
    const Result<QStringList, QString> columns =
        firstValues(m_db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", tableName());
    if (!columns)
        return Failure{columns.error()};
    if (*columns != tableColumns())
        return false;
    const Result<QStringList, QString> indexes = firstValues(m_db, "SELECT name FROM pragma_index_list(?1) WHERE \"unique\"", tableName());
    if (!indexes)
        return Failure{indexes.error()};
    // SQLite backs a UNIQUE constraint with an automatic unique index, so anything but one such
    // index means duplicates would be judged differently.
    if (indexes->size() != 1)
        return false;
    Result<QStringList, QString> unique = firstValues(m_db, "SELECT name FROM pragma_index_info(?1)", indexes->first());
    if (!unique)
        return Failure{unique.error()};
    QStringList wanted = uniqueColumns();
    wanted.sort();
    // Sorting both lists compares them as sets: UNIQUE (b, a) passes when (a, b) is wanted.
    unique->sort();
    return *unique == wanted;
}

QString DatabaseOutput::writeProblem(const QString& reason) const
{
    // The code is the connection's last error, so this must be called right after the failing
    // statement, before anything else runs on m_db.
    switch (sqlite3_errcode(m_db)) {
    case SQLITE_BUSY:
        return kHeldByAnother;
    case SQLITE_READONLY:
        return kReadOnly;
    default:
        return QStringLiteral("无法写入：%1").arg(reason);
    }
}

Result<void, QString> DatabaseOutput::execute(const char* sql)
{
    char* error = nullptr;
    // On failure sqlite3_exec may allocate a message, which is copied and then freed; when it
    // gives none, the connection's message is used.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return {};
    const QString reason = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
    sqlite3_free(error);
    return Failure{reason};
}

Result<void, QString> DatabaseOutput::open()
{
    // Once open, later appends reuse the connection. A failed open leaves m_db null, so the next
    // append runs every check again.
    if (m_db)
        return {};
    const QFileInfo info(m_path);
    if (!info.absoluteDir().exists())
        return Failure{failure(QStringLiteral("所在的文件夹不存在"))};
    switch (fileSystemKindAt(info.absolutePath())) {
    case FileSystemKind::Network:
        return Failure{failure(QStringLiteral("在网络文件系统上，SQLite 在那里不能安全地加锁：请写到本机的磁盘上（几台机器各写一个数据库，之后合并）"))};
    case FileSystemKind::Fuse:
        return Failure{failure(QStringLiteral("在 FUSE 文件系统上（如 sshfs、rclone），它可能是别的机器上的文件，SQLite 的锁和 WAL 共享内存在那里都不可靠：请写到本机的磁盘上"))};
    case FileSystemKind::Local:
        break;
    }
    // Article mode has no key. The check comes before the file is opened, so a bad key does not
    // create a file.
    for (const int field : m_article ? QList<int>() : m_key.fields) {
        if (field > m_columns.size())
            return Failure{QStringLiteral("记录的键中的第%1个字段不存在：字段列表只有%2个值").arg(field).arg(m_columns.size())};
    }
    // SQLite can hand back a handle that carries the error even when opening fails, which is why
    // the message is read before closing.
    if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        return Failure{failure(QStringLiteral("无法打开：%1").arg(reason))};
    }
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    const auto giveUp = [this](const QString& what) -> Result<void, QString> {
        sqlite3_close(m_db);
        m_db = nullptr;
        return Failure{failure(what)};
    };
    // The first read tells a file that is no database.
    sqlite3_stmt* statement = nullptr;
    const QString table = tableName();
    if (sqlite3_prepare_v2(m_db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &statement, nullptr) != SQLITE_OK) {
        const int code = sqlite3_errcode(m_db);
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        return giveUp(code == SQLITE_NOTADB ? QStringLiteral("不是 SQLite 数据库：换一个文件名，或把它移开")
                                            : QStringLiteral("无法读取：%1").arg(reason));
    }
    const QByteArray tableName = table.toUtf8();
    sqlite3_bind_text(statement, 1, tableName.constData(), static_cast<int>(tableName.size()), SQLITE_TRANSIENT);
    QString existing;
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_ROW)
        existing = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        return giveUp(QStringLiteral("无法读取：%1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    // A file that cannot be written, or a writer that keeps it past the wait, would pass every
    // read here and fail only at the first page's transaction, after that page was loaded.
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return giveUp(kReadOnly);
    if (!existing.isEmpty()) {
        const Result<bool, QString> fits = tableFits();
        if (!fits)
            return giveUp(QStringLiteral("无法读取：%1").arg(fits.error()));
        if (!*fits)
            return giveUp(QStringLiteral("中的表 %1 不是为这个字段列表（或这个记录的键）建的：换一个数据库文件，或用 sqlite3 把表改名。表：%2")
                              .arg(table, existing));
    }
    // Nothing is written inside this probe, so it is rolled back at once; it only proves that the
    // write lock can be taken.
    if (Result<void, QString> begun = execute("BEGIN IMMEDIATE"); !begun)
        return giveUp(writeProblem(begun.error()));
    (void)execute("ROLLBACK");
    // WAL is set before the table is created, and it stays set in the file for later connections.
    if (Result<void, QString> wal = execute("PRAGMA journal_mode = WAL"); !wal)
        return giveUp(QStringLiteral("无法写入：%1").arg(wal.error()));
    if (existing.isEmpty()) {
        const QByteArray create = createTableSql().toUtf8();
        if (Result<void, QString> made = execute(create.constData()); !made)
            return giveUp(QStringLiteral("无法建表：%1").arg(made.error()));
    }
    return {};
}

Result<DatabaseOutput::Outcome, QString> DatabaseOutput::append(const QString& text, const QString& pageAddress)
{
    if (Result<void, QString> opened = open(); !opened)
        return Failure{opened.error()};
    QList<QStringList> rows;
    if (m_article) {
        // An empty article adds no row.
        if (!text.isEmpty())
            rows.append(QStringList{text});
    } else {
        // Each non-empty line is a record split on commas, and resize makes it exactly the column
        // count. Example with three columns: "a,b" binds a, b and an empty value, while "a,b,c,d"
        // binds a, b, c.
        for (const QStringView line : QStringView(text).split(kRecordBreak)) {
            if (line.isEmpty())
                continue;
            QStringList values;
            for (const QStringView value : line.split(u','))
                values.append(value.toString());
            values.resize(m_columns.size());
            rows.append(values);
        }
    }
    Outcome outcome;
    // With no rows, zero counts are returned and no transaction is started.
    if (rows.isEmpty())
        return outcome;
    const int valueCount = m_article ? 1 : static_cast<int>(m_columns.size());
    QStringList places;
    // The placeholders are ?1 to ?N for the values, then three more for address, time and run id,
    // in tableColumns() order.
    for (int i = 1; i <= valueCount + 3; ++i)
        places.append(QStringLiteral("?%1").arg(i));
    const QByteArray insert = QStringLiteral("INSERT OR IGNORE INTO %1 VALUES (%2)")
                                  .arg(tableName(), places.join(u','))
                                  .toUtf8();
    // IMMEDIATE: the write lock is taken (or waited for) at the start, not half-way.
    if (Result<void, QString> begun = execute("BEGIN IMMEDIATE"); !begun)
        return Failure{failure(writeProblem(begun.error()))};
    sqlite3_stmt* statement = nullptr;
    const auto rollBack = [this, &statement](const QString& reason) -> Result<Outcome, QString> {
        sqlite3_finalize(statement);
        (void)execute("ROLLBACK");
        return Failure{failure(QStringLiteral("无法写入：%1").arg(reason))};
    };
    if (sqlite3_prepare_v2(m_db, insert.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return rollBack(QString::fromUtf8(sqlite3_errmsg(m_db)));
    const QByteArray address = pageAddress.toUtf8();
    // One timestamp per call, so every row of a page shares the same collected_at.
    const QByteArray collectedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
    const QByteArray runId = m_runId.toUtf8();
    for (const QStringList& row : rows) {
        sqlite3_reset(statement);
        std::vector<QByteArray> values;
        values.reserve(static_cast<std::size_t>(valueCount));
        for (const QString& value : row)
            values.push_back(value.toUtf8());
        for (int i = 0; i < valueCount; ++i)
            sqlite3_bind_text(statement, i + 1, values[std::size_t(i)].constData(), static_cast<int>(values[std::size_t(i)].size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, valueCount + 1, address.constData(), static_cast<int>(address.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, valueCount + 2, collectedAt.constData(), static_cast<int>(collectedAt.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, valueCount + 3, runId.constData(), static_cast<int>(runId.size()), SQLITE_STATIC);
        if (sqlite3_step(statement) != SQLITE_DONE)
            return rollBack(QString::fromUtf8(sqlite3_errmsg(m_db)));
        // When the unique constraint already holds the row, INSERT OR IGNORE changes nothing, so a
        // change count of zero marks the record as known.
        if (sqlite3_changes(m_db) > 0)
            ++outcome.fresh;
        else
            ++outcome.known;
    }
    sqlite3_finalize(statement);
    statement = nullptr;
    // If COMMIT fails, rollBack finalizes a statement that is already null, which SQLite treats as
    // doing nothing, and then issues ROLLBACK.
    if (Result<void, QString> committed = execute("COMMIT"); !committed)
        return rollBack(committed.error());
    return outcome;
}

}  // namespace vintrel
