// Any bytes: valid UTF-8 must go to GB18030 and back unchanged, anything else must be refused
// whole; GB18030 reading must never crash and must give valid UTF-8 when it succeeds.
// glibc's GB18030 has no bytes for 24 private-use characters (U+E78D and others, which the
// current standard moved to ordinary code points), so valid text holding one is refused too.
#include "fuzzsupport.h"
#include "codepage/gb18030.h"
#include "codepage/utf8.h"

#include <cstdlib>
#include <string>

namespace {

using vintrel::fuzz::require;

bool holdsPrivateUseCharacter(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const vintrel::Utf8Character c = vintrel::DecodeUtf8At(text, pos);
        if (c.codePoint >= 0xE000 && c.codePoint <= 0xF8FF)
            return true;
        pos += c.length;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const bool valid = vintrel::findInvalidUtf8(input) == std::string_view::npos;
    const auto encoded = vintrel::utf8ToGb18030(input);
    require(valid || !encoded);
    if (valid && !encoded)
        require(holdsPrivateUseCharacter(input));
    if (encoded) {
        const auto decoded = vintrel::gb18030ToUtf8(*encoded);
        require(decoded && *decoded == input);
        // Each character is 1 or 2 wide, and 2 only when it took two bytes.
        const std::size_t width = vintrel::gbkWidth(input);
        require(width <= encoded->size());
    }
    if (const auto read = vintrel::gb18030ToUtf8(input))
        require(vintrel::findInvalidUtf8(*read) == std::string_view::npos);
    return 0;
}
