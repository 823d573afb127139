// Any bytes: valid UTF-8 must go to GB18030 and back unchanged, anything else must be refused
// whole; GB18030 reading must never crash and must give valid UTF-8 when it succeeds.
#include "codepage/gb18030.h"
#include "codepage/utf8.h"

#include <cstdlib>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const bool valid = vintrel::FindInvalidUtf8(input) == std::string_view::npos;
    const auto encoded = vintrel::Utf8ToGb18030(input);
    require(encoded.has_value() == valid);
    if (encoded) {
        const auto decoded = vintrel::Gb18030ToUtf8(*encoded);
        require(decoded && *decoded == input);
        // Each character is 1 or 2 wide, and 2 only when it took two bytes.
        const std::size_t width = vintrel::GbkWidth(input);
        require(width <= encoded->size());
    }
    if (const auto read = vintrel::Gb18030ToUtf8(input))
        require(vintrel::FindInvalidUtf8(*read) == std::string_view::npos);
    return 0;
}
