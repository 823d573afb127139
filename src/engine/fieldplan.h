// The field list language: turns the entries of the field list into the plan that the record
// pass carries out (replacements, start handling, anchors, value pairs, record delimiter).
//
//   auto plan = vintrel::buildExtractionPlan({"姓名：", "性别：", "学历："});
//   if (!plan) show(plan.error());
#pragma once

#include "base/result.h"

#include <optional>
#include <string>
#include <vector>

namespace vintrel {

enum class StartHandling { None, Cut, Break };

struct Anchor {
    int count = 0;          // N of "N个↙"; 0 or below sets no marks
    std::string reference;  // the entry the anchor leans on (a replacement entry: its label), searched exactly
};

struct ValuePair {
    std::string opening;
    std::string closing;
};

struct ExtractionPlan {
    std::vector<std::pair<std::string, std::string>> replacements;  // (search text, replacement)
    StartHandling startHandling = StartHandling::None;
    std::string startString;
    std::optional<Anchor> leadingAnchor;   // marks backwards with "↘"
    std::optional<Anchor> trailingAnchor;  // marks forwards with "↙"
    std::size_t firstValueIndex = 0;
    std::vector<ValuePair> valuePairs;
    std::string recordDelimiter;
};

// Entries are UTF-8. The list must not be empty (callers handle the empty list themselves).
// Fails with a reason a user can read when the list cannot be carried out.
Result<ExtractionPlan> buildExtractionPlan(const std::vector<std::string>& entries);

// The text that a source text must hold for the pass to find the list's first label, before
// any replacement: a start entry's start string; else the first entry that is not an anchor,
// and of a replacement entry (either bar, "|" or "｜") the text it replaces, or its label when
// that is empty. Empty when the list has no such entry (every text then qualifies).
std::string firstSoughtText(const std::vector<std::string>& entries);

}  // namespace vintrel
