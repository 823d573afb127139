// Field lists built from the marks and a few labels, texts built from the same pieces and line
// breaks (or raw bytes). The pass must never crash, and a result must keep the shape that its
// format promises.
#include "fuzzsupport.h"
#include "codepage/utf8.h"
#include "engine/recordpass.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vintrel::fuzz::require;
using vintrel::fuzz::BuildFromPieces;

constexpr std::array<const char*, 18> kEntryPieces = {"→", "|", "↙", "个", "｜", "姓名：", "性别：", "A", "B", "2",
                                                      "1", " ", "0", "-1", "x", "证书", "\\", ","};
constexpr std::array<const char*, 20> kTextPieces = {"姓名：", "性别：", "A", "B", "张三", "男", "\r\n", "\r\n",
                                                     "\r", "\n", " ", ",", "\\", "↙", "↘", "证书", "x", "|",
                                                     "个", "1"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const vintrel::RecordFormat format = data.ConsumeBool() ? vintrel::RecordFormat::Article : vintrel::RecordFormat::Record;
    std::vector<std::string> entries(data.ConsumeIntegralInRange<std::size_t>(1, 8));
    for (std::string& entry : entries)
        entry = BuildFromPieces(data, kEntryPieces, 4);
    const bool rawBytes = data.ConsumeBool();
    const std::string text = rawBytes ? data.ConsumeRemainingBytesAsString() : BuildFromPieces(data, kTextPieces, 400);

    const vintrel::Result<vintrel::ExtractedRecords> result = vintrel::ExtractRecords(text, entries, format);
    if (!result) {
        require(!result.error().empty());
        return 0;
    }
    require(result->statusMessage.rfind("已对信息进行处理，共获取记录", 0) == 0);
    require(result->text.find('\\') == std::string::npos);  // the record terminator never leaks out
    if (format == vintrel::RecordFormat::Record) {
        require(result->text.find(' ') == std::string::npos);  // values lose every space
    } else {
        require(result->text.find("\r\n\r\n") == std::string::npos);  // runs of line breaks collapse
        for (std::size_t at = result->text.find("\r\n"); at != std::string::npos; at = result->text.find("\r\n", at + 2))
            require(result->text.compare(at + 2, 4, "    ") == 0);  // later lines are indented
    }
    if (!rawBytes)
        require(vintrel::findInvalidUtf8(result->text) == std::string::npos);
    return 0;
}
