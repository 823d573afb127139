/*
 * Checks FormatRecordTable, which draws text split into lines and cells as a box table whose
 * columns are sized by gbkWidth. crlfLines and splitLines convert between a list of lines and CR
 * LF text, and splitLines also checks that the table ends with a line break. The cases cover the
 * exact bytes of a small table, short and long rows, blank lines, trimming, numeric right
 * alignment, equal line widths, a table framed again as one column, input that yields no table,
 * and a longer separator.
 */
#include "engine/recordtable.h"

#include "codepage/gb18030.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace vintrel {
namespace {

// Each line, the last one included, gets CR LF after it, as every line of a table does.
std::string crlfLines(std::initializer_list<std::string_view> lines)
{
    std::string out;
    for (std::string_view line : lines) {
        out.append(line);
        out.append("\r\n");
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    // A table whose last line lacks CR LF fails here, and its unterminated tail is not returned.
    EXPECT_EQ(start, text.size()) << "the table must end with CR LF";
    return lines;
}

TEST(FormatRecordTable, WorkedExampleGivesTheExactBytes)
{
    // Both columns are 4 units wide, because each Chinese character counts 2. "25" is numeric, so
    // it stands right-aligned as "  25", and each border glyph spans 2 units.
    const std::string table = FormatRecordTable("姓名,年龄\r\n张三,25\r\n", ",");
    EXPECT_EQ(table, crlfLines({"┏━━┯━━┓",
                                "┃姓名│年龄┃",
                                "┠──┼──┨",
                                "┃张三│  25┃",
                                "┗━━┷━━┛"}));
}

struct TableCase {
    const char* what;
    std::string text;
    std::string table;
};

class FormatRecordTableCases : public ::testing::TestWithParam<TableCase> {};

TEST_P(FormatRecordTableCases, DrawsTheTable)
{
    EXPECT_EQ(FormatRecordTable(GetParam().text, ","), GetParam().table) << GetParam().what;
}

// Only the first line decides the column count: "1,2,3" loses its third cell and "x" gets an empty
// second cell. "abc" is 3 units wide, which is raised to 4.
INSTANTIATE_TEST_SUITE_P(
    Rows, FormatRecordTableCases,
    ::testing::Values(
        TableCase{"extra cells are dropped, missing ones are empty",
                  "a,b\r\n1,2,3\r\nx",
                  crlfLines({"┏━┯━┓", "┃a │b ┃", "┠─┼─┨", "┃ 1│ 2┃", "┠─┼─┨", "┃x │  ┃", "┗━┷━┛"})},
        TableCase{"a blank line in the middle is a row of empty cells",
                  "a,b\r\n\r\nc,d",
                  crlfLines({"┏━┯━┓", "┃a │b ┃", "┠─┼─┨", "┃  │  ┃", "┠─┼─┨", "┃c │d ┃", "┗━┷━┛"})},
        TableCase{"only the last line is dropped when it is blank",
                  "a\r\n   ",
                  crlfLines({"┏━┓", "┃a ┃", "┗━┛"})},
        TableCase{"no separator gives one column",
                  "中文\r\nabc",
                  crlfLines({"┏━━┓", "┃中文┃", "┠──┨", "┃abc ┃", "┗━━┛"})},
        TableCase{"an odd width is raised: abc and a right-aligned 7 in width 4",
                  "abc\r\n7",
                  crlfLines({"┏━━┓", "┃abc ┃", "┠──┨", "┃   7┃", "┗━━┛"})},
        TableCase{"spaces at the end of a short row stay in its last given cell",
                  "a,b,c\r\nx  ",
                  crlfLines({"┏━━┯━┯━┓", "┃a   │b │c ┃", "┠──┼─┼─┨", "┃x   │  │  ┃", "┗━━┷━┷━┛"})},
        TableCase{"rows are trimmed; the first line's cells are counted untrimmed",
                  " a , b \r\n  1,2  ",
                  crlfLines({"┏━┯━┓", "┃a │ b┃", "┠─┼─┨", "┃ 1│ 2┃", "┗━┷━┛"})},
        TableCase{"a cell of the first line may be empty",
                  ",b",
                  crlfLines({"┏━┯━┓", "┃  │b ┃", "┗━┷━┛"})}));

TEST(FormatRecordTable, NumericCellsStandRightAligned)
{
    const struct {
        std::string cell;
        bool numeric;
    } rows[] = {
        {"12", true}, {"-3.5", true}, {"+.5", true}, {"7.", true}, {"1e6", true}, {"2.5E-3", true},
        {"12%", true}, {"%5", true}, {"1%%", true}, {" 8", true},
        {"%", false}, {"", false}, {"1e", false}, {".", false}, {"-", false}, {"1.2.3", false},
        {"0x1F", false}, {"¥5", false}, {"1 000", false}, {"１２", false}, {"a1", false},
    };
    // The first column holds "x", which is raised to width 2 and drawn as "x ".
    for (const auto& row : rows) {
        // The second row makes column 2 twelve units wide, so every cell gets padding.
        const std::vector<std::string> lines = splitLines(FormatRecordTable("x," + row.cell + "\r\nx,wwwwwwwwwwww", ","));
        ASSERT_EQ(lines.size(), 5u) << row.cell;
        // Cell 2 is padded to the 12 units of "wwwwwwwwwwww": on the left if it is numeric, on the
        // right otherwise.
        const std::string padding(12 - gbkWidth(row.cell), ' ');
        const std::string shown = row.numeric ? padding + row.cell : row.cell + padding;
        EXPECT_EQ(lines[1], "┃x │" + shown + "┃") << row.cell;
    }
}

TEST(FormatRecordTable, EveryLineHasTheSameWidth)
{
    const std::string text = "姓名,性别,学历,工资\r\n张三,男,本科,12%\r\nJohn Smith,,硕士研究生\r\n,,,\r\n€𠀀,┏,1e3,x,y\r\n";
    const std::vector<std::string> lines = splitLines(FormatRecordTable(text, ","));
    // Top and bottom borders, five rows, and four separators between them; the fifth row's extra
    // cells are dropped.
    ASSERT_EQ(lines.size(), 2 + 5 + 4u);
    // 4 for the borders, the column widths 10, 4, 10, 4, and 2 for each of the 3 inner lines
    for (const std::string& line : lines)
        EXPECT_EQ(gbkWidth(line), 4 + 28 + 6u) << line;
}

TEST(FormatRecordTable, OwnOutputIsFramedAsOneColumn)
{
    const std::string table = FormatRecordTable("a,b\r\n1,2", ",");
    const std::vector<std::string> inner = splitLines(table);
    const std::vector<std::string> outer = splitLines(FormatRecordTable(table, ","));
    ASSERT_EQ(outer.size(), 2 * inner.size() + 1);
    for (std::size_t i = 0; i < inner.size(); ++i)
        EXPECT_EQ(outer[1 + 2 * i], "┃" + inner[i] + "┃");
}

TEST(FormatRecordTable, ReturnsTheTextUnchangedWhenNoTableCanBeMade)
{
    // Empty text, text whose first line is blank, spaces only, and a lone line break all come back
    // unchanged.
    for (const std::string text : {"", "\r\nabc,d", "   ", "\r\n"})
        EXPECT_EQ(FormatRecordTable(text, ","), text) << text;
}

TEST(FormatRecordTable, WorksWithALongerSeparator)
{
    // "a||b" splits into two cells, so a separator of more than one character works the same way
    // as ",".
    EXPECT_EQ(FormatRecordTable("a||b\r\nc", "||"),
              crlfLines({"┏━┯━┓", "┃a │b ┃", "┠─┼─┨", "┃c │  ┃", "┗━┷━┛"}));
}

}  // namespace
}  // namespace vintrel
