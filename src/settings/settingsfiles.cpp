#include "settings/settingsfiles.h"

#include "browser/browserhost.h"
#include "ui/addresslist.h"
#include "ui/maincontrols.h"
#include "ui/outputchoices.h"
#include "ui/sessionbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace vintrel {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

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
    const qint64 value = SavedNumber(field);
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
    const qint64 value = SavedNumber(field);
    if (value >= bar->minimum() && value <= bar->maximum())
        bar->setValue(static_cast<int>(value));
}

// Fields in file order. A short line sets the controls of the fields it has and leaves the
// rest; of the fields beyond the tenth only the output file's choices are applied here. The path
// comes last of the ten so that it wins over the extension change that restoring the format box
// makes.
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
    const SavedOutputChoices choices = parseOutputChoices(fields);
    showEncoding(c, choices.encoding);
    showSourceColumn(c, choices.sourceColumn);
}

QString pageAddress(const MainControls& c)
{
    return c.WebBrowser1 ? c.WebBrowser1->locationUrl() : QString(kBlankPageAddress);
}

QStringList settingsFields(const MainControls& c)
{
    const auto optionText = [](const QRadioButton* option) { return option->isChecked() ? kTrue : kFalse; };
    const QStringList fields = {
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
    return withOutputChoices(fields, chosenEncoding(c), chosenSourceColumn(c));
}

// Writes the regular file; once it holds the state, an older run's recovery file has nothing
// left to give.
Result<void, QString> writeRegularFile(const QString& path, const QString& text, RecoveryFile recovery)
{
    Result<void, QString> written = writeSavedText(path, text);
    if (written && recovery == RecoveryFile::Remove)
        QFile::remove(path + kRecoverySuffix);
    return written;
}

void applyRecoveryFields(const SavedRunState& state, const MainControls& c, RecoveredRun& recovered)
{
    if (!state.hasAddressBox)
        return;
    if (c.Check2)
        setCheckValue(c.Check2, state.check2);
    recovered.hasAddressBox = true;
    recovered.selectedAddress = state.selectedAddress;
    recovered.addressText = state.addressText;
    recovered.linkPattern = state.linkPattern;
    recovered.lastAppended = state.lastAppended;
}

}  // namespace

QString recoveredRunMessage(const QDateTime& savedAt)
{
    return QStringLiteral("已恢复意外中断的自动采集状态（保存于%1），当前网页已采集过，请翻页后继续")
        .arg(savedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

Result<void, SettingsReadFailure> readHistoryFile(const QString& appFolder, MainControls& controls,
                                                  RecoveredRun* recovered)
{
    QDateTime recoveredAt;
    const SavedText read = readSavedText(QDir(appFolder).filePath(kHistoryFileName), recovered ? &recoveredAt : nullptr);
    if (!read)
        return Failure{read.error()};
    if (!read->has_value())
        return {};
    const SavedHistory history = parseHistory(**read);
    applySettings(history.settings, controls);
    if (recoveredAt.isValid()) {
        applyRecoveryFields(ParseRunState(history.settings), controls, *recovered);
        recovered->savedAt = recoveredAt;
    }
    controls.List1->addItems(history.fieldList);
    return {};
}

void addOpenBrowserWindows(MainControls& controls)
{
    // A Linux desktop keeps no shared collection of the browser windows it has open (each
    // browser keeps its own, if any), so there are no addresses to add.
    Q_UNUSED(controls);
}

Result<void, SettingsReadFailure> readFavoritesFile(const QString& appFolder, MainControls& controls,
                                                    RecoveredRun* recovered)
{
    QDateTime recoveredAt;
    const SavedText read = readSavedText(QDir(appFolder).filePath(kFavoritesFileName), recovered ? &recoveredAt : nullptr);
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
    if (!read->has_value())
        return {};
    const int listedBefore = controls.ComboUrl->count();
    std::optional<int> index;
    const QStringList listed = listedAddresses(**read, savedIndex, &index);
    appendAddresses(controls.ComboUrl, listed);
    if (index)
        recovered->selectedAddress = savedIndex == -1 ? -1 : listedBefore + *index;
    return {};
}

Result<void, QString> writeHistoryFile(const QString& appFolder, const MainControls& controls, RecoveryFile recovery)
{
    return writeRegularFile(QDir(appFolder).filePath(kHistoryFileName),
                            historyText(settingsFields(controls), fieldEntries(controls.List1)), recovery);
}

Result<void, QString> writeFavoritesFile(const QString& appFolder, const MainControls& controls, RecoveryFile recovery)
{
    return writeRegularFile(QDir(appFolder).filePath(kFavoritesFileName), favoritesText(addressEntries(controls.ComboUrl)), recovery);
}

}  // namespace vintrel
