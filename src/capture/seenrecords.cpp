#include "capture/seenrecords.h"

#include "capture/formulaescape.h"
#include "capture/recordpassrun.h"
#include "engine/fieldplan.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

namespace vintrel {

namespace {

// The index file: the magic, a mark of its own (random, new each time the file is made), the
// length of the rule text and the rule text (UTF-8), then blocks:
//   output size once the append was in it  8 bytes
//   check of the bytes the append added    8 bytes
//   count of digests                       4 bytes
//   the digests                            16 bytes each
//   a check of the block's bytes above     8 bytes
// all little-endian. A block cut short at the end (a kill while it was written) is not read and
// is written over by the next block. An index of an earlier layout is made again.
constexpr char kMagic[8] = {'V', 'N', 'S', 'E', 'E', 'N', '0', '3'};
constexpr qsizetype kFileHead = 20;
constexpr qsizetype kDigestSize = 16;
constexpr qsizetype kBlockHead = 20;
constexpr qsizetype kBlockCheck = 8;
const QString kArticleIndent = QStringLiteral("    ");
const QString kSourceLine = QStringLiteral("来源：");

const QString kRecordBreak = QStringLiteral("\r\n");

// An article's identity is its whole text: a key plays no part in it.
RecordKey effectiveKey(const IdentityRule& rule)
{
    return rule.article ? RecordKey{} : rule.key;
}

QByteArray ruleText(const IdentityRule& rule)
{
    return (QStringLiteral("key=") + effectiveKey(rule).text() + QStringLiteral(";format=")
            + (rule.article ? QStringLiteral("article") : QStringLiteral("record")))
        .toUtf8();
}

quint64 checkOfBytes(const char* data, qsizetype size)
{
    // FNV-1a, then a finaliser that spreads its bits: a damaged byte changes the check.
    quint64 h = 14695981039346656037ULL;
    for (qsizetype i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

void putU64(QByteArray& out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

void putU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A record line without the source column after it: the last CSV value goes (quoted when the
// address held a comma, a quote or a line break).
QStringView withoutSourceColumn(QStringView line)
{
    if (line.endsWith(u'"')) {
        qsizetype at = line.size() - 2;
        while (at >= 0) {
            if (line[at] == u'"') {
                if (at > 0 && line[at - 1] == u'"') {
                    at -= 2;
                    continue;
                }
                break;
            }
            --at;
        }
        if (at > 0 && line[at - 1] == u',')
            return line.first(at - 1);
        return line;
    }
    const qsizetype comma = line.lastIndexOf(u',');
    return comma < 0 ? line : line.first(comma);
}

// The appends of articles in text that the output holds: each begins at a line that is not
// indented (with the source column: at its "来源：" line, whose next line is the article's first).
QList<QStringView> articleAppends(QStringView text, bool sourceColumn)
{
    QList<QStringView> appends;
    qsizetype start = 0;
    qsizetype at = 0;
    bool afterSourceLine = false;
    while (at <= text.size()) {
        qsizetype end = text.indexOf(kRecordBreak, at);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(at, end - at);
        const bool begins = !afterSourceLine && !line.startsWith(kArticleIndent);
        if (begins && at > start)
            appends.append(text.sliced(start, at - kRecordBreak.size() - start));
        if (begins)
            start = at;
        afterSourceLine = begins && sourceColumn && line.startsWith(kSourceLine);
        at = end + kRecordBreak.size();
    }
    appends.append(text.sliced(start));
    return appends;
}

QString damaged(const QString& path)
{
    return QStringLiteral("已采集记录的索引文件“%1”已损坏：删除它后重新运行，它会按输出文件重建")
        .arg(QDir::toNativeSeparators(path));
}

}  // namespace

Result<RecordKey, QString> RecordKey::parse(const QString& text)
{
    RecordKey key;
    if (text.trimmed().isEmpty())
        return key;
    for (const QString& part : text.split(u',')) {
        bool number = false;
        const int position = part.trimmed().toInt(&number);
        if (!number || position < 1)
            return Failure{QStringLiteral("记录的键“%1”不可用：应为记录的列号（从1数起），以逗号分开，例如 1,3").arg(text)};
        if (!key.fields.contains(position))
            key.fields.append(position);
    }
    return key;
}

Result<void, QString> checkKeyFits(const RecordKey& key, const QStringList& fieldList)
{
    if (key.fields.isEmpty() || fieldList.isEmpty())
        return {};
    const Result<ExtractionPlan> plan = buildExtractionPlan(fieldEntries(fieldList));
    if (!plan)
        return {};  // the record pass tells what is wrong with the list
    const int columns = static_cast<int>(plan->valuePairs.size());
    for (const int field : key.fields) {
        if (field > columns)
            return Failure{QStringLiteral("记录的键中的第%1列不存在：这个字段列表的记录只有%2列").arg(field).arg(columns)};
    }
    return {};
}

QString RecordKey::text() const
{
    QStringList parts;
    for (const int field : fields)
        parts.append(QString::number(field));
    return parts.join(u',');
}

QString identityOfRecord(QStringView line, const RecordKey& key)
{
    if (key.fields.isEmpty())
        return line.toString();
    const QList<QStringView> values = line.split(u',');
    QString identity;
    for (const int field : key.fields) {
        // A value the line lacks counts as empty; the separator keeps "a,b" apart from "ab,".
        if (field <= values.size())
            identity += values[field - 1];
        identity += u'\x1f';
    }
    return identity;
}

SeenDigest seenDigestOf(QStringView identity)
{
    const QByteArray sha = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256);
    return SeenDigest{qFromBigEndian<quint64>(sha.constData()), qFromBigEndian<quint64>(sha.constData() + 8)};
}

QString articleAsWritten(const QString& article)
{
    qsizetype blanks = 0;
    while (blanks < article.size() && article[blanks] == u' ')
        ++blanks;
    return blanks == 0 ? article : article.sliced(blanks);
}

QList<SeenDigest> digestsOfWrittenText(const QString& written, const IdentityRule& rule)
{
    QList<SeenDigest> digests;
    if (rule.article) {
        for (QStringView article : articleAppends(written, rule.sourceColumn)) {
            // The line that names the article's page is not part of it.
            if (rule.sourceColumn && article.startsWith(kSourceLine)) {
                const qsizetype end = article.indexOf(kRecordBreak);
                article = end < 0 ? QStringView() : article.sliced(end + kRecordBreak.size());
            }
            if (!article.isEmpty())
                digests.append(seenDigestOf(article));
        }
        return digests;
    }
    // A run that escaped formulas wrote its values after a quote; the identity is the value cut.
    for (const QStringView line : QStringView(written).split(kRecordBreak)) {
        if (line.isEmpty())
            continue;
        const QString values = withoutFormulaEscapes(rule.sourceColumn ? withoutSourceColumn(line) : line);
        digests.append(seenDigestOf(identityOfRecord(values, effectiveKey(rule))));
    }
    return digests;
}

QString SeenRecords::pathFor(const QString& outputPath, const IdentityRule& rule)
{
    const RecordKey key = effectiveKey(rule);
    if (key.fields.isEmpty())
        return outputPath + QStringLiteral(".seen");
    return outputPath + QStringLiteral(".key-") + key.text().replace(u',', u'-') + QStringLiteral(".seen");
}

SeenRecords::SeenRecords(QString outputPath, IdentityRule rule)
    : m_outputPath(std::move(outputPath)), m_path(pathFor(m_outputPath, rule)), m_rule(std::move(rule))
{
}

Result<void, QString> SeenRecords::refresh()
{
    QFile file(m_path);
    if (!file.exists()) {
        // Deleted meanwhile, or never made: made again from the whole output.
        if (m_opened)
            return startAfresh();
        m_opened = true;
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("无法读取已采集记录的索引文件“%1”：%2").arg(QDir::toNativeSeparators(m_path), file.errorString())};
    const QByteArray head = file.read(kFileHead);
    // Made again by another run since this one read it: read anew from its start.
    if (m_readUpTo > 0 && (head.size() < kFileHead || qFromLittleEndian<quint64>(head.constData() + 8) != m_madeAs))
        m_readUpTo = 0;
    if (m_opened && file.size() < m_readUpTo)
        return startAfresh();
    if (!m_opened || m_readUpTo == 0) {
        const QByteArray magic(kMagic, 8);
        // Made, but killed before its first block was all there: as if it had not been made.
        if (head.size() < 8 && magic.startsWith(head))
            return startAfresh();
        // An index of an earlier layout: made again from the output.
        if (head.startsWith(magic.first(6)) && !head.startsWith(magic))
            return startAfresh();
        if (!head.startsWith(magic))
            return Failure{damaged(m_path)};
        if (head.size() < kFileHead)
            return startAfresh();
        const quint32 ruleSize = qFromLittleEndian<quint32>(head.constData() + 16);
        if (ruleSize > 4096)
            return Failure{damaged(m_path)};
        const QByteArray rule = file.read(ruleSize);
        if (rule.size() != static_cast<qsizetype>(ruleSize))
            return startAfresh();
        m_opened = true;
        // Made with another key or format: its identities are not this run's.
        if (rule != ruleText(m_rule))
            return startAfresh();
        m_madeAs = qFromLittleEndian<quint64>(head.constData() + 8);
        m_readUpTo = kFileHead + ruleSize;
        m_digests.clear();
        m_blocks.clear();
        m_checked = 0;
        m_covered = 0;
    }
    file.seek(m_readUpTo);
    const QByteArray rest = file.readAll();
    qsizetype at = 0;
    while (rest.size() - at >= kBlockHead) {
        const char* block = rest.constData() + at;
        const quint64 outputEnd = qFromLittleEndian<quint64>(block);
        const quint64 bytesCheck = qFromLittleEndian<quint64>(block + 8);
        const quint32 count = qFromLittleEndian<quint32>(block + 16);
        const qsizetype length = kBlockHead + qsizetype(count) * kDigestSize + kBlockCheck;
        if (count > (1u << 26) || rest.size() - at < length)
            break;  // cut short by a kill: the next block goes in its place
        if (qFromLittleEndian<quint64>(block + length - kBlockCheck) != checkOfBytes(block, length - kBlockCheck))
            return Failure{damaged(m_path)};
        m_digests.reserve(m_digests.size() + count);
        for (quint32 i = 0; i < count; ++i) {
            const char* digest = block + kBlockHead + qsizetype(i) * kDigestSize;
            m_digests.insert(SeenDigest{qFromLittleEndian<quint64>(digest), qFromLittleEndian<quint64>(digest + 8)});
        }
        m_blocks.append(BlockEnd{m_covered, static_cast<qint64>(outputEnd), bytesCheck});
        m_covered = static_cast<qint64>(outputEnd);
        at += length;
    }
    m_readUpTo += at;
    return {};
}

Result<void, QString> SeenRecords::startAfresh()
{
    m_digests.clear();
    m_covered = 0;
    m_readUpTo = 0;
    m_blocks.clear();
    m_checked = 0;
    m_opened = true;
    QFile file(m_path);
    if (file.exists() && !file.remove())
        return Failure{QStringLiteral("无法重建已采集记录的索引文件“%1”：%2").arg(QDir::toNativeSeparators(m_path), file.errorString())};
    return {};
}

bool SeenRecords::matchesOutput(const OutputReader& read, const OutputStamp& stamp)
{
    if (!(stamp == m_stamp))
        m_checked = 0;
    // The last block is checked every time: a file system's clock is coarse, and an edit in the
    // same instant as this process's last append leaves the stamp as it was.
    const qsizetype from = std::min(m_checked, std::max<qsizetype>(m_blocks.size() - 1, 0));
    for (qsizetype i = from; i < m_blocks.size(); ++i) {
        const BlockEnd& block = m_blocks[i];
        const std::optional<QByteArray> bytes = read(block.from, block.to - block.from);
        if (!bytes || bytes->size() != block.to - block.from || checkOfBytes(bytes->constData(), bytes->size()) != block.check)
            return false;
    }
    m_checked = m_blocks.size();
    m_stamp = stamp;
    return true;
}

Result<void, QString> SeenRecords::catchUp(const QString& outputTail, const QByteArray& bytes, qint64 outputSize, bool fromStart)
{
    if (fromStart) {
        if (Result<void, QString> fresh = startAfresh(); !fresh)
            return fresh;
    }
    // Every append ends with CR LF: the tail is whole appends, the last break their end.
    QString tail = outputTail;
    if (tail.endsWith(kRecordBreak))
        tail.chop(kRecordBreak.size());
    const QList<SeenDigest> digests = digestsOfWrittenText(tail, m_rule);
    for (const SeenDigest& digest : digests)
        m_digests.insert(digest);
    return writeBlock(digests, bytes, outputSize);
}

SeenRecords::Split SeenRecords::newOf(const QString& text) const
{
    Split split;
    if (m_rule.article) {
        const QString article = articleAsWritten(text);
        if (article.isEmpty())
            return split;
        const SeenDigest digest = seenDigestOf(article);
        if (m_digests.contains(digest)) {
            split.known = 1;
        } else {
            split.fresh = 1;
            split.newText = article;
            split.digests = {digest};
        }
        return split;
    }
    QSet<SeenDigest> inThisText;
    QStringList kept;
    for (const QStringView line : QStringView(text).split(kRecordBreak)) {
        if (line.isEmpty())
            continue;
        const SeenDigest digest = seenDigestOf(identityOfRecord(line, effectiveKey(m_rule)));
        if (m_digests.contains(digest) || inThisText.contains(digest)) {
            ++split.known;
            continue;
        }
        inThisText.insert(digest);
        kept.append(line.toString());
        split.digests.append(digest);
        ++split.fresh;
    }
    split.newText = kept.join(kRecordBreak);
    return split;
}

Result<void, QString> SeenRecords::remember(const Split& split, const QByteArray& bytes, qint64 outputSize)
{
    for (const SeenDigest& digest : split.digests)
        m_digests.insert(digest);
    return writeBlock(split.digests, bytes, outputSize);
}

Result<void, QString> SeenRecords::writeBlock(const QList<SeenDigest>& digests, const QByteArray& bytes, qint64 outputSize)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite))
        return Failure{QStringLiteral("无法写入已采集记录的索引文件“%1”：%2").arg(QDir::toNativeSeparators(m_path), file.errorString())};
    QByteArray written;
    if (m_readUpTo == 0) {
        const QByteArray rule = ruleText(m_rule);
        m_madeAs = QRandomGenerator::system()->generate64();
        written.append(kMagic, 8);
        putU64(written, m_madeAs);
        putU32(written, static_cast<quint32>(rule.size()));
        written.append(rule);
    }
    const qsizetype blockStart = written.size();
    const quint64 bytesCheck = checkOfBytes(bytes.constData(), bytes.size());
    putU64(written, static_cast<quint64>(outputSize));
    putU64(written, bytesCheck);
    putU32(written, static_cast<quint32>(digests.size()));
    for (const SeenDigest& digest : digests) {
        putU64(written, digest.high);
        putU64(written, digest.low);
    }
    putU64(written, checkOfBytes(written.constData() + blockStart, written.size() - blockStart));
    // Over a block that a kill cut short, if there is one.
    if (!file.resize(m_readUpTo) || !file.seek(m_readUpTo) || file.write(written) != written.size() || !file.flush())
        return Failure{QStringLiteral("无法写入已采集记录的索引文件“%1”：%2").arg(QDir::toNativeSeparators(m_path), file.errorString())};
    m_readUpTo += written.size();
    m_blocks.append(BlockEnd{outputSize - bytes.size(), outputSize, bytesCheck});
    m_checked = m_blocks.size();
    m_covered = outputSize;
    return {};
}

}  // namespace vintrel
