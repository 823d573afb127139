#include "engine/fieldsuggestion.h"

#include "engine/labelcandidates.h"
#include "engine/recordpass.h"
#include "engine/textedits.h"
#include "engine/valuesearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>

namespace vintrel {

namespace {

// One bit each in a mask of labels.
constexpr std::size_t kLabelsConsidered = 64;
constexpr std::size_t kStartsTried = 12;
constexpr std::size_t kModelsKept = 5;
constexpr double kRequiredShare = 0.8;
constexpr double kOptionalShare = 0.3;
// Listed, an optional label costs the records without it two empty values; left out, it runs into
// the value before it in the records that hold it. Above about this share the first costs less.
constexpr double kWorthListingShare = 0.7;
// A label that comes twice in more than this share of the records holding it belongs to a
// smaller record than this one.
constexpr double kRepeatedShare = 0.5;
// Two labels are in dispute when more than this share of the records holding both puts them the
// other way round.
constexpr double kDisputedShare = 0.1;
// How far back a line above a start label is looked for, and how many blank lines may stand
// between it and the label.
constexpr std::size_t kMaxLookBytes = 4096;
constexpr std::size_t kMaxBlankLinesAboveTitle = 2;
// The passes that check the lists: about as many bytes as ten passes over a 10 MB page, never
// fewer than enough to rank the lists of a few record shapes.
constexpr std::size_t kPassBytesBudget = 100u << 20;
constexpr std::size_t kMinPasses = 6;
constexpr std::size_t kMaxPasses = 16;

constexpr std::size_t kNone = SIZE_MAX;
// Characters that stand for a longer label in the text, so that a shorter one inside it is not
// found there; one is taken only when the text does not hold it.
constexpr std::array<std::string_view, 20> kStandIns = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩",
                                                        "⑪", "⑫", "⑬", "⑭", "⑮", "⑯", "⑰", "⑱", "⑲", "⑳"};

using LabelMask = std::uint64_t;

LabelMask bit(std::uint32_t label) { return LabelMask{1} << label; }

template <typename F>
void forEachLabel(LabelMask mask, F&& f)
{
    while (mask) {
        const auto label = static_cast<std::uint32_t>(std::countr_zero(mask));
        f(label);
        mask &= mask - 1;
    }
}

std::string anchorEntry(std::size_t count) { return std::to_string(count) + "个↙"; }

// Bytes of the blank at i (a space, TAB, CR, ideographic or no-break space), or 0.
std::size_t blankAt(std::string_view s, std::size_t i)
{
    if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')
        return 1;
    if (s.compare(i, 3, "\u3000") == 0)
        return 3;
    if (s.compare(i, 2, "\u00A0") == 0)
        return 2;
    return 0;
}

// Bytes of the blanks a text begins with.
std::size_t leadingBlanks(std::string_view s)
{
    std::size_t i = 0;
    for (std::size_t length = 0; i < s.size(); i += length) {
        length = blankAt(s, i);
        if (length == 0)
            break;
    }
    return i;
}

bool isBlank(std::string_view s) { return leadingBlanks(s) == s.size(); }

// Start of the line that holds offset; kNone when it lies further back than is looked.
std::size_t lineStartOf(std::string_view text, std::size_t offset)
{
    const std::size_t floor = offset > kMaxLookBytes ? offset - kMaxLookBytes : 0;
    for (std::size_t i = offset; i > floor; --i) {
        if (text[i - 1] == '\n')
            return i;
    }
    return floor == 0 ? 0 : kNone;
}

// Start of the line after the one that holds offset; kNone when it lies further on than is looked.
std::size_t nextLineStart(std::string_view text, std::size_t offset)
{
    const std::size_t end = std::min(text.size(), offset + kMaxLookBytes);
    const std::size_t lineBreak = text.substr(0, end).find('\n', offset);
    return lineBreak == std::string_view::npos ? kNone : lineBreak + 1;
}

// Whether the line holds nothing but blanks from offset on. Stops at the first thing that is not
// a blank, so that many labels on one long line cost no more than the line.
bool restOfLineBlank(std::string_view text, std::size_t offset)
{
    const std::size_t end = std::min(text.size(), offset + kMaxLookBytes);
    for (std::size_t i = offset, length = 0; i < end && text[i] != '\n'; i += length) {
        length = blankAt(text, i);
        if (length == 0)
            return false;
    }
    return true;
}

// The labels cut into records at one start label: for each record (from one start label to the
// next), which labels it holds.
struct RecordModel {
    std::uint32_t start = 0;
    std::vector<std::size_t> starts;  // indices into the occurrences where the start label stands
    LabelMask required = 0;           // labels in nearly all records, the start label not among them
    LabelMask optional = 0;
    LabelMask worthListing = 0;       // the optional labels in most records
    LabelMask inEvery = 0;            // labels in every record
    std::size_t complete = 0;         // records holding every required label
    // Higher for the true start than for a label inside the record: the record's end lies
    // before the widest gap in lines, and no record's labels come before the first start label
    // or are missing from the last record.
    double startFit = 0;

