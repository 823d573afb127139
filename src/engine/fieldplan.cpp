#include "engine/fieldplan.h"

#include "codepage/utf8.h"
#include "engine/numberreading.h"
#include "engine/valuesearch.h"

#include <climits>
#include <string_view>

namespace vintrel {

namespace {

constexpr std::string_view kBar = "|";
constexpr std::string_view kWideBar = "\uFF5C";     // ｜ counts as a bar when replacements are read
constexpr std::string_view kStartArrow = "\u2192";  // →
constexpr std::string_view kCountEnd = "\u4E2A";    // 个

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool isAnchor(std::string_view entry)
{
    return contains(entry, kEndMark);
}

// The part after the first bar, or the whole entry when it has none.
std::string_view labelOf(std::string_view entry)
{
    const std::size_t bar = entry.find(kBar);
    return bar == std::string_view::npos ? entry : entry.substr(bar + kBar.size());
}

// Replacement entries are recognised with a width-insensitive comparison, so the full-width
// bar splits an entry here although it is a plain character everywhere else.
std::optional<std::pair<std::string, std::string>> replacementOf(std::string_view entry)
{
    const std::size_t narrow = entry.find(kBar);
    const std::size_t wide = entry.find(kWideBar);
    if (narrow == std::string_view::npos && wide == std::string_view::npos)
        return std::nullopt;
    const bool narrowFirst = narrow < wide;
    const std::size_t bar = narrowFirst ? narrow : wide;
    const std::size_t barLength = narrowFirst ? kBar.size() : kWideBar.size();
    return std::make_pair(std::string(entry.substr(0, bar)), std::string(entry.substr(bar + barLength)));
}

// N of "N个↙": the number the text before the first 个 begins with, rounded; empty when the
// entry has no 个.
std::optional<int> anchorCount(std::string_view entry)
{
    const std::size_t countEnd = entry.find(kCountEnd);
    if (countEnd == std::string_view::npos)
        return std::nullopt;
    return static_cast<int>(RoundHalfEven(readLeadingNumber(entry.substr(0, countEnd)), INT_MIN, INT_MAX));
}

std::string missingCountFailure(std::string_view entry)
{
    return "字段“" + std::string(entry) + "”含有“↙”却没有“个”：按行截取的字段要写成“N个↙”，"
           "N为行数，例如“1个↙”";
}

// What an anchor searches for. For a replacement entry that is its label: the replacements
// have already turned the text's occurrences into the label, so its whole text (bar included)
// could never be found. Any other entry is taken as written, marks and all.
std::string referenceOf(const std::vector<std::string>& entries, std::size_t index)
{
    return index < entries.size() ? std::string(labelOf(entries[index])) : std::string();
}

// An anchor with nothing to lean on (the list ends before its reference entry, or that entry
// is empty) is left out of the plan: the text has no place to count from, so it sets no marks.
std::optional<Anchor> anchorOf(int count, std::string reference)
{
    if (reference.empty())
        return std::nullopt;
    return Anchor{count, std::move(reference)};
}

std::string boundaryText(std::string_view entry, std::string_view anchorMark)
{
    if (contains(entry, kBar))
        return std::string(labelOf(entry));
    if (isAnchor(entry))
        return std::string(anchorMark);
    return std::string(entry);
}

}  // namespace

Result<ExtractionPlan> buildExtractionPlan(const std::vector<std::string>& entries)
{
    if (entries.empty())
        return Failure{"字段列表是空的，请先添加字段"};
    const std::size_t n = entries.size();
    ExtractionPlan plan;

    for (const std::string& entry : entries) {
        if (auto pair = replacementOf(entry))
            plan.replacements.push_back(std::move(*pair));
    }

    // Entry 0 is a start entry, or may be a leading anchor; after a start entry entry 1 may be.
    std::optional<std::size_t> leadingIndex;
    if (contains(entries[0], kStartArrow)) {
        plan.firstValueIndex = 1;
        plan.startString = std::string(withoutLastCharacters(entries[0]));
        const bool breakAfterStart = n > 1 && isAnchor(entries[1]);
        plan.startHandling = breakAfterStart ? StartHandling::Break : StartHandling::Cut;
        if (breakAfterStart)
            leadingIndex = 1;
    } else if (isAnchor(entries[0])) {
        leadingIndex = 0;
    }
    if (leadingIndex) {
        const auto count = anchorCount(entries[*leadingIndex]);
        if (!count)
            return Failure{missingCountFailure(entries[*leadingIndex])};
        plan.leadingAnchor = anchorOf(*count, referenceOf(entries, *leadingIndex + 1));
    }

    // Decided on its own: a one-entry list is looked at as first and as last entry.
    if (isAnchor(entries[n - 1])) {
        const auto count = anchorCount(entries[n - 1]);
        if (!count)
            return Failure{missingCountFailure(entries[n - 1])};
        plan.trailingAnchor = anchorOf(*count, n >= 2 ? referenceOf(entries, n - 2) : std::string());
    }

    const std::string_view lastLabel = labelOf(entries[n - 1]);
    plan.recordDelimiter = contains(lastLabel, kEndMark) ? std::string(kEndMark) : std::string(lastLabel);

    for (std::size_t k = plan.firstValueIndex; k + 1 < n; ++k)
        plan.valuePairs.push_back({boundaryText(entries[k], kBeginMark), boundaryText(entries[k + 1], kEndMark)});

    return plan;
}

std::string firstSoughtText(const std::vector<std::string>& entries)
{
    std::size_t i = 0;
    if (!entries.empty() && contains(entries[0], kStartArrow)) {
        std::string start(withoutLastCharacters(entries[0]));
        if (!start.empty())
            return start;
        i = 1;
    }
    while (i < entries.size() && isAnchor(entries[i]))
        ++i;
    if (i == entries.size())
        return std::string();
    // A replacement entry's label stands in the text only after the pass has replaced its
    // search text; a source text still holds the search text.
    if (auto replacement = replacementOf(entries[i]))
        return replacement->first.empty() ? replacement->second : replacement->first;
    return entries[i];
}

}  // namespace vintrel
