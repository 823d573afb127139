/*
 * Checks the line and column that the caret position reports. caretPositionAfter takes the text up
 * to the caret: lines are counted by CR LF pairs only, and columns by characters, with a surrogate
 * pair counting as one. caretPosition takes the later end of an edit's selection, even when the
 * caret sits at the earlier end. caretPositionText formats a position for the status cell as
 * "当前行列位置:line/column".
 */
#include "app/caretposition.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

// One case: the text before the caret and the 1-based line and column expected after it.
struct CaretCase {
    const char* name;
    QString before;  // the text up to the caret, line breaks CR LF
    int line, column;
};

void PrintTo(const CaretCase& c, std::ostream* os) { *os << c.name; }

class CaretAfter : public ::testing::TestWithParam<CaretCase> {};

TEST_P(CaretAfter, CountsLinesByCrLfAndColumnsByCharacters)
{
    const CaretCase& c = GetParam();
    const CaretPosition p = caretPositionAfter(c.before);
    EXPECT_EQ(p.line, c.line);
    EXPECT_EQ(p.column, c.column);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaretAfter,
    ::testing::Values(CaretCase{"Empty", QString(), 1, 1},
                      CaretCase{"ThreeLatin", QStringLiteral("abc"), 1, 4},
                      CaretCase{"ThreeChinese", QStringLiteral("姓名："), 1, 4},
                      CaretCase{"StartOfThirdLine", QStringLiteral("a\r\nbb\r\n"), 3, 1},
                      CaretCase{"SecondLine", QStringLiteral("一\r\n二三"), 2, 3},
                      CaretCase{"LoneLfAndCrAreNoBreak", QStringLiteral("a\nb\rc"), 1, 6},
                      CaretCase{"SurrogatePairIsOneCharacter", QStringLiteral("😀x"), 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaretPosition, TakesTheLaterEndOfASelection)
{
    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral("第一行\n第二行文字"));
    QTextCursor cursor(edit.document());
    cursor.setPosition(9);  // the end of the text: the selection's later end
    cursor.setPosition(2, QTextCursor::KeepAnchor);  // caret at its start, right to left
    edit.setTextCursor(cursor);
    ASSERT_EQ(edit.textCursor().position(), 2);

    const CaretPosition p = caretPosition(&edit);
    EXPECT_EQ(p.line, 2);
    EXPECT_EQ(p.column, 6);
    EXPECT_EQ(caretPositionText(p), QStringLiteral("当前行列位置:2/6"));
}

TEST(CaretPosition, EmptyEditIsFirstLineFirstColumn)
{
    QPlainTextEdit edit;
    EXPECT_EQ(caretPositionText(caretPosition(&edit)), QStringLiteral("当前行列位置:1/1"));
}

}  // namespace
}  // namespace vintrel
