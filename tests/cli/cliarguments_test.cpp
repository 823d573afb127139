/*
 * Tests the command-line parser and the line splitter directly, without running the program.
 * parseCliArguments takes the argument list and returns either a CliArguments value or an error
 * string. In a CliArguments value, mode says whether extraction, table, match, suggest or help
 * runs, and the flags and paths say how. The tests check those fields and also the exact wording
 * of every refusal, since scripts and users see those messages as they are. splitTextLines is
 * checked on its own table of line-end cases.
 */
#include "cliarguments.h"
#include "clirunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vintrel {
namespace {

using Mode = CliArguments::Mode;

// Each parse below is separate, and r is reassigned each time. In the first parse, options and
// inputs are mixed in any order. After "--", an argument that starts with a dash is taken as an
// input. A lone "-" stays in the input list as written.
TEST(parseCliArguments, ReadsEachMode)
{
    auto r = parseCliArguments({"-f", "f.txt", "-a", "--raw", "-o", "out.csv", "a.txt", "-", "--", "-b.txt"});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->mode, Mode::Extract);
    EXPECT_EQ(r->fieldsPath, "f.txt");
    EXPECT_TRUE(r->article);
    EXPECT_TRUE(r->raw);
    EXPECT_FALSE(r->table);
    EXPECT_EQ(r->outputPath, "out.csv");
    EXPECT_EQ(r->inputs, (std::vector<std::string>{"a.txt", "-", "-b.txt"}));

    // With -f present, --table does not change the mode: it stays Extract with the table flag set.
    // No input is listed, so inputs is empty.
    r = parseCliArguments({"-f", "f.txt", "--table"});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->mode, Mode::Extract);
    EXPECT_TRUE(r->table);
    EXPECT_TRUE(r->inputs.empty());

    // Without -f, --table becomes its own mode, and --raw is an option that mode keeps.
    r = parseCliArguments({"--table", "--raw"});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->mode, Mode::Table);
    EXPECT_TRUE(r->raw);

    r = parseCliArguments({"--match", "*list_#.htm"});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->mode, Mode::Match);
    EXPECT_EQ(r->pattern, "*list_#.htm");

    // candidates stays 0 when --candidates is absent, so 0 means "not given". A given count must
    // be at least 1, as RefusesMisuse shows.
    r = parseCliArguments({"--suggest", "page.txt"});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->mode, Mode::Suggest);
    EXPECT_EQ(r->inputs, (std::vector<std::string>{"page.txt"}));
    EXPECT_EQ(r->candidates, 0u);

    // --candidates may come before --suggest. The parser therefore cannot refuse it when it first
    // sees it, and must wait until the whole list is read.
    r = parseCliArguments({"--candidates", "3", "--raw", "--suggest"});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->mode, Mode::Suggest);
    EXPECT_EQ(r->candidates, 3u);
    EXPECT_TRUE(r->raw);
    EXPECT_TRUE(r->inputs.empty());

    // --help wins over everything else given with it, an input included.
    r = parseCliArguments({"-f", "f.txt", "--help", "a.txt"});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->mode, Mode::Help);
}

TEST(parseCliArguments, RefusesMisuse)
{
    // Shared messages: each mode gives one message for any option it does not take, so several
    // rows expect the same text.
    const std::string kTableWithoutFields = "--table without -f reads record lines from standard input and takes only --raw";
    const std::string kMatchAlone = "--match takes a pattern and nothing else; the addresses come from standard input";
    const std::string kSuggestAlone = "--suggest takes one INPUT and only --raw and --candidates";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } misuses[] = {
        {{}, "missing -f FIELDS (or --table, --match, --suggest, --help, --version)"},
        {{"a.txt"}, "missing -f FIELDS (or --table, --match, --suggest, --help, --version)"},
        {{"-f"}, "-f needs a file name (the field list)"},
        {{"-f", "a", "-f", "b"}, "-f is given more than once"},
        {{"-f", "a", "-o"}, "-o needs a file name (the output file)"},
        {{"-f", "a", "-o", "x", "-o", "y"}, "-o is given more than once"},
        {{"-f", "a", "-x"}, "unknown option -x"},
        {{"-f", "a", "-a", "--table"}, "--table shows record format; it cannot be used with -a"},
        {{"-f", "a", "-", "-"}, "standard input (-) can be named only once"},
        {{"--table", "a.txt"}, kTableWithoutFields},
        {{"--table", "-a"}, kTableWithoutFields},
        {{"--table", "-o", "out.csv"}, kTableWithoutFields},
        {{"--match"}, "--match needs a pattern"},
        {{"--match", "*", "--match", "?"}, "--match is given more than once"},
        {{"--match", "*", "a.txt"}, kMatchAlone},
        {{"--match", "*", "-f", "f.txt"}, kMatchAlone},
        {{"--match", "*", "--table"}, kMatchAlone},
        {{"-f", "a", "-o", "x", "--encoding", "latin1"}, "unknown encoding 'latin1' for --encoding (gb18030 or utf-8)"},
        {{"-f", "a", "-o", "x", "--encoding"}, "--encoding needs a name (gb18030 or utf-8)"},
        {{"-f", "a", "-o", "x", "--encoding=utf-8", "--encoding=gb18030"}, "--encoding is given more than once"},
        {{"--candidates", "2", "-f", "a"}, "--candidates goes with --suggest"},
        {{"--suggest", "--candidates"}, "--candidates needs a number (how many lists at most)"},
        {{"--suggest", "--candidates", "0"}, "--candidates needs a whole number of at least 1, not '0'"},
        {{"--suggest", "--candidates", "2x"}, "--candidates needs a whole number of at least 1, not '2x'"},
        {{"--suggest", "--candidates", "-1"}, "--candidates needs a whole number of at least 1, not '-1'"},
        {{"--suggest", "--candidates", "1", "--candidates", "2"}, "--candidates is given more than once"},
        {{"--suggest", "-f", "f.txt"}, kSuggestAlone},
        {{"--suggest", "-a"}, kSuggestAlone},
        {{"--suggest", "--table"}, kSuggestAlone},
        {{"--suggest", "-o", "out.csv"}, kSuggestAlone},
        {{"--suggest", "--match", "*"}, kSuggestAlone},
        {{"--suggest", "a.txt", "b.txt"}, "--suggest reads one INPUT (or standard input)"},
        {{"-f", "a", "--encoding", "utf-8"},
         "--encoding names the encoding of OUT: it needs -o OUT (standard output is always UTF-8)"},
    };
    // Every row must fail, and with exactly its message. ASSERT stops at a row that parses,
    // because r.error() would then have no message to compare. The joined arguments label the
    // failing row.
    for (const auto& misuse : misuses) {
        const auto r = parseCliArguments(misuse.args);
        std::string joined;
        for (const auto& a : misuse.args)
            joined += a + " ";
        ASSERT_FALSE(r) << joined;
        EXPECT_EQ(r.error(), misuse.message) << joined;
    }
}

// Only LF ends a line, and a CR counts only when it comes directly before LF. A final line end
// adds no empty line, but each line end before another one gives an empty line: "\n\n" gives two.
TEST(splitTextLines, EndsLinesAtLfOrCrLfAndKeepsEmptyOnes)
{
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } rows[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\rb\n", {"a\rb"}},       // a lone CR is part of the line
        {"a\r", {"a\r"}},
        {" x |y \n", {" x |y "}},   // entries stay exactly as written
    };
    for (const auto& row : rows)
        EXPECT_EQ(splitTextLines(row.text), row.lines) << row.text;
}

}  // namespace
}  // namespace vintrel
