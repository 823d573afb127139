#include "settings/settingsfiles.h"

#include "browser/browserhost.h"
#include "codepage/gb18030.h"
#include "engine/numberreading.h"
#include "settings/settingsline.h"
#include "ui/addresslist.h"
#include "ui/maincontrols.h"
#include "ui/sessionbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace vintrel {

namespace {

const QString kHistoryName = QStringLiteral("history.ini");
const QString kFavoritesName = QStringLiteral("favorites.ini");
const QString kRecoverySuffix = QStringLiteral(".recovery");
const QString kLineEnd = QStringLiteral("\r\n");
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

QString withTrailingSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Permission bits do not tell (root, read-only mounts, ACLs); only creating a file does.
bool canCreateFilesIn(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral(".vintrel-write-probe-XXXXXX"));
    return probe.open();  // the probe removes its file when it goes out of scope
}

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

const QString kLeftAsItIs = QStringLiteral("程序退出时不会改写这个文件，以免其中的内容丢失。");

// Shutdown rewrites the file from the controls, which never saw its content: keep the bytes
// beside it as "<name>.unreadable" (or ".unreadable.N" when that is taken) so nothing is lost.
// When no copy can be made, the file itself must stay.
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

// The whole text of a file; none (silently) for a missing file. A file that cannot be read or
// decoded fails, for the user (the controls then keep their values).
using FileText = Result<std::optional<QString>, SettingsReadFailure>;

FileText readTextFile(const QString& path)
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
    const auto utf8 = Gb18030ToUtf8(std::string_view(bytes.constData(), bytes.size()));
    if (!utf8) {
        qWarning("Cannot read %s: not GB18030 text (%s)", qPrintable(path), utf8.error().c_str());
        return Failure{keepUnreadableCopy(path)};
    }
    return std::optional<QString>(QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size())));
}

// Lines end at CR, at LF or at CR LF (counted once); text after the last line end is a line.
QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != u'\r' && text[pos] != u'\n')
            continue;
        lines.append(text.mid(start, pos - start).toString());
        if (text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n')
            ++pos;
        start = pos + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start).toString());
    return lines;
}

// Blanks are spaces only; a line of tabs is not blank.
bool isBlankLine(const QString& line)
{
    for (QChar c : line) {
        if (c != u' ')
            return false;
    }
    return true;
}

// The number a field begins with, blanks, tabs and line feeds anywhere in it ignored ("1 000"
// is 1000), rounded halves to even. Every value a control accepts lies well inside the 16-bit
// range, so values beyond it need not be told apart.
qint64 readNumber(const QString& field)
{
    QByteArray utf8 = field.toUtf8();
    utf8.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n'; });
    return RoundHalfEven(ReadLeadingNumber(std::string_view(utf8.constData(), utf8.size())),
                         -1'000'000, 1'000'000);
}

// The files hold a check box as 0 (clear), 1 (checked) or 2 (greyed); Qt numbers the last two
// the other way round.
constexpr std::array<Qt::CheckState, 3> kCheckStates = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};

QString checkValueText(const QCheckBox* box)
{
    const auto state = std::find(kCheckStates.begin(), kCheckStates.end(), box->checkState());
    return QString::number(state - kCheckStates.begin());
}

// Any value but 0, 1 and 2 is not one the box can show: it stays as it is. A change raises the
// box's click handler (wired to its toggled signal), as a user's click does.
void setCheckValue(QCheckBox* box, const QString& field)
{
    const qint64 value = readNumber(field);
    if (value >= 0 && value < static_cast<qint64>(kCheckStates.size()))
        box->setCheckState(kCheckStates[static_cast<std::size_t>(value)]);
}

// A saved "False" clears the button even when it is the selected one of its group; both
// buttons may end up clear.
void setOptionSelected(QRadioButton* option, const QString& field)
{
    setOptionChecked(option, field == kTrue);
}