    std::size_t quality() const { return complete * (1 + static_cast<std::size_t>(std::popcount(required))); }
    LabelMask members() const { return required | bit(start); }
};

std::size_t segmentEnd(const RecordModel& m, const LabelScan& scan, std::size_t s)
{
    return s + 1 < m.starts.size() ? m.starts[s + 1] : scan.occurrences.size();
}

std::optional<RecordModel> modelFor(const LabelScan& scan, std::uint32_t start)
{
    const auto& occ = scan.occurrences;
    RecordModel m;
    m.start = start;
    // A start label followed by itself, with no other label between, begins no record: it is
    // the same word met alone (a summary line, a mention in the text), and counting it would
    // push the record's other labels below the share that makes them fields.
    for (std::size_t i = 0; i < occ.size(); ++i) {
        if (occ[i].label != start)
            continue;
        if (i + 1 == occ.size() || occ[i + 1].label != start)
            m.starts.push_back(i);
    }
    const std::size_t n = m.starts.size();
    if (n < 2)
        return std::nullopt;

    std::vector<std::size_t> present(scan.labels.size()), repeated(scan.labels.size());
    LabelMask beforeFirst = 0;
    LabelMask inLast = 0;
    for (std::size_t i = 0; i < m.starts[0]; ++i)
        beforeFirst |= bit(occ[i].label);
    for (std::size_t s = 0; s < n; ++s) {
        LabelMask seen = 0;
        LabelMask twice = 0;
        for (std::size_t i = m.starts[s] + 1; i < segmentEnd(m, scan, s); ++i) {
            twice |= seen & bit(occ[i].label);
            seen |= bit(occ[i].label);
        }
        forEachLabel(seen, [&](std::uint32_t l) { ++present[l]; });
        forEachLabel(twice, [&](std::uint32_t l) { ++repeated[l]; });
        inLast = seen;
    }
    for (std::uint32_t l = 0; l < scan.labels.size(); ++l) {
        if (l == start || static_cast<double>(repeated[l]) > kRepeatedShare * static_cast<double>(present[l]))
            continue;
        if (static_cast<double>(present[l]) >= kRequiredShare * static_cast<double>(n))
            m.required |= bit(l);
        else if (static_cast<double>(present[l]) >= kOptionalShare * static_cast<double>(n))
            m.optional |= bit(l);
        if ((m.optional & bit(l)) && static_cast<double>(present[l]) >= kWorthListingShare * static_cast<double>(n))
            m.worthListing |= bit(l);
        if (present[l] == n)
            m.inEvery |= bit(l);
    }

    double gapSum = 0;
    std::size_t previousEndLine = kNone;
    for (std::size_t s = 0; s < n; ++s) {
        const std::size_t startLine = occ[m.starts[s]].line;
        if (previousEndLine != kNone)
            gapSum += static_cast<double>(startLine) - static_cast<double>(previousEndLine);
        LabelMask seen = 0;
        std::size_t endLine = startLine;
        for (std::size_t i = m.starts[s] + 1; i < segmentEnd(m, scan, s); ++i) {
            const LabelMask b = bit(occ[i].label);
            if ((m.required & b) && !(seen & b))
                endLine = std::max<std::size_t>(endLine, occ[i].line);
            seen |= b;
        }
        if ((seen & m.required) == m.required)
            ++m.complete;
        previousEndLine = endLine;
    }
    const int faults = std::popcount(m.required & beforeFirst) + std::popcount(m.required & ~inLast);
    m.startFit = gapSum / static_cast<double>(n - 1) - 0.5 * faults;
    return m;
}

// The records of a page may be cut at any of their labels; of the cuts that give the same
// record, the one that fits a start best stands for them all. Best records first.
std::vector<RecordModel> recordModels(const LabelScan& scan)
{
    std::map<LabelMask, RecordModel> bestCut;
    const auto starts = static_cast<std::uint32_t>(std::min(kStartsTried, scan.labels.size()));
    for (std::uint32_t start = 0; start < starts; ++start) {
        std::optional<RecordModel> m = modelFor(scan, start);
        if (!m)
            continue;
        auto [it, fresh] = bestCut.try_emplace(m->members(), *m);
        if (!fresh && (m->startFit > it->second.startFit ||
                       (m->startFit == it->second.startFit && m->quality() > it->second.quality())))
            it->second = std::move(*m);
    }
    std::vector<RecordModel> ranked;
    for (auto& [members, m] : bestCut)
        ranked.push_back(std::move(m));
    std::stable_sort(ranked.begin(), ranked.end(), [](const RecordModel& a, const RecordModel& b) {
        return a.quality() > b.quality() || (a.quality() == b.quality() && a.startFit > b.startFit);
    });
    // A cut inside a better record whose labels all belong to that record is the same record
    // seen from the wrong start (the first or last record then lacks some labels).
    std::vector<RecordModel> models;
    for (RecordModel& m : ranked) {
        const bool sameRecord = std::any_of(models.begin(), models.end(), [&](const RecordModel& better) {
            const LabelMask betterLabels = better.members() | better.optional;
            return (betterLabels & bit(m.start)) && ((m.members() | m.optional) & ~betterLabels) == 0;
        });
        if (!sameRecord && models.size() < kModelsKept)
            models.push_back(std::move(m));
    }
    return models;
}

using Precedence = std::array<std::array<std::size_t, kLabelsConsidered>, kLabelsConsidered>;

// Where records show labels in differing orders (a package's entry as installed and as offered),
// a list in either order empties the values of the records that show the other. Of each pair in
// dispute, the label in the most disputes is left out (its text then runs into the value before
// it) until the rest keep one order.
std::vector<std::uint32_t> withoutDisputedLabels(std::vector<std::uint32_t> order, const Precedence& before)
{
    for (;;) {
        std::array<std::size_t, kLabelsConsidered> disputes {};
        std::array<std::size_t, kLabelsConsidered> reversed {};
        for (std::size_t i = 1; i < order.size(); ++i) {
            for (std::size_t j = i + 1; j < order.size(); ++j) {
                const std::size_t against = before[order[j]][order[i]];
                const std::size_t both = before[order[i]][order[j]] + against;
                if (static_cast<double>(against) > kDisputedShare * static_cast<double>(both)) {
                    ++disputes[order[i]];
                    ++disputes[order[j]];
                    reversed[order[i]] += against;
                    reversed[order[j]] += against;
                }
            }
        }
        // The start label begins every record, so no record puts another label before it.
        std::size_t worst = 0;
        for (std::size_t i = 1; i < order.size(); ++i) {
            const std::uint32_t l = order[i];
            if (disputes[l] > 0 && (worst == 0 || disputes[l] > disputes[order[worst]] ||
                                    (disputes[l] == disputes[order[worst]] && reversed[l] > reversed[order[worst]])))
                worst = i;
        }
        if (worst == 0)
            return order;
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(worst));
    }
}

