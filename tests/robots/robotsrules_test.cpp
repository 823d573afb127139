/*
 * Checks RobotsRules, which reads a robots.txt body for one crawler name and answers whether a
 * path may be fetched and which line decided. Table-driven cases cover choosing the crawler's
 * groups, the longest-match choice between Allow and Disallow, reading lines, the * and $
 * wildcards, percent escapes and the robots.txt path itself. Single tests cover a pattern with
 * thousands of wildcards, the body size limit, the two fixed fallback rule sets and the
 * Crawl-delay value.
 */
#include "robots/robotsrules.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vintrel {
namespace {

// One body, one crawler, one address: whether it may be fetched and which line decided.
struct VerdictCase {
    // what labels the case. rule is the deciding line as the verdict spells it: Allow or Disallow,
    // then ": " and the value, so Disallow:/ becomes Disallow: /. It is empty when no line decided
    // and the path is allowed by default.
    const char* what;
    std::string body;
    std::string agent;
    std::string path;
    bool allowed;
    std::string rule;
};

// gtest prints a case with this on failure, instead of dumping the struct's bytes.
void PrintTo(const VerdictCase& c, std::ostream* out)
{
    *out << c.what << " (" << c.agent << ", " << c.path << ")";
}

class RobotsVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(RobotsVerdicts, DecideAsTheLinesSay)
{
    const VerdictCase& c = GetParam();
    // The body is parsed for c.agent once and then asked about one path.
    const RobotsRules::Verdict verdict = RobotsRules::parse(c.body, c.agent).check(c.path);
    EXPECT_EQ(verdict.allowed, c.allowed);
    EXPECT_EQ(verdict.rule, c.rule);
}

// The example file of RFC 9309, 5.1.
const std::string exampleFile = "User-Agent: *\n"
                                "Disallow: *.gif$\n"
                                "Disallow: /example/\n"
                                "Allow: /publications/\n"
                                "\n"
                                "User-Agent: foobot\n"
                                "Disallow:/\n"
                                "Allow:/example/page.html\n"
                                "Allow:/example/allowed.gif\n"
                                "\n"
                                "User-Agent: barbot\n"
                                "User-Agent: bazbot\n"
                                "Disallow: /example/page.html\n"
                                "\n"
                                "User-Agent: quxbot\n";

// Worked: for foobot, Allow: /example/page.html, 18 characters, outweighs Disallow: /, 1
// character. quxbot's group has no rules, so quxbot has none and does not fall back to *. An agent
// named in no group gets the * group; there /images/a.gif?size=2 escapes *.gif$ because the query
// follows .gif.
INSTANTIATE_TEST_SUITE_P(
    ExampleFile, RobotsVerdicts,
    ::testing::Values(
        VerdictCase{"foobot's own allow", exampleFile, "foobot", "/example/page.html", true, "Allow: /example/page.html"},
        VerdictCase{"foobot's own allow", exampleFile, "foobot", "/example/allowed.gif", true, "Allow: /example/allowed.gif"},
        VerdictCase{"foobot: all else", exampleFile, "foobot", "/example/disallowed.gif", false, "Disallow: /"},
        VerdictCase{"foobot: all else", exampleFile, "foobot", "/", false, "Disallow: /"},
        VerdictCase{"two user-agents, one group", exampleFile, "barbot", "/example/page.html", false, "Disallow: /example/page.html"},
        VerdictCase{"two user-agents, one group", exampleFile, "bazbot", "/example/page.html", false, "Disallow: /example/page.html"},
        VerdictCase{"bazbot: no rule matches", exampleFile, "bazbot", "/example/", true, ""},
        VerdictCase{"an empty group is not *", exampleFile, "quxbot", "/example/", true, ""},
        VerdictCase{"an empty group is not *", exampleFile, "quxbot", "/a.gif", true, ""},
        VerdictCase{"others: *", exampleFile, "Vintrel", "/example/", false, "Disallow: /example/"},
        VerdictCase{"others: $ ends the path", exampleFile, "Vintrel", "/images/a.gif", false, "Disallow: *.gif$"},
        VerdictCase{"others: $ ends the path", exampleFile, "Vintrel", "/images/a.gif?size=2", true, ""},
        VerdictCase{"others: allowed", exampleFile, "Vintrel", "/publications/", true, "Allow: /publications/"},
        VerdictCase{"others: no rule matches", exampleFile, "Vintrel", "/index.html", true, ""}));

const std::string longestMatchFile = "User-Agent: foobot\n"
                                     "Allow: /example/page/\n"
                                     "Disallow: /example/page/disallowed.gif\n";

INSTANTIATE_TEST_SUITE_P(
    LongestMatch, RobotsVerdicts,
    ::testing::Values(
        VerdictCase{"RFC 9309 5.2", longestMatchFile, "foobot", "/example/page/", true, "Allow: /example/page/"},
        VerdictCase{"RFC 9309 5.2", longestMatchFile, "foobot", "/example/page/disallowed.gif", false, "Disallow: /example/page/disallowed.gif"},
        VerdictCase{"RFC 9309 5.2", longestMatchFile, "foobot", "/example/page/other.gif", true, "Allow: /example/page/"},
        VerdictCase{"the longer allow wins", "User-agent: *\nDisallow: /\nAllow: /p\n", "a", "/page", true, "Allow: /p"},
        // /*m matches all nine bytes of the path, /pag four: the pattern's length counts
        VerdictCase{"pattern length, not matched length", "User-agent: *\nDisallow: /*m\nAllow: /pag\n", "a", "/page.htm", true, "Allow: /pag"},
        VerdictCase{"allow wins a tie", "User-agent: *\nDisallow: /page\nAllow: /page\n", "a", "/page", true, "Allow: /page"},
        VerdictCase{"allow wins a tie", "User-agent: *\nAllow: /page\nDisallow: /page\n", "a", "/page", true, "Allow: /page"},
        VerdictCase{"allow wins a tie", "User-agent: *\nAllow: /page*\nDisallow: /*.htm\n", "a", "/page.htm", true, "Allow: /page*"},
        VerdictCase{"a longer disallow", "User-agent: *\nAllow: /page\nDisallow: /*.htm\n", "a", "/page.htm", false, "Disallow: /*.htm"}));

// The agent's groups are found case-insensitively and merged, and * is used only when no group
// names the agent. A slash and what follows it are dropped on either side, but a longer token is
// another name. Consecutive user-agent lines share one group, and one after rules starts a new
// group. A Sitemap line keeps a run of user-agent lines open, while Crawl-delay belongs to the
// group and so ends the run. Rules before any user-agent and an empty Disallow are ignored.
INSTANTIATE_TEST_SUITE_P(
    GroupSelection, RobotsVerdicts,
    ::testing::Values(
        VerdictCase{"the agent's group, not *", "User-agent: *\nDisallow: /\n\nUser-agent: Vintrel\nDisallow: /private/\n", "Vintrel", "/public", true, ""},
        VerdictCase{"the agent's group, not *", "User-agent: *\nDisallow: /\n\nUser-agent: Vintrel\nDisallow: /private/\n", "Vintrel", "/private/a", false, "Disallow: /private/"},
        VerdictCase{"the agent's groups merged", "User-agent: vintrel\nDisallow: /a/\n\nUser-agent: other\nDisallow: /b/\n\nUser-agent: VINTREL\nDisallow: /c/\n", "Vintrel", "/c/x", false, "Disallow: /c/"},
        VerdictCase{"the agent's groups merged", "User-agent: vintrel\nDisallow: /a/\n\nUser-agent: other\nDisallow: /b/\n\nUser-agent: VINTREL\nDisallow: /c/\n", "Vintrel", "/a/x", false, "Disallow: /a/"},
        VerdictCase{"the agent's groups merged", "User-agent: vintrel\nDisallow: /a/\n\nUser-agent: other\nDisallow: /b/\n\nUser-agent: VINTREL\nDisallow: /c/\n", "Vintrel", "/b/x", true, ""},
        VerdictCase{"longest match across merged groups", "User-agent: Vintrel\nAllow: /a/b/\n\nUser-agent: Vintrel\nDisallow: /a/\n", "Vintrel", "/a/b/c", true, "Allow: /a/b/"},
        VerdictCase{"a version after the token", "User-agent: *\nDisallow: /\nUser-agent: Vintrel/2.2\nDisallow: /x\n", "Vintrel", "/y", true, ""},
        VerdictCase{"the crawler's name with a version", "User-agent: *\nDisallow: /\nUser-agent: vintrel\nDisallow: /x\n", "Vintrel/2.2", "/y", true, ""},
        VerdictCase{"a longer token is another crawler", "User-agent: Vintrelbot\nDisallow: /\n", "Vintrel", "/y", true, ""},
        VerdictCase{"the agent among several user-agent lines", "User-agent: a\nUser-agent: Vintrel\nUser-agent: b\nDisallow: /x\n", "Vintrel", "/x", false, "Disallow: /x"},
        VerdictCase{"a user-agent after rules starts a group", "User-agent: Vintrel\nDisallow: /x\nUser-agent: other\nDisallow: /y\n", "Vintrel", "/y", true, ""},
        VerdictCase{"a Sitemap line does not split user-agents", "User-agent: Vintrel\nSitemap: https://a.cn/s.xml\nUser-agent: other\nDisallow: /y\n", "Vintrel", "/y", false, "Disallow: /y"},
        VerdictCase{"Crawl-delay belongs to the group", "User-agent: Vintrel\nCrawl-delay: 5\nUser-agent: other\nDisallow: /y\n", "Vintrel", "/y", true, ""},
        VerdictCase{"* when no group names the agent", "User-agent: other\nDisallow: /\n\nUser-agent: *\nDisallow: /y\n", "Vintrel", "/", true, ""},
        VerdictCase{"* when no group names the agent", "User-agent: other\nDisallow: /\n\nUser-agent: *\nDisallow: /y\n", "Vintrel", "/y", false, "Disallow: /y"},
        VerdictCase{"* groups merged", "User-agent: *\nDisallow: /a\n\nUser-agent: *\nDisallow: /b\n", "Vintrel", "/b", false, "Disallow: /b"},
        VerdictCase{"no group for the agent and no *", "User-agent: other\nDisallow: /\n", "Vintrel", "/y", true, ""},
        VerdictCase{"rules before any user-agent", "Disallow: /x\nUser-agent: *\nDisallow: /y\n", "Vintrel", "/x", true, ""},
        VerdictCase{"an empty body", "", "Vintrel", "/", true, ""},
        VerdictCase{"an empty Disallow is no rule", "User-agent: *\nDisallow:\nDisallow: /x\n", "Vintrel", "/y", true, ""},
        VerdictCase{"an empty Disallow is no rule", "User-agent: *\nDisallow:\nDisallow: /x\n", "Vintrel", "/x", false, "Disallow: /x"}));

// Every body here says the same: * may not fetch /private/.
INSTANTIATE_TEST_SUITE_P(
    LineReading, RobotsVerdicts,
    ::testing::Values(
        VerdictCase{"LF", "User-agent: *\nDisallow: /private/\n", "a", "/private/x", false, "Disallow: /private/"},
        VerdictCase{"CR LF", "User-agent: *\r\nDisallow: /private/\r\n", "a", "/private/x", false, "Disallow: /private/"},
        VerdictCase{"CR", "User-agent: *\rDisallow: /private/\r", "a", "/private/x", false, "Disallow: /private/"},
        VerdictCase{"blank lines keep the group", "User-agent: *\r\n\r\n\n\rDisallow: /private/", "a", "/private/x", false, "Disallow: /private/"},
        VerdictCase{"BOM", "\xEF\xBB\xBFUser-agent: *\nDisallow: /private/\n", "a", "/private/x", false, "Disallow: /private/"},
        // a mark cut short by the server or an editor still is no part of the first line
        VerdictCase{"a BOM's first byte", "\xEFUser-agent: *\nDisallow: /private/\n", "a", "/private/x", false, "Disallow: /private/"},
        VerdictCase{"a BOM's first two bytes", "\xEF\xBBUser-agent: *\nDisallow: /private/\n", "a", "/private/x", false, "Disallow: /private/"},
        VerdictCase{"keys in any case", "USER-AGENT: *\ndisALLOW: /private/", "a", "/private/x", false, "Disallow: /private/"},
        VerdictCase{"blanks around key and value", "  User-agent \t:  * \n\tDisallow\t:\t/private/   \n", "a", "/private/x", false, "Disallow: /private/"},
        VerdictCase{"comments", "# rules\nUser-agent: * # all\nDisallow: /private/# not /public\n", "a", "/private/x", false, "Disallow: /private/"},
        VerdictCase{"comments", "# rules\nUser-agent: * # all\nDisallow: /private/# not /public\n", "a", "/public", true, ""},
        VerdictCase{"a commented-out rule", "User-agent: *\n# Disallow: /public\nDisallow: /private/\n", "a", "/public", true, ""},
        VerdictCase{"unknown keys and lines without a colon", "User-agent: *\nSitemap: https://a.cn/s.xml\nDisallow /public\nNoindex: /public\nDisallow: /private/\n", "a", "/public", true, ""},
        VerdictCase{"percent spelling kept in the verdict", "User-agent: *\nDisallow: /%c3%a4\n", "a", "/\xC3\xA4/x", false, "Disallow: /%c3%a4"},
        VerdictCase{"an empty path is /", "User-agent: *\nDisallow: /$\n", "a", "", false, "Disallow: /$"}));

// /robots.txt itself, with or without a query, is allowed even under Disallow: /, and no line is
// named as deciding; a longer name, or the same name in a subdirectory, is not exempt.
INSTANTIATE_TEST_SUITE_P(
    RobotsFile, RobotsVerdicts,
    ::testing::Values(
        VerdictCase{"always allowed", "User-agent: *\nDisallow: /\n", "a", "/robots.txt", true, ""},
        VerdictCase{"always allowed", "User-agent: *\nDisallow: /\n", "a", "/robots.txt?x=1", true, ""},
        VerdictCase{"only that file", "User-agent: *\nDisallow: /\n", "a", "/robots.txt.bak", false, "Disallow: /"},
        VerdictCase{"only that file", "User-agent: *\nDisallow: /\n", "a", "/dir/robots.txt", false, "Disallow: /"}));

// One pattern against one path, without a file around them.
struct PatternCase {
    // pattern is an Allow or Disallow value as a file writes it; matches is whether it covers
    // path.
    std::string pattern;
    std::string path;
    bool matches;
};

class RobotsPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(RobotsPatterns, Match)
{
    const PatternCase& c = GetParam();
    EXPECT_EQ(RobotsRules::patternMatches(c.pattern, c.path), c.matches) << c.pattern << " vs " << c.path;
}

// Worked: /a*a$ needs one a after the slash and another at the end, and /a has only one. $ counts
// only as the pattern's last character, so $ alone asks for an empty path and refuses /, and /a$b
// matches only a literal $. A plain pattern is a case-sensitive prefix, and /a*b*c fails on /acb
// because b must come before c.
INSTANTIATE_TEST_SUITE_P(
    Wildcards, RobotsPatterns,
    ::testing::Values(
        // a plain pattern is a prefix, case-sensitively
        PatternCase{"/fish", "/fish", true},
        PatternCase{"/fish", "/fish.php?id=anything", true},
        PatternCase{"/fish", "/fishheads", true},
        PatternCase{"/fish", "/Fish.asp", false},
        PatternCase{"/fish", "/catfish", false},
        PatternCase{"/fish", "/?id=fish", false},
        PatternCase{"/fish/", "/fish", false},
        // * is any run, the empty one too
        PatternCase{"/fish*", "/fish", true},
        PatternCase{"*", "/", true},
        PatternCase{"/*.php", "/folder/any.php.file.html", true},
        PatternCase{"/*.php", "/windows.PHP", false},
        PatternCase{"/this/*/exactly", "/this/a/b/exactly", true},
        PatternCase{"/this/*/exactly", "/this/exactly", false},
        PatternCase{"/fish*.php", "/fishheads/catfish.php?parameters", true},
        PatternCase{"/a**b", "/ab", true},
        PatternCase{"/a*b*c", "/acb", false},
        // $ at the end: the path ends there
        PatternCase{"/*.php$", "/folder/filename.php", true},
        PatternCase{"/*.php$", "/filename.php?parameters", false},
        PatternCase{"/*.php$", "/filename.php5", false},
        PatternCase{"/*.php$", "/a.php.php", true},
        PatternCase{"/this/path/exactly$", "/this/path/exactly", true},
        PatternCase{"/this/path/exactly$", "/this/path/exactly/", false},
        PatternCase{"/a*a$", "/a", false},  // the pieces may not overlap
        PatternCase{"/$", "/", true},
        PatternCase{"/$", "/a", false},
        PatternCase{"$", "/", false},
        // elsewhere $ is itself
        PatternCase{"/a$b", "/a$b", true},
        PatternCase{"/a$b", "/ab", false}));

INSTANTIATE_TEST_SUITE_P(
    PercentEscapes, RobotsPatterns,
    ::testing::Values(
        PatternCase{"/foo/bar?baz=quz", "/foo/bar?baz=quz", true},
        // UTF-8 is compared escaped, whichever side spells it raw
        PatternCase{"/foo/bar/\xE3\x83\x84", "/foo/bar/%E3%83%84", true},
        PatternCase{"/foo/bar/%E3%83%84", "/foo/bar/\xE3\x83\x84", true},
        PatternCase{"/\xC3\xA4", "/%c3%a4", true},
        PatternCase{"/%C3%A4", "/%C3%A5", false},
        // escaped unreserved characters are the characters
        PatternCase{"/foo/bar/%62%61%7A", "/foo/bar/baz", true},
        PatternCase{"/foo/bar/baz", "/foo/bar/%62%61%7a", true},
        PatternCase{"/%7Euser", "/~user", true},
        // an escaped delimiter is not the delimiter
        PatternCase{"/a%2Fb", "/a/b", false},
        PatternCase{"/a/b", "/a%2fb", false},
        PatternCase{"/a%2fb", "/a%2Fb", true},
        // a file names a literal * or $ by its escape
        PatternCase{"/path/file-with-a-%2A.html", "/path/file-with-a-*.html", true},
        PatternCase{"/path/foo-%24", "/path/foo-$", true},
        PatternCase{"/path/foo-%24", "/path/foo-", false},
        // a wildcard takes whole escapes, never half of one
        PatternCase{"/*F", "/%2F", false},
        PatternCase{"/a*%2F", "/ab%2f", true},
        // a % that begins no escape is a literal %
        PatternCase{"/100%", "/100%25", true},
        PatternCase{"/100%", "/100%", true},
        PatternCase{"/%zz", "/%25zz", true},
        PatternCase{"/a b", "/a%20b", true}));

TEST(RobotsPatterns, ManyWildcardsAgainstALongPathFinish)
{
    // Backtracking over every way to share the path among the wildcards would not end here.
    std::string pattern = "/";
    // Each *a piece can land on thousands of places. With b at the end no placement matches; with
    // $ the last a must be the path's last byte, and an extra b after the a's rules that out.
    for (int i = 0; i < 2000; ++i)
        pattern += "*a";
    const std::string path = "/" + std::string(20000, 'a');
    EXPECT_FALSE(RobotsRules::patternMatches(pattern + "b", path));
    EXPECT_TRUE(RobotsRules::patternMatches(pattern + "$", path));
    EXPECT_FALSE(RobotsRules::patternMatches(pattern + "$", path + "b"));
}

TEST(RobotsBody, OnlyTheFirst500KiBAreRead)
{
    // "Disallow: /cut-off-here" straddles the limit: its cut half would disallow /cu...
    const std::string head = "User-agent: *\nDisallow: /early\n";
    const std::string cutLine = "Disallow: /cut-off-here\n";
    // Start of the straddling line, chosen so that the limit falls right after "Disallow: /cu",
    // which is 13 bytes long.
    const std::size_t cutLineStart = RobotsRules::maxBodyBytes - std::string("Disallow: /cu").size();
    // one long comment line fills the space before it
    std::string body = head + "#" + std::string(cutLineStart - head.size() - 2, '-') + "\n";
    ASSERT_EQ(body.size(), cutLineStart);
    body += cutLine + "Disallow: /late\n";

    const RobotsRules rules = RobotsRules::parse(body, "Vintrel");
    EXPECT_FALSE(rules.check("/early").allowed);
    // The cut half is dropped rather than read as Disallow: /cu, which as a prefix would refuse
    // /cut-off-here; /late lies wholly past the limit.
    EXPECT_TRUE(rules.check("/cut-off-here").allowed);
    EXPECT_TRUE(rules.check("/late").allowed);
    // the same lines within the limit count
    EXPECT_FALSE(RobotsRules::parse(head + cutLine + "Disallow: /late\n", "Vintrel").check("/late").allowed);
}

// allowingAll allows every path, the empty one too, with no deciding line and no delay.
// disallowingAll refuses every path with no deciding line, but still lets /robots.txt through.
TEST(RobotsFallbacks, AllowingAllAndDisallowingAll)
{
    const RobotsRules open = RobotsRules::allowingAll();
    for (const char* path : {"/", "", "/private/a?b=1"}) {
        EXPECT_TRUE(open.check(path).allowed) << path;
        EXPECT_EQ(open.check(path).rule, "") << path;
    }
    EXPECT_EQ(open.crawlDelaySeconds(), std::nullopt);

    const RobotsRules closed = RobotsRules::disallowingAll();
    for (const char* path : {"/", "", "/index.html", "/a?b=1"}) {
        EXPECT_FALSE(closed.check(path).allowed) << path;
        EXPECT_EQ(closed.check(path).rule, "") << path;
    }
    EXPECT_TRUE(closed.check("/robots.txt").allowed);
    EXPECT_EQ(closed.crawlDelaySeconds(), std::nullopt);
}

// seconds is the expected crawlDelaySeconds, or std::nullopt when no usable value applies.
struct DelayCase {
    const char* what;
    std::string body;
    std::optional<double> seconds;
};

void PrintTo(const DelayCase& c, std::ostream* out)
{
    *out << c.what;
}

class RobotsCrawlDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(RobotsCrawlDelay, IsReadFromTheChosenGroups)
{
    // Every case is read for the same agent, so only the groups naming it, or the * groups when
    // none does, are in play.
    EXPECT_EQ(RobotsRules::parse(GetParam().body, "Vintrel").crawlDelaySeconds(), GetParam().seconds);
}

// A delay is digits with at most one point and at least one digit, read as seconds with no cap. A
// sign, an exponent, a unit, a comma, NaN or a value beyond a double's range gives none. The first
// usable value across the chosen merged groups wins, e.g. 7 from the agent's later group when the
// earlier one had none, and a * group's delay is ignored once the agent has a group of its own.
INSTANTIATE_TEST_SUITE_P(
    Values, RobotsCrawlDelay,
    ::testing::Values(
        DelayCase{"whole seconds", "User-agent: *\nCrawl-delay: 10\n", 10.0},
        DelayCase{"a fraction", "User-agent: *\ncrawl-DELAY:  2.5 # seconds\n", 2.5},
        DelayCase{"no leading digit", "User-agent: *\nCrawl-delay: .5\n", 0.5},
        DelayCase{"zero", "User-agent: *\nCrawl-delay: 0\n", 0.0},
        DelayCase{"not capped", "User-agent: *\nCrawl-delay: 86400\n", 86400.0},
        DelayCase{"negative", "User-agent: *\nCrawl-delay: -1\n", std::nullopt},
        DelayCase{"a sign", "User-agent: *\nCrawl-delay: +1\n", std::nullopt},
        DelayCase{"NaN", "User-agent: *\nCrawl-delay: nan\n", std::nullopt},
        DelayCase{"an exponent", "User-agent: *\nCrawl-delay: 1e3\n", std::nullopt},
        DelayCase{"a unit", "User-agent: *\nCrawl-delay: 10s\n", std::nullopt},
        DelayCase{"a decimal comma", "User-agent: *\nCrawl-delay: 2,5\n", std::nullopt},
        DelayCase{"two points", "User-agent: *\nCrawl-delay: 1.2.3\n", std::nullopt},
        DelayCase{"only a point", "User-agent: *\nCrawl-delay: .\n", std::nullopt},
        DelayCase{"empty", "User-agent: *\nCrawl-delay:\n", std::nullopt},
        DelayCase{"beyond a double", "User-agent: *\nCrawl-delay: 1" + std::string(400, '0') + "\n", std::nullopt},
        DelayCase{"absent", "User-agent: *\nDisallow: /x\n", std::nullopt},
        DelayCase{"the first usable one", "User-agent: *\nCrawl-delay: soon\nCrawl-delay: 3\nCrawl-delay: 4\n", 3.0},
        DelayCase{"kept when a later merged group has none", "User-agent: Vintrel\nCrawl-delay: 5\n\nUser-agent: vintrel\nDisallow: /x\n", 5.0},
        DelayCase{"kept when later merged * groups have none", "User-agent: *\nCrawl-delay: 2\n\nUser-agent: *\nDisallow: /x\n", 2.0},
        DelayCase{"the first merged group's over a later one's", "User-agent: Vintrel\nCrawl-delay: 5\n\nUser-agent: Vintrel\nCrawl-delay: 7\n", 5.0},
        DelayCase{"from a later merged group", "User-agent: Vintrel\nDisallow: /x\n\nUser-agent: *\nCrawl-delay: 1\n\nUser-agent: vintrel\nCrawl-delay: 7\n", 7.0},
        DelayCase{"not from * when the agent has a group", "User-agent: *\nCrawl-delay: 1\n\nUser-agent: Vintrel\nDisallow: /x\n", std::nullopt},
        DelayCase{"not from another crawler's group", "User-agent: other\nCrawl-delay: 1\n\nUser-agent: *\nDisallow: /x\n", std::nullopt},
        DelayCase{"before any user-agent", "Crawl-delay: 1\nUser-agent: *\nDisallow: /x\n", std::nullopt}));

}  // namespace
}  // namespace vintrel
