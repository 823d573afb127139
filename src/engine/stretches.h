// The core of FindStrMulti, appending to a buffer that the record pass reuses for every value
// instead of returning a fresh string.
#pragma once

#include <string>
#include <string_view>

namespace vintrel {

// Appends to out what FindStrMulti(Strall, FirstStr, EndStr, SplitStr) returns.
void appendStretches(std::string& out, std::string_view Strall, std::string_view FirstStr,
                     std::string_view EndStr, std::string_view SplitStr);

}  // namespace vintrel
