// Conversion between the program's UTF-8 text and GB18030, the code page of its files.
// GB18030 writes every character that GBK has with the very same bytes, and every other
// character too, so nothing is lost on writing.
#pragma once

#include "base/result.h"

#include <string>
#include <string_view>

namespace vintrel {

// Fails (saying at which byte) when the input is not valid UTF-8 or has a character that the
// system's GB18030 cannot write.
Result<std::string> utf8ToGb18030(std::string_view utf8);
// Fails (saying at which byte) when the input is not valid GB18030.
Result<std::string> gb18030ToUtf8(std::string_view gb18030);

// Display width of a UTF-8 text in half-width units: 2 for every character that GB18030 (and so
// GBK) stores in two bytes, 1 for every other character. Invalid bytes count 1 each.
std::size_t gbkWidth(std::string_view utf8);

}  // namespace vintrel