// A delay outside the bar's range is not one it can show: the bar stays where it is.
void setDelay(QScrollBar* bar, const QString& field)
{
    const qint64 value = readNumber(field);
    if (value >= bar->minimum() && value <= bar->maximum())
        bar->setValue(static_cast<int>(value));
}

// Fields in file order. A short line sets the controls of the fields it has and leaves the
// rest; fields beyond the tenth are ignored. The path comes last so that it wins over the
// extension change that restoring the format box makes.
void applySettings(const QStringList& fields, const MainControls& c)
{
    const std::array<std::function<void(const QString&)>, 10> appliers = {
        [&](const QString& f) { appendAddresses(c.ComboUrl, {f}); },
        [&](const QString& f) { setCheckValue(c.Check1, f); },
        [&](const QString& f) { setOptionSelected(c.OptionNext[0], f); },
        [&](const QString& f) { c.TextNext->setText(f); },
        [&](const QString& f) { setOptionSelected(c.OptionNext[1], f); },
        [&](const QString& f) { c.TextPage[0]->setText(f); },
        [&](const QString& f) { c.TextPage[1]->setText(f); },
        [&](const QString& f) { setCheckValue(c.CheckType, f); },
        [&](const QString& f) { setDelay(c.HScroll1, f); },
        [&](const QString& f) { c.Textfile->setText(f); },
    };
    const qsizetype count = std::min<qsizetype>(fields.size(), appliers.size());
    for (qsizetype i = 0; i < count; ++i)
        appliers[static_cast<std::size_t>(i)](fields[i]);
}

QString pageAddress(const MainControls& c)
{
    return c.WebBrowser1 ? c.WebBrowser1->locationUrl() : QString(kBlankPageAddress);
}

QStringList settingsFields(const MainControls& c)
{
    const auto optionText = [](const QRadioButton* option) { return option->isChecked() ? kTrue : kFalse; };
    return {
        pageAddress(c),
        checkValueText(c.Check1),
        optionText(c.OptionNext[0]),
        c.TextNext->text(),
        optionText(c.OptionNext[1]),
        c.TextPage[0]->text(),
        c.TextPage[1]->text(),
        checkValueText(c.CheckType),
        QString::number(c.HScroll1->value()),
        c.Textfile->text(),
    };
}

Failure<QString> writeError(const QString& path, const QString& reason)
{
    return {QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason)};
}

