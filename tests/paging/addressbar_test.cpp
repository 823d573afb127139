/*
 * Checks how the address bar behaves when text is typed, entries are chosen, or data is dropped on
 * its edit field, by recording every address the bar asks the browser to navigate to. The plain
 * fixture drives the combo box directly with synthetic events. The by-hand fixture shows the
 * window and sends real clicks and keys through the session helpers, so it needs a window manager.
 * A last group checks addressToLoad on its own, without a window.
 */
#include "app/addressbar.h"

#include "browser/browseraddress.h"
#include "plainwindow.h"
#include "xsession.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace vintrel {
namespace {

// Each test gets a fresh window and a bar wired to its controls and browser, so recorded
// navigations and list entries never carry over between tests.
class AddressBarTest : public ::testing::Test {
protected:
    // The initializer reads w, so w must stay declared before bar; otherwise the bar would be
    // built from unconstructed members.
    AddressBarTest() : bar(new AddressBar(w.controls, w.browser, w.window())) {}

    QComboBox* combo() const { return w.controls.ComboUrl; }

    // Returns the item texts in list order, which lets tests compare the whole list, duplicates
    // included.
    QStringList listed() const
    {
        QStringList entries;
        for (int i = 0; i < combo()->count(); ++i)
            entries.append(combo()->itemText(i));
        return entries;
    }

    // Drops data on the bar's edit field; returns the drop action reported to the source.
    Qt::DropAction drop(QMimeData* data, Qt::KeyboardModifiers modifiers)
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(QPoint(5, 5), actions, data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(combo()->lineEdit(), &enter);  // a drop goes to where the drag entered
        QDropEvent event(QPointF(5, 5), actions, data, Qt::LeftButton, modifiers);
        // The action is preset to LinkAction so the result shows whether the bar replaced it; a
        // files drop expects it to come back unchanged.
        event.setDropAction(Qt::LinkAction);
        QCoreApplication::sendEvent(combo()->lineEdit(), &event);
        // The events do not take the mime data, so it is freed here once both have been delivered.
        delete data;
        return event.dropAction();
    }

    PlainWindow w;
    // Raw pointer built from w's parts; the fixture never deletes it.
    AddressBar* bar;
};

// The name becomes the test-name suffix, so it must hold only letters, digits and underscores.
struct OpenCase {
    const char* name;
    QString typed;
    QString opened;
};

class OpenButton : public AddressBarTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenButton, OpensAddressesAndSearchesForWords)
{
    combo()->setEditText(GetParam().typed);
    w.controls.CommandGoto->click();
    // The button opens full addresses unchanged and turns anything else into a search, even a bare
    // host like "example.com".
    EXPECT_EQ(w.browser.navigations, QStringList{GetParam().opened});
    // Opening from the button adds no entry to the list.
    EXPECT_EQ(combo()->count(), 0) << "the list is not changed";
}

// Search prefix; the words are appended percent-encoded, so "a&b #c+d" becomes "a%26b%20%23c%2Bd"
// and non-ASCII words are escaped as well.
const QString kSearch = QStringLiteral("http://www.baidu.com/baidu?word=");

INSTANTIATE_TEST_SUITE_P(
    Texts, OpenButton,
    ::testing::Values(OpenCase{"FullAddress", QStringLiteral("http://example.com/a.htm"), QStringLiteral("http://example.com/a.htm")},
                      OpenCase{"HostWithoutScheme", QStringLiteral("example.com"), kSearch + QStringLiteral("example.com")},
                      OpenCase{"ColonWithoutDot", QStringLiteral("about:blank"), kSearch + QStringLiteral("about%3Ablank")},
                      OpenCase{"Empty", QString(), kSearch},
                      OpenCase{"WordsStayWords", QStringLiteral("a&b #c+d"), kSearch + QStringLiteral("a%26b%20%23c%2Bd")},
                      OpenCase{"ChineseWords", QStringLiteral("下一页"), kSearch + QStringLiteral("%E4%B8%8B%E4%B8%80%E9%A1%B5")}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the button, Enter opens the text exactly as typed, with no search, and appends it to the
// list each time, duplicates included.
TEST_F(AddressBarTest, EnterOpensTheTextAsItStandsAndListsIt)
{
    combo()->setEditText(QStringLiteral("example.com"));
    QTest::keyClick(combo()->lineEdit(), Qt::Key_Return);
    QTest::keyClick(combo()->lineEdit(), Qt::Key_Enter, Qt::ShiftModifier);

    // Adding the first entry can make it current; that must not count as a choice that opens it
    // again.
    EXPECT_EQ(w.browser.navigations, (QStringList{QStringLiteral("example.com"), QStringLiteral("example.com")}))
        << "listing the first entry must not open it a second time";
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("example.com"), QStringLiteral("example.com")}));
    EXPECT_EQ(combo()->currentText(), QStringLiteral("example.com"));

    // Empty text is still opened and listed, giving a third entry.
    combo()->setEditText(QString());
    QTest::keyClick(combo()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(w.browser.navigations.last(), QString());
}

