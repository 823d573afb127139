/*
 * Tests the file-encoding helpers: reading an encoding's name, choosing an encoding from a file's
 * opening bytes, and encoding text for writing. Name lookup accepts exactly two names in any
 * letter case, and it round-trips with fileEncodingName. A file start counts as UTF-8 only when it
 * holds the whole three-byte mark. Anything else falls back to GB18030, including unmarked UTF-8,
 * part of the mark and empty input. encodeForFile writes no mark and refuses malformed UTF-8 input
 * in both encodings.
 */
#include "codepage/fileencoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vintrel {
namespace {

TEST(fileEncodingNamed, TakesTheTwoNamesInAnyCaseAndNothingElse)
{
    EXPECT_EQ(fileEncodingNamed("gb18030"), FileEncoding::Gb18030);
    EXPECT_EQ(fileEncodingNamed("GB18030"), FileEncoding::Gb18030);
    EXPECT_EQ(fileEncodingNamed("utf-8"), FileEncoding::Utf8);
    EXPECT_EQ(fileEncodingNamed("UTF-8"), FileEncoding::Utf8);
    // The match is exact apart from case: a trailing space, a spelling without the hyphen, other
    // encoding names and empty input all yield nullopt.
    for (const char* other : {"", "utf8", "latin1", "gbk", "utf-8 ", "utf-16"})
        EXPECT_EQ(fileEncodingNamed(other), std::nullopt) << other;
    // Every name fileEncodingName produces must be read back as the same encoding, so a stored
    // name survives a round trip.
    for (FileEncoding encoding : {FileEncoding::Gb18030, FileEncoding::Utf8})
        EXPECT_EQ(fileEncodingNamed(fileEncodingName(encoding)), encoding);
}

// One parameter row: name becomes the test's suffix, bytes is a file's opening and encoding is the
// expected verdict.
struct StartRow {
    const char* name;
    std::string bytes;
    FileEncoding encoding;
};

// gtest prints parameters through PrintTo, so failures show the row name instead of raw bytes.
void PrintTo(const StartRow& row, std::ostream* out) { *out << row.name; }

class EncodingOfFileStartTest : public ::testing::TestWithParam<StartRow> {};

TEST_P(EncodingOfFileStartTest, OnlyTheWholeMarkMeansUtf8)
{
    EXPECT_EQ(encodingOfFileStart(GetParam().bytes), GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, EncodingOfFileStartTest,
    ::testing::Values(StartRow{"Mark", "\xEF\xBB\xBF", FileEncoding::Utf8},
                      StartRow{"MarkAndText", "\xEF\xBB\xBF\xE5\xBC\xA0,1\r\n", FileEncoding::Utf8},
                      StartRow{"TwoBytesOfTheMark", "\xEF\xBB", FileEncoding::Gb18030},
                      StartRow{"Gb18030Text", "\xD5\xC5\xC8\xFD,1\r\n", FileEncoding::Gb18030},
                      // UTF-8 without a mark: not a file this program began in UTF-8
                      StartRow{"Utf8WithoutMark", "\xE5\xBC\xA0\xE4\xB8\x89", FileEncoding::Gb18030},
                      StartRow{"Empty", "", FileEncoding::Gb18030}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(encodeForFile, WritesEachEncodingsBytesWithoutAMarkAndRefusesBrokenText)
{
    const std::string text = "张三,€\r\n";
    const auto gb = encodeForFile(text, FileEncoding::Gb18030);
    ASSERT_TRUE(gb) << gb.error();
    // The GB18030 result starts with no mark; the comma and CRLF pass through as single unchanged
    // bytes.
    EXPECT_EQ(*gb, "\xD5\xC5\xC8\xFD,\xA2\xE3\r\n");
    const auto utf8 = encodeForFile(text, FileEncoding::Utf8);
    ASSERT_TRUE(utf8) << utf8.error();
    // UTF-8 output equals the input byte for byte, so no mark is prepended.
    EXPECT_EQ(*utf8, text);
    for (FileEncoding encoding : {FileEncoding::Gb18030, FileEncoding::Utf8})
        EXPECT_FALSE(encodeForFile("a\xC3", encoding)) << fileEncodingName(encoding);
}

}  // namespace
}  // namespace vintrel
