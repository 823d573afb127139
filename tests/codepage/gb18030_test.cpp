#include "codepage/gb18030.h"

#include <gtest/gtest.h>

#include <string>

namespace vintrel {
namespace {

struct Encoding {
    std::string utf8;
    std::string gb18030;
};

class Gb18030RoundTrip : public ::testing::TestWithParam<Encoding> {};

TEST_P(Gb18030RoundTrip, ConvertsBothWaysWithTheExactBytes)
{
    const Encoding& e = GetParam();
    const auto encoded = utf8ToGb18030(e.utf8);
    ASSERT_TRUE(encoded) << encoded.error();
    EXPECT_EQ(*encoded, e.gb18030);
    const auto decoded = gb18030ToUtf8(e.gb18030);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(*decoded, e.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Gb18030RoundTrip,
    ::testing::Values(Encoding{"", ""},
                      Encoding{"abc,1\r\n", "abc,1\r\n"},
                      Encoding{"中文", "\xD6\xD0\xCE\xC4"},
                      // GBK's own bytes for full-width signs and box-drawing characters
                      Encoding{"张三，男┏━┓", "\xD5\xC5\xC8\xFD\xA3\xAC\xC4\xD0\xA9\xB3\xA9\xA5\xA9\xB7"},
                      // outside GBK: GB18030 still writes them, so nothing is lost
                      Encoding{"€", "\xA2\xE3"},
                      Encoding{"𠀀", "\x95\x32\x82\x36"},
                      Encoding{"ÿ", "\x81\x30\x8B\x37"},
                      Encoding{std::string("a\0b", 3), std::string("a\0b", 3)}));

TEST(Gb18030, LargeTextRoundTripsWhole)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "姓名：张三 性别：男 𠀀€\r\n";
    const auto encoded = utf8ToGb18030(text);
    ASSERT_TRUE(encoded);
    const auto decoded = gb18030ToUtf8(*encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, text);
}

TEST(Gb18030, InvalidUtf8IsRefusedWithItsOffset)
{
    for (const std::string bad : {"ab\xFF", "\xC0\xAF", "\xED\xA0\x80", "中\xE4\xB8", "\xF4\x90\x80\x80", "x\x80y"}) {
        const auto encoded = utf8ToGb18030(bad);
        ASSERT_FALSE(encoded) << bad;
        EXPECT_NE(encoded.error().find("UTF-8"), std::string::npos) << encoded.error();
    }
    EXPECT_EQ(utf8ToGb18030("中\xFF").error(), "文本不是有效的 UTF-8（第 4 个字节）");
}

TEST(Gb18030, PrivateUseCharactersWithoutBytesAreRefusedNotReplaced)
{
    // glibc writes GB18030 as of its 2022 edition, which has no bytes for these private-use
    // characters any more: refusing them beats writing a different character.
    for (const std::string text : {"\uE78D", "a\uE826b", "\uE864"}) {
        const auto encoded = utf8ToGb18030(text);
        ASSERT_FALSE(encoded) << text;
        EXPECT_NE(encoded.error().find("GB18030"), std::string::npos) << encoded.error();
    }
    EXPECT_EQ(utf8ToGb18030("a\uE826b").error(), "文本无法转换为 GB18030（第 2 个字节）");
    EXPECT_TRUE(utf8ToGb18030("\uE000\uE78C\uE797"));  // their neighbours convert
}

TEST(Gb18030, InvalidGb18030IsRefusedWhole)
{
    // a lone high byte, a cut two-byte and a cut four-byte sequence, a bad trail byte
    for (const std::string bad : {"ab\x80", "\xD6", "\x81\x30", "\xD6\x7F\xFF"}) {
        const auto decoded = gb18030ToUtf8(bad);
        ASSERT_FALSE(decoded) << bad;
        EXPECT_NE(decoded.error().find("GB18030"), std::string::npos) << decoded.error();
    }
    EXPECT_EQ(gb18030ToUtf8("ab\x80").error(), "文本不是有效的 GB18030（第 3 个字节）");
}

TEST(gbkWidth, CountsTwoForEveryTwoByteCharacter)
{
    const struct {
        std::string text;
        std::size_t width;
    } rows[] = {
        {"", 0},
        {"abc 12", 6},
        {"姓名", 4},
        {"┏━┯┓", 8},
        {"，％", 4},        // full-width signs
        {"€", 2},           // two bytes in GB18030 although GBK (cp936) had it as one
        {"é·", 4},          // Latin and punctuation that GBK has
        {"ÿ", 1},           // four bytes in GB18030: not a double-width character of GBK
        {"𠀀", 1},
        {"\xC2\x80", 1},    // U+0080
        {"a\xFF" "b", 3},   // an invalid byte counts one
        {"\xE4\xB8", 2},    // a cut character: each byte counts one
        {"张三,25\r\n", 9},
    };
    for (const auto& row : rows)
        EXPECT_EQ(gbkWidth(row.text), row.width) << row.text;
}

}  // namespace
}  // namespace vintrel
