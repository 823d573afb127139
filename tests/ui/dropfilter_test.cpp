// What a drop brings, by the one rule every drop target of the window uses.
#include "ui/dropfilter.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace vintrel {
namespace {

// One row of the readDrop table: how fill puts formats into the mime data, and the kind, text and
// local paths that readDrop must give for it.
struct DropCase {
    const char* name;
    std::function<void(QMimeData&)> fill;
    Dropped::Kind kind;
    QString text;
    QStringList files;
};

// gtest calls PrintTo to show a parameter. Printing only the name keeps the std::function member
// out of failure messages.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class ReadDropTest : public ::testing::TestWithParam<DropCase> {};

// Each row is checked on all three parts of the result, so a Files result must also carry empty
// text and a Text result an empty file list.
TEST_P(ReadDropTest, SaysTextOrFilesOrNothing)
{
    const DropCase& c = GetParam();
    QMimeData data;
    c.fill(data);
    // The mime data lives on the stack only for this call, and readDrop reads it through a
    // pointer.
    const Dropped dropped = readDrop(&data);
    EXPECT_EQ(dropped.kind, c.kind);
    EXPECT_EQ(dropped.text, c.text);
    EXPECT_EQ(dropped.files, c.files);
}

// Builds a file URL from a UTF-8 path. A path with Chinese and a blank, such as /data/页 2.htm,
// comes back from readDrop as the same local path.
QUrl file(const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); }

// As the rows show, URLs that are all local files become Files, and any non-file URL turns the
// whole list into Text, one URL per line joined by LF. Plain text beside web addresses wins over
// them, empty text still counts as Text, and an unknown format or no data at all is Nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDropTest,
    ::testing::Values(
        DropCase{"PlainText", [](QMimeData& d) { d.setText(QStringLiteral(" 姓名：\n性别： ")); },
                 Dropped::Kind::Text, QStringLiteral(" 姓名：\n性别： "), {}},
        DropCase{"EmptyTextIsText", [](QMimeData& d) { d.setText(QString()); }, Dropped::Kind::Text, QString(), {}},
        DropCase{"FileList", [](QMimeData& d) { d.setUrls({file("/data/a.htm"), file("/data/页 2.htm")}); },
                 Dropped::Kind::Files, QString(), {QStringLiteral("/data/a.htm"), QStringLiteral("/data/页 2.htm")}},
        DropCase{"FileListWithItsPlainTextForm",  // as file managers offer it
                 [](QMimeData& d) {
                     // Both the URL and its text form are offered. The file list wins, and the
                     // text is left empty rather than being reported as well.
                     d.setUrls({file("/data/a.htm")});
                     d.setText(QStringLiteral("file:///data/a.htm"));
                 },
                 Dropped::Kind::Files, QString(), {QStringLiteral("/data/a.htm")}},
        DropCase{"WebAddressesAreTheirText",
                 [](QMimeData& d) { d.setUrls({QUrl(QStringLiteral("http://a.example/1")), QUrl(QStringLiteral("https://b.example/"))}); },
                 Dropped::Kind::Text, QStringLiteral("http://a.example/1\nhttps://b.example/"), {}},
        DropCase{"TextBesideWebAddressesWins",  // a link dragged from a page
                 [](QMimeData& d) {
                     // For a link dragged from a page, the link's words win over its address.
                     d.setUrls({QUrl(QStringLiteral("http://a.example/1"))});
                     d.setText(QStringLiteral("下一页"));
                 },
                 Dropped::Kind::Text, QStringLiteral("下一页"), {}},
        DropCase{"AFileAmongWebAddressesIsNoFileList",
                 [](QMimeData& d) { d.setUrls({file("/data/a.htm"), QUrl(QStringLiteral("http://a.example/"))}); },
                 Dropped::Kind::Text, QStringLiteral("file:///data/a.htm\nhttp://a.example/"), {}},
        DropCase{"UnknownFormatIsNothing", [](QMimeData& d) { d.setData(QStringLiteral("application/x-other"), "x"); },
                 Dropped::Kind::Nothing, QString(), {}},
        DropCase{"Empty", [](QMimeData&) {}, Dropped::Kind::Nothing, QString(), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The filter on a line edit: what it takes is said once and reported with the text effect;
// what it does not take is refused before the edit's own handling could paste it.
TEST(DropFilterTest, TakesItsKindsAndKeepsTheRestFromTheControl)
{
    // The edit starts as "before", so a paste by QLineEdit's own drop handling would show up in
    // its text.
    QLineEdit edit(QStringLiteral("before"));
    // This filter takes text only, so a file list offered to it must be refused.
    DropFilter filter(DropFilter::Takes::Text, nullptr);
    filter.watch(&edit);
    QSignalSpy texts(&filter, &DropFilter::textDropped);
    QSignalSpy files(&filter, &DropFilter::filesDropped);

    // Sends a drag-enter and then a drop, as a real drag would. The pair tells whether both events
    // were accepted and which action the drop ended with.
    const auto drop = [&](QMimeData& data, Qt::KeyboardModifiers modifiers) {
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&edit, &enter);
        QDropEvent event(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&edit, &event);
        return std::make_pair(enter.isAccepted() && event.isAccepted(), event.dropAction());
    };
    QMimeData fileList;
    fileList.setUrls({file("/data/a.htm")});
    // A file list is refused, the edit's text is unchanged, and filesDropped is never emitted.
    EXPECT_FALSE(drop(fileList, Qt::NoModifier).first);
    EXPECT_EQ(edit.text(), QStringLiteral("before"));
    EXPECT_TRUE(files.isEmpty());

    QMimeData text;
    text.setText(QStringLiteral("下页"));
    // With Ctrl held the drop copies and without it the drop moves, the same rule textDropEffect
    // shows below.
    EXPECT_EQ(drop(text, Qt::ControlModifier), std::make_pair(true, Qt::CopyAction));
    EXPECT_EQ(drop(text, Qt::NoModifier), std::make_pair(true, Qt::MoveAction));
    // The two accepted drops gave two textDropped signals carrying the dropped text. The edit
    // itself stayed "before" because the filter took the drop.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0][0].toString(), QStringLiteral("下页"));
    EXPECT_EQ(edit.text(), QStringLiteral("before")) << "the edit's own drop handling never ran";
}

TEST(textDropEffect, CopyWithCtrlElseMoveUnlessTheSourceAllowsOnlyCopy)
{
    // Ctrl copies and no modifier moves. A source that offers only copy gets a copy even without
    // Ctrl.
    EXPECT_EQ(textDropEffect(Qt::ControlModifier, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    EXPECT_EQ(textDropEffect(Qt::NoModifier, Qt::CopyAction | Qt::MoveAction), Qt::MoveAction);
    EXPECT_EQ(textDropEffect(Qt::NoModifier, Qt::CopyAction), Qt::CopyAction);
}

}  // namespace
}  // namespace vintrel
