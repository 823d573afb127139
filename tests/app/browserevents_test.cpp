// The browser's events and the content filter in the real main window, on pages served from
// tests/fixtures/window: the filter menu clicked as a user does, the page's state read back
// by a script, what Capture then cuts, pages that ask for a new window or close theirs, the
// caption and the status text.
#include "app/frmmain.h"
#include "browser/browserhost.h"
#include "eventwait.h"
#include "filebytes.h"
#include "fixtureserver.h"
#include "qstringprinter.h"
#include "recordingdialogs.h"
#include "ui/maincontrols.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace vintrel {
namespace {

constexpr int kPatience = 60000;

// What each element of nuisances.htm that has an id looks like: "shown", "hidden" (all three
// style writes made), "blanked" (its content gone) or both.
const char* const kElementStates = R"(
(function () {
    var states = {};
    var elements = document.querySelectorAll("[id]");
    for (var i = 0; i < elements.length; ++i) {
        var e = elements[i], s = e.style, parts = [];
        var writes = (s.visibility === "hidden") + (s.height === "0px") + (s.width === "0px");
        if (writes > 0)
            parts.push(writes === 3 ? "hidden" : "partly hidden");
        if (e.childNodes.length === 0 && !/^(IMG|EMBED)$/.test(e.tagName))
            parts.push("blanked");
        states[e.id] = parts.length ? parts.join("+") : "shown";
    }
    return JSON.stringify(states);
})())";

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programFolder.isValid());
        ASSERT_TRUE(server.listen());
        window = std::make_unique<Frmmain>(programFolder.path(), &dialogs);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
    }

    MainControls& c() { return window->controls(); }
    BrowserHost& browser() { return *c().WebBrowser1; }
    QString url(const char* path) const { return server.url(QLatin1String(path)).toString(); }

    // Opens a page and waits until it has loaded.
    void open(const char* path)
    {
        QSignalSpy loaded(&browser(), &BrowserHost::documentComplete);
        browser().navigate(url(path));
        ASSERT_TRUE(loaded.wait(kPatience)) << "the page never loaded: " << path;
        settle();
    }

    // The window's commands take a load's end from the event loop: they have seen this one
    // before the test goes on (a run switched on now must not take it for its first page).
    static void settle() { QCoreApplication::sendPostedEvents(); }

    // Opens the filter menu from the middle status cell and clicks an item.
    void clickFilterItem(int index)
    {
        QTest::mouseClick(c().LabelBar[1], Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return c().mnguolue->isVisible(); }, kPatience));
        QAction* item = c().menuguolue[index];
        QTest::mouseClick(c().mnguolue, Qt::LeftButton, {}, c().mnguolue->actionGeometry(item).center());
        ASSERT_FALSE(c().mnguolue->isVisible());
    }

    // Clicks an item that reloads the page and waits for the reload's end.
    void switchFilterOption(int index)
    {
        QSignalSpy loaded(&browser(), &BrowserHost::documentComplete);
        clickFilterItem(index);
        ASSERT_TRUE(loaded.wait(kPatience)) << "item " << index << " reloads the page";
        settle();
    }

    static QVariant evaluate(BrowserHost& browser, const QString& script)
    {
        auto* page = qobject_cast<QWebEngineView*>(browser.widget())->page();
        auto answer = std::make_shared<std::optional<QVariant>>();
        page->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
        if (!waitUntil([&] { return answer->has_value(); }, kPatience))
            ADD_FAILURE() << "the page never answered";
        return answer->value_or(QVariant());
    }

    QJsonObject elementStates()
    {
        return QJsonDocument::fromJson(evaluate(browser(), QString::fromLatin1(kElementStates)).toString().toUtf8()).object();
    }

    // Runs Capture as the user does and gives what it put into the edit area.
    QString capture()
    {
        c().Text1->clear();
        c().CommandTiqu->click();
        EXPECT_TRUE(waitUntil([&] { return !c().Text1->toPlainText().isEmpty(); }, kPatience)) << "nothing captured";
        return c().Text1->toPlainText();
    }

    QTemporaryDir programFolder;
    FixtureServer server{QStringLiteral(VINTREL_FIXTURES_DIR "/window")};
    RecordingDialogs dialogs;  // outlives the windows
    std::unique_ptr<Frmmain> window;
};

// ---- filter options ----------------------------------------------------------------------

struct OptionCase {
    const char* name;
    QList<int> items;         // the menu items switched on, in this order
    QJsonObject changed;      // elements the pass changes; every other stays "shown"
    QStringList gone;         // texts that Capture no longer cuts
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

const QStringList kAllTexts = {QStringLiteral("姓名：张三"), QStringLiteral("漂浮乙"), QStringLiteral("性别：男"),
                               QStringLiteral("漂浮甲"), QStringLiteral("固定栏"), QStringLiteral("本站"),
                               QStringLiteral("外站"), QStringLiteral("无址"), QStringLiteral("动画")};

class FilterOption : public WindowEvents, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(FilterOption, StripsItsNuisancesUntilSwitchedOff)
{
    const OptionCase& o = GetParam();
    open("nuisances.htm");
    const QJsonObject shown = elementStates();
    ASSERT_EQ(shown.size(), 12);
    for (const QString& id : shown.keys())
        ASSERT_EQ(shown[id].toString(), QStringLiteral("shown")) << id.toStdString();
    const QString unfiltered = capture();
    for (const QString& text : kAllTexts)
        ASSERT_TRUE(unfiltered.contains(text)) << text.toStdString();

