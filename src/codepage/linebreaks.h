// Line breaks at the program's boundaries: the engine works with CR LF, while the browser's
// innerText, the X11 clipboard and the edit widget give LF (and U+2029 in selections).
#pragma once

#include <string>
#include <string_view>

namespace vintrel {

// Every LF not preceded by CR, and every U+2029, becomes CR LF. Everything else stays.
std::string normalizeLineBreaks(std::string_view utf8);

}  // namespace vintrel
