// The record pass: cuts a text into records by the field list.
//
//   auto r = vintrel::ExtractRecords(pageText, entries, vintrel::RecordFormat::Record);
//   if (r) { show(r->text); status(r->statusMessage); } else { status(r.error()); }
#pragma once

#include "base/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace vintrel {

enum class RecordFormat {
    Record,   // one record per line, values separated by ","
    Article,  // one value per line, later lines indented by four spaces
};

struct ExtractedRecords {
    std::string text;           // the record text (UTF-8, CR LF line breaks)
    std::string statusMessage;  // "已对信息进行处理，共获取记录N条"
};

// text: UTF-8 with CR LF line breaks. entries: the field list, at least one entry. Fails with a
// reason a user can read.
Result<ExtractedRecords> ExtractRecords(std::string_view text, const std::vector<std::string>& entries,
                                        RecordFormat format);

}  // namespace vintrel