TEST_F(AddressBarTest, ChoosingAnEntryOpensIt)
{
    combo()->addItems({QStringLiteral("http://a/1"), QStringLiteral("http://a/2")});
    // Any navigation caused by the first added item becoming current is discarded, so only the
    // explicit choice is counted.
    w.browser.navigations.clear();
    combo()->setCurrentIndex(1);
    EXPECT_EQ(w.browser.navigations, QStringList{QStringLiteral("http://a/2")});
    // Clearing sets the index to -1; that change must not open anything.
    combo()->clear();  // no entry is chosen by emptying the list
    EXPECT_EQ(w.browser.navigations.size(), 1);
}

TEST_F(AddressBarTest, DroppedTextIsOpenedWithCopyOrMoveByCtrl)
{
    auto text = [](const QString& t) {
        auto* data = new QMimeData;
        data->setText(t);
        return data;
    };
    // Ctrl asks for a copy; with no modifier the action becomes a move. Both drops open the text
    // the way the button would.
    EXPECT_EQ(drop(text(QStringLiteral("http://example.com/x.htm")), Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(drop(text(QStringLiteral("some words")), Qt::NoModifier), Qt::MoveAction);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("some words"));
    EXPECT_EQ(w.browser.navigations,
              (QStringList{QStringLiteral("http://example.com/x.htm"), kSearch + QStringLiteral("some%20words")}));
}

// Of several dropped files, only the last is put in the box and opened; the box shows its file
// address with the space and non-ASCII characters unescaped.
TEST_F(AddressBarTest, DroppedFilesOpenTheLastOne)
{
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/data/one.htm")), QUrl::fromLocalFile(QStringLiteral("/data/页 2.htm"))});
    EXPECT_EQ(drop(data, Qt::ControlModifier), Qt::LinkAction) << "the platform's effect is kept";
    EXPECT_EQ(combo()->currentText(), QStringLiteral("file:///data/页 2.htm"));
    EXPECT_EQ(w.browser.navigations, QStringList{QStringLiteral("file:///data/页 2.htm")});
}

// The file manager's plain-text form of a file list does not make it text; web addresses
// dragged without a plain-text form are text.
TEST_F(AddressBarTest, AFileListIsFilesAndWebAddressesAreText)
{
    // The list carries both URLs and plain text; the URLs win, so it is opened as a file.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.htm"))});
    files->setText(QStringLiteral("/data/a.htm"));
    drop(files, Qt::NoModifier);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("file:///data/a.htm"));
    // Web URLs with no plain-text form are handled as text, hence the move action.
    auto* addresses = new QMimeData;
    addresses->setUrls({QUrl(QStringLiteral("http://a.example/x.htm"))});
    EXPECT_EQ(drop(addresses, Qt::NoModifier), Qt::MoveAction);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("http://a.example/x.htm"));
    EXPECT_EQ(w.browser.navigations,
              (QStringList{QStringLiteral("file:///data/a.htm"), QStringLiteral("http://a.example/x.htm")}));
}

// Data that is neither text nor URLs changes nothing in the box, but the open command still runs
// on the text already there.
TEST_F(AddressBarTest, ADropOfNeitherStillRunsTheOpenCommand)
{
    combo()->setEditText(QStringLiteral("http://example.com/"));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("application/x-other"), "x");
    drop(data, Qt::NoModifier);
    EXPECT_EQ(w.browser.navigations, QStringList{QStringLiteral("http://example.com/")});
}


// ---- by hand: real keys and clicks on the shown bar, under a window manager ----------------

