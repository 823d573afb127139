// The labels a page text may hold: short texts ending in "：" or ":" where a label begins — at
// the start of a line, of a table cell (after a TAB), or after a space when the label is one word
// ("姓名：张三 性别：男"). What reads as something else is no label: "http:", "12:30", a number, a
// sentence, a text holding a character that means something in a field list ("|", "→", "↙").
//
//   LabelScan scan = vintrel::scanLabels(pageText, 32);
//   for (const LabelOccurrence& o : scan.occurrences) use(scan.labels[o.label], o.line);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vintrel {

struct LabelInLine {
    std::size_t offset = 0;   // bytes from the line's start
    std::string_view label;   // the name and its colon, a view into the line
};

// The labels of one line (without its line break), left to right.
std::vector<LabelInLine> findLabelsInLine(std::string_view line);

struct LabelOccurrence {
    std::uint32_t label = 0;  // index into LabelScan::labels
    std::uint32_t line = 0;   // the line it stands on, counted from 0
    std::size_t offset = 0;   // bytes from the text's start
};

struct LabelScan {
    std::vector<std::string_view> labels;      // views into the text, most frequent first
    std::vector<std::size_t> counts;           // how often each stands where a label begins
    std::vector<LabelOccurrence> occurrences;  // of these labels only, in text order
};

// The at most maxLabels labels that stand where a label begins at least twice, most frequent
// first (of equally frequent ones, the one met first). Linear in the text; the labels told apart
// are bounded, so a text of countless distinct labels keeps those met first.
LabelScan scanLabels(std::string_view text, std::size_t maxLabels);

}  // namespace vintrel
