// What a collection run is set up with, as a value: the address list and its box, the field
// list, the output format, file, encoding, source column and formula escape, the page-turn road
// and its keyword or page range, the delay and the two window modes.
// The window shows it in its controls; a run without a window takes it from the settings files.
#pragma once

#include "codepage/fileencoding.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vintrel {

// How the next page is found.
enum class PageTurnRoad {
    ByLink,        // a link or button with the keyword; without a keyword, the address list
    ByPageNumber,  // the page number in the address goes up or down
    Neither,       // no road chosen (a settings file may say so)
};

// The address list and its box: the entries (duplicates kept), the current entry (-1: none)
// and the text in the box, which the user may have typed over the current entry.
struct AddressList {
    QStringList entries;
    int current = -1;
    QString text;

    // The selected entry: the current one while the box still shows its text; else -1.
    int selected() const
    {
        return current >= 0 && current < entries.size() && text == entries[current] ? current : -1;
    }

    bool operator==(const AddressList&) const = default;
};

// The delay between a page's load and its capture, in milliseconds: the range the window's bar
// offers.
constexpr int kMinimumDelayMs = 10;
constexpr int kMaximumDelayMs = 32767;

// The longest pace a run takes: an hour between pages.
inline constexpr int kLongestPaceMs = 3'600'000;
// A pace as the user writes it: seconds, a decimal number from 0 to an hour ("1.5"). None for
// another text.
inline std::optional<int> paceMsOf(const QString& seconds)
{
    bool number = false;
    const double value = seconds.trimmed().toDouble(&number);
    if (!number || !(value >= 0) || value * 1000 > kLongestPaceMs)
        return std::nullopt;
    return static_cast<int>(value * 1000 + 0.5);
}
inline QString paceText(int paceMs)
{
    return QString::number(paceMs / 1000.0, 'g', 10);
}

struct CollectionSettings {
    AddressList addresses;  // the start page, the page-number template, the address-list road
    QStringList fields;                                    // the field list, in order
    bool articleFormat = false;                            // else record format
    PageTurnRoad road = PageTurnRoad::ByLink;
    QString keyword = QStringLiteral("下一页");
    // As typed: the page-number run checks them when it starts. firstPage is also the run's
    // counter: it shows the page the run has reached.
    QString firstPage = QStringLiteral("1");
    QString lastPage = QStringLiteral("100");
    int delayMs = 10;                                      // between a page's load and its capture
    QString outputPath;
    FileEncoding encoding = FileEncoding::Gb18030;         // of a new output file; one that exists keeps its own
    bool sourceColumn = false;                             // each record, each article names its page's address
    // Record lines' values that a spreadsheet would run as formulas get a leading quote
    // (capture/formulaescape.h). None: as the encoding chosen says (escapesFormulas).
    std::optional<bool> escapeFormulas;
    // On for UTF-8, which is chosen for spreadsheets; off for GB18030, whose files stay byte for
    // byte what every earlier version wrote, unless chosen otherwise.
    bool escapesFormulas() const { return escapeFormulas.value_or(encoding == FileEncoding::Utf8); }
    bool monitorMode = false;                              // clipboard or page monitor, no collection
    bool linkMode = false;                                 // links are harvested instead of records
    // Only new records: one already in the output file (by its identity, capture/seenrecords.h)
    // is not written again; recordKey names the fields that make the identity ("1,3"; empty:
    // the whole record line). stopAtKnown: a page, or a round of one, that brings no new
    // record is where the run ends (a listing that shows the newest first).
    bool onlyNew = false;
    QString recordKey;
    bool stopAtKnown = false;
    // Stopping where the known begins needs to know what is new.
    bool appendsOnlyNew() const { return onlyNew || stopAtKnown; }
    // The pace: at least this long from the end of one request of the run (a page's load, an
    // in-place turn) to the next request; the delay runs inside it (session/requestpace.h). 0: none.
    int paceMs = 0;

    // A settings file may leave a box greyed, which no click can do: the box keeps that look
    // and the file gets it back (see SettingsBox for what greyed stands for).
    struct GreyedBoxes {
        bool articleFormat = false;
        bool monitorMode = false;
        bool linkMode = false;
        bool operator==(const GreyedBoxes&) const = default;
    } greyed;

    bool operator==(const CollectionSettings&) const = default;
};

// A check box as the window shows it and the settings files hold it.
enum class CheckValue { Clear = 0, Checked = 1, Greyed = 2 };

// A box that a settings file may leave greyed: the setting it shows, its greyed flag, and the
// value of the setting that a greyed box stands for.
struct SettingsBox {
    bool CollectionSettings::*setting;
    bool CollectionSettings::GreyedBoxes::*greyed;
    bool greyedMeans;
};

// A greyed format box is no tick: records.
inline constexpr SettingsBox kFormatBox{&CollectionSettings::articleFormat, &CollectionSettings::GreyedBoxes::articleFormat,
                                        false};
// A greyed mode box means the mode is on (its switch flips at every change of the box).
inline constexpr SettingsBox kMonitorBox{&CollectionSettings::monitorMode, &CollectionSettings::GreyedBoxes::monitorMode,
                                         true};
inline constexpr SettingsBox kLinkModeBox{&CollectionSettings::linkMode, &CollectionSettings::GreyedBoxes::linkMode, true};

// What the box shows: greyed only while its setting is the value greyed stands for.
inline CheckValue checkValueOf(const CollectionSettings& settings, const SettingsBox& box)
{
    if (settings.greyed.*box.greyed && settings.*box.setting == box.greyedMeans)
        return CheckValue::Greyed;
    return settings.*box.setting ? CheckValue::Checked : CheckValue::Clear;
}

// The box set as a click or a settings file sets it.
inline void setCheckValue(CollectionSettings& settings, const SettingsBox& box, CheckValue value)
{
    settings.*box.setting = value == CheckValue::Greyed ? box.greyedMeans : value == CheckValue::Checked;
    settings.greyed.*box.greyed = value == CheckValue::Greyed;
}

}  // namespace vintrel
