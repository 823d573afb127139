#include "document/growingdocument.h"

#include <algorithm>

namespace vintrel {

namespace {

const QString kRecordBreak = QStringLiteral("\r\n");

// The longest k such that the last k of previous equal the first k of next (Knuth-Morris-Pratt
// over next as the pattern: linear in both, whatever repeats they hold).
qsizetype overlapOf(const QList<GrowingDocument::Digest>& previous, const QList<GrowingDocument::Digest>& next)
{
    const qsizetype length = std::min(previous.size(), next.size());
    if (length == 0)
        return 0;
    std::vector<qsizetype> border(static_cast<std::size_t>(length), 0);
    for (qsizetype i = 1, k = 0; i < length; ++i) {
        while (k > 0 && next[i] != next[k])
            k = border[static_cast<std::size_t>(k - 1)];
        if (next[i] == next[k])
            ++k;
        border[static_cast<std::size_t>(i)] = k;
    }
    qsizetype matched = 0;
    for (qsizetype i = previous.size() - length; i < previous.size(); ++i) {
        while (matched > 0 && (matched == length || previous[i] != next[matched]))
            matched = border[static_cast<std::size_t>(matched - 1)];
        if (previous[i] == next[matched])
            ++matched;
    }
    return matched;
}

}  // namespace

GrowingDocument::Digest GrowingDocument::digestOf(QStringView record)
{
    // FNV-1a over the UTF-16 code units: stable across runs and builds, unlike qHash.
    Digest digest = 14695981039346656037ULL;
    for (const QChar c : record) {
        digest ^= c.unicode();
        digest *= 1099511628211ULL;
    }
    return digest;
}

void GrowingDocument::clear()
{
    m_previous.clear();
    m_resumeTail.clear();
    m_rounds = 0;
    m_grew = false;
}

GrowingDocument::Round GrowingDocument::take(const QStringList& records)
{
    QList<Digest> digests;
    digests.reserve(records.size());
    for (const QString& record : records)
        digests.append(digestOf(record));

    Round round;
    if (!m_resumeTail.isEmpty()) {
        const auto found = std::search(digests.cbegin(), digests.cend(), m_resumeTail.cbegin(), m_resumeTail.cend());
        if (found == digests.cend()) {
            round.firstNew = digests.size();
            round.behind = true;
        } else {
            round.firstNew = (found - digests.cbegin()) + m_resumeTail.size();
            round.behind = round.firstNew == digests.size();
            m_resumeTail.clear();
        }
    } else if (m_rounds > 0) {
        round.firstNew = overlapOf(m_previous, digests);
        round.joined = round.firstNew > 0 || m_previous.isEmpty();
        m_grew = m_grew || (round.firstNew > 0 && round.firstNew < digests.size());
    }
    m_previous = std::move(digests);
    ++m_rounds;
    return round;
}

QList<GrowingDocument::Digest> GrowingDocument::tail() const
{
    return m_previous.mid(std::max<qsizetype>(0, m_previous.size() - kRestartTail));
}

void GrowingDocument::resumeFrom(const QList<Digest>& tail)
{
    m_resumeTail = tail;
}

QStringList recordsOfCapture(const QString& text)
{
    QStringList records = text.isEmpty() ? QStringList() : text.split(kRecordBreak);
    // An article ends in the indent of a value still to come, which the grown article fills.
    while (!records.isEmpty() && records.back().trimmed().isEmpty())
        records.removeLast();
    return records;
}

QString captureOfRecords(const QStringList& records)
{
    return records.join(kRecordBreak);
}

}  // namespace vintrel