class AddressBarByHand : public AddressBarTest {
protected:
    // Any failed ASSERT here ends the test before it sends input to a window that is not shown or
    // not active.
    void SetUp() override
    {
        ASSERT_TRUE(xsession::windowManagerRunning()) << "no window manager on the display (see tests/support/windowmanager.sh)";
        QWidget* window = w.window();
        window->resize(640, 360);
        // Fixed geometry keeps the arrow and button positions that the click coordinates depend
        // on.
        combo()->setGeometry(10, 10, 420, 30);
        w.controls.CommandGoto->setGeometry(440, 10, 120, 30);
        combo()->raise();
        w.controls.CommandGoto->raise();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The window must be active before real keys are sent, or they would go to another window.
        ASSERT_TRUE(xsession::activate(window->winId()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Real clicks take screen coordinates, so widget points are mapped to global ones.
    static QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    // Clicks into the box, selects its text and types over it.
    void typeIntoBox(const QString& text)
    {
        ASSERT_TRUE(xsession::clickAt(centreOf(combo()->lineEdit())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo()->lineEdit()->hasFocus(); }, 10000));
        // Selecting everything first makes the typed text replace what the box held.
        ASSERT_TRUE(xsession::pressKeys({QStringLiteral("ctrl+a")}));
        ASSERT_TRUE(xsession::typeText(text));
        // The wait accepts any text that begins with the typed one, so completion cannot stall it;
        // the tests then check for an exact match.
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo()->lineEdit()->text().startsWith(text); }, 10000))
            << combo()->lineEdit()->text().toStdString();
    }

    // Waits until the browser has been asked for this many navigations, and a little more for
    // any further one.
    QStringList navigationsAfter(qsizetype count)
    {
        // The extra 300 ms catches a duplicate navigation that arrives late; on timeout the list
        // is returned as it is, so the check can show it.
        if (QTest::qWaitFor([&] { return w.browser.navigations.size() >= count; }, 10000))
            QTest::qWait(300);
        return w.browser.navigations;
    }

};

struct TypedCase {
    const char* name;
    QString listed;     // the entry that begins with the typed text
    QString typed;
    bool openButton;    // 打开 clicked with the mouse; else Enter
    QString opened;
    QStringList listAfter;
};
// Gives gtest the case name when it prints a parameter.
void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class TypedAddress : public AddressBarByHand, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedAddress, TheBoxHoldsExactlyWhatWasTyped)
{
    const TypedCase& c = GetParam();
    combo()->addItem(c.listed);
    // Adding to an empty list makes the entry current; this and clearing the edit text start the
    // box empty with nothing chosen.
    combo()->setCurrentIndex(-1);
    combo()->clearEditText();
    w.browser.navigations.clear();

    typeIntoBox(c.typed);
    EXPECT_EQ(combo()->currentText(), c.typed) << "nothing completed";
    if (c.openButton)
        ASSERT_TRUE(xsession::clickAt(centreOf(w.controls.CommandGoto)));
    else
        ASSERT_TRUE(xsession::pressKeys({QStringLiteral("Return")}));

    // Exactly one navigation: the entry that matches the typed prefix must neither be completed
    // into the box nor opened.
    EXPECT_EQ(navigationsAfter(1), QStringList{c.opened});
    EXPECT_EQ(listed(), c.listAfter);
    EXPECT_EQ(combo()->currentText(), c.typed);
}

const QString kListPage = QStringLiteral("http://www.site.com/list_(*).htm");

// The second case types "http", a prefix of the listed page; the button searches that word and
// leaves the list as it was.
INSTANTIATE_TEST_SUITE_P(
    Typing, TypedAddress,
    ::testing::Values(
        TypedCase{"EnterOpensAndListsTheTypedAddress", kListPage, QStringLiteral("http://www.site.com/"), false,
                  QStringLiteral("http://www.site.com/"), {kListPage, QStringLiteral("http://www.site.com/")}},
        TypedCase{"OpenButtonSearchesTheTypedWord", kListPage, QStringLiteral("http"), true, kSearch + QStringLiteral("http"),
                  {kListPage}}),
    [](const auto& info) { return std::string(info.param.name); });

// Fields are read by ChosenEntry; the opened address is also what the box must show afterwards.
struct ChoiceCase {
    const char* name;
    QString typedOver;  // typed over the box before choosing; empty for nothing
    int chosen;         // the entry chosen from the list; entry 0 is the current one
    bool mouse;         // chosen with the mouse, else with the keys
    QString opened;
};
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class ChosenEntry : public AddressBarByHand, public ::testing::WithParamInterface<ChoiceCase> {};

