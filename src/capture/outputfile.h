// The output file: every collected text is appended to the run's output file followed by CR LF,
// one open-append-close per text, in GB18030 or in UTF-8 after a byte-order mark: the encoding
// chosen for a new file, the file's own for one that has content, so that no file mixes the two.
// With the source column chosen, each record line ends with the address of its page and each
// article begins with a line that names it; with formulas escaped, a record's value that a
// spreadsheet would run as a formula is written after a quote (capture/formulaescape.h). It
// writes and tells the outcome: a failed append ends a run that is on (the session's
// output-failed end) with the box that names the file; what follows a successful one (the next
// page, in a run) is the run's business.
#pragma once

#include "base/result.h"
#include "capture/databaseoutput.h"
#include "capture/seenrecords.h"
#include "codepage/fileencoding.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>


namespace vintrel {

class CollectionSession;
struct CollectionSettings;

// An append about to be made, while the file's lock is held: its bytes go at offset, the
// file's size before them.
struct PendingAppend {
    QString path;
    qint64 offset = 0;
    QByteArray bytes;
};
// Called under the file's lock, before the bytes are written; a failure stops the append with
// that reason (nothing is written).
using BeforeAppend = std::function<Result<void, QString>(const PendingAppend& append)>;

// Only the new records of an append: seen knows the records of the output at the append's path;
// lineOf makes the line written of the new ones (the source column added); split tells what
// was new and what known.
struct OnlyNewRecords {
    SeenRecords& seen;
    std::function<QString(const QString& text)> lineOf;
    SeenRecords::Split split;
};

// The text and CR LF at the end of the file at path, all or nothing, under an exclusive lock on
// the file (other runs may append to it at the same time): in the file's encoding when it has
// content, else in chosen, a UTF-8 file beginning with the byte-order mark. Gives the encoding
// written; fails with the reason, in the user's words. With onlyNew, the text is record lines
// (or an article) of which only the new ones are written, and nothing when every one is known.
Result<FileEncoding, QString> appendLineToFile(const QString& path, const QString& text,
                                               FileEncoding chosen = FileEncoding::Gb18030,
                                               const BeforeAppend& before = {}, OnlyNewRecords* onlyNew = nullptr);

// The text with the address of the page it was cut from: in article format a first line
// "来源：ADDRESS"; in record format one more value at the end of every line that holds a record
// (empty lines stay empty), quoted as a CSV value when it holds a comma, a double quote or a
// line break. The records' own values are left as they are.
QString withSourceAddress(const QString& text, const QString& address, bool article);

// Whether the appends of these settings tell new records from known ones: with only new
// records, or into a database (whose table keeps each record once).
bool countsKnownRecords(const CollectionSettings& settings);

// The key that tells the settings' records apart. Fails, in the user's words, on a text that is
// no key, and in record format on a key that names a column the field list's records lack.
Result<RecordKey, QString> recordKeyOf(const CollectionSettings& settings);

enum class AppendOutcome {
    Written,    // the text and CR LF are in the file
    Duplicate,  // article format, same text as the last article: nothing written
    Failed,     // the file could not be written: nothing written, the pending result kept
    AllKnown,   // only new records: every record was in the file already, nothing written
};

class OutputFile : public QObject {
    Q_OBJECT
public:
    // How a failed append is told: in a box that ends a run that is on (Inform), or only in the
    // status text, as the clipboard monitor's tick tells it (Status).
    enum class OnFailure { Inform, Status };

    OutputFile(CollectionSession& session, QObject* parent);

    // text by value: callers pass the session's pending result, which the append clears.
    AppendOutcome AppendToOutputFile(QString text, OnFailure onFailure = OnFailure::Inform);

    // The Save command: the pending result, or else the whole edit area.
    void save(const QString& editAreaText);

    // What every append does under the file's lock before its bytes are written (a run's
    // front end notes it in the run's state).
    void setBeforeAppend(BeforeAppend before) { m_beforeAppend = std::move(before); }

    // With only new records on: how many records of the last append were new (written) and
    // how many were in the file already.
    int newInLastAppend() const { return m_fresh; }
    int knownInLastAppend() const { return m_known; }
    // Reads what an append will need of the output beyond the file itself (the index of the
    // records it holds, with only new records; a database's table), so that a damaged or
    // unusable one is told before anything is appended.
    Result<void, QString> checkOutput();

signals:
    // A text has reached the file. In a run, the run turns the page on it.
    void appended(const QString& text);
    // Article format refused the same article again: nothing was written and, in a run, the
    // page was not turned (the run stands still there).
    void duplicateRefused();
    // The file has content in another encoding than the one chosen, and was appended to in its
    // own: told once for each file and choice, also in the status text.
    void encodingKept(const QString& message);

private:
    void tellKeptEncoding(const QString& path, FileEncoding chosen, FileEncoding written);
    // The index of the output's records for the session's output and rule, made when first needed.
    Result<SeenRecords*, QString> seenRecords();

    CollectionSession& m_session;
    BeforeAppend m_beforeAppend;
    QStringList m_toldKeptEncoding;  // path and chosen encoding of each file told about
    // A database output, open while the output path names it.
    Result<DatabaseOutput*, QString> database();
    Result<FileEncoding, QString> appendToDatabase(const QString& text, const QString& source);

    std::unique_ptr<SeenRecords> m_seen;
    std::unique_ptr<DatabaseOutput> m_database;
    int m_fresh = 0;
    int m_known = 0;
};

}  // namespace vintrel
