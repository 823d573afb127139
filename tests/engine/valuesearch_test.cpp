/*
 * Tests FindStrMulti and MarkLineBreaks from engine/valuesearch.h through tables of named rows,
 * and compares MarkLineBreaks with literal::MarkLineBreaks from literalsteps.h on random texts.
 * FindStrMulti cuts every stretch between an opening text and a closing text and joins the
 * stretches with a separator. The rows pin down its empty-value, missing-end and empty-marker
 * cases. MarkLineBreaks replaces a chosen CRLF after or before each occurrence of a reference with
 * "↙" or "↘". The rows fix how CRLFs are counted and where the search for the next occurrence
 * resumes.
 */
#include "engine/valuesearch.h"

#include "literalsteps.h"

#include <gtest/gtest.h>

#include <random>
#include <ostream>
#include <string>
#include <vector>

namespace vintrel {
namespace {

struct StretchRow {
    const char* name;
    std::string text, opening, closing, separator, expected;
};

void PrintTo(const StretchRow& row, std::ostream* out) { *out << row.name; }

class FindStrMultiTest : public ::testing::TestWithParam<StretchRow> {};

TEST_P(FindStrMultiTest, CutsEveryStretch)
{
    const StretchRow& row = GetParam();
    EXPECT_EQ(FindStrMulti(row.text, row.opening, row.closing, row.separator), row.expected);
}

// The separator goes in only once the result already holds something. In "ABA2B", the first value
// is empty, so "2" is written with no separator in front. In "A1BAB", "1" is already written, so
// the empty second value still adds ",", giving "1,". In ClosingSearchedAfterOpening, the "BA"
// that overlaps the opening "AB" is not a closing.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindStrMultiTest,
    ::testing::Values(
        StretchRow{"KeepsBlankBeforeClosing", "姓名：张三 性别：男", "姓名：", "性别：", "", "张三 "},
        StretchRow{"JoinsWithSeparator", "A1BA2B", "A", "B", ",", "1,2"},
        StretchRow{"JoinsWithEmptySeparator", "A1BA2B", "A", "B", "", "12"},
        StretchRow{"LeadingEmptyValueLeavesNoSeparator", "ABA2B", "A", "B", ",", "2"},
        StretchRow{"LaterEmptyValueAddsSeparator", "A1BAB", "A", "B", ",", "1,"},
        StretchRow{"ClosingOpensNextValue", "A1A2A", "A", "A", "", "12"},
        StretchRow{"UnclosedValueDropped", "A1", "A", "B", ",", ""},
        StretchRow{"UnclosedTailDropped", "A1BA2", "A", "B", ",", "1"},
        StretchRow{"ClosingSearchedAfterOpening", "xABAy", "AB", "BA", "", ""},
        StretchRow{"OnlyOpening", "xA1B", "A", "", ",", "1B"},
        StretchRow{"OnlyOpeningMissing", "xA1B", "C", "", ",", ""},
        StretchRow{"OnlyClosing", "xA1B", "", "B", ",", "xA1"},
        StretchRow{"OnlyClosingMissing", "xA1B", "", "C", ",", ""},
        StretchRow{"NeitherGivesWholeText", "xA1B", "", "", ",", "xA1B"},
        StretchRow{"EmptyTextBothGiven", "", "A", "B", ",", ""},
        StretchRow{"EmptyTextOpeningOnly", "", "A", "", ",", ""},
        StretchRow{"EmptyTextClosingOnly", "", "", "B", ",", ""},
        StretchRow{"EmptyTextNeither", "", "", "", ",", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct MarkRow {
    const char* name;
    std::string text, reference;
    MarkDirection direction;
    int count;
    std::string expected;
};

void PrintTo(const MarkRow& row, std::ostream* out) { *out << row.name; }

class MarkLineBreaksTest : public ::testing::TestWithParam<MarkRow> {};

TEST_P(MarkLineBreaksTest, MarksChosenLineBreaks)
{
    const MarkRow& row = GetParam();
    EXPECT_EQ(MarkLineBreaks(row.text, row.reference, row.direction, row.count), row.expected);
}

// Short aliases keep each table row on one or two lines.
constexpr auto F = MarkDirection::Forwards;
constexpr auto B = MarkDirection::Backwards;

// The count-th CRLF after the reference's start (or before it, going backwards) is the one marked,
// and the search resumes after the mark. In ForwardPassesOverCountedOccurrences with count 2, the
// second CRLF after the first "A：" follows "2". The "A：2" occurrence inside that stretch is passed
// over, and "A：3" has only one CRLF after it. Going backwards, a CRLF at the very start of the
// text is never counted.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarkLineBreaksTest,
    ::testing::Values(
        MarkRow{"ForwardEndsValueAtLineEnd", "简要工作经历：做过会计\r\n姓名：", "简要工作经历：", F, 1,
                "简要工作经历：做过会计↙姓名："},
        MarkRow{"ForwardSecondLineBreak", "A：x\r\ny\r\nz", "A：", F, 2, "A：x\r\ny↙z"},
        MarkRow{"ForwardTooFewLineBreaks", "A：x\r\ny", "A：", F, 2, "A：x\r\ny"},
        MarkRow{"ForwardEveryOccurrence", "名：a\r\n名：b\r\n名：c", "名：", F, 1, "名：a↙名：b↙名：c"},
        MarkRow{"ForwardPassesOverCountedOccurrences", "A：1\r\nA：2\r\nA：3\r\nx", "A：", F, 2,
                "A：1\r\nA：2↙A：3\r\nx"},
        MarkRow{"ForwardBlankLineCountsTwice", "A\r\n\r\nB", "A", F, 2, "A\r\n↙B"},
        MarkRow{"ForwardLoneCrAndLfCountNothing", "A\rx\ny\r\nz", "A", F, 1, "A\rx\ny↙z"},
        MarkRow{"ForwardCrBeforeLineBreak", "A\r\r\nB", "A", F, 1, "A\r↙B"},
        MarkRow{"ForwardReferenceStartingWithLineBreakCountsIt", "a\r\nb\r\nc", "\r\nb", F, 1, "a↙b\r\nc"},
        MarkRow{"ForwardSearchSeesWrittenMark", "a↙b\r\nc\r\nd", "↙", F, 1, "a↙b↙c↙d"},
        MarkRow{"ForwardCountZero", "A\r\nB", "A", F, 0, "A\r\nB"},
        MarkRow{"ForwardCountNegative", "A\r\nB", "A", F, -1, "A\r\nB"},
        MarkRow{"ForwardReferenceMissing", "A\r\nB", "C", F, 1, "A\r\nB"},
        MarkRow{"ForwardEmptyReference", "A\r\nB\r\n", "", F, 1, "A\r\nB\r\n"},
        MarkRow{"BackwardLineAboveLabel", "x\r\n张三\r\n姓名：", "姓名：", B, 2, "x↘张三\r\n姓名："},
        MarkRow{"BackwardEveryOccurrence", "张三\r\n姓名：张三\r\n姓名：李四", "姓名：", B, 1,
                "张三↘姓名：张三↘姓名：李四"},
        MarkRow{"BackwardPassesOverCountedOccurrences", "a\r\n名：1\r\n名：2", "名：", B, 2, "a↘名：1\r\n名：2"},
        MarkRow{"BackwardBlankLineCountsTwice", "x\r\n\r\nB", "B", B, 2, "x↘\r\nB"},
        MarkRow{"BackwardNeverCountsFirstLineBreak", "\r\n张三\r\n姓名：", "姓名：", B, 2, "\r\n张三\r\n姓名："},
        MarkRow{"BackwardTextStartingWithLineBreak", "\r\n张三\r\n姓名：", "姓名：", B, 1, "\r\n张三↘姓名："},
        MarkRow{"BackwardReferenceAtSecondCharacter", "\r\n姓名：", "姓名：", B, 1, "\r\n姓名："},
        MarkRow{"BackwardSearchSeesWrittenMark", "a\r\nb\r\nc↘d", "↘", B, 1, "a↘b↘c↘d"},
        MarkRow{"BackwardCountZero", "A\r\nB", "B", B, 0, "A\r\nB"},
        MarkRow{"BackwardReferenceMissing", "A\r\nB", "C", B, 1, "A\r\nB"},
        MarkRow{"BackwardEmptyReference", "A\r\nB\r\nC", "", B, 1, "A\r\nB\r\nC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkLineBreaksTest, AgreesWithSplicingEveryMark)
{
    const std::vector<std::string> pieces = {"a", "b", "\r\n", "\r\n", "\r", "\n", "↙", "↘", "名："};
    const std::vector<std::string> references = {"a", "ab", "\r\n", "\r\na", "b\r\n", "↙", "↙a", "a↘", "↘", "名："};
    // The fixed seed keeps the 3000 rounds repeatable. The pieces include lone CR, lone LF and
    // both marks, so counting and mark-feeding cases arise that the table rows do not list.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % pieces.size()];
        const std::string& reference = references[random() % references.size()];
        const int count = static_cast<int>(random() % 4);
        const MarkDirection direction = random() % 2 ? MarkDirection::Forwards : MarkDirection::Backwards;
        // ASSERT stops at the first disagreement. The message holds the reference, count and
        // direction needed to turn that round into a table row.
        ASSERT_EQ(MarkLineBreaks(text, reference, direction, count), literal::MarkLineBreaks(text, reference, direction, count))
            << "round " << round << " reference \"" << reference << "\" count " << count
            << (direction == MarkDirection::Forwards ? " forwards" : " backwards");
    }
}

}  // namespace
}  // namespace vintrel