// Re-choosing entry 0 leaves the current index unchanged, yet it must still open once, even after
// other text was typed over it.
TEST_P(ChosenEntry, OpensOnceEvenWhenItIsTheCurrentOne)
{
    const ChoiceCase& c = GetParam();
    combo()->addItems({QStringLiteral("http://a/1"), QStringLiteral("http://a/2")});
    combo()->setCurrentIndex(0);
    if (!c.typedOver.isEmpty())
        typeIntoBox(c.typedOver);
    w.browser.navigations.clear();

    // The list opens from the keyboard (Alt+Down) or by a click on the box's arrow.
    ASSERT_TRUE(xsession::clickAt(centreOf(combo()->lineEdit())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo()->lineEdit()->hasFocus(); }, 10000));
    // The click lands 8 pixels in from the right edge, at vertical centre, where the drop-down
    // arrow is drawn.
    if (c.mouse)
        ASSERT_TRUE(xsession::clickAt(combo()->mapToGlobal(QPoint(combo()->width() - 8, combo()->height() / 2))));
    else
        ASSERT_TRUE(xsession::pressKeys({QStringLiteral("alt+Down")}));
    QAbstractItemView* view = combo()->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 10000)) << "the list did not open";
    QTest::qWait(300);  // the list takes clicks once it has settled

    if (c.mouse) {
        const QRect item = view->visualRect(view->model()->index(c.chosen, 0));
        ASSERT_TRUE(xsession::clickAt(view->viewport()->mapToGlobal(item.center())));
    } else {
        // Makes c.chosen Down presses, so entry 0 needs none; Return then takes the highlighted
        // row.
        QStringList keys(c.chosen, QStringLiteral("Down"));
        keys.append(QStringLiteral("Return"));
        ASSERT_TRUE(xsession::pressKeys(keys));
    }

    EXPECT_EQ(navigationsAfter(1), QStringList{c.opened});
    EXPECT_EQ(combo()->currentText(), c.opened);
    // The list still holds only the two entries it was given.
    EXPECT_EQ(listed().size(), 2) << "a choice lists nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Choosing, ChosenEntry,
    ::testing::Values(ChoiceCase{"CurrentEntryByKeys", QString(), 0, false, QStringLiteral("http://a/1")},
                      ChoiceCase{"CurrentEntryByMouse", QString(), 0, true, QStringLiteral("http://a/1")},
                      ChoiceCase{"CurrentEntryAfterTypingOverIt", QStringLiteral("zzz"), 0, false, QStringLiteral("http://a/1")},
                      ChoiceCase{"AnotherEntryOpensOnce", QString(), 1, false, QStringLiteral("http://a/2")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what the browser opens for a given text ---------------------------------------------------

struct LoadCase {
    const char* name;
    QString text;
    QUrl loaded;
};
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// Calls addressToLoad directly, with no window or browser.
class AddressLoaded : public ::testing::TestWithParam<LoadCase> {};

TEST_P(AddressLoaded, AsABrowsersAddressBarTakesIt)
{
    // Compares fully encoded strings, so a difference in escaping alone makes the test fail.
    EXPECT_EQ(addressToLoad(GetParam().text).toString(QUrl::FullyEncoded), GetParam().loaded.toString(QUrl::FullyEncoded));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddressLoaded,
    ::testing::Values(
        LoadCase{"WithScheme", QStringLiteral("http://www.site.com/list_(*).htm"), QUrl(QStringLiteral("http://www.site.com/list_(*).htm"))},
        LoadCase{"PathAsWritten", QStringLiteral("http://127.0.0.1:8080//folder/a.htm?q=1 2"),
                 QUrl(QStringLiteral("http://127.0.0.1:8080//folder/a.htm?q=1%202"))},
        LoadCase{"HostWithoutScheme", QStringLiteral("www.example.com"), QUrl(QStringLiteral("http://www.example.com"))},
        LoadCase{"HostAndPortWithoutScheme", QStringLiteral("127.0.0.1:8080/page.htm"), QUrl(QStringLiteral("http://127.0.0.1:8080/page.htm"))},
        LoadCase{"NamedHostAndPortWithoutScheme", QStringLiteral("localhost:8080/a.htm"), QUrl(QStringLiteral("http://localhost:8080/a.htm"))},
        LoadCase{"AbsolutePath", QStringLiteral("/data/页 2.htm"), QUrl::fromLocalFile(QStringLiteral("/data/页 2.htm"))},
        LoadCase{"FileAddress", QStringLiteral("file:///data/a.htm"), QUrl(QStringLiteral("file:///data/a.htm"))},
        LoadCase{"BlankPage", QStringLiteral("about:blank"), QUrl(QStringLiteral("about:blank"))},
        LoadCase{"WordsAsTheyStand", QStringLiteral("two words"), QUrl(QStringLiteral("two words"), QUrl::TolerantMode)},
        LoadCase{"Empty", QString(), QUrl()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vintrel
