#include "engine/labelcandidates.h"

#include "codepage/utf8.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace vintrel {

namespace {

constexpr std::string_view kWideColon = "\uFF1A";  // ：
constexpr std::string_view kIdeographicSpace = "\u3000";
constexpr std::string_view kNoBreakSpace = "\u00A0";

// Twelve Chinese characters, or a few English words.
constexpr std::size_t kMaxNameBytes = 36;
constexpr std::size_t kMaxWords = 4;
// A page of nothing but distinct labels must not grow the table without end; real labels repeat
// from the first record on, so the first ones met are the ones worth keeping.
constexpr std::size_t kMaxDistinctLabels = 1u << 18;

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Sentence punctuation, and the characters that give a field-list entry a meaning of its own.
bool isForbidden(char32_t c)
{
    switch (c) {
    case U'。': case U'，': case U'！': case U'？': case U'；': case U'、': case U',': case U';':
    case U'!': case U'?': case U'"': case U'“': case U'”': case U'…':
    case U'|': case U'｜': case U'→': case U'↙': case U'↘':
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

// Letters of any script; digits, punctuation and symbols of the common blocks are not.
bool isLetterLike(char32_t c)
{
    if (c < 0x80)
        return isAsciiLetter(c);
    const bool punctuation = (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
                             (c >= 0xFF00 && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
                             (c >= 0xFF5B && c <= 0xFF65) || c == 0xA0;
    return !punctuation;
}

bool validName(std::string_view name, bool spacesAllowed)
{
    if (name.empty() || name.size() > kMaxNameBytes || name.back() == ' ')
        return false;
    bool letter = false;
    std::size_t words = 1;
    for (std::size_t i = 0; i < name.size();) {
        const Utf8Character c = DecodeUtf8At(name, i);
        if (!c.valid || isForbidden(c.codePoint))
            return false;
        if (c.codePoint == ' ') {
            if (!spacesAllowed || (i > 0 && name[i - 1] == '.'))
                return false;
            if (name[i - 1] != ' ' && ++words > kMaxWords)
                return false;
        }
        letter = letter || isLetterLike(c.codePoint);
        i += c.length;
    }
    return letter;
}

// An ASCII colon also starts addresses ("http://"), paths ("C:\"), and scopes ("std::").
bool colonEndsLabel(std::string_view cell, std::size_t colon, std::size_t colonLength)
{
    if (colonLength != 1 || colon + 1 >= cell.size())
        return true;
    const char next = cell[colon + 1];
    return next != '/' && next != '\\' && next != ':';
}

// Length of the colon at i (1 or 3), or 0.
std::size_t colonAt(std::string_view cell, std::size_t i)
{
    if (cell[i] == ':')
        return 1;
    if (cell.compare(i, kWideColon.size(), kWideColon) == 0)
        return kWideColon.size();
    return 0;
}

// Length of the blank that ends right before end (a space, an ideographic or no-break space), or 0.
std::size_t blankBefore(std::string_view cell, std::size_t end)
{
    if (end >= 1 && cell[end - 1] == ' ')
        return 1;
    for (std::string_view blank : {kIdeographicSpace, kNoBreakSpace}) {
        if (end >= blank.size() && cell.compare(end - blank.size(), blank.size(), blank) == 0)
            return blank.size();
    }
    return 0;
}

std::size_t skipBlanks(std::string_view cell, std::size_t i)
{
    for (;;) {
        if (i < cell.size() && cell[i] == ' ')
            ++i;
        else if (cell.compare(i, kIdeographicSpace.size(), kIdeographicSpace) == 0)
            i += kIdeographicSpace.size();
        else if (cell.compare(i, kNoBreakSpace.size(), kNoBreakSpace) == 0)
            i += kNoBreakSpace.size();
        else
            return i;
    }
}

// The label at the start of a cell, which may be a few words ("Module Identifier:").
template <typename Emit>
std::size_t labelAtCellStart(std::string_view cell, std::size_t start, Emit&& emit)
{
    const std::size_t limit = std::min(cell.size(), start + kMaxNameBytes + kWideColon.size());
    for (std::size_t i = start; i < limit; ++i) {
        const std::size_t colon = colonAt(cell, i);
        if (colon == 0)
            continue;
        if (validName(cell.substr(start, i - start), true) && colonEndsLabel(cell, i, colon)) {
            emit(start, cell.substr(start, i - start + colon));
            return i + colon;
        }
        return start;
    }
    return start;
}

bool holdsAsciiLetter(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return isAsciiLetter(static_cast<unsigned char>(c)); });
}

// Each label of one word after a blank (English prose puts a colon after any word, so an ASCII
// colon ends such a label only after a name in another script: "性别:男"), walking back from its colon no further than a name may
// reach, so that a line of colons costs no more than its length.
template <typename Emit>
void labelsAfterBlanks(std::string_view cell, std::size_t from, Emit&& emit)
{
    std::size_t floor = from;
    for (std::size_t i = from; i < cell.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(cell[i]);
        if (byte != ':' && byte != 0xEF)
            continue;
        const std::size_t colon = colonAt(cell, i);
        if (colon == 0)
            continue;
        // The floor lies after the last colon, so the walk never crosses one. A blank is only
        // ever matched at a character boundary: none of its bytes continues a character.
        std::size_t start = i;
        while (start > floor && i - start <= kMaxNameBytes && blankBefore(cell, start) == 0)
            --start;
        const std::string_view name = cell.substr(start, i - start);
        if (start > floor && blankBefore(cell, start) > 0 && validName(name, false) && colonEndsLabel(cell, i, colon) &&
            (colon != 1 || !holdsAsciiLetter(name)))
            emit(start, cell.substr(start, i - start + colon));
        i += colon - 1;
        floor = i + 1;
    }
}

template <typename Emit>
void forEachLabel(std::string_view line, Emit&& emit)
{
    std::size_t cellStart = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', cellStart);
        const std::size_t cellEnd = tab == std::string_view::npos ? line.size() : tab;
        const std::string_view cell = line.substr(cellStart, cellEnd - cellStart);
        const auto emitInLine = [&](std::size_t at, std::string_view label) { emit(cellStart + at, label); };
        const std::size_t afterStartLabel = labelAtCellStart(cell, skipBlanks(cell, 0), emitInLine);
        labelsAfterBlanks(cell, afterStartLabel, emitInLine);
        if (tab == std::string_view::npos)
            return;
        cellStart = tab + 1;
    }
}

}  // namespace

std::vector<LabelInLine> findLabelsInLine(std::string_view line)
{
    std::vector<LabelInLine> labels;
    forEachLabel(line, [&](std::size_t offset, std::string_view label) { labels.push_back({offset, label}); });
    return labels;
}

LabelScan scanLabels(std::string_view text, std::size_t maxLabels)
{
    std::unordered_map<std::string_view, std::uint32_t> ids;
    std::vector<std::size_t> counts;
    std::vector<std::string_view> names;
    std::vector<LabelOccurrence> all;

    std::uint32_t lineNumber = 0;
    for (std::size_t lineStart = 0; lineStart < text.size(); ++lineNumber) {
        const void* newline = std::memchr(text.data() + lineStart, '\n', text.size() - lineStart);
        const std::size_t next = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1
                                         : text.size();
        std::size_t lineEnd = newline ? next - 1 : next;
        if (lineEnd > lineStart && text[lineEnd - 1] == '\r')
            --lineEnd;
        forEachLabel(text.substr(lineStart, lineEnd - lineStart), [&](std::size_t at, std::string_view label) {
            auto it = ids.find(label);
            if (it == ids.end()) {
                if (ids.size() >= kMaxDistinctLabels)
                    return;
                it = ids.emplace(label, static_cast<std::uint32_t>(names.size())).first;
                names.push_back(label);
                counts.push_back(0);
            }
            ++counts[it->second];
            all.push_back({it->second, lineNumber, lineStart + at});
        });
        lineStart = next;
    }

    // Ids were given in the order labels were first met, so a smaller id was met earlier.
    std::vector<std::uint32_t> ranked;
    for (std::uint32_t id = 0; id < names.size(); ++id) {
        if (counts[id] >= 2)
            ranked.push_back(id);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [&](std::uint32_t a, std::uint32_t b) { return counts[a] > counts[b]; });
    if (ranked.size() > maxLabels)
        ranked.resize(maxLabels);

    LabelScan scan;
    constexpr std::uint32_t kDropped = UINT32_MAX;
    std::vector<std::uint32_t> kept(names.size(), kDropped);
    for (std::uint32_t rank = 0; rank < ranked.size(); ++rank) {
        kept[ranked[rank]] = rank;
        scan.labels.push_back(names[ranked[rank]]);
        scan.counts.push_back(counts[ranked[rank]]);
    }
    // In place: the occurrences of a large page are its largest table.
    std::size_t write = 0;
    for (const LabelOccurrence& o : all) {
        if (kept[o.label] != kDropped)
            all[write++] = {kept[o.label], o.line, o.offset};
    }
    all.resize(write);
    if (all.capacity() / 2 > all.size())
        all.shrink_to_fit();
    scan.occurrences = std::move(all);
    return scan;
}

}  // namespace vintrel
