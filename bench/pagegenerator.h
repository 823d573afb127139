// A large page text in the shape of a list of résumés, for measuring the record pass.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vintrel::bench {

// records résumés of six CR LF-ended lines each: "认证证书", the name, "姓名：… 性别：…",
// "学历：本科 参加工作时间：…", "简要工作经历：…" and a footer. About 200 bytes per record; the
// same count always gives the same text.
std::string GenerateResumePage(std::size_t records);

// The field list that cuts that page into records of six values.
std::vector<std::string> ResumeFieldList();

// The labels of that list that stand in the text.
std::vector<std::string> ResumeLabels();

}  // namespace vintrel::bench
