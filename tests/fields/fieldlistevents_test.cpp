/*
 * Tests FieldListEvents, which handles drags, drops and right presses on the field list's
 * viewport. Drop events are sent with a preceding drag-enter, so they reach the widget as in a
 * real drag. A text drop appends one entry with its outer spaces removed and its line breaks
 * turned into CRLF, and reports a move, or a copy when Ctrl is held or the source offers only
 * copying. URL data adds nothing, even when it also carries plain text. A right press opens mnjilu
 * and leaves the selection alone, while the left button selects as usual.
 */
#include "fields/fieldlistevents.h"
#include "fieldsfixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

using test::FieldControls;

struct DropCase {
    const char* name;
    QString text;
    bool hasText;
    Qt::KeyboardModifiers modifiers;
    Qt::DropActions possible;
    QString expectedEntry;
    Qt::DropAction expectedAction;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class ListDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(ListDrop, AppendsOneTrimmedEntryAndReportsTheEffect)
{
    const DropCase& c = GetParam();
    FieldControls f;
    f.setEntries({QStringLiteral("A")});
    f.c.List1->setCurrentRow(0);
    f.c.LabelBar[0]->setText(QStringLiteral("before"));
    // events must stay alive while the events are sent, because it is what turns the drag and the
    // drop into entries.
    FieldListEvents events(f.c.List1, f.c.mnjilu);

    QMimeData data;
    if (c.hasText)
        data.setText(c.text);
    else
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/page.htm"))});
    // As a real drag does: the drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), c.possible, &data, Qt::LeftButton, c.modifiers);
    QCoreApplication::sendEvent(f.c.List1->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), c.possible, &data, Qt::LeftButton, c.modifiers);
    QCoreApplication::sendEvent(f.c.List1->viewport(), &drop);

    if (c.hasText) {
        EXPECT_EQ(f.entries(), (QStringList{QStringLiteral("A"), c.expectedEntry}));
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), c.expectedAction);
    } else {
        EXPECT_EQ(f.entries(), QStringList{QStringLiteral("A")});
        EXPECT_FALSE(drop.isAccepted());
    }
    EXPECT_EQ(f.selected(), 0) << "a drop keeps the selection";
    EXPECT_EQ(f.c.LabelBar[0]->text(), QStringLiteral("before")) << "a drop does not show the count";
}

const Qt::DropActions kCopyOrMove = Qt::CopyAction | Qt::MoveAction;

// In TwoLinesOneEntry, LF becomes CRLF and the trailing line break stays. In BlanksTrimmedOnly,
// the tab survives while the spaces go. An all-blank text still appends one empty entry. In
// CrLfKeptParagraphBreakConverted, an existing CRLF is not doubled and U+2029 becomes CRLF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListDrop,
    ::testing::Values(
        DropCase{"Plain", QStringLiteral("姓名："), true, Qt::NoModifier, kCopyOrMove, QStringLiteral("姓名："), Qt::MoveAction},
        DropCase{"CtrlCopies", QStringLiteral("姓名："), true, Qt::ControlModifier, kCopyOrMove, QStringLiteral("姓名："), Qt::CopyAction},
        DropCase{"BlanksTrimmedOnly", QStringLiteral("  \t性别： "), true, Qt::NoModifier, kCopyOrMove, QStringLiteral("\t性别："), Qt::MoveAction},
        DropCase{"TwoLinesOneEntry", QStringLiteral("姓名：\n性别：\n"), true, Qt::NoModifier, kCopyOrMove, QStringLiteral("姓名：\r\n性别：\r\n"), Qt::MoveAction},
        DropCase{"CrLfKeptParagraphBreakConverted", QStringLiteral("甲\r\n乙\u2029丙"), true, Qt::NoModifier, kCopyOrMove, QStringLiteral("甲\r\n乙\r\n丙"), Qt::MoveAction},
        DropCase{"EmptyTextEmptyEntry", QStringLiteral("   "), true, Qt::NoModifier, kCopyOrMove, QString(), Qt::MoveAction},
        DropCase{"CopyOnlySourceToldCopy", QStringLiteral("x"), true, Qt::NoModifier, Qt::CopyAction, QStringLiteral("x"), Qt::CopyAction},
        DropCase{"NoTextNothing", QString(), false, Qt::NoModifier, kCopyOrMove, QString(), Qt::IgnoreAction}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListDrag, TextIsWelcomeOtherDataIsNot)
{
    FieldControls f;
    FieldListEvents events(f.c.List1, f.c.mnjilu);
    QMimeData text;
    text.setText(QStringLiteral("姓名："));
    QDragEnterEvent enterText(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.c.List1->viewport(), &enterText);
    EXPECT_TRUE(enterText.isAccepted());
    // The leave event ends the first drag before the second drag-enter starts.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(f.c.List1->viewport(), &leave);

    QMimeData files;  // QMimeData::hasText() would say yes to these
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.htm"))});
    QDragEnterEvent enterFiles(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.c.List1->viewport(), &enterFiles);
    EXPECT_FALSE(enterFiles.isAccepted());
}

