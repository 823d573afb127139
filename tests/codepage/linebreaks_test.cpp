/*
 * Checks that normalizeLineBreaks turns each lone LF and each U+2029 paragraph separator into
 * CRLF. Existing CRLF pairs and lone CRs stay as they are.
 */
#include "codepage/linebreaks.h"

#include <gtest/gtest.h>

#include <string>

namespace vintrel {
namespace {

TEST(normalizeLineBreaks, TurnsLoneLineFeedsAndParagraphSeparatorsIntoCrLf)
{
    const struct {
        std::string in;
        std::string out;
    } rows[] = {
        {"", ""},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},           // already a line break
        {"\n\n", "\r\n\r\n"},
        {"\r\n\n", "\r\n\r\n"},
        {"a\rb", "a\rb"},               // a lone CR stays
        {"a\r\r\nb", "a\r\r\nb"},
        {"一\u2029二", "一\r\n二"},
        {"姓名：张三\n", "姓名：张三\r\n"},
        {"\n", "\r\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(normalizeLineBreaks(row.in), row.out) << row.in;
}

}  // namespace
}  // namespace vintrel