struct LabelOrders {
    std::vector<std::uint32_t> mostShown;  // the start label first, then the others
    std::vector<std::uint32_t> agreed;     // the same without the labels in dispute
};

// The start label first, then the others in the order most records show: each label is placed by
// the number of others it comes before in most records, then by its mean place.
LabelOrders labelOrders(const LabelScan& scan, const RecordModel& m, LabelMask chosen)
{
    Precedence before {};
    std::array<double, kLabelsConsidered> placeSum {};
    std::array<std::size_t, kLabelsConsidered> placed {};
    std::vector<std::uint32_t> inRecord;
    for (std::size_t s = 0; s < m.starts.size(); ++s) {
        inRecord.clear();
        LabelMask seen = 0;
        for (std::size_t i = m.starts[s] + 1; i < segmentEnd(m, scan, s); ++i) {
            const std::uint32_t l = scan.occurrences[i].label;
            if ((chosen & bit(l)) && !(seen & bit(l))) {
                seen |= bit(l);
                placeSum[l] += static_cast<double>(inRecord.size());
                ++placed[l];
                for (std::uint32_t earlier : inRecord)
                    ++before[earlier][l];
                inRecord.push_back(l);
            }
        }
    }
    std::vector<std::uint32_t> others;
    forEachLabel(chosen, [&](std::uint32_t l) { others.push_back(l); });
    std::array<std::size_t, kLabelsConsidered> beats {};
    for (std::uint32_t a : others) {
        for (std::uint32_t b : others) {
            if (before[a][b] > before[b][a])
                ++beats[a];
        }
    }
    const auto meanPlace = [&](std::uint32_t l) { return placed[l] ? placeSum[l] / static_cast<double>(placed[l]) : 0.0; };
    std::sort(others.begin(), others.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (beats[a] != beats[b])
            return beats[a] > beats[b];
        if (meanPlace(a) != meanPlace(b))
            return meanPlace(a) < meanPlace(b);
        return a < b;
    });
    LabelOrders orders;
    orders.mostShown = {m.start};
    orders.mostShown.insert(orders.mostShown.end(), others.begin(), others.end());
    orders.agreed = withoutDisputedLabels(orders.mostShown, before);
    return orders;
}

