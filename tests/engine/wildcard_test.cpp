#include "engine/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace vintrel {
namespace {

struct MatchCase {
    std::string pattern;
    std::string address;
    bool matches;
};

class WildcardMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatch, MatchesTheWholeAddress)
{
    const MatchCase& c = GetParam();
    const auto pattern = WildcardPattern::parse(c.pattern);
    ASSERT_TRUE(pattern) << pattern.error();
    EXPECT_EQ(pattern->matches(c.address), c.matches) << c.pattern << " vs " << c.address;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatch,
    ::testing::Values(
        // # is one digit: list_10 has two
        MatchCase{"*list_#.htm", "http://a.cn/list_1.htm", true},
        MatchCase{"*list_#.htm", "http://a.cn/list_9.htm", true},
        MatchCase{"*list_#.htm", "http://a.cn/list_10.htm", false},
        MatchCase{"*list_#.htm", "http://a.cn/list_x.htm", false},
        // ? is any one character, not a question mark
        MatchCase{"*?id=*", "http://a.cn/show.asp?id=7", true},
        MatchCase{"*?id=*", "http://a.cn/showpid=7", true},
        MatchCase{"*?id=*", "id=7", false},
        // * alone matches everything, the empty address included
        MatchCase{"*", "", true},
        MatchCase{"*", "http://a.cn/", true},
        MatchCase{"", "", true},
        MatchCase{"", "a", false},
        MatchCase{"**", "", true},
        // the whole address must match, case-sensitively
        MatchCase{"http://a.cn/", "http://a.cn/x", false},
        MatchCase{"*.HTM", "a.htm", false},
        MatchCase{"a*b*c", "abbbc", true},
        MatchCase{"a*b*c", "acb", false},
        MatchCase{"*a", "aaab", false},
        // lists and ranges by character code
        MatchCase{"p[0-9a-f].htm", "pc.htm", true},
        MatchCase{"p[0-9a-f].htm", "pg.htm", false},
        MatchCase{"p[!0-9].htm", "pa.htm", true},
        MatchCase{"p[!0-9].htm", "p5.htm", false},
        MatchCase{"[abc]", "b", true},
        MatchCase{"[abc]", "ab", false},
        MatchCase{"[-a]", "-", true},          // hyphen at either end stands for itself
        MatchCase{"[a-]", "-", true},
        MatchCase{"[*?#]", "?", true},         // no wildcards inside a list
        MatchCase{"[*?#]", "x", false},
        MatchCase{"[!]", "x", true},           // an empty negated list: any one character
        MatchCase{"[]", "x", false},           // an empty list: no character
        MatchCase{"a]", "a]", true},           // a lone "]" is itself
        MatchCase{"[一-龥]", "中", true},
        MatchCase{"[一-龥]", "a", false},
        // characters, not bytes: ? takes one Chinese character (three bytes)
        MatchCase{"*新闻?.htm", "http://a.cn/新闻页.htm", true},
        MatchCase{"*新闻?.htm", "http://a.cn/新闻.htm", false},
        MatchCase{"*新闻???.htm", "http://a.cn/新闻页.htm", false},
        MatchCase{"第#页", "第5页", true},
        // bytes that are not UTF-8 are characters of their own
        MatchCase{"a?b", "a\xFF" "b", true},
        MatchCase{"a\xFF" "b", "a\xFF" "b", true},
        MatchCase{"a\xFF" "b", "a\xFE" "b", false}));

TEST(WildcardPattern, UnclosedListIsRefused)
{
    for (const std::string bad : {"*list_[0-9.htm", "[", "a[!"}) {
        const auto pattern = WildcardPattern::parse(bad);
        ASSERT_FALSE(pattern) << bad;
        EXPECT_EQ(pattern.error(), "链接匹配模式无效：“[”没有对应的“]”");
    }
}

TEST(WildcardPattern, BackwardsRangeIsRefused)
{
    const auto pattern = WildcardPattern::parse("[z-a]");
    ASSERT_FALSE(pattern);
    EXPECT_EQ(pattern.error(), "链接匹配模式无效：范围“z-a”的起止顺序颠倒");
}

TEST(WildcardPattern, ManyStarsStayFastOnNearMisses)
{
    // Exponential backtracking would never finish this; the matcher is O(address × pattern).
    const auto pattern = WildcardPattern::parse("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b");
    ASSERT_TRUE(pattern);
    EXPECT_FALSE(pattern->matches(std::string(20000, 'a')));
    EXPECT_TRUE(pattern->matches(std::string(20000, 'a') + "b"));
}

}  // namespace
}  // namespace vintrel
