#include "capture/outputfile.h"

#include "base/result.h"
#include "capture/formulaescape.h"
#include "codepage/gb18030.h"
#include "session/collectionsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace vintrel {

namespace {

// The bytes that one append adds: the text in the encoding and CR LF. Fails when the text
// cannot be converted.
Result<QByteArray, QString> encodeForFile(const QString& text, FileEncoding encoding)
{
    const QByteArray utf8 = text.toUtf8();
    const auto encoded = encodeForFile(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), encoding);
    if (!encoded)
        return Failure{QString::fromStdString(encoded.error())};
    QByteArray bytes(encoded->data(), static_cast<qsizetype>(encoded->size()));
    bytes.append("\r\n");
    return bytes;
}

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A CSV value as RFC 4180 writes it: between double quotes, its own doubled, when it holds a
// comma, a double quote or a line break; else as it stands.
QString csvValue(const QString& value)
{
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    return u'"' + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// Fails, in words the user reads, when the path cannot be opened for appending.
Result<void, QString> checkPath(const QString& path)
{
    if (path.isEmpty())
        return Failure{QStringLiteral("没有指定文件名")};
    const QFileInfo info(path);
    if (info.isDir())
        return Failure{QStringLiteral("这是一个文件夹")};
    if (!info.absoluteDir().exists())
        return Failure{QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(info.absolutePath()))};
    return {};
}

// The bytes from..size of an open file.
Result<QByteArray, QString> bytesOfFile(int handle, qint64 from, qint64 size)
{
    QByteArray bytes(size - from, '\0');
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t read = ::pread(handle, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done), static_cast<off_t>(from + done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return Failure{read < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("文件在读取时变短了")};
        done += read;
    }
    return bytes;
}

