// Record lines built from cells, separators, blanks and line breaks. The table view must either
// give the text back unchanged or a table whose every line is equally wide.
#include "fuzzsupport.h"
#include "codepage/gb18030.h"
#include "codepage/utf8.h"
#include "engine/recordtable.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

using vintrel::fuzz::require;

// The pieces mix ASCII, CJK text, a 3-byte "€", a 4-byte "𠀀", the table's own "┏" and every
// line-break form; "," and "\r\n" are listed twice so they are drawn more often.
constexpr std::array<const char*, 17> kPieces = {"a", "中文", "12", "%", "-3.5", "1e", " ", " ", ",", ",", "\r\n",
                                                 "\r\n", "\r", "\n", "€", "𠀀", "┏"};
constexpr std::array<const char*, 4> kSeparators = {",", ",", "||", "，"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    // One separator is used for the whole input, and it can be several bytes long ("||" or the
    // full-width comma).
    const std::string separator = kSeparators[data.ConsumeIntegralInRange<std::size_t>(0, kSeparators.size() - 1)];
    std::string text;
    if (data.ConsumeBool()) {
        text = data.ConsumeRemainingBytesAsString();
    } else {
        // The 2000-byte cap is checked before each piece is added, so the text can end a few bytes
        // past it.
        while (data.remaining_bytes() > 0 && text.size() < 2000)
            text += kPieces[data.ConsumeIntegralInRange<std::size_t>(0, kPieces.size() - 1)];
    }

    const std::string table = vintrel::FormatRecordTable(text, separator);
    // Getting the text back unchanged counts as a valid outcome, so nothing more is checked.
    if (table == text)
        return 0;
    require(table.rfind("┏", 0) == 0);
    require(table.size() >= 2 && table.compare(table.size() - 2, 2, "\r\n") == 0);
    std::size_t width = 0;
    std::size_t lines = 0;
    // Every line must end in "\r\n"; the tail check above ensures the last line does, so the loop
    // ends exactly at table.size().
    for (std::size_t start = 0; start < table.size();) {
        const std::size_t end = table.find("\r\n", start);
        require(end != std::string::npos);
        // Widths are measured with gbkWidth, so a two-byte GB character counts as 2 columns and
        // every line must match the first line's width.
        const std::size_t w = vintrel::gbkWidth(std::string_view(table).substr(start, end - start));
        require(lines == 0 || w == width);
        width = w;
        ++lines;
        start = end + 2;
    }
    require(lines >= 3 && lines % 2 == 1);
    // Raw-byte input may be invalid UTF-8, so the table is only checked when the input itself was
    // valid.
    if (vintrel::findInvalidUtf8(text) == std::string::npos)
        require(vintrel::findInvalidUtf8(table) == std::string::npos);
    return 0;
}
