/*
 * Checks that text goes into a QPlainTextEdit with CRLF line breaks, is held inside the widget
 * with LF, and is read back with CRLF, both for the whole text and for a selection. Each table row
 * names the text given, what toPlainText then shows and what editText returns. A lone LF in the
 * given text therefore comes back as CRLF, so a round trip is not always the same text.
 */
#include "ui/edittext.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

struct TextCase {
    const char* name;
    QString given;     // to setEditText
    QString widget;    // what the widget then holds (toPlainText, LF)
    QString readBack;  // editText
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class EditTextRoundTrip : public ::testing::TestWithParam<TextCase> {};

// The widget column and the readBack column are checked separately, so a case fails on whichever
// side of the conversion is wrong.
TEST_P(EditTextRoundTrip, LineBreaksAreCrLfOutsideAndLfInside)
{
    const TextCase& c = GetParam();
    QPlainTextEdit edit;
    setEditText(&edit, c.given);
    EXPECT_EQ(edit.toPlainText(), c.widget);
    EXPECT_EQ(editText(&edit), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditTextRoundTrip,
    ::testing::Values(TextCase{"Empty", QString(), QString(), QString()},
                      TextCase{"CrLfLines", QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\nb\n"), QStringLiteral("a\r\nb\r\n")},
                      TextCase{"LoneLfBecomesCrLf", QStringLiteral("a\nb"), QStringLiteral("a\nb"), QStringLiteral("a\r\nb")},
                      TextCase{"EmptyLinesKept", QStringLiteral("\r\n\r\nx"), QStringLiteral("\n\nx"), QStringLiteral("\r\n\r\nx")},
                      TextCase{"NoBreakSpaceKept", QStringLiteral("a\u00A0b"), QStringLiteral("a b"), QStringLiteral("a\u00A0b")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditText, SelectionComesWithCrLf)
{
    QPlainTextEdit edit;
    setEditText(&edit, QStringLiteral("一\r\n二\r\n三"));
    // With nothing selected, the selection reads as an empty string.
    EXPECT_EQ(selectedEditText(&edit), QString());
    QTextCursor cursor(edit.document());
    // Positions count characters inside the widget, where each break is one LF: 一, LF, 二, LF make
    // 4. Selecting from 4 back to 0 therefore covers two whole lines, which are read back with a
    // CRLF after each.
    cursor.setPosition(4);
    cursor.setPosition(0, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_EQ(selectedEditText(&edit), QStringLiteral("一\r\n二\r\n"));
}

}  // namespace
}  // namespace vintrel
