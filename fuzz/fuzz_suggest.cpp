// Page texts built from labels, values, line breaks, tabs and the field list's own marks (or raw
// bytes). The suggestion must never crash nor hang, and every list it gives must be one the
// record pass takes: entries without line breaks, at most five lists, each cutting the text.
#include "fuzzsupport.h"
#include "engine/fieldsuggestion.h"
#include "engine/recordpass.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <string>

namespace {

using vintrel::fuzz::require;
using vintrel::fuzz::BuildFromPieces;

constexpr std::array<const char*, 24> kTextPieces = {"姓名：", "性别：", "价格：", "Name:", "Syntax:", "http:", "12:30",
                                                     "张三", "男", "100元", "\r\n", "\r\n", "\r\n", "\t", " ", "    ",
                                                     "↙", "↘", "→", "|", "个", "1", "x", "："};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const bool rawBytes = data.ConsumeBool();
    const std::string text = rawBytes ? data.ConsumeRemainingBytesAsString() : BuildFromPieces(data, kTextPieces, 600);

    const std::vector<vintrel::FieldSuggestion> suggested = vintrel::suggestFieldLists(text);
    require(suggested.size() <= vintrel::kMaxFieldSuggestions);
    for (const vintrel::FieldSuggestion& suggestion : suggested) {
        require(!suggestion.entries.empty());
        for (const std::string& entry : suggestion.entries) {
            require(!entry.empty());
            require(entry.find('\r') == std::string::npos && entry.find('\n') == std::string::npos);
        }
        require(bool(vintrel::ExtractRecords(text, suggestion.entries, vintrel::RecordFormat::Record)));
    }
    return 0;
}
