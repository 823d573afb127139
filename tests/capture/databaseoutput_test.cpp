// The SQLite output as SQLite's own library reads it back: the table a field list makes, each
// record once by its key, a table made elsewhere judged by its columns, and the files and file
// systems that are refused before the first page is loaded.
#include "capture/databaseoutput.h"

#include "filebytes.h"
#include "qstringprinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace vintrel {
namespace {

// Stored as the page address of every record these tests write.
const QString kPage = QStringLiteral("http://example.com/list?page=1");
// The three columns every table gets after its field columns, in this order, as columnsOf checks.
const QStringList kAddedColumns = {QStringLiteral("page_address"), QStringLiteral("collected_at"), QStringLiteral("run_id")};
// Part of the refusal message for an existing table that does not fit the field list.
const QString kOtherTable = QStringLiteral("中的表 records 不是为这个字段列表");

// A name as an SQL identifier, written here rather than taken from the code under test.
QString identifier(const QString& name)
{
    // Doubles each double quote and wraps the name in double quotes; for example, 说"明 becomes
    // "说""明".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A connection of the test's own, as another program (or another run) has it.
class Connection {
public:
    // Opens read-write and creates the file if it is absent. A failure is recorded without
    // stopping the test.
    explicit Connection(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(m_db);
    }
    // Closes the handle; sqlite3_close accepts a null handle.
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one or more statements. It reports the message sqlite3_exec gave, or the connection's
    // last error when there is none.
    bool run(const QString& sql)
    {
        char* error = nullptr;
        const bool done = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
        if (!done)
            ADD_FAILURE() << sql.toStdString() << ": " << (error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        return done;
    }

    // Each row's values joined by "|".
    QStringList rows(const QString& query)
    {
        // Each column is read as text. A NULL value comes back as a null pointer and so shows as
        // an empty string.
        QStringList rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, query.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << query.toStdString() << ": " << sqlite3_errmsg(m_db);
            return rows;
        }
        int stepped = SQLITE_ROW;
        while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            rows.append(values.join(u'|'));
        }
        // A step that ends in anything but SQLITE_DONE is an error, even after some rows.
        if (stepped != SQLITE_DONE)
            ADD_FAILURE() << query.toStdString() << ": " << sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        return rows;
    }

    QStringList columnsOf(const QString& table)
    {
        // Ordering by cid gives the columns in declared order. The table name goes into a
        // single-quoted literal, so only plain names work here.
        return rows(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
    }

private:
    sqlite3* m_db = nullptr;
};

// Root may write any file. As root, this thread alone meets files as the user nobody does
// (setfsuid holds for the calling thread only), so that a read-only file is read-only to it.
class FilesAsNobody {
public:
    // Only the filesystem group and user change. They are restored in the reverse order in the
    // destructor.
    FilesAsNobody()
    {
        if (m_root) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    ~FilesAsNobody()
    {
        if (m_root) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    FilesAsNobody(const FilesAsNobody&) = delete;
    FilesAsNobody& operator=(const FilesAsNobody&) = delete;

private:
    // Fixed at construction, so the destructor undoes exactly what the constructor did.
    const bool m_root = ::geteuid() == 0;
};

class DatabaseOutputTest : public ::testing::Test {
protected:
    // Each case number gets its own database file in the temporary folder, so cases in one loop
    // never share a table.
    QString file(int n) const { return folder.filePath(QStringLiteral("out%1.sqlite").arg(n)); }

    QTemporaryDir folder;
};

// ---- The table a field list makes ------------------------------------------------------------

struct LabelCase {
    const char* what;
    QStringList fieldList;
    QStringList columns;
};

// Labels that are awkward as SQL names: the table is made with the columns named as said, the
// values land in them, and a later run takes the table for its own.
TEST_F(DatabaseOutputTest, ColumnsAreNamedAfterTheLabelsWhateverTheyHold)
{
    // Per the expectations, the trailing "：" entry "。" makes no column. Repeated names get _2, _3,
    // and so on. Names that match an added column, even in another letter case, get _2. Empty or
    // "--" labels become 字段N, with N the entry's position. SQL words are kept as they are.
    const QList<LabelCase> cases = {
        {"a quote", {QStringLiteral("说\"明\"："), QStringLiteral("备注："), QStringLiteral("。")},
         {QStringLiteral("说\"明"), QStringLiteral("备注")}},
        {"brackets", {QStringLiteral("a[1]："), QStringLiteral("[b]c："), QStringLiteral("。")},
         {QStringLiteral("a[1"), QStringLiteral("b]c")}},
        {"one label thrice", {QStringLiteral("姓名："), QStringLiteral("姓名："), QStringLiteral("姓名："), QStringLiteral("。")},
         {QStringLiteral("姓名"), QStringLiteral("姓名_2"), QStringLiteral("姓名_3")}},
        {"no label", {QStringLiteral("："), QStringLiteral("性别："), QStringLiteral("--："), QStringLiteral("。")},
         {QStringLiteral("字段1"), QStringLiteral("性别"), QStringLiteral("字段3")}},
        {"the added columns' names",
         {QStringLiteral("page_address："), QStringLiteral("Run_ID："), QStringLiteral("collected_at："), QStringLiteral("。")},
         {QStringLiteral("page_address_2"), QStringLiteral("Run_ID_2"), QStringLiteral("collected_at_2")}},
        {"a table statement's words", {QStringLiteral("CREATE TABLE："), QStringLiteral("UNIQUE："), QStringLiteral("。")},
         {QStringLiteral("CREATE TABLE"), QStringLiteral("UNIQUE")}},
    };
    // Each case writes two rows, then reads them back and reopens the file.
    for (int n = 0; n < cases.size(); ++n) {
        const LabelCase& c = cases[n];
        SCOPED_TRACE(c.what);
        const QStringList columns = databaseColumnsOf(c.fieldList);
        EXPECT_EQ(columns, c.columns);

        QStringList lines;
        QStringList expected;
        for (int row = 1; row <= 2; ++row) {
            QStringList values;
            for (int i = 1; i <= columns.size(); ++i)
                values.append(QStringLiteral("%1\"'[%2]").arg(row).arg(i));
            lines.append(values.join(u','));
            expected.append(values.join(u'|') + u'|' + kPage);
        }
        {
            DatabaseOutput output(file(n), columns, false, RecordKey{});
            const Result<DatabaseOutput::Outcome, QString> written = output.append(lines.join(QStringLiteral("\r\n")), kPage);
            ASSERT_TRUE(written) << written.error().toStdString();
            EXPECT_EQ(written->fresh, 2);
        }
        Connection reader(file(n));
        EXPECT_EQ(reader.columnsOf(QStringLiteral("records")), columns + kAddedColumns);
        QStringList selected;
        for (const QString& column : columns)
            selected.append(identifier(column));
        // Columns are selected by their quoted names and read in insert order by rowid.
        EXPECT_EQ(reader.rows(QStringLiteral("SELECT %1, page_address FROM records ORDER BY rowid").arg(selected.join(u','))), expected);

        // A second output on the same file must accept the table and count the repeated first line
        // as known.
        DatabaseOutput later(file(n), columns, false, RecordKey{});
        const Result<void, QString> reopened = later.open();
        ASSERT_TRUE(reopened) << reopened.error().toStdString();
        const Result<DatabaseOutput::Outcome, QString> again = later.append(lines.first(), kPage);
        ASSERT_TRUE(again) << again.error().toStdString();
        EXPECT_EQ(again->known, 1);
        EXPECT_EQ(again->fresh, 0);
    }
}

struct KeyCase {
    const char* what;
    // One-based positions in the field list; an empty list makes the whole record the key.
    QList<int> key;
    QString lines;
    QStringList kept;
};

// The key's fields (by their positions in the field list) make a record the same record: the
// table's UNIQUE constraint is over their columns, and a record with a known key is not added.
TEST_F(DatabaseOutputTest, TheKeyDecidesWhichRecordsAreTheSame)
{
    const QStringList columns = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Take "the first value": 1,k,x is kept, 2,k,x is kept, and 1,m,y repeats a=1, so it is known
    // and dropped.
    const QList<KeyCase> cases = {
        {"the whole record", {}, QStringLiteral("1,k,x\r\n1,k,x\r\n1,k,y"), {QStringLiteral("1|k|x"), QStringLiteral("1|k|y")}},
        {"the first value", {1}, QStringLiteral("1,k,x\r\n2,k,x\r\n1,m,y"), {QStringLiteral("1|k|x"), QStringLiteral("2|k|x")}},
        {"a middle value", {2}, QStringLiteral("1,k,x\r\n2,k,y\r\n3,m,z"), {QStringLiteral("1|k|x"), QStringLiteral("3|m|z")}},
        {"the last value", {3}, QStringLiteral("1,k,x\r\n2,m,x\r\n3,k,y"), {QStringLiteral("1|k|x"), QStringLiteral("3|k|y")}},
        {"two values", {3, 1}, QStringLiteral("1,k,x\r\n1,m,x\r\n1,k,y\r\n2,k,x"),
         {QStringLiteral("1|k|x"), QStringLiteral("1|k|y"), QStringLiteral("2|k|x")}},
    };
    for (int n = 0; n < cases.size(); ++n) {
        const KeyCase& c = cases[n];
        SCOPED_TRACE(c.what);
        DatabaseOutput output(file(n), columns, false, RecordKey{c.key});
        const Result<DatabaseOutput::Outcome, QString> written = output.append(c.lines, kPage);
        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_EQ(written->fresh, c.kept.size());
        // Lines are counted as CR LF breaks plus one. For "two values", that is 4 lines with 3
        // kept, so 1 is known.
        EXPECT_EQ(written->known, c.lines.count(QStringLiteral("\r\n")) + 1 - c.kept.size());
        EXPECT_EQ(Connection(file(n)).rows(QStringLiteral("SELECT a, b, c FROM records ORDER BY rowid")), c.kept);
    }
}

// Article format: one table of whole texts, each text once.
TEST_F(DatabaseOutputTest, ArticlesGoToTheirOwnTableEachOnce)
{
    // Quotes, commas, CR LF and leading spaces all stay inside the one text.
    const QString article = QStringLiteral("标题：一则\"通知\"\r\n    正文第一段，含逗号\r\n    第二段");
    {
        // An empty column list with the article flag set.
        DatabaseOutput output(file(0), {}, true, RecordKey{});
        const Result<DatabaseOutput::Outcome, QString> written = output.append(article, kPage);
        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_EQ(written->fresh, 1);
    }
    DatabaseOutput later(file(0), {}, true, RecordKey{});
    // The same text from another page address is known, so the address is not part of what makes
    // an article the same.
    const Result<DatabaseOutput::Outcome, QString> again = later.append(article, QStringLiteral("http://example.com/2"));
    ASSERT_TRUE(again) << again.error().toStdString();
    EXPECT_EQ(again->known, 1);
    const Result<DatabaseOutput::Outcome, QString> other = later.append(QStringLiteral("标题：另一则"), QStringLiteral("http://example.com/3"));
    ASSERT_TRUE(other) << other.error().toStdString();
    EXPECT_EQ(other->fresh, 1);

    Connection reader(file(0));
    EXPECT_EQ(reader.columnsOf(QStringLiteral("articles")), QStringList{QStringLiteral("text")} + kAddedColumns);
    EXPECT_EQ(reader.rows(QStringLiteral("SELECT text, page_address FROM articles ORDER BY rowid")),
              (QStringList{article + u'|' + kPage, QStringLiteral("标题：另一则|http://example.com/3")}));
    // Article format makes no records table.
    EXPECT_EQ(reader.rows(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'records'")), QStringList{QStringLiteral("0")});
}

// ---- A table that is there already ----------------------------------------------------------

struct TableCase {
    const char* what;
    QString made;
    QList<int> key;
    // Whether open is expected to accept the existing table.
    bool taken;
};

// A table is judged by its columns, in order, and by the columns of its one UNIQUE constraint,
// however its statement is written; anything else is refused before a row is written.
TEST_F(DatabaseOutputTest, ATableThereIsTakenOnlyWithTheColumnsAndKeyOfThisList)
{
    const QStringList columns = {QStringLiteral("a"), QStringLiteral("b")};
    // Appended to most cases so that only the part under test differs.
    const QString added = QStringLiteral("page_address TEXT, collected_at TEXT, run_id TEXT");
    // Accepted: odd spacing and quoting, an untyped page_address column, UNIQUE columns in another
    // order, a unique index in place of the constraint, and an extra plain index. Everything else
    // is refused, including UNIQUE (a, b) when the key is b alone.
    const QList<TableCase> cases = {
        {"written another way",
         QStringLiteral("create table  records(\"a\" text,[b]   TEXT , page_address,collected_at TEXT,run_id TEXT , unique(a,b))"), {}, true},
        {"the UNIQUE columns in another order", QStringLiteral("CREATE TABLE records (a TEXT, b TEXT, %1, UNIQUE (b, a))").arg(added), {}, true},
        {"a unique index for the constraint",
         QStringLiteral("CREATE TABLE records (a TEXT, b TEXT, %1); CREATE UNIQUE INDEX k ON records (a, b)").arg(added), {}, true},
        {"an index besides",
         QStringLiteral("CREATE TABLE records (a TEXT, b TEXT, %1, UNIQUE (a)); CREATE INDEX p ON records (page_address)").arg(added), {1}, true},
        {"another field list", QStringLiteral("CREATE TABLE records (x TEXT, y TEXT, %1, UNIQUE (x, y))").arg(added), {}, false},
        {"the columns in another order", QStringLiteral("CREATE TABLE records (b TEXT, a TEXT, %1, UNIQUE (a, b))").arg(added), {}, false},
        {"a column fewer", QStringLiteral("CREATE TABLE records (a TEXT, %1, UNIQUE (a))").arg(added), {1}, false},
        {"a column more", QStringLiteral("CREATE TABLE records (a TEXT, b TEXT, c TEXT, %1, UNIQUE (a, b))").arg(added), {}, false},
        {"without the added columns", QStringLiteral("CREATE TABLE records (a TEXT, b TEXT, UNIQUE (a, b))"), {}, false},
        {"another key", QStringLiteral("CREATE TABLE records (a TEXT, b TEXT, %1, UNIQUE (a))").arg(added), {}, false},
        {"the whole record for a key", QStringLiteral("CREATE TABLE records (a TEXT, b TEXT, %1, UNIQUE (a, b))").arg(added), {2}, false},
        {"no UNIQUE constraint", QStringLiteral("CREATE TABLE records (a TEXT, b TEXT, %1)").arg(added), {}, false},
        {"a second UNIQUE constraint", QStringLiteral("CREATE TABLE records (a TEXT, b TEXT, %1, UNIQUE (a, b), UNIQUE (a))").arg(added), {}, false},
    };
    for (int n = 0; n < cases.size(); ++n) {
        const TableCase& c = cases[n];
        SCOPED_TRACE(c.what);
        // The table is made with the test's own connection. The file's bytes are kept to show a
        // refusal writes nothing.
        ASSERT_TRUE(Connection(file(n)).run(c.made));
        const QByteArray before = readFile(file(n));

        DatabaseOutput output(file(n), columns, false, RecordKey{c.key});
        const Result<void, QString> opened = output.open();
        EXPECT_EQ(bool(opened), c.taken) << (opened ? std::string() : opened.error().toStdString());
        if (c.taken) {
            const Result<DatabaseOutput::Outcome, QString> written = output.append(QStringLiteral("1,2"), kPage);
            ASSERT_TRUE(written) << written.error().toStdString();
            EXPECT_EQ(written->fresh, 1);
            EXPECT_EQ(Connection(file(n)).rows(QStringLiteral("SELECT a, b, page_address FROM records")),
                      QStringList{QStringLiteral("1|2|") + kPage});
        } else if (!opened) {
            EXPECT_TRUE(opened.error().contains(QStringLiteral("数据库“%1”").arg(file(n)))) << opened.error().toStdString();
            EXPECT_TRUE(opened.error().contains(kOtherTable)) << opened.error().toStdString();
            EXPECT_EQ(readFile(file(n)), before);
        }
    }
}

// ---- Files that are refused before the first page ---------------------------------------------

// A file that cannot be written is refused when it is opened, in words that name it, and not
// at the first page's transaction: the run ends before it loads a page.
TEST_F(DatabaseOutputTest, AReadOnlyDatabaseIsRefusedWhenOpened)
{
    const QStringList columns = {QStringLiteral("a"), QStringLiteral("b")};
    // The folder is opened to everyone so the user nobody can reach the file. Its own mode is then
    // all that stops writes.
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), everyone));
    // The second pass switches the file to a rollback journal before it is made read-only.
    for (const bool wal : {true, false}) {
        SCOPED_TRACE(wal ? "in WAL mode" : "with a rollback journal");
        const int n = wal ? 0 : 1;
        {
            // The block closes the output that made the file before its mode is changed.
            DatabaseOutput output(file(n), columns, false, RecordKey{});
            ASSERT_TRUE(output.append(QStringLiteral("1,2"), kPage));
        }
        if (!wal)
            ASSERT_TRUE(Connection(file(n)).run(QStringLiteral("PRAGMA journal_mode = DELETE")));
        ASSERT_TRUE(QFile::setPermissions(file(n), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = readFile(file(n));

        // Lasts until the end of the iteration, so each pass's checks and open run as nobody when
        // the test runs as root.
        const FilesAsNobody nobody;
        const QByteArray name = QFile::encodeName(file(n));
        // These preconditions check the file is readable but not writable for this thread.
        // Otherwise a refusal would prove nothing.
        const int readable = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(readable, 0) << "the file cannot be reached: " << std::strerror(errno);
        ::close(readable);
        const int writable = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (writable >= 0)
            ::close(writable);
        ASSERT_LT(writable, 0) << "the file may be written: the case would show nothing";

        DatabaseOutput output(file(n), columns, false, RecordKey{});
        const Result<void, QString> opened = output.open();
        ASSERT_FALSE(opened);
        EXPECT_TRUE(opened.error().contains(QStringLiteral("数据库“%1”").arg(file(n)))) << opened.error().toStdString();
        EXPECT_TRUE(opened.error().contains(QStringLiteral("只能读，不能写入"))) << opened.error().toStdString();
        // The refused open leaves the file's bytes unchanged.
        EXPECT_EQ(readFile(file(n)), before);
    }
}

// Another writer holding the database past the wait: refused when opened, and taken once that
// writer has let go.
TEST_F(DatabaseOutputTest, ADatabaseAnotherWriterHoldsIsRefusedWhenOpened)
{
    const QStringList columns = {QStringLiteral("a"), QStringLiteral("b")};
    {
        DatabaseOutput first(file(0), columns, false, RecordKey{});
        ASSERT_TRUE(first.append(QStringLiteral("1,2"), kPage));
    }
    Connection other(file(0));
    // Takes the write lock and holds it until the ROLLBACK below.
    ASSERT_TRUE(other.run(QStringLiteral("BEGIN IMMEDIATE")));

    DatabaseOutput output(file(0), columns, false, RecordKey{});
    // A short busy timeout so the refused open returns quickly.
    output.setBusyTimeout(100);
    const Result<void, QString> opened = output.open();
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().contains(QStringLiteral("数据库“%1”").arg(file(0)))) << opened.error().toStdString();
    EXPECT_TRUE(opened.error().contains(QStringLiteral("被另一个程序锁着"))) << opened.error().toStdString();

    // With the lock released, the same output object opens without being made again.
    ASSERT_TRUE(other.run(QStringLiteral("ROLLBACK")));
    const Result<void, QString> reopened = output.open();
    EXPECT_TRUE(reopened) << reopened.error().toStdString();
}

// ---- File systems -------------------------------------------------------------------------------

TEST(DatabaseFileSystems, NetworkAndFuseFileSystemsAreToldFromLocalOnes)
{
    // Each case pairs a file system's name with its type number, as fileSystemKindOf receives it,
    // and the kind expected. FUSE mounts get a kind of their own, apart from Network and Local.
    const struct {
        const char* name;
        std::uint32_t type;
        FileSystemKind kind;
    } cases[] = {
        {"NFS", 0x6969, FileSystemKind::Network},
        {"SMB", 0x517B, FileSystemKind::Network},
        {"CIFS", 0xFF534D42, FileSystemKind::Network},
        {"SMB2", 0xFE534D42, FileSystemKind::Network},
        {"9p", 0x01021997, FileSystemKind::Network},
        {"AFS", 0x5346414F, FileSystemKind::Network},
        {"Coda", 0x73757245, FileSystemKind::Network},
        {"Ceph", 0x00C36400, FileSystemKind::Network},
        {"Lustre", 0x0BD00BD0, FileSystemKind::Network},
        {"GPFS", 0x47504653, FileSystemKind::Network},
        {"FUSE (sshfs, rclone)", 0x65735546, FileSystemKind::Fuse},
        {"ext4", 0xEF53, FileSystemKind::Local},
        {"XFS", 0x58465342, FileSystemKind::Local},
        {"Btrfs", 0x9123683E, FileSystemKind::Local},
        {"tmpfs", 0x01021994, FileSystemKind::Local},
        {"overlayfs", 0x794C7630, FileSystemKind::Local},
    };
    // The name is printed on failure to tell the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(fileSystemKindOf(c.type), c.kind) << c.name;
}

}  // namespace
}  // namespace vintrel
