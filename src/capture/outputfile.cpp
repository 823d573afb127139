#include "capture/outputfile.h"

#include "base/result.h"
#include "codepage/gb18030.h"
#include "session/collectionsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>

#include <cerrno>

namespace vintrel {

namespace {

// The bytes that one append adds: the text in GB18030 and CR LF. Fails when the text cannot be
// converted.
Result<QByteArray, QString> encodeForFile(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto gb = utf8ToGb18030(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!gb)
        return Failure{QString::fromStdString(gb.error())};
    QByteArray bytes(gb->data(), static_cast<qsizetype>(gb->size()));
    bytes.append("\r\n");
    return bytes;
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

// Appends bytes to the file at path, all or nothing. Other processes may append to the same
// file at the same time (several runs over parts of one address list): the append is made
// under an exclusive lock on the file, so that no other append comes between the size taken
// here and a cut-back, and O_APPEND puts it at the true end.
Result<void, QString> appendAllOrNothing(const QString& path, const QByteArray& bytes)
{
    if (Result<void, QString> usable = checkPath(path); !usable)
        return usable;
    // Unbuffered: a write that fails (disk full, a file size limit) fails here and leaves no
    // tail in a buffer, which a later flush would try again and cutting back would not remove.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return Failure{file.errorString()};
    // Released when the file closes. A file system without locks appends unlocked.
    while (::flock(file.handle(), LOCK_EX) != 0 && errno == EINTR) {
    }
    const qint64 sizeBefore = file.size();
    if (file.write(bytes) != bytes.size()) {
        QString reason = file.errorString();
        if (reason.isEmpty())
            reason = QStringLiteral("写入不完整");
        // Take back a partial line: the file holds whole appends only.
        if (!file.resize(sizeBefore))
            reason += QStringLiteral("（无法删除写入的部分：%1）").arg(file.errorString());
        return Failure{reason};
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return Failure{file.errorString()};
    return {};
}

}  // namespace

Result<void, QString> appendLineToFile(const QString& path, const QString& text)
{
    const Result<QByteArray, QString> bytes = encodeForFile(text);
    if (!bytes)
        return Failure{bytes.error()};
    return appendAllOrNothing(path, *bytes);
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

    const QString path = m_session.settings().outputPath;
    if (const Result<void, QString> written = appendLineToFile(path, text); !written) {
        const QString message = QStringLiteral("无法写入输出文件“%1”：%2").arg(QDir::toNativeSeparators(path), written.error());
        if (onFailure == OnFailure::Inform)
            m_session.endRunOrTell({RunEnd::Kind::OutputFailed, message, RunEnd::Weight::Notice});
        else
            m_session.setStatus(message);
        return AppendOutcome::Failed;
    }

    // Only a text that reached the file counts for the duplicate check, so that retrying a
    // failed append is not refused.
    if (article)
        m_session.setLastArticle(text);
    // Cleared before a run turns the page: the next-page command may show a box, during which a
    // new capture can arrive, and its result must not be wiped.
    m_session.setPendingResult(QString());
    emit appended(text);
    return AppendOutcome::Written;
}

void OutputFile::save(const QString& editAreaText)
{
    if (!m_session.pendingResult().isEmpty())
        AppendToOutputFile(m_session.pendingResult());
    else
        AppendToOutputFile(editAreaText);
}

}  // namespace vintrel
