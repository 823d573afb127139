#include "ui/settingsfiles.h"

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

// Qt numbers a check box's states otherwise than the files do.
Qt::CheckState checkStateOf(CheckValue value)
{
    switch (value) {
    case CheckValue::Checked:
        return Qt::Checked;
    case CheckValue::Greyed:
        return Qt::PartiallyChecked;
    case CheckValue::Clear:
        break;
    }
    return Qt::Unchecked;
}

// A change raises the box's click handler (wired to its stateChanged signal), as a user's click does.
void setCheckValue(QCheckBox* box, const std::optional<CheckValue>& value)
{
    if (value)
        box->setCheckState(checkStateOf(*value));
}

template <typename Value, typename Apply>
void applyField(const std::optional<Value>& value, Apply apply)
{
    if (value)
        apply(*value);
}

// The line's fields in file order, each one that the line has and a control can show. The path
// comes last so that it wins over the extension change that restoring the format box makes.
void applySettings(const SettingsLine& line, const MainControls& c)
{
    applyField(line.pageAddress, [&](const QString& address) { appendAddresses(c.ComboUrl, {address}); });
    setCheckValue(c.Check1, line.monitorBox);
    applyField(line.keywordRoad, [&](bool on) { setOptionChecked(c.OptionNext[0], on); });
    applyField(line.keyword, [&](const QString& keyword) { c.TextNext->setText(keyword); });
    applyField(line.pageNumberRoad, [&](bool on) { setOptionChecked(c.OptionNext[1], on); });
    applyField(line.firstPage, [&](const QString& page) { c.TextPage[0]->setText(page); });
    applyField(line.lastPage, [&](const QString& page) { c.TextPage[1]->setText(page); });
    setCheckValue(c.CheckType, line.formatBox);
    applyField(line.delayMs, [&](int delay) { c.HScroll1->setValue(delay); });
    applyField(line.outputPath, [&](const QString& path) { c.Textfile->setText(path); });
    showEncoding(c, line.encoding);
    showSourceColumn(c, line.sourceColumn);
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
    const SettingsLine line = readSettingsLine(history.settings);
    applySettings(line, controls);
    if (recoveredAt.isValid()) {
        if (line.run && controls.Check2)
            setCheckValue(controls.Check2, line.run->linkModeBox);
        recovered->position = line.run;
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
    if (recovered && recovered->position) {
        if (recoveredAt.isValid())
            savedIndex = recovered->position->selectedAddress;
        recovered->position->selectedAddress.reset();
    }
    if (recovered) {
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
        recovered->position->selectedAddress = savedIndex == -1 ? -1 : listedBefore + *index;
    return {};
}

}  // namespace vintrel
