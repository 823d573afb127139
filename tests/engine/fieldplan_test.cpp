/*
 * Checks buildExtractionPlan, which turns a field list into an ExtractionPlan, by tables. Each
 * BuildExtractionPlanTest row gives entries and the whole plan as describe prints it on one line.
 * Each PlanFailureTest row gives entries that must be refused, with an error that quotes the
 * offending entry and mentions 个. Two single tests cover two more cases: a count-less anchor
 * between labels, which is accepted, and an empty list, whose exact message is checked.
 */
#include "engine/fieldplan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vintrel {
namespace {

// The plan in one line, so that each row states all of it.
std::string describe(const ExtractionPlan& plan)
{
    // Parts come out in a fixed order: replacements, start handling, leading anchor, trailing
    // anchor, first index, pairs, delimiter. An absent part adds nothing, so a plain plan's text
    // begins with "first=", and expected strings must keep this order.
    std::string text;
    for (const auto& [what, replacement] : plan.replacements)
        text += "replace(" + what + "," + replacement + ") ";
    // Cut and Break print the same startString, so only the word in front tells the two handlings
    // apart.
    if (plan.startHandling == StartHandling::Cut)
        text += "cut(" + plan.startString + ") ";
    if (plan.startHandling == StartHandling::Break)
        text += "break(" + plan.startString + ") ";
    if (plan.leadingAnchor)
        text += "lead=" + std::to_string(plan.leadingAnchor->count) + "(" + plan.leadingAnchor->reference + ") ";
    if (plan.trailingAnchor)
        text += "trail=" + std::to_string(plan.trailingAnchor->count) + "(" + plan.trailingAnchor->reference + ") ";
    // Pairs are printed back to back with no separator, so "pairs=" followed at once by " delim="
    // means the plan has no pair, as in OneLabelHasNoValues.
    text += "first=" + std::to_string(plan.firstValueIndex) + " pairs=";
    for (const ValuePair& pair : plan.valuePairs)
        text += "(" + pair.opening + "," + pair.closing + ")";
    return text + " delim=" + plan.recordDelimiter;
}

struct PlanRow {
    const char* name;
    std::vector<std::string> entries;
    std::string expected;
};

// Lets gtest show a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const PlanRow& row, std::ostream* out) { *out << row.name; }

class BuildExtractionPlanTest : public ::testing::TestWithParam<PlanRow> {};

TEST_P(BuildExtractionPlanTest, BuildsPlan)
{
    const PlanRow& row = GetParam();
    // Result tests true on success; on failure, error() carries the message that ASSERT_TRUE
    // prints.
    const Result<ExtractionPlan> plan = buildExtractionPlan(row.entries);
    ASSERT_TRUE(plan) << plan.error();
    EXPECT_EQ(describe(*plan), row.expected);
}

// Worked counts: in FractionsRoundHalfToEven, 2.5 gives lead=2 while 3.5 gives trail=4. In
// CountSkipsBlanksAndReadsLeadingNumber, " 1.6" gives 2 once the blank is skipped, and "abc" reads
// as 0. In BarSplitsSearchTextAndLabel, the last entry "C|" gives replace(C,) and leaves an empty
// label, which becomes the empty delimiter.
INSTANTIATE_TEST_SUITE_P(
    Rows, BuildExtractionPlanTest,
    ::testing::Values(
        PlanRow{"StartBreakWithBothAnchors",
                {"认证证书→", "2个↙", "姓名：", "性别：", "简要工作经历：", "1个↙"},
                "break(认证证书) lead=2(姓名：) trail=1(简要工作经历：) first=1 "
                "pairs=(↘,姓名：)(姓名：,性别：)(性别：,简要工作经历：)(简要工作经历：,↙) delim=↙"},
        PlanRow{"PlainLabels", {"姓名：", "性别：", "学历："},
                "first=0 pairs=(姓名：,性别：)(性别：,学历：) delim=学历："},
        PlanRow{"OneLabelHasNoValues", {"姓名："}, "first=0 pairs= delim=姓名："},
        PlanRow{"BarSplitsSearchTextAndLabel", {"A|B", "姓名：", "C|"},
                "replace(A,B) replace(C,) first=0 pairs=(B,姓名：)(姓名：,) delim="},
        PlanRow{"LeadingBarGivesEmptySearchText", {"|X", "Y"}, "replace(,X) first=0 pairs=(X,Y) delim=Y"},
        PlanRow{"FullWidthBarOnlyReplaces", {"A｜B", "姓名："}, "replace(A,B) first=0 pairs=(A｜B,姓名：) delim=姓名："},
        PlanRow{"FirstBarOfEitherWidthSplitsReplacement", {"A｜B|C", "x"},
                "replace(A,B|C) first=0 pairs=(C,x) delim=x"},
        PlanRow{"StartEntryLosesOnlyLastCharacter", {"认证→证书", "姓名：", "性别："},
                "cut(认证→证) first=1 pairs=(姓名：,性别：) delim=性别："},
        PlanRow{"StartEntryAlone", {"认证→"}, "cut(认证) first=1 pairs= delim=认证→"},
        PlanRow{"ArrowElsewhereIsLiteral", {"姓名：", "a→b", "学历："},
                "first=0 pairs=(姓名：,a→b)(a→b,学历：) delim=学历："},
        PlanRow{"CountZeroAndMissingNumber", {"0个↙", "姓名：", "个↙"},
                "lead=0(姓名：) trail=0(姓名：) first=0 pairs=(↘,姓名：)(姓名：,↙) delim=↙"},
        PlanRow{"FractionsRoundHalfToEven", {"2.5个↙", "姓名：", "3.5个↙"},
                "lead=2(姓名：) trail=4(姓名：) first=0 pairs=(↘,姓名：)(姓名：,↙) delim=↙"},
        PlanRow{"CountSkipsBlanksAndReadsLeadingNumber", {" 1.6个↙", "姓名：", "abc个↙"},
                "lead=2(姓名：) trail=0(姓名：) first=0 pairs=(↘,姓名：)(姓名：,↙) delim=↙"},
        PlanRow{"AnchorInTheMiddleOnlyStandsForMarks", {"姓名：", "1个↙", "性别：", "学历："},
                "first=0 pairs=(姓名：,↙)(↘,性别：)(性别：,学历：) delim=学历："},
        PlanRow{"AnchorLeansOnReplacementLabel", {"1个↙", "曾用名|@", "姓名：", "1个↙"},
                "replace(曾用名,@) lead=1(@) trail=1(姓名：) first=0 pairs=(↘,@)(@,姓名：)(姓名：,↙) delim=↙"},
        PlanRow{"AnchorAloneHasNothingToLeanOn", {"1个↙"}, "first=0 pairs= delim=↙"},
        PlanRow{"AnchorOnEmptyEntry", {"1个↙", "", "x"}, "first=0 pairs=(↘,)(,x) delim=x"},
        PlanRow{"AnchorAfterStartEntryAtListEnd", {"认证→", "1个↙"},
                "break(认证) trail=1(认证→) first=1 pairs= delim=↙"},
        PlanRow{"LastEntryWithBarAndAnchor", {"姓名：", "Y|1个↙"},
                "replace(Y,1个↙) trail=0(姓名：) first=0 pairs=(姓名：,1个↙) delim=↙"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureRow {
    const char* name;
    std::vector<std::string> entries;
    std::string namedEntry;
};

void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

class PlanFailureTest : public ::testing::TestWithParam<FailureRow> {};

TEST_P(PlanFailureTest, NamesTheAnchorWithoutCount)
{
    const FailureRow& row = GetParam();
    const Result<ExtractionPlan> plan = buildExtractionPlan(row.entries);
    ASSERT_FALSE(plan);
    // The entry is looked for inside the curly quotes, “2↙” for the first row. This way the
    // message must name that exact entry, and the same text showing up unquoted elsewhere does not
    // count.
    EXPECT_NE(plan.error().find("“" + row.namedEntry + "”"), std::string::npos) << plan.error();
    EXPECT_NE(plan.error().find("个"), std::string::npos) << plan.error();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlanFailureTest,
    ::testing::Values(FailureRow{"FirstEntry", {"2↙", "姓名："}, "2↙"},
                      FailureRow{"SecondAfterStart", {"认证→", "1↙", "姓名："}, "1↙"},
                      FailureRow{"LastEntry", {"姓名：", "性别：", "↙"}, "↙"},
                      FailureRow{"SingleEntry", {"3↙"}, "3↙"}),
    [](const auto& info) { return std::string(info.param.name); });

// First, last and right after a start entry, a count-less anchor is refused, as the failure rows
// show. Between two labels the same form passes.
TEST(BuildExtractionPlanTest, AnchorWithoutCountInTheMiddleIsNoFailure)
{
    EXPECT_TRUE(buildExtractionPlan({"姓名：", "2↙", "性别："}).ok());
}

TEST(BuildExtractionPlanTest, EmptyListIsRefused)
{
    // An empty list fails instead of giving an empty plan, and the whole message is compared, not
    // just a part of it.
    const Result<ExtractionPlan> plan = buildExtractionPlan({});
    ASSERT_FALSE(plan);
    EXPECT_EQ(plan.error(), "字段列表是空的，请先添加字段");
}

}  // namespace
}  // namespace vintrel