// The orders of labels that lists are drafted in. The last label ends every record (its mark or
// itself cuts the text), so it must be in nearly all; where it is missing, the record runs on
// into the next. So each order is also tried ending at the last label that every record holds.
std::vector<std::vector<std::uint32_t>> listOrders(const LabelScan& scan, const RecordModel& m, LabelMask chosen)
{
    const LabelOrders orders = labelOrders(scan, m, chosen);
    std::vector<std::vector<std::uint32_t>> lists;
    const auto add = [&](std::vector<std::uint32_t> order, LabelMask mayEnd) {
        while (order.size() > 1 && !(mayEnd & bit(order.back())))
            order.pop_back();
        // One label and the line above it repeat in prose too; a record shows two labels at least.
        if (order.size() >= 2 && std::find(lists.begin(), lists.end(), order) == lists.end())
            lists.push_back(std::move(order));
    };
    for (const std::vector<std::uint32_t>* order : {&orders.mostShown, &orders.agreed})
        add(*order, m.required);
    for (const std::vector<std::uint32_t>* order : {&orders.mostShown, &orders.agreed})
        add(*order, m.inEvery);
    return lists;
}

// Where a label stands in the text other than where it begins a label (inside a value, or inside
// a longer label of the list that no replacement takes away). Such a place gets the anchor's
// mark too.
bool standsElsewhere(std::string_view text, const LabelScan& scan, std::uint32_t label,
                     const std::vector<std::uint32_t>& replacedLabels)
{
    const std::string_view name = scan.labels[label];
    std::vector<std::size_t> known;
    for (const LabelOccurrence& o : scan.occurrences) {
        if (o.label == label) {
            known.push_back(o.offset);
        } else if (std::find(replacedLabels.begin(), replacedLabels.end(), o.label) != replacedLabels.end()) {
            const std::string_view longer = scan.labels[o.label];
            for (std::size_t at = longer.find(name); at != std::string_view::npos; at = longer.find(name, at + 1))
                known.push_back(o.offset + at);
        }
    }
    std::sort(known.begin(), known.end());
    for (std::size_t at = findText(text, name); at != kNotFound; at = findText(text, name, at + name.size())) {
        if (!std::binary_search(known.begin(), known.end(), at))
            return true;
    }
    return false;
}

// The stand-in characters the text does not hold, found as they are needed.
class StandIns {
public:
    explicit StandIns(std::string_view text) : m_text(text) {}

    std::optional<std::string_view> get(std::size_t index)
    {
        while (m_absent.size() <= index && m_next < kStandIns.size()) {
            const std::string_view candidate = kStandIns[m_next++];
            if (findText(m_text, candidate) == kNotFound)
                m_absent.push_back(candidate);
        }
        if (index < m_absent.size())
            return m_absent[index];
        return std::nullopt;
    }

private:
    std::string_view m_text;
    std::size_t m_next = 0;
    std::vector<std::string_view> m_absent;
};

struct Draft {
    std::vector<std::string> entries;
    std::size_t valuesPerRecord = 0;
    std::size_t startLabelCount = 0;
    std::size_t swallowed = 0;
    std::size_t cutShort = 0;  // last values that go on past their mark
};

struct RecordEnds {
    std::vector<std::size_t> last;  // per record: the occurrence of the list's last label, or kNone
    bool onTheirLines = true;       // records end at line ends (not several records on one line)
    std::size_t lines = 1;          // the last value's lines: 2 when it stands below its label
    std::size_t cutShort = 0;       // records whose value below its label goes on past that line
};