// A list of files is no text, also when the file manager adds a plain-text form of it.
TEST(ListDrop, FilesAddNothing)
{
    FieldControls f;
    f.setEntries({QStringLiteral("A")});
    FieldListEvents events(f.c.List1, f.c.mnjilu);
    // Both forms are sent through the same list, so a drop that wrongly added an entry would show
    // up in the second pass as well.
    for (const bool withPlainText : {false, true}) {
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.htm"))});
        if (withPlainText)
            files.setText(QStringLiteral("file:///tmp/a.htm"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.c.List1->viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.c.List1->viewport(), &drop);
        EXPECT_FALSE(drop.isAccepted()) << withPlainText;
        EXPECT_EQ(f.entries(), QStringList{QStringLiteral("A")}) << withPlainText;
    }
}

TEST(ListRightPress, OpensTheMenuWithoutChangingTheSelection)
{
    FieldControls f;
    f.setEntries({QStringLiteral("A"), QStringLiteral("B")});
    // The window is shown and waited on so that the list has real geometry, because visualItemRect
    // and the mouse positions depend on it.
    f.window->resize(300, 300);
    f.c.List1->setGeometry(0, 0, 200, 200);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    FieldListEvents events(f.c.List1, f.c.mnjilu);

    // No entry selected: the menu opens anyway, and the entry under the pointer stays unselected.
    const QPoint onB = f.c.List1->visualItemRect(f.c.List1->item(1)).center();
    QTest::mousePress(f.c.List1->viewport(), Qt::RightButton, Qt::NoModifier, onB);
    // Nothing is selected at first, and the right press must not select item B either.
    QTest::mouseRelease(f.c.List1->viewport(), Qt::RightButton, Qt::NoModifier, onB);
    EXPECT_TRUE(f.c.mnjilu->isVisible());
    EXPECT_EQ(f.selected(), -1);
    // The menu is closed before each new press, so isVisible reports only what that press did.
    f.c.mnjilu->close();

    // With A selected, a right press on B keeps A.
    f.c.List1->setCurrentRow(0);
    // Only a press is sent here: the menu must already be open on the press, before any release.
    QTest::mousePress(f.c.List1->viewport(), Qt::RightButton, Qt::NoModifier, onB);
    EXPECT_TRUE(f.c.mnjilu->isVisible());
    EXPECT_EQ(f.selected(), 0);
    f.c.mnjilu->close();

    // The left button selects as usual and opens nothing.
    QTest::mouseClick(f.c.List1->viewport(), Qt::LeftButton, Qt::NoModifier, onB);
    EXPECT_FALSE(f.c.mnjilu->isVisible());
    EXPECT_EQ(f.selected(), 1);
}

}  // namespace
}  // namespace vintrel
