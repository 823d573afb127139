#include "cliarguments.h"
#include "clirunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vintrel {
namespace {

using Mode = CliArguments::Mode;

TEST(ParseCliArguments, ReadsEachMode)
{
    auto r = ParseCliArguments({"-f", "f.txt", "-a", "--raw", "-o", "out.csv", "a.txt", "-", "--", "-b.txt"});
    ASSERT_TRUE(r.arguments) << r.error;
    EXPECT_EQ(r.arguments->mode, Mode::Extract);
    EXPECT_EQ(r.arguments->fieldsPath, "f.txt");
    EXPECT_TRUE(r.arguments->article);
    EXPECT_TRUE(r.arguments->raw);
    EXPECT_FALSE(r.arguments->table);
    EXPECT_EQ(r.arguments->outputPath, "out.csv");
    EXPECT_EQ(r.arguments->inputs, (std::vector<std::string>{"a.txt", "-", "-b.txt"}));

    r = ParseCliArguments({"-f", "f.txt", "--table"});
    ASSERT_TRUE(r.arguments) << r.error;
    EXPECT_EQ(r.arguments->mode, Mode::Extract);
    EXPECT_TRUE(r.arguments->table);
    EXPECT_TRUE(r.arguments->inputs.empty());

    r = ParseCliArguments({"--table", "--raw"});
    ASSERT_TRUE(r.arguments) << r.error;
    EXPECT_EQ(r.arguments->mode, Mode::Table);
    EXPECT_TRUE(r.arguments->raw);

    r = ParseCliArguments({"--match", "*list_#.htm"});
    ASSERT_TRUE(r.arguments) << r.error;
    EXPECT_EQ(r.arguments->mode, Mode::Match);
    EXPECT_EQ(r.arguments->pattern, "*list_#.htm");

    r = ParseCliArguments({"-f", "f.txt", "--help", "a.txt"});
    ASSERT_TRUE(r.arguments) << r.error;
    EXPECT_EQ(r.arguments->mode, Mode::Help);
}

TEST(ParseCliArguments, RefusesMisuse)
{
    const std::vector<std::vector<std::string>> misuses = {
        {},
        {"a.txt"},
        {"-f"},
        {"-f", "a", "-f", "b"},
        {"-f", "a", "-o"},
        {"-f", "a", "-x"},
        {"-f", "a", "-a", "--table"},
        {"-f", "a", "-", "-"},
        {"--table", "a.txt"},
        {"--table", "-a"},
        {"--table", "-o", "out.csv"},
        {"--match"},
        {"--match", "*", "a.txt"},
        {"--match", "*", "-f", "f.txt"},
        {"--match", "*", "--table"},
    };
    for (const auto& args : misuses) {
        const auto r = ParseCliArguments(args);
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        EXPECT_FALSE(r.arguments) << joined;
        EXPECT_FALSE(r.error.empty()) << joined;
    }
}

TEST(SplitTextLines, EndsLinesAtLfOrCrLfAndKeepsEmptyOnes)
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
        EXPECT_EQ(SplitTextLines(row.text), row.lines) << row.text;
}

}  // namespace
}  // namespace vintrel