// A value that stands below its label is the block set in under it (a folded field, a
// definition's text): where the line after its first one is set in too, one line break cuts it
// short. A value on its label's line is that line; what is set in below it is a further part (a
// package's long description under its synopsis).
bool goesOnBelow(std::string_view text, std::size_t labelOffset)
{
    const std::size_t labelLine = lineStartOf(text, labelOffset);
    const std::size_t valueLine = nextLineStart(text, labelOffset);
    const std::size_t after = valueLine == kNone ? kNone : nextLineStart(text, valueLine);
    if (labelLine == kNone || after == kNone)
        return false;
    const std::size_t lineEnd = nextLineStart(text, after);
    const std::string_view line = text.substr(after, lineEnd == kNone ? kMaxLookBytes : lineEnd - 1 - after);
    return !isBlank(line) && leadingBlanks(line) > labelOffset - labelLine;
}

RecordEnds recordEnds(std::string_view text, const LabelScan& scan, const RecordModel& m, std::uint32_t lastLabel)
{
    const auto& occ = scan.occurrences;
    const std::size_t n = m.starts.size();
    RecordEnds ends;
    std::size_t sharedLines = 0;
    std::size_t belowVotes = 0;
    std::size_t sameLineVotes = 0;
    for (std::size_t s = 0; s < n; ++s) {
        std::size_t last = lastLabel == m.start ? m.starts[s] : kNone;
        for (std::size_t i = m.starts[s] + 1; i < segmentEnd(m, scan, s) && last == kNone; ++i) {
            if (occ[i].label == lastLabel)
                last = i;
        }
        ends.last.push_back(last);
        if (last == kNone)
            continue;
        if (s + 1 < n && occ[m.starts[s + 1]].line == occ[last].line)
            ++sharedLines;
        if (restOfLineBlank(text, occ[last].offset + scan.labels[lastLabel].size()))
            ++belowVotes;
        else
            ++sameLineVotes;
    }
    ends.onTheirLines = 2 * sharedLines < n - 1;
    ends.lines = belowVotes > sameLineVotes ? 2 : 1;
    if (ends.lines == 2) {
        for (const std::size_t last : ends.last) {
            if (last != kNone && goesOnBelow(text, occ[last].offset))
                ++ends.cutShort;
        }
    }
    return ends;
}

// The count N of "N个↙" before the start label when most records have a line without a label
// right above it (or text before it on its line), or 0. When the last value is taken through its
// own mark, the title's line break must lie after the one that ends the record before, or the two
// marks would fall on one line break.
std::size_t titleLines(std::string_view text, const LabelScan& scan, const RecordModel& m, const RecordEnds& ends,
                       bool lastValueTaken)
{
    const auto& occ = scan.occurrences;
    std::map<std::size_t, std::size_t> votes;
    std::size_t eligible = 0;
    for (std::size_t s = 0; s < m.starts.size(); ++s) {
        const std::size_t i = m.starts[s];
        const std::size_t line = occ[i].line;
        const std::size_t labelAbove = i > 0 ? occ[i - 1].line : kNone;
        // Only the first label of a line looks back over it, so each line is read once.
        const std::size_t lineStart = labelAbove == line ? kNone : lineStartOf(text, occ[i].offset);
        if (lineStart == kNone) {
            ++eligible;
            continue;
        }
        std::size_t count = 0;
        if (!isBlank(text.substr(lineStart, occ[i].offset - lineStart))) {
            ++eligible;
            count = 1;
        } else if (lineStart > 0) {
            ++eligible;
            std::size_t above = lineStart;
            for (std::size_t d = 1; d <= 1 + kMaxBlankLinesAboveTitle && above > 0; ++d) {
                const std::size_t aboveStart = lineStartOf(text, above - 1);
                if (aboveStart == kNone)
                    break;
                const std::string_view lineAbove = text.substr(aboveStart, above - 1 - aboveStart);
                if (!isBlank(lineAbove)) {
                    // A line set in further than the label is a value going on below its label
                    // (a folded field, a definition's text), not a heading over the record.
                    const bool setIn = leadingBlanks(lineAbove) > occ[i].offset - lineStart;
                    if ((labelAbove == kNone || labelAbove < line - d) && !setIn)
                        count = d + 1;
                    break;
                }
                above = aboveStart;
            }
        }
        // The title begins on line (line + 1 - count) and its mark replaces the line break
        // before it; the record before ends at the line break after its last value's line. A
        // title line among that value's lines is the value going on.
        if (count > 0 && s > 0 && ends.last[s - 1] != kNone) {
            const std::size_t previousEnd = occ[ends.last[s - 1]].line + ends.lines - 1;
            if (line + 1 <= previousEnd + count || (lastValueTaken && line <= previousEnd + count))
                count = 0;
        }
        if (count > 0)
            ++votes[count];
    }
    std::size_t best = 0;
    std::size_t bestVotes = 0;
    for (const auto& [count, n] : votes) {
        if (n > bestVotes) {
            best = count;
            bestVotes = n;
        }
    }
    if (bestVotes < 2 || static_cast<double>(bestVotes) < kRequiredShare * static_cast<double>(eligible))
        return 0;
    return best;
}

