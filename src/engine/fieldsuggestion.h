// Field lists suggested for a page text. The labels that repeat in it ("姓名：", "Syntax:") are
// cut into records at the label that starts them; the others are sorted by their share of the
// records (in nearly all: a field; in some: an optional one, listed in one list and left out of
// another) and put in the order most records show. Another list leaves out the labels that
// records show in differing orders, and another ends at the last label every record holds. Each
// list is written for the record pass as it is — a line without a label above the first one and
// the last value taken through "N个↙", a label that stands inside another written as a
// replacement — and then run through ExtractRecords on the text: it ranks by the values that come
// out filled, less twice the empty ones, three times the last values cut short, the labels
// swallowed by a value and a record's values for each record more or fewer than the start label
// promised.
//
//   for (const vintrel::FieldSuggestion& s : vintrel::suggestFieldLists(pageText))
//       offer(s.entries, s.records, s.emptyValues);  // best first; none: nothing repeats here
//
// Linear in the text: the labels and start labels considered and the passes run are bounded
// (fewer passes for a larger text), so any input answers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vintrel {

inline constexpr std::size_t kMaxFieldSuggestions = 5;

struct FieldSuggestion {
    std::vector<std::string> entries;  // a field list, one entry each, for ExtractRecords
    std::size_t records = 0;           // record lines the pass gives in record format
    std::size_t valuesPerRecord = 0;
    std::size_t emptyValues = 0;       // among all values of those records
    std::size_t startLabelCount = 0;   // records the start label promises: where it begins a label
    std::size_t swallowedLabels = 0;   // labels left out of the list that fall inside a value
    long long score = 0;               // the rank, higher is better
};

// text: UTF-8 with CR LF line breaks, as the record pass takes it (table cells after a TAB). At
// most min(maxCandidates, kMaxFieldSuggestions) suggestions, best first; none when no label
// repeats in a way that makes records.
std::vector<FieldSuggestion> suggestFieldLists(std::string_view text, std::size_t maxCandidates = kMaxFieldSuggestions);

}  // namespace vintrel