// Bytes of a file from offset from, as text in its encoding (a UTF-8 file's mark left out).
Result<QString, QString> textOfBytes(const QByteArray& bytes, qint64 from, FileEncoding encoding)
{
    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (encoding == FileEncoding::Utf8) {
        if (from == 0 && text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
            text.remove_prefix(kUtf8ByteOrderMark.size());
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    const Result<std::string> utf8 = gb18030ToUtf8(text);
    if (!utf8)
        return Failure{QString::fromStdString(utf8.error())};
    return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

SeenRecords::OutputStamp stampOf(int handle)
{
    struct stat status {};
    if (::fstat(handle, &status) != 0)
        return {};
    return {qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec, quint64(status.st_ino), qint64(status.st_size)};
}

// The index of the output's records brought up to the output's end: what the output holds
// beyond what the index covers (appends whose block a kill prevented, appends of runs without
// only new records) is read from the output and indexed; an output that no longer holds what
// the index was made from is indexed again from its start.
Result<void, QString> catchUpSeenRecords(SeenRecords& seen, int handle, qint64 size, bool readable, FileEncoding encoding)
{
    if (Result<void, QString> read = seen.refresh(); !read)
        return read;
    const auto readOutput = [handle, readable, size](qint64 from, qint64 length) -> std::optional<QByteArray> {
        if (!readable || from + length > size)
            return std::nullopt;
        Result<QByteArray, QString> bytes = bytesOfFile(handle, from, from + length);
        return bytes ? std::optional<QByteArray>(std::move(*bytes)) : std::nullopt;
    };
    // A file this user may only append to cannot be checked; its index is taken as it is.
    const bool fromStart = size < seen.covered() || (readable && !seen.matchesOutput(readOutput, stampOf(handle)));
    if (!fromStart && seen.covered() == size)
        return {};
    if (!readable)
        return Failure{QStringLiteral("只追加新记录时须能读取输出文件")};
    const qint64 from = fromStart ? 0 : seen.covered();
    const Result<QByteArray, QString> bytes = bytesOfFile(handle, from, size);
    if (!bytes)
        return Failure{bytes.error()};
    const Result<QString, QString> tail = textOfBytes(*bytes, from, encoding);
    if (!tail)
        return Failure{tail.error()};
    Result<void, QString> caught = seen.catchUp(*tail, *bytes, size, fromStart);
    seen.outputWritten(stampOf(handle));
    return caught;
}

// Appends the text to the file at path, all or nothing. Other processes may append to the same
// file at the same time (several runs over parts of one address list): the append is made
// under an exclusive lock on the file, so that no other append comes between the size taken
// here (and with it the file's encoding, and whether it needs a byte-order mark) and a
// cut-back, and O_APPEND puts it at the true end.
Result<FileEncoding, QString> appendAllOrNothing(const QString& path, const QString& text, FileEncoding chosen,
                                                 const BeforeAppend& before, OnlyNewRecords* onlyNew)
{
    if (Result<void, QString> usable = checkPath(path); !usable)
        return Failure{usable.error()};
    // Unbuffered: a write that fails (disk full, a file size limit) fails here and leaves no
    // tail in a buffer, which a later flush would try again and cutting back would not remove.
    // Read as well: the first bytes of a file that has content say its encoding. A file this
    // user may write but not read is appended to as every file was before the choice: GB18030.
    QFile file(path);
    const bool readable = file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered);
    if (!readable && !file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return Failure{file.errorString()};
    // Released when the file closes. A file system without locks appends unlocked.
    while (::flock(file.handle(), LOCK_EX) != 0 && errno == EINTR) {
    }
    const qint64 sizeBefore = file.size();
    char start[kUtf8ByteOrderMark.size()];
    std::optional<std::string_view> fileStart;
    if (sizeBefore > 0 && readable) {
        const ssize_t read = ::pread(file.handle(), start, sizeof start, 0);
        if (read < 0)
            return Failure{QString::fromLocal8Bit(std::strerror(errno))};
        fileStart = std::string_view(start, static_cast<std::size_t>(read));
    }
    const AppendEncoding in = appendEncoding(sizeBefore > 0, fileStart, chosen);
    QString line = text;
    if (onlyNew) {
        if (Result<void, QString> caught = catchUpSeenRecords(onlyNew->seen, file.handle(), sizeBefore, readable, in.encoding); !caught)
            return Failure{caught.error()};
        onlyNew->split = onlyNew->seen.newOf(text);
        // A page without records still gets its empty line; one whose records are all known, none.
        if (onlyNew->split.fresh == 0 && onlyNew->split.known > 0)
            return in.encoding;
        line = onlyNew->lineOf(onlyNew->split.newText);
    }
    const Result<QByteArray, QString> encoded = encodeForFile(line, in.encoding);
    if (!encoded)
        return Failure{encoded.error()};
    const QByteArray bytes = QByteArray(in.mark.data(), static_cast<qsizetype>(in.mark.size())) + *encoded;
    if (before) {
        if (Result<void, QString> noted = before(PendingAppend{path, sizeBefore, bytes}); !noted)
            return Failure{noted.error()};
    }
    if (file.write(bytes) != bytes.size()) {
        QString reason = file.errorString();
        if (reason.isEmpty())
            reason = QStringLiteral("写入不完整");
        // Take back a partial line (and a byte-order mark it began): the file holds whole appends only.
        if (!file.resize(sizeBefore))
            reason += QStringLiteral("（无法删除写入的部分：%1）").arg(file.errorString());
        return Failure{reason};
    }
    // The append is made: its block follows it under the same lock. Should that fail (a full
    // disk), the next append reads the record from the output instead.
    if (onlyNew)
        (void)onlyNew->seen.remember(onlyNew->split, bytes, sizeBefore + bytes.size());
    if (onlyNew)
        onlyNew->seen.outputWritten(stampOf(file.handle()));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return Failure{file.errorString()};
    return in.encoding;
}

}  // namespace

Result<FileEncoding, QString> appendLineToFile(const QString& path, const QString& text, FileEncoding chosen,
                                               const BeforeAppend& before, OnlyNewRecords* onlyNew)
{
    return appendAllOrNothing(path, text, chosen, before, onlyNew);
}

QString withSourceAddress(const QString& text, const QString& address, bool article)
{
    if (article)
        return QStringLiteral("来源：") + address + QStringLiteral("\r\n") + text;
    const QString column = u',' + csvValue(address);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        if (!line.isEmpty())
            line += column;
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool countsKnownRecords(const CollectionSettings& settings)
{
    return settings.appendsOnlyNew() || isDatabasePath(settings.outputPath);
}

Result<RecordKey, QString> recordKeyOf(const CollectionSettings& settings)
{
    Result<RecordKey, QString> key = RecordKey::parse(settings.recordKey);
    if (!key || settings.articleFormat)
        return key;
    if (Result<void, QString> fits = checkKeyFits(*key, settings.fields); !fits)
        return Failure{fits.error()};
    return key;
}

OutputFile::OutputFile(CollectionSession& session, QObject* parent) : QObject(parent), m_session(session) {}

AppendOutcome OutputFile::AppendToOutputFile(QString text, OnFailure onFailure)
{
    const bool article = m_session.settings().articleFormat;
    if (article && text == m_session.lastArticle()) {
        m_session.setPendingResult(QString());
        emit duplicateRefused();
        return AppendOutcome::Duplicate;
    }

    const CollectionSettings& settings = m_session.settings();
    const QString path = settings.outputPath;
    const QString source = m_session.resultSource();
    // Articles are text, not cells: a spreadsheet meets them only through an import that asks
    // what each column is.
    const bool escape = settings.escapesFormulas() && !article;
    const auto lineOf = [&settings, &source, article, escape](const QString& text) {
        const QString values = escape ? withFormulasEscaped(text) : text;
        if (!settings.sourceColumn)
            return values;
        return withSourceAddress(values, escape ? withFormulaEscape(source) : source, article);
    };
    m_fresh = 0;
    m_known = 0;
    Result<FileEncoding, QString> written = Failure{QString()};
    if (isDatabasePath(path)) {
        written = appendToDatabase(text, source);
    } else if (settings.appendsOnlyNew() && !text.isEmpty()) {
        const Result<SeenRecords*, QString> seen = seenRecords();
        if (!seen) {
            written = Failure{seen.error()};
        } else {
            OnlyNewRecords onlyNew{**seen, lineOf, {}};
            written = appendLineToFile(path, text, settings.encoding, m_beforeAppend, &onlyNew);
            m_fresh = onlyNew.split.fresh;
            m_known = onlyNew.split.known;
        }
    } else {
        written = appendLineToFile(path, lineOf(text), settings.encoding, m_beforeAppend);
    }
    if (!written) {
        const QString message = QStringLiteral("无法写入输出文件“%1”：%2").arg(QDir::toNativeSeparators(path), written.error());
        if (onFailure == OnFailure::Inform)
            m_session.endRunOrTell({RunEnd::Kind::OutputFailed, message, RunEnd::Weight::Notice});
        else
            m_session.setStatus(message);
        return AppendOutcome::Failed;
    }
    if (*written != settings.encoding && !isDatabasePath(path))
        tellKeptEncoding(path, settings.encoding, *written);

    // Only a text that reached the file counts for the duplicate check, so that retrying a
    // failed append is not refused.
    if (article)
        m_session.setLastArticle(text);
    // Cleared before a run turns the page: the next-page command may show a box, during which a
    // new capture can arrive, and its result must not be wiped.
    m_session.setPendingResult(QString());
    if (countsKnownRecords(settings))
        m_session.setStatus(QStringLiteral("新记录%1条，已有%2条：%3").arg(m_fresh).arg(m_known).arg(source));
    // Every record known: nothing reached the file, yet the page is done with as one appended.
    const bool allKnown = m_fresh == 0 && m_known > 0;
    emit appended(allKnown ? QString() : text);
    return allKnown ? AppendOutcome::AllKnown : AppendOutcome::Written;
}

Result<SeenRecords*, QString> OutputFile::seenRecords()
{
    const CollectionSettings& settings = m_session.settings();
    const Result<RecordKey, QString> key = recordKeyOf(settings);
    if (!key)
        return Failure{key.error()};
    const IdentityRule rule{*key, settings.articleFormat, settings.sourceColumn};
    if (!m_seen || m_seen->outputPath() != settings.outputPath || m_seen->rule() != rule)
        m_seen = std::make_unique<SeenRecords>(settings.outputPath, rule);
    return m_seen.get();
}

Result<DatabaseOutput*, QString> OutputFile::database()
{
    const CollectionSettings& settings = m_session.settings();
    const Result<RecordKey, QString> key = RecordKey::parse(settings.recordKey);
    if (!key)
        return Failure{key.error()};
    const QStringList columns = settings.articleFormat ? QStringList() : databaseColumnsOf(settings.fields);
    if (!m_database || !m_database->sameAs(settings.outputPath, columns, settings.articleFormat, *key))
        m_database = std::make_unique<DatabaseOutput>(settings.outputPath, columns, settings.articleFormat, *key);
    if (Result<void, QString> opened = m_database->open(); !opened)
        return Failure{opened.error()};
    return m_database.get();
}

// A database holds each record once whether or not only new records is chosen: its table's
// UNIQUE constraint keeps the second out.
Result<FileEncoding, QString> OutputFile::appendToDatabase(const QString& text, const QString& source)
{
    const Result<DatabaseOutput*, QString> database = this->database();
    if (!database)
        return Failure{database.error()};
    const Result<DatabaseOutput::Outcome, QString> outcome = (*database)->append(text, source);
    if (!outcome)
        return Failure{outcome.error()};
    m_fresh = outcome->fresh;
    m_known = outcome->known;
    return m_session.settings().encoding;
}

Result<void, QString> OutputFile::checkOutput()
{
    if (isDatabasePath(m_session.settings().outputPath)) {
        const Result<DatabaseOutput*, QString> database = this->database();
        if (!database)
            return Failure{database.error()};
        return {};
    }
    if (!m_session.settings().appendsOnlyNew())
        return {};
    const Result<SeenRecords*, QString> seen = seenRecords();
    if (!seen)
        return Failure{seen.error()};
    // Read under a shared lock on the output: no append writes its block meanwhile.
    QFile output(m_session.settings().outputPath);
    if (output.open(QIODevice::ReadOnly)) {
        while (::flock(output.handle(), LOCK_SH) != 0 && errno == EINTR) {
        }
    }
    return (*seen)->refresh();
}

void OutputFile::tellKeptEncoding(const QString& path, FileEncoding chosen, FileEncoding written)
{
    const QString told = path + u'\n' + latin1(fileEncodingName(chosen));
    if (m_toldKeptEncoding.contains(told))
        return;
    m_toldKeptEncoding.append(told);
    const auto title = [](FileEncoding encoding) { return latin1(fileEncodingTitle(encoding)); };
    const QString message = QStringLiteral("输出文件“%1”已是%2编码，仍按%2追加（所选编码为%3），同一文件不混用两种编码")
                                .arg(QDir::toNativeSeparators(path), title(written), title(chosen));
    m_session.setStatus(message);
    emit encodingKept(message);
}

void OutputFile::save(const QString& editAreaText)
{
    if (!m_session.pendingResult().isEmpty())
        AppendToOutputFile(m_session.pendingResult());
    else
        AppendToOutputFile(editAreaText);
}

}  // namespace vintrel