// The lists for one order of labels. When the line above a record's start directly follows the
// line that ends the record before, both marks would fall on one line break: a list then takes
// either the last value or that line, and both are drafted.
std::vector<Draft> draftLists(std::string_view text, const LabelScan& scan, const RecordModel& m,
                              const std::vector<std::uint32_t>& order, StandIns& standIns)
{
    LabelMask listed = 0;
    for (std::uint32_t l : order)
        listed |= bit(l);

    // A label that holds another listed one is written as a replacement by a stand-in.
    std::vector<std::uint32_t> replaced;
    std::vector<std::string> labelEntries;
    for (std::uint32_t longer : order) {
        std::string entry(scan.labels[longer]);
        const bool holdsAnother = std::any_of(order.begin(), order.end(), [&](std::uint32_t shorter) {
            return shorter != longer && scan.labels[longer].find(scan.labels[shorter]) != std::string_view::npos;
        });
        if (holdsAnother) {
            const std::optional<std::string_view> standIn = standIns.get(replaced.size());
            if (!standIn)
                return {};
            entry.append("|").append(*standIn);
            replaced.push_back(longer);
        }
        labelEntries.push_back(std::move(entry));
    }

    const RecordEnds ends = recordEnds(text, scan, m, order.back());
    // Records that share a line have no line of their own above them, nor a line break after
    // their last value. Where the start label also stands inside values, its marks would fall
    // there too.
    std::optional<bool> startStandsElsewhere;
    const auto titleFor = [&](bool lastValueTaken) -> std::size_t {
        if (!ends.onTheirLines)
            return 0;
        const std::size_t title = titleLines(text, scan, m, ends, lastValueTaken);
        if (title > 0 && !startStandsElsewhere)
            startStandsElsewhere = standsElsewhere(text, scan, m.start, replaced);
        return title > 0 && !*startStandsElsewhere ? title : 0;
    };

    const auto draft = [&](bool lastValueTaken, std::size_t title) {
        Draft d;
        d.valuesPerRecord = order.size() - 1 + (lastValueTaken ? 1 : 0) + (title > 0 ? 1 : 0);
        d.startLabelCount = m.starts.size();
        if (title > 0)
            d.entries.push_back(anchorEntry(title));
        d.entries.insert(d.entries.end(), labelEntries.begin(), labelEntries.end());
        if (lastValueTaken) {
            d.entries.push_back(anchorEntry(ends.lines));
            d.cutShort = ends.cutShort;
        }
        // Labels left out of the list that stand between the start label and the end of the last
        // value: each one's text runs into the value before it.
        const auto& occ = scan.occurrences;
        for (std::size_t s = 0; s < m.starts.size(); ++s) {
            const std::size_t last = ends.last[s];
            for (std::size_t i = m.starts[s] + 1; i < segmentEnd(m, scan, s); ++i) {
                if (listed & bit(occ[i].label))
                    continue;
                const bool insideValue = last == kNone ||
                                         (lastValueTaken ? occ[i].line <= occ[last].line + ends.lines - 1 : i < last);
                if (insideValue)
                    ++d.swallowed;
            }
        }
        return d;
    };

    std::vector<Draft> drafts;
    const std::size_t title = titleFor(ends.onTheirLines);
    drafts.push_back(draft(ends.onTheirLines, title));
    if (ends.onTheirLines && title == 0) {
        if (const std::size_t titleAlone = titleFor(false); titleAlone > 0)
            drafts.push_back(draft(false, titleAlone));
    }
    // A record of one value is no more than the label's line, which prose repeats too.
    std::erase_if(drafts, [](const Draft& d) { return d.valuesPerRecord < 2; });
    return drafts;
}

