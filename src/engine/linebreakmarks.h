// Where the line-break marks of an anchor go. The places are worked out on the text as it reads
// after each mark is written, without writing them, so that the caller can write all marks in
// one pass (into a copy, or in place into a text of its own).
#pragma once

#include "engine/valuesearch.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace vintrel {

// Byte offsets (ascending) of the CR LF pairs that MarkLineBreaks replaces. Each mark is written
// over the two bytes of its pair.
std::vector<std::size_t> findLineBreakMarks(std::string_view text, std::string_view reference,
                                            MarkDirection direction, int N);

}  // namespace vintrel
