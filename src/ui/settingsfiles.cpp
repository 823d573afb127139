#include "ui/settingsfiles.h"

#include <QDir>

#include <optional>

namespace vintrel {

QString recoveredRunMessage(const QDateTime& savedAt)
{
    return QStringLiteral("已恢复意外中断的自动采集状态（保存于%1），当前网页已采集过，请翻页后继续")
        .arg(savedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

Result<void, SettingsReadFailure> readHistoryFile(const QString& appFolder, CollectionSession& session,
                                                  RecoveredRun* recovered)
{
    QDateTime recoveredAt;
    const SavedText read = readSavedText(QDir(appFolder).filePath(kHistoryFileName), recovered ? &recoveredAt : nullptr);
    if (!read)
        return Failure{read.error()};
    if (!read->has_value())
        return {};
    const SavedFile file = recoveredAt.isValid() ? SavedFile::Recovery : SavedFile::Regular;
    const SettingsLine line = readHistory(parseHistory(**read), session.settings(), file);
    session.setSettings(line.settings);
    if (file == SavedFile::Recovery) {
        recovered->position = line.run;
        recovered->savedAt = recoveredAt;
    }
    return {};
}

void addOpenBrowserWindows(MainControls& controls)
{
    // A Linux desktop keeps no shared collection of the browser windows it has open (each
    // browser keeps its own, if any), so there are no addresses to add.
    Q_UNUSED(controls);
}

Result<void, SettingsReadFailure> readFavoritesFile(const QString& appFolder, CollectionSession& session,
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
    const int listedBefore = static_cast<int>(session.settings().addresses.entries.size());
    std::optional<int> index;
    const QStringList listed = listedAddresses(**read, savedIndex, &index);
    session.appendAddresses(listed);
    if (index)
        recovered->position->selectedAddress = savedIndex == -1 ? -1 : listedBefore + *index;
    return {};
}

}  // namespace vintrel