struct PassTally {
    std::size_t records = 0;
    std::size_t values = 0;
    std::size_t empty = 0;
    std::size_t marked = 0;  // values holding a line-break mark that went astray
};

PassTally tallyRecordLines(std::string_view text)
{
    PassTally tally;
    if (text.empty())
        return tally;
    tally.records = 1;
    std::size_t valueStart = 0;
    bool marked = false;
    const auto endValue = [&](std::size_t at) {
        ++tally.values;
        if (at == valueStart)
            ++tally.empty;
        if (marked)
            ++tally.marked;
        marked = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ',') {
            endValue(i);
            valueStart = i + 1;
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            endValue(i);
            ++tally.records;
            valueStart = ++i + 1;
        } else if (static_cast<unsigned char>(text[i]) == 0xE2 &&
                   (text.compare(i, kBeginMark.size(), kBeginMark) == 0 || text.compare(i, kEndMark.size(), kEndMark) == 0)) {
            marked = true;
        }
    }
    endValue(text.size());
    return tally;
}

std::optional<FieldSuggestion> checkByPass(std::string_view text, Draft draft)
{
    const Result<ExtractedRecords> pass = ExtractRecords(text, draft.entries, RecordFormat::Record);
    if (!pass)
        return std::nullopt;
    const PassTally tally = tallyRecordLines(pass->text);
    FieldSuggestion s;
    s.records = tally.records;
    s.valuesPerRecord = draft.valuesPerRecord;
    s.emptyValues = tally.empty;
    s.startLabelCount = draft.startLabelCount;
    s.swallowedLabels = draft.swallowed;
    const auto signedCount = [](std::size_t v) { return static_cast<long long>(v); };
    const long long filled = signedCount(tally.values) - signedCount(tally.empty);
    const long long recordsAmiss = std::abs(signedCount(tally.records) - signedCount(draft.startLabelCount));
    // An empty value costs more than a swallowed label: the swallowed text is still in a value,
    // while a missing label empties the value before it as well as its own. A value cut short
    // came out filled but holds only its start, so it costs as much as an empty one.
    s.score = filled - 2 * signedCount(tally.empty) - 3 * signedCount(draft.cutShort) - signedCount(draft.swallowed) -
              signedCount(draft.valuesPerRecord) * (recordsAmiss + signedCount(tally.marked));
    s.entries = std::move(draft.entries);
    return s;
}

}  // namespace

std::vector<FieldSuggestion> suggestFieldLists(std::string_view text, std::size_t maxCandidates)
{
    maxCandidates = std::min(maxCandidates, kMaxFieldSuggestions);
    const LabelScan scan = scanLabels(text, kLabelsConsidered);
    StandIns standIns(text);

    std::vector<Draft> drafts;
    const auto addDraft = [&](Draft draft) {
        const bool known = std::any_of(drafts.begin(), drafts.end(), [&](const Draft& d) { return d.entries == draft.entries; });
        if (!known)
            drafts.push_back(std::move(draft));
    };
    for (const RecordModel& m : recordModels(scan)) {
        LabelMask tried = ~LabelMask{0};
        for (const LabelMask chosen : {m.required, m.required | m.worthListing, m.required | m.optional}) {
            if (chosen == tried)
                continue;
            for (const std::vector<std::uint32_t>& order : listOrders(scan, m, chosen)) {
                for (Draft& d : draftLists(text, scan, m, order, standIns))
                    addDraft(std::move(d));
            }
            tried = chosen;
        }
    }

    const std::size_t passes = std::clamp(kPassBytesBudget / std::max<std::size_t>(text.size(), 1), kMinPasses, kMaxPasses);
    if (drafts.size() > passes)
        drafts.resize(passes);
    std::vector<FieldSuggestion> suggestions;
    for (Draft& draft : drafts) {
        std::optional<FieldSuggestion> s = checkByPass(text, std::move(draft));
        if (s && s->records >= 2 && s->score > 0)
            suggestions.push_back(std::move(*s));
    }
    std::stable_sort(suggestions.begin(), suggestions.end(),
                     [](const FieldSuggestion& a, const FieldSuggestion& b) { return a.score > b.score; });
    if (suggestions.size() > maxCandidates)
        suggestions.resize(maxCandidates);
    return suggestions;
}

}  // namespace vintrel
