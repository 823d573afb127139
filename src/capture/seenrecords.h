// The records an output file holds already, for runs that append only new ones ("only new
// records"): a run collecting the same listing every morning writes each record once.
//
// A record is the same record when its identity is: the record line as the record pass gives
// it (before any encoding or source column), or only the values a key names (a listing whose
// price changes but whose title and link name the item); an article is the same when its text
// is.
//
// The output file is the truth. Beside it, "<output>.seen" indexes the records it holds: a
// digest of each identity, in blocks written after each append, each block naming the size the
// output had once that append was in it. A kill between the append and its block leaves the
// index behind the output; the next append (under the same lock) reads the output from where
// the index ends and catches up, so that a record is never written but not remembered, nor
// remembered but not written. An index made with another key, or for an output that is now
// shorter than it says (the file was edited), is made again from the whole output.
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

#include <optional>

namespace vintrel {

// Which values of a record line make its identity: their positions in the field list, from 1.
// No position: the whole line.
struct RecordKey {
    QList<int> fields;

    // "1,3" (blanks allowed); empty text: the whole line. Fails on anything but positive
    // numbers.
    static Result<RecordKey, QString> parse(const QString& text);
    QString text() const;
    bool operator==(const RecordKey&) const = default;
};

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

// The identities of what one append wrote (the text before CR LF, as the file holds it decoded),
// as digests: each record line that holds a record, or the whole article.
QList<SeenDigest> digestsOfWrittenText(const QString& written, const IdentityRule& rule);

class SeenRecords {
public:
    // The file beside an output.
    static QString pathFor(const QString& outputPath);

    SeenRecords(QString outputPath, IdentityRule rule);

    // Reads the index as far as this process has not read it yet (another process may have
    // appended blocks). Fails, naming the file, when it is damaged.
    Result<void, QString> refresh();
    // The index's end in the output: the output's size once the last indexed append was in it.
    qint64 covered() const { return m_covered; }
    // Adds what the output holds beyond the index (decoded text from covered to its end, or the
    // whole output when it is shorter than covered) and writes a block for it.
    Result<void, QString> catchUp(const QString& outputTail, qint64 outputSize, bool fromStart);

    struct Split {
        QString newText;  // the text's lines whose identity is not known, in order
        int fresh = 0;
        int known = 0;
        QList<SeenDigest> digests;  // of the new ones
    };
    // Which of an append's lines are new: record lines not seen before (nor earlier in this text;
    // empty lines go), or the article when it is not known.
    Split newOf(const QString& text) const;
    // The append of split.newText has made the output outputSize long: its block.
    Result<void, QString> remember(const Split& split, qint64 outputSize);

    qsizetype size() const { return m_digests.size(); }
    const QString& outputPath() const { return m_outputPath; }
    const IdentityRule& rule() const { return m_rule; }

private:
    Result<void, QString> writeBlock(const QList<SeenDigest>& digests, qint64 outputSize);
    Result<void, QString> startAfresh();

    QString m_outputPath;
    QString m_path;
    IdentityRule m_rule;
    QSet<SeenDigest> m_digests;
    qint64 m_covered = 0;
    qint64 m_readUpTo = 0;  // bytes of the index file read (whole blocks)
    bool m_opened = false;
};

}  // namespace vintrel
