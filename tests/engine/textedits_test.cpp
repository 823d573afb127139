/*
 * Tests the byte-string helpers of engine/textedits.h against plain std::string and
 * std::string_view behaviour. findText and findLastText must return exactly what find and rfind
 * return on random mixed-script text. replaceAllText and appendReplacingAll must both give the
 * same left-to-right, non-overlapping result over a table of rows. replaceAtPositions and
 * appendReplacingAtPositions must agree when they replace fixed-length spans at given byte
 * offsets. The append forms are checked by writing after a ">" prefix, which must be kept
 * untouched.
 */
#include "engine/textedits.h"

#include <gtest/gtest.h>

#include <random>
#include <ostream>
#include <string>
#include <vector>

namespace vintrel {
namespace {

// The searches look for one chosen byte of the needle and compare around it; they must find
// exactly what the standard searches find.
TEST(TextSearchTest, AgreesWithStandardSearches)
{
    // The pieces mix ASCII, CRLF and multibyte UTF-8, so the needles can match across piece
    // boundaries and can share bytes with longer characters. The two searches must stay byte-exact
    // even in those cases.
    const std::vector<std::string> pieces = {"a", "b", "\r\n", "名", "：", "姓名："};
    const std::vector<std::string> needles = {"a", "ab", "ba", "名：", "姓名：", "\r\n", "\r\n姓", "aaaa", "b名"};
    // The fixed seed makes every round repeat exactly, so the round number printed on a failure is
    // enough to rebuild its text.
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % pieces.size()];
        const std::string_view view = text;
        const std::string& needle = needles[random() % needles.size()];
        // The start offset runs from 0 to text.size() inclusive, so a search starting exactly at
        // the end is covered too.
        const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
        ASSERT_EQ(findText(view, needle, from), view.find(needle, from)) << "round " << round;
        ASSERT_EQ(findLastText(view, needle, from), view.rfind(needle, from)) << "round " << round;
        // Passing kNotFound as the start must behave like rfind with no start at all, that is, a
        // search from the end of the text.
        ASSERT_EQ(findLastText(view, needle, kNotFound), view.rfind(needle)) << "round " << round;
    }
}

struct ReplaceRow {
    const char* name;
    std::string text, what, replacement, expected;
};

void PrintTo(const ReplaceRow& row, std::ostream* out) { *out << row.name; }

class ReplaceAllTextTest : public ::testing::TestWithParam<ReplaceRow> {};

TEST_P(ReplaceAllTextTest, ReplacesLeftToRightWithoutOverlap)
{
    const ReplaceRow& row = GetParam();
    std::string text = row.text;
    replaceAllText(text, row.what, row.replacement);
    EXPECT_EQ(text, row.expected);
    // An empty search text is sent only through replaceAllText, which the
    // EmptySearchChangesNothing row expects to leave the text unchanged.
    if (!row.what.empty()) {
        std::string copy = ">";
        appendReplacingAll(copy, row.text, row.what, row.replacement);
        EXPECT_EQ(copy, ">" + row.expected);
    }
}

// Matches are taken left to right and the scan resumes after each replaced match. In
// OverlapGrowing, "aaaaa" with "aa" matches at 0 and 2, and the last "a" is left over, giving
// "xyzxyza".
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplaceAllTextTest,
    ::testing::Values(
        ReplaceRow{"Grows", "xAyAz", "A", "甲乙", "x甲乙y甲乙z"},
        ReplaceRow{"GrowsAtBothEnds", "AxA", "A", "BB", "BBxBB"},
        ReplaceRow{"Shrinks", "曾用姓名：王 姓名：李", "曾用姓名：", "@", "@王 姓名：李"},
        ReplaceRow{"Removes", "a b  c ", " ", "", "abc"},
        ReplaceRow{"KeepsLength", "abab", "ab", "cd", "cdcd"},
        ReplaceRow{"OverlapTakenLeftToRight", "aaa", "aa", "b", "ba"},
        ReplaceRow{"OverlapGrowing", "aaaaa", "aa", "xyz", "xyzxyza"},
        ReplaceRow{"ReplacementHoldsSearchText", "ab", "a", "aa", "aab"},
        ReplaceRow{"EmptySearchChangesNothing", "abc", "", "x", "abc"},
        ReplaceRow{"NoOccurrence", "abc", "d", "xyz", "abc"},
        ReplaceRow{"EmptyText", "", "a", "b", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceAtPositionsTest, InPlaceMatchesCopy)
{
    const std::string original = "0\r\n1\r\n2\r\n3";
    // The positions are byte offsets in "0\r\n1\r\n2\r\n3". Offsets 1 and 7 are the first and
    // third CRLF, and with length 2 each span covers the whole pair. The middle CRLF at offset 4
    // must survive.
    const std::vector<std::size_t> positions = {1, 7};
    for (const std::string_view replacement : {"↙", "|", ""}) {
        const std::string expected = "0" + std::string(replacement) + "1\r\n2" + std::string(replacement) + "3";
        std::string text = original;
        replaceAtPositions(text, positions, 2, replacement);
        EXPECT_EQ(text, expected);
        std::string copy = ">";
        appendReplacingAtPositions(copy, original, positions, 2, replacement);
        EXPECT_EQ(copy, ">" + expected);
    }
}

}  // namespace
}  // namespace vintrel
