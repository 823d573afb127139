// Any text as a settings file (history.ini, or the recovery file a crash left) and as an address
// list: reading never crashes, what it gives the run is in range, and the settings line and
// field list written back read back the same.
#include "fuzzsupport.h"
#include "settings/savedsettings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace {

using vintrel::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // The files' text after decoding; the decoding itself has a target of its own.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));

    const vintrel::SavedHistory history = vintrel::parseHistory(text);
    const vintrel::SettingsLine line = vintrel::readHistory(history, vintrel::CollectionSettings(), vintrel::SavedFile::Recovery);
    const std::optional<int> selected = line.run ? line.run->selectedAddress : std::nullopt;
    if (selected)
        require(*selected >= -1);

    std::optional<int> index = selected;
    const QStringList listed = vintrel::listedAddresses(text, 0, index);
    if (index)
        require(*index >= -1 && *index < listed.size());

    const vintrel::CollectionSettings settings =
        vintrel::settingsFromSaved(history, listed, QStringLiteral("/data/新建记录.csv"));
    require(settings.delayMs >= vintrel::kMinimumDelayMs && settings.delayMs <= vintrel::kMaximumDelayMs);
    require(settings.addresses.current == (settings.addresses.entries.isEmpty() ? -1 : 0));
    require(settings.addresses.selected() == settings.addresses.current);

    // The settings written as a line and read back into fresh settings are the same settings.
    vintrel::CollectionSettings fresh;
    fresh.outputPath = QStringLiteral("/elsewhere/新建记录.csv");
    const vintrel::SettingsLine written{QStringLiteral("P"), settings, std::nullopt};
    vintrel::CollectionSettings reread =
        vintrel::readSettingsLine(vintrel::settingsLineFields(written), vintrel::SavedFile::Regular, fresh).settings;
    reread.addresses = settings.addresses;
    reread.fields = settings.fields;
    reread.linkMode = settings.linkMode;
    reread.greyed.linkMode = settings.greyed.linkMode;
    require(reread == settings);

    const vintrel::SavedHistory again = vintrel::parseHistory(vintrel::historyText(history.settings, history.fieldList));
    require(again.settings == history.settings);
    require(again.fieldList == history.fieldList);
    return 0;
}