    for (int item : o.items)
        switchFilterOption(item);
    for (int item = 0; item < 8; ++item)
        EXPECT_EQ(c().menuguolue[item]->isChecked(), o.items.contains(item)) << item;
    QJsonObject expected = shown;
    for (const QString& id : o.changed.keys())
        expected[id] = o.changed[id];
    EXPECT_EQ(elementStates(), expected);
    const QString filtered = capture();
    for (const QString& text : kAllTexts)
        EXPECT_EQ(filtered.contains(text), !o.gone.contains(text)) << text.toStdString();

    // Switched off again, the reload brings everything back.
    for (int item : o.items)
        switchFilterOption(item);
    EXPECT_EQ(elementStates(), shown);
    EXPECT_EQ(capture(), unfiltered);
}

INSTANTIATE_TEST_SUITE_P(
    Items, FilterOption,
    ::testing::Values(
        // Upper-case values match; the fixed bar stays.
        OptionCase{"FloatingAds", {0}, {{"floatSpan", "hidden"}, {"floatDiv", "hidden"}},
                   {QStringLiteral("漂浮乙"), QStringLiteral("漂浮甲")}},
        OptionCase{"Flash", {1}, {{"swf", "hidden"}, {"flash", "hidden"}}, {QStringLiteral("动画")}},
        OptionCase{"Images", {2}, {{"picture", "hidden"}}, {}},
        // The browser leaves undisplayed text out of the page text already; the pass empties it
        // from the document too.
        OptionCase{"HiddenJunk", {3}, {{"junk", "blanked"}}, {}},
        // The page's host is 127.0.0.1: its key "0" is in every address of the fixture server.
        OptionCase{"OffSiteLinks", {4}, {{"offSite", "blanked"}, {"noHref", "blanked"}},
                   {QStringLiteral("外站"), QStringLiteral("无址")}},
        OptionCase{"All", {0, 1, 2, 3, 4},
                   {{"floatSpan", "hidden"}, {"floatDiv", "hidden"}, {"swf", "hidden"}, {"flash", "hidden"},
                    {"picture", "hidden"}, {"junk", "blanked"}, {"offSite", "blanked"}, {"noHref", "blanked"}},
                   {QStringLiteral("漂浮乙"), QStringLiteral("漂浮甲"), QStringLiteral("动画"), QStringLiteral("外站"),
                    QStringLiteral("无址")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowEvents, ClickingTheNewWindowOptionReloadsNothing)
{
    open("nuisances.htm");
    QSignalSpy began(&browser(), &BrowserHost::loadStarted);
    clickFilterItem(6);
    EXPECT_TRUE(c().menuguolue[6]->isChecked());
    clickFilterItem(7);
    EXPECT_TRUE(c().menuguolue[6]->isChecked());
    EXPECT_FALSE(c().menuguolue[7]->isChecked());
    QTest::qWait(500);  // a reload, were one started, has begun by now
    EXPECT_EQ(began.count(), 0);
}

// The capture that automatic collection starts after a page load reads the filtered page: the
// value with the floating advertisement inside comes out clean.
TEST_F(WindowEvents, AutomaticCollectionCapturesThePageTheFilterPassLeft)
{
    const QString output = programFolder.filePath(QStringLiteral("名单.csv"));
    c().Textfile->setText(output);
    c().List1->addItems({QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("1个↙")});
    open("landed.htm");
    switchFilterOption(0);
    c().CheckAuto->setChecked(true);  // the delay stays at its least, 10 milliseconds

    browser().navigate(url("nuisances.htm"));
    ASSERT_TRUE(waitUntil([&] { return !dialogs.informed.isEmpty(); }, kPatience)) << "the run never ended";
    EXPECT_EQ(dialogs.informed[0].first, QStringLiteral("已经是翻到最后一页了!   "));
    EXPECT_EQ(readFile(output), gb18030(QStringLiteral("张三,男\r\n")));
}

// ---- new windows, closing pages, caption, status text ---------------------------------------

// Waits for a main window other than the test's to appear.
QPointer<Frmmain> furtherWindow(const Frmmain* first)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Frmmain*>(widget);
        if (window && window != first && window->isVisible())
            return window;
    }
    return nullptr;
}

TEST_F(WindowEvents, WithItsOptionOnALinksNewWindowIsASecondMainWindow)
{
    // An earlier run's settings: the second window reads them at its start.
    window->controls().List1->addItems({QStringLiteral("姓名："), QStringLiteral("性别：")});
    window->controls().ComboUrl->addItem(url("landed.htm"));
    window->close();
    window = std::make_unique<Frmmain>(programFolder.path(), &dialogs);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    open("newwindow.htm");
    switchFilterOption(0);
    clickFilterItem(6);
    QWidget* content = browser().widget()->focusProxy();
    ASSERT_NE(content, nullptr);
    QPointer<Frmmain> second;
    // A click that comes before the page can be hit-tested is lost: click again, but only
    // while the page has counted no click, or a window slower than the wait opens twice.
    const auto opened = [&] { return bool(second = furtherWindow(window.get())); };
    for (int click = 0; click < 60 && !second; ++click) {
        QTest::mouseClick(content, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        if (!waitUntil(opened, 1000) && evaluate(browser(), QStringLiteral("window.clicks || 0")).toInt() > 0)
            waitUntil(opened, kPatience);
    }
    ASSERT_TRUE(second);
    MainControls& s = second->controls();
    EXPECT_TRUE(waitUntil([&] { return s.WebBrowser1->locationUrl() == url("closer.htm"); }, kPatience))
        << s.WebBrowser1->locationUrl().toStdString();
    EXPECT_EQ(browser().locationUrl(), url("newwindow.htm")) << "the first window keeps its page";
    EXPECT_EQ(s.List1->count(), 2);
    ASSERT_EQ(s.ComboUrl->count(), c().ComboUrl->count());
    for (int i = 0; i < s.ComboUrl->count(); ++i)
        EXPECT_EQ(s.ComboUrl->itemText(i), c().ComboUrl->itemText(i));
    EXPECT_TRUE(s.ComboUrl->findText(url("landed.htm")) >= 0);
    for (QAction* item : s.menuguolue)
        EXPECT_FALSE(item->isChecked()) << "every option starts off";

    // Its page closes its window: the browser turns blank, the window stays.
    QSignalSpy blank(s.WebBrowser1, &BrowserHost::documentComplete);
    evaluate(*s.WebBrowser1, QStringLiteral("window.close()"));
    ASSERT_TRUE(waitUntil([&] { return s.WebBrowser1->locationUrl() == QStringLiteral("about:blank"); }, kPatience));
    EXPECT_TRUE(second->isVisible());

    // Closing it runs its shutdown; the first window goes on.
    s.List1->addItem(QStringLiteral("学历："));
    s.ComboUrl->addItem(QStringLiteral("http://second.example/"));
    QString addresses;
    for (int i = 0; i < s.ComboUrl->count(); ++i)
        addresses += s.ComboUrl->itemText(i) + QStringLiteral("\r\n");
    EXPECT_TRUE(second->close());
    // qWaitFor delivers deferred deletions, as the program's own event loop does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, kPatience)) << "a closed further window is deleted";
    EXPECT_EQ(readFile(programFolder.filePath(QStringLiteral("history.ini"))).split('\n').mid(1),
              gb18030(QStringLiteral("姓名：\r\n性别：\r\n学历：\r\n\r\n")).split('\n'));
    EXPECT_TRUE(readFile(programFolder.filePath(QStringLiteral("favorites.ini"))).startsWith(gb18030(addresses)));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(furtherWindow(window.get()), nullptr) << "one click, one window";
    open("landed.htm");
    EXPECT_TRUE(c().menuguolue[0]->isChecked());
}

// Only a click asks for a window: a pop-up that a page opens by itself opens nowhere, also with
// the option on.
TEST_F(WindowEvents, APopUpThatAPageOpensByItselfOpensNoWindow)
{
    clickFilterItem(6);
    open("popup.htm");
    QTest::qWait(1000);  // the pop-up, were it let through, has long begun loading by now
    EXPECT_EQ(furtherWindow(window.get()), nullptr);
    EXPECT_EQ(browser().locationUrl(), url("popup.htm"));
    EXPECT_FALSE(server.requestedPaths().contains(QStringLiteral("/landed.htm?popup")));
}

TEST_F(WindowEvents, CaptionFollowsThePagesTitleAndTheStatusCellTheLinkUnderThePointer)
{
    open("nuisances.htm");
    EXPECT_TRUE(waitUntil([&] { return window->windowTitle() == QStringLiteral(" Vintrel - 名单"); }, kPatience));
    open("notitle.htm");
    EXPECT_TRUE(waitUntil([&] { return window->windowTitle() == QStringLiteral(" Vintrel - "); }, kPatience))
        << window->windowTitle().toStdString();

    open("newwindow.htm");
    QWidget* content = browser().widget()->focusProxy();
    ASSERT_NE(content, nullptr);
    int step = 0;
    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseMove(content, QPoint(100, 100 + ++step % 2));
        return c().LabelBar[2]->text() == url("closer.htm");
    }, kPatience)) << c().LabelBar[2]->text().toStdString();
    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseMove(content, QPoint(100, 400 + ++step % 2));
        return c().LabelBar[2]->text().isEmpty();
    }, kPatience)) << "off the link, the status text is empty";
}

}  // namespace
}  // namespace vintrel
