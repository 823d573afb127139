// The box-drawn table view of record lines. Widths count GB18030 bytes (2 for a character that
// GBK stores in two bytes, 1 for others), for a fixed-pitch font where such characters are
// twice as wide.
#pragma once

#include <string>
#include <string_view>

namespace vintrel {

// Returns the table (each line ending in CR LF), or the input unchanged when no table can be
// made. separator must not be empty.
std::string FormatRecordTable(std::string_view text, std::string_view separator);

}  // namespace vintrel