// Replaces the file whole or not at all: on any failure the old file stays as it was.
Result<void, QString> writeTextFile(const QString& path, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto bytes = Utf8ToGb18030(std::string_view(utf8.constData(), utf8.size()));
    if (!bytes)
        return writeError(path, QString::fromStdString(bytes.error()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeError(path, file.errorString());
    const auto size = static_cast<qint64>(bytes->size());
    // commit() flushes too, but (Qt 6.4) takes no note of a flush that fails, and would put a
    // cut-off file in place of the old one (disk full, file size limit); so flush first.
    if (file.write(bytes->data(), size) != size || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return writeError(path, reason);
    }
    if (!file.commit())
        return writeError(path, file.errorString());
    return {};
}

QString historyText(const QStringList& settings, const MainControls& controls)
{
    QString text = JoinSettingsFields(settings) + kLineEnd;
    for (int i = 0; i < controls.List1->count(); ++i)
        text += controls.List1->item(i)->text() + kLineEnd;
    return text + kLineEnd;
}

QString favoritesText(const MainControls& controls)
{
    QString text;
    for (int i = 0; i < controls.ComboUrl->count(); ++i)
        text += controls.ComboUrl->itemText(i) + kLineEnd;
    return text + kLineEnd;
}

// Writes the regular file; once it holds the state, an older run's recovery file has nothing
// left to give.
Result<void, QString> writeRegularFile(const QString& path, const QString& text, RecoveryFile recovery)
{
    Result<void, QString> written = writeTextFile(path, text);
    if (written && recovery == RecoveryFile::Remove)
        QFile::remove(path + kRecoverySuffix);
    return written;
}

// A file's text as start-up reads it: the recovery file when it was written after the regular
// one (or there is no regular one), else the regular file. *recoveredAt receives the recovery
// file's time when that was read, and stays invalid otherwise.
// A recovery file that cannot be taken gives way to the regular file when its bytes are kept as
// "<name>.unreadable"; when they are kept nowhere else, the read fails, since shutdown would
// otherwise write the regular file and then remove the recovery file with its bytes.
FileText readNewestText(const QString& regularPath, QDateTime* recoveredAt)
{
    const QFileInfo recovery(regularPath + kRecoverySuffix);
    const QFileInfo regular(regularPath);
    if (recovery.isFile() && (!regular.exists() || recovery.lastModified() > regular.lastModified())) {
        FileText read = readTextFile(recovery.filePath());
        if (read && read->has_value()) {
            *recoveredAt = recovery.lastModified();
            return read;
        }
        if (!read && read.error().keepFile)
            return read;
    }
    return readTextFile(regularPath);
}

// The fields that only a recovery file's settings line holds, after the ten of history.ini.
enum RecoveryField {
    kSelectedAddress = 10,
    kAddressText,
    kLinkPattern,
    kCheck2,
    kRecoveryFieldCount,
    // Added later: recovery files written before them have none.
    kLastAppendedAddress = kRecoveryFieldCount,
    kLastAppendedDigest,
    kWithLastAppendedCount
};

void applyRecoveryFields(const QStringList& fields, const MainControls& c, RecoveredRun& recovered)
{
    if (fields.size() < kRecoveryFieldCount)
        return;
    if (c.Check2)
        setCheckValue(c.Check2, fields[kCheck2]);
    bool isNumber = false;
    const int selected = fields[kSelectedAddress].toInt(&isNumber);
    recovered.hasAddressBox = true;
    recovered.selectedAddress = isNumber && selected >= -1 ? std::optional<int>(selected) : std::nullopt;
    recovered.addressText = fields[kAddressText];
    recovered.linkPattern = fields[kLinkPattern];
    if (fields.size() >= kWithLastAppendedCount && !fields[kLastAppendedDigest].isEmpty())
        recovered.lastAppended = AppendedPage{fields[kLastAppendedAddress], fields[kLastAppendedDigest].toLatin1(), true};
}

}  // namespace

QString RecoveredRunMessage(const QDateTime& savedAt)
{
    return QStringLiteral("已恢复意外中断的自动采集状态（保存于%1），当前网页已采集过，请翻页后继续")
        .arg(savedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool IsInstalledProgramFolder(const QString& programFolder)
{
    // Root may write into a system folder, so whether it is writable does not tell; and the
    // prefix set at build time does not either (the package installs under /usr whatever it
    // was). Symbolic links count as what they point to (/bin is /usr/bin on Debian 12).
    const QFileInfo info(programFolder);
    const QString folder = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(programFolder);
    static const QStringList kSystemProgramFolders = {
        QStringLiteral("/usr/bin"),       QStringLiteral("/usr/local/bin"), QStringLiteral("/bin"),
        QStringLiteral("/usr/sbin"),      QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin"),
        QStringLiteral("/usr/games"),     QStringLiteral("/usr/local/games"),
    };
    if (kSystemProgramFolders.contains(folder))
        return true;
    return QFileInfo(folder).fileName() == QStringLiteral("bin")
        && QFileInfo::exists(folder + QStringLiteral("/../share/applications/vintrel.desktop"));
}

QString ChooseAppFolder(const QString& programFolder)
{
    const QString folder = withTrailingSlash(programFolder);
    if (!IsInstalledProgramFolder(programFolder) && canCreateFilesIn(folder))
        return folder;
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dataFolder.isEmpty())
        return folder;  // nowhere better; writing at shutdown reports the failure
    QDir().mkpath(dataFolder);
    return withTrailingSlash(dataFolder);
}

Result<void, SettingsReadFailure> ReadHistoryFile(const QString& appFolder, MainControls& controls,
                                                  RecoveredRun* recovered)
{
    QDateTime recoveredAt;
    const QString path = QDir(appFolder).filePath(kHistoryName);
    const FileText read = recovered ? readNewestText(path, &recoveredAt) : readTextFile(path);
    if (!read)
        return Failure{read.error()};
    const std::optional<QString>& text = *read;
    if (!text)
        return {};
    qsizetype fieldListStart = 0;
    const QStringList fields = SplitSettingsLine(*text, &fieldListStart);
    applySettings(fields, controls);
    if (recoveredAt.isValid()) {
        applyRecoveryFields(fields, controls, *recovered);
        recovered->savedAt = recoveredAt;
    }
    for (const QString& line : splitLines(QStringView(*text).mid(fieldListStart))) {
        if (!isBlankLine(line))
            controls.List1->addItem(line);
    }
    return {};
}

void AddOpenBrowserWindows(MainControls& controls)
{
    // A Linux desktop keeps no shared collection of the browser windows it has open (each
    // browser keeps its own, if any), so there are no addresses to add.
    Q_UNUSED(controls);
}

Result<void, SettingsReadFailure> ReadFavoritesFile(const QString& appFolder, MainControls& controls,
                                                    RecoveredRun* recovered)
{
    QDateTime recoveredAt;
    const QString path = QDir(appFolder).filePath(kFavoritesName);
    const FileText read = recovered ? readNewestText(path, &recoveredAt) : readTextFile(path);
    // The saved index counts the lines of the recovery file that was written with it.
    std::optional<int> savedIndex;
    if (recovered) {
        if (recoveredAt.isValid())
            savedIndex = recovered->selectedAddress;
        recovered->selectedAddress.reset();
        if (recoveredAt.isValid() && (!recovered->savedAt.isValid() || recovered->savedAt < recoveredAt))
            recovered->savedAt = recoveredAt;
    }
    if (!read)
        return Failure{read.error()};
    const std::optional<QString>& text = *read;
    if (!text)
        return {};
    const int listedBefore = controls.ComboUrl->count();
    if (savedIndex == -1)
        recovered->selectedAddress = -1;
    int listed = 0;
    const QStringList lines = splitLines(*text);
    for (int i = 0; i < lines.size(); ++i) {
        if (!isBlankLine(lines[i])) {
            appendAddresses(controls.ComboUrl, {lines[i]});
            ++listed;
        }
        // A blank entry is not read back: the one before it stands for it, so the next entry
        // is still the next one opened.
        if (savedIndex == i)
            recovered->selectedAddress = listedBefore + listed - 1;
    }
    return {};
}

Result<void, QString> WriteHistoryFile(const QString& appFolder, const MainControls& controls, RecoveryFile recovery)
{
    return writeRegularFile(QDir(appFolder).filePath(kHistoryName), historyText(settingsFields(controls), controls), recovery);
}

Result<void, QString> WriteFavoritesFile(const QString& appFolder, const MainControls& controls, RecoveryFile recovery)
{
    return writeRegularFile(QDir(appFolder).filePath(kFavoritesName), favoritesText(controls), recovery);
}

QString RunLockPath(const QString& appFolder)
{
    return QDir(appFolder).filePath(QStringLiteral("recovery.lock"));
}

Result<void, QString> WriteRecoveryFiles(const QString& appFolder, const MainControls& controls,
                                         const CollectionSession& session)
{
    const QDir folder(appFolder);
    if (Result<void, QString> written =
            writeTextFile(folder.filePath(kFavoritesName) + kRecoverySuffix, favoritesText(controls));
        !written)
        return written;
    QStringList settings = settingsFields(controls);
    settings << QString::number(controls.ComboUrl->currentIndex()) << controls.ComboUrl->currentText()
             << session.linkPattern() << (controls.Check2 ? checkValueText(controls.Check2) : QStringLiteral("0"));
    const std::optional<AppendedPage>& appended = session.lastAppended();
    settings << (appended ? appended->address : QString())
             << (appended ? QString::fromLatin1(appended->digest) : QString());
    return writeTextFile(folder.filePath(kHistoryName) + kRecoverySuffix, historyText(settings, controls));
}

}  // namespace vintrel
