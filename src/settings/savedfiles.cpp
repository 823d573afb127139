#include "settings/savedfiles.h"

#include "codepage/gb18030.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <string>

namespace vintrel {

namespace {

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

const QString kLeftAsItIs = QStringLiteral("程序退出时不会改写这个文件，以免其中的内容丢失。");

// The file will be rewritten from settings that never saw its content: keep the bytes beside
// it as "<name>.unreadable" (or ".unreadable.N" when that is taken) so nothing is lost. When no
// copy can be made, the file itself must stay.
SettingsReadFailure keepUnreadableCopy(const QString& path)
{
    QString copy = path + QStringLiteral(".unreadable");
    for (int n = 2; QFile::exists(copy); ++n)
        copy = path + QStringLiteral(".unreadable.") + QString::number(n);
    QFile original(path);
    if (original.copy(copy)) {
        return {QStringLiteral("文件“%1”不是可以识别的文本，其中的设置没有读入；原来的内容已另存为“%2”，"
                               "程序退出时将按当前的设置重写这个文件。")
                    .arg(shownPath(path), shownPath(copy)),
                false};
    }
    qWarning("Cannot keep a copy of %s as %s: %s", qPrintable(path), qPrintable(copy),
             qPrintable(original.errorString()));
    return {QStringLiteral("文件“%1”不是可以识别的文本，其中的设置没有读入，也无法另存为“%2”。").arg(shownPath(path), shownPath(copy))
                + kLeftAsItIs,
            true};
}

Failure<QString> writeError(const QString& path, const QString& reason)
{
    return {QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason)};
}

}  // namespace

SavedText readSavedText(const QString& path, UnreadableFile unreadable)
{
    QFile file(path);
    if (!file.exists())
        return std::optional<QString>();
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return Failure{
            SettingsReadFailure{QStringLiteral("无法读取文件“%1”：%2。其中的设置没有读入，").arg(shownPath(path), file.errorString())
                                    + kLeftAsItIs,
                                true}};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const auto utf8 = gb18030ToUtf8(std::string_view(bytes.constData(), bytes.size()));
    if (!utf8) {
        qWarning("Cannot read %s: not GB18030 text (%s)", qPrintable(path), utf8.error().c_str());
        if (unreadable == UnreadableFile::LeaveAlone)
            return Failure{SettingsReadFailure{QStringLiteral("文件“%1”不是可以识别的文本").arg(shownPath(path)), true}};
        return Failure{keepUnreadableCopy(path)};
    }
    return std::optional<QString>(QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size())));
}

Result<void, QString> writeFileWhole(const QString& path, const QByteArray& bytes, Durability durability)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeError(path, file.errorString());
    // commit() flushes too, but (Qt 6.4) takes no note of a flush that fails, and would put a
    // cut-off file in place of the old one (disk full, file size limit); so flush first.
    if (file.write(bytes) != bytes.size() || !file.flush()
        || (durability == Durability::OnTheDisk && ::fdatasync(file.handle()) != 0)) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return writeError(path, reason);
    }
    if (!file.commit())
        return writeError(path, file.errorString());
    if (durability == Durability::Cached)
        return {};
    // The new name is on the disk once the folder is.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && ::fsync(folder) == 0;
    const QString reason = synced ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (folder >= 0)
        ::close(folder);
    if (!synced)
        return writeError(path, reason);
    return {};
}

Result<void, QString> writeSavedText(const QString& path, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto bytes = utf8ToGb18030(std::string_view(utf8.constData(), utf8.size()));
    if (!bytes)
        return writeError(path, QString::fromStdString(bytes.error()));
    return writeFileWhole(path, QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
}

}  // namespace vintrel
