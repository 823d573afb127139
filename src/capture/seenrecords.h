// The records an output file holds already, for runs that append only new ones ("only new
// records"): a run collecting the same listing every morning writes each record once.
//
// A record is the same record when its identity is: the record line as the record pass gives
// it (before any encoding or source column), or only the values a key names (a listing whose
// price changes but whose title and link name the item); an article is the same when its text
// is. Read back from the output, a value that a run escaping formulas wrote after a quote is
// taken without it (capture/formulaescape.h), so that runs with and without the escape know
// each other's records.
//
// The output file is the truth. Beside it, "<output>.seen" (with a key, "<output>.key-1-3.seen",
// so that runs with different keys on one output keep their own) indexes the records it holds:
// a digest of each identity, in blocks written after each append, each block naming the size
// the output had once that append was in it and a check of the bytes the append added. A kill
// between the append and its block leaves the index behind the output; the next append (under
// the same lock) reads the output from where the index ends and catches up, so that a record is
// never written but not remembered, nor remembered but not written. An index made for an output
// that no longer holds what it was made from (cut back, or edited: a block's bytes differ) is
// made again from the whole output, and so is one made by another program version.
//
// Articles are read back from the file one append at a time: an append's first line is the one
// line not indented by four blanks (with the source column, its "来源：" line and the line after
// it). An article whose own first line began with blanks is written without them, so that it is
// not read back as part of the article before it.
//
// Everything here runs while the caller holds the output file's lock:
//
//     SeenRecords& seen = ...;                       // one per output path in a process
//     seen.catchUp(outputBytes, outputSize)          // what the index lacks, from the output
//     const auto split = seen.newOf(text);           // which lines are new
//     ... append split.newText ...
//     seen.remember(split, sizeAfter);               // the block for this append
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vintrel {

// Which values of a record line make its identity: the columns of the record line, from 1 (a
// start entry or an anchor of the field list gives no column of its own). No column: the whole
// line.
struct RecordKey {
    QList<int> fields;

    // "1,3" (blanks allowed); empty text: the whole line. Fails on anything but positive
    // numbers.
    static Result<RecordKey, QString> parse(const QString& text);
    QString text() const;
    bool operator==(const RecordKey&) const = default;
};

// Fails, in the user's words, when the key names a column that the records of this field list
// do not have (every record would then share one identity, and all but the first be dropped).
Result<void, QString> checkKeyFits(const RecordKey& key, const QStringList& fieldList);

// How the lines of an output file are read back into identities.
struct IdentityRule {
    RecordKey key;
    bool article = false;       // the text is one article, not record lines
    bool sourceColumn = false;  // a source column follows each record / an article's first line names its page
    bool operator==(const IdentityRule&) const = default;
};

// The digest of an identity: the first 128 bits of its SHA-256. With a million records known, the
// chance that a new one is taken for known is about one in 10^32.
struct SeenDigest {
    quint64 high = 0;
    quint64 low = 0;
    bool operator==(const SeenDigest&) const = default;
};
inline size_t qHash(const SeenDigest& digest, size_t seed = 0) noexcept
{
    return static_cast<size_t>(digest.low ^ seed);
}

// The identity of one record line (without its source column), or of an article's text.
QString identityOfRecord(QStringView line, const RecordKey& key);
// The digest of an identity (the same in every run and build).
SeenDigest seenDigestOf(QStringView identity);

// The identities of what appends wrote (the text before the last CR LF, as the file holds it
// decoded), as digests: each record line that holds a record, or each article.
QList<SeenDigest> digestsOfWrittenText(const QString& written, const IdentityRule& rule);

// An article's text as an append with only new records writes it: its first line without the
// blanks it began with (see above).
QString articleAsWritten(const QString& article);

class SeenRecords {
public:
    // The file beside an output.
    static QString pathFor(const QString& outputPath, const IdentityRule& rule = {});

    // Bytes [from, from + size) of the output, or nothing when they cannot be read.
    using OutputReader = std::function<std::optional<QByteArray>(qint64 from, qint64 size)>;
    // What the file system says of the output: any write changes it.
    struct OutputStamp {
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        quint64 inode = 0;
        qint64 size = -1;
        bool operator==(const OutputStamp&) const = default;
    };

    SeenRecords(QString outputPath, IdentityRule rule);

    // Reads the index as far as this process has not read it yet (another process may have
    // appended blocks). Fails, naming the file, when it is damaged.
    Result<void, QString> refresh();
    // The index's end in the output: the output's size once the last indexed append was in it.
    qint64 covered() const { return m_covered; }
    // Whether the output still holds the bytes of every indexed append: every block when the
    // output was written by someone else since this index last saw it (another run, an editor),
    // else the blocks read since the last call and the last block again.
    bool matchesOutput(const OutputReader& read, const OutputStamp& stamp);
    // The output as this process last read or wrote it, under its lock: no edit of anyone else's.
    void outputWritten(const OutputStamp& stamp) { m_stamp = stamp; }
    // Adds what the output holds beyond the index (decoded text from covered to its end, or the
    // whole output with fromStart) and writes a block for it; bytes are the raw bytes of that part.
    Result<void, QString> catchUp(const QString& outputTail, const QByteArray& bytes, qint64 outputSize, bool fromStart);

    struct Split {
        QString newText;  // the text's lines whose identity is not known, in order
        int fresh = 0;
        int known = 0;
        QList<SeenDigest> digests;  // of the new ones
    };
    // Which of an append's lines are new: record lines not seen before (nor earlier in this text;
    // empty lines go), or the article when it is not known.
    Split newOf(const QString& text) const;
    // The append of bytes (split.newText as written) has made the output outputSize long: its block.
    Result<void, QString> remember(const Split& split, const QByteArray& bytes, qint64 outputSize);

    qsizetype size() const { return m_digests.size(); }
    const QString& outputPath() const { return m_outputPath; }
    const IdentityRule& rule() const { return m_rule; }

private:
    struct BlockEnd {
        qint64 from = 0;  // the output's size before the block's append
        qint64 to = 0;
        quint64 check = 0;  // of those bytes
    };

    Result<void, QString> writeBlock(const QList<SeenDigest>& digests, const QByteArray& bytes, qint64 outputSize);
    Result<void, QString> startAfresh();

    QString m_outputPath;
    QString m_path;
    IdentityRule m_rule;
    QSet<SeenDigest> m_digests;
    qint64 m_covered = 0;
    qint64 m_readUpTo = 0;  // bytes of the index file read (whole blocks)
    quint64 m_madeAs = 0;   // the index file's own mark: another one was made when it changes
    QList<BlockEnd> m_blocks;   // every block read or written, in order
    qsizetype m_checked = 0;    // of m_blocks, checked against the output since it was last written by others
    OutputStamp m_stamp;        // of the output when this index last saw it
    bool m_opened = false;
};

}  // namespace vintrel
