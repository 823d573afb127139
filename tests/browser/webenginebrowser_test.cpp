// The Qt WebEngine browser against fixture pages served from 127.0.0.1.
#include "fixtureserver.h"
#include "webenginebrowser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vintrel {
namespace {

constexpr int timeoutMs = 20000;

// Runs one asynchronous request and waits for its answer. The state is shared with the
// callback, so an answer that comes after a timeout writes into live memory.
template <class T, class Start>
std::optional<T> awaitAnswer(Start start)
{
    struct State {
        std::optional<T> answer;
        int calls = 0;
    };
    auto state = std::make_shared<State>();
    start([state](T answer) {
        state->answer = std::move(answer);
        ++state->calls;
    });
    if (!QTest::qWaitFor([&] { return state->calls > 0; }, timeoutMs))
        ADD_FAILURE() << "no answer came";
    return state->answer;
}

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        browser.widget()->resize(800, 600);
        browser.widget()->show();
    }

    // Addresses in the encoded form the browser reports.
    QString address(const QString& path) const
    {
        return server.url(path).toString(QUrl::FullyEncoded);
    }

    // Navigates and waits until the top-level document has loaded.
    bool open(const QString& addressToOpen)
    {
        QSignalSpy complete(&browser, &BrowserHost::documentComplete);
        browser.navigate(addressToOpen);
        return complete.wait(timeoutMs);
    }
    bool openFixture(const QString& path) { return open(address(path)); }

    std::optional<QString> pageText()
    {
        return awaitAnswer<std::optional<QString>>(
                   [&](auto done) { browser.requestPageText(std::move(done)); })
            .value_or(std::nullopt);
    }
    std::optional<QStringList> linkHrefs()
    {
        return awaitAnswer<std::optional<QStringList>>(
                   [&](auto done) { browser.collectLinkHrefs(std::move(done)); })
            .value_or(std::nullopt);
    }
    std::optional<KeywordClick> clickNext(const QString& keyword)
    {
        return awaitAnswer<KeywordClick>(
            [&](auto done) { browser.clickNextByKeyword(keyword, std::move(done)); });
    }

    // Runs a script of the test in the page's own world and waits for its answer.
    QVariant evaluate(const QString& script)
    {
        auto* view = qobject_cast<QWebEngineView*>(browser.widget());
        return awaitAnswer<QVariant>([&](auto done) { view->page()->runJavaScript(script, std::move(done)); })
            .value_or(QVariant());
    }

    FixtureServer server{QStringLiteral(VINTREL_FIXTURES_DIR "/browser")};
    WebEngineBrowser browser;
};

// ---- page text -----------------------------------------------------------------------------

TEST_F(BrowserTest, PageTextHasCrLfLineBreaksAndChineseText)
{
    ASSERT_TRUE(openFixture(QStringLiteral("text.htm")));
    // Block boundaries and <br> give LF, the <pre> block's CR LF source gives LF, U+2029 stays in
    // innerText: all of them must come out as exactly one CR LF. Table cells are TAB-separated.
    EXPECT_EQ(pageText(), QStringLiteral("姓名：张三\r\n性别：男\r\n籍贯：北京\r\n第一行\r\n第二行\r\n"
                                         "段落\r\n分隔\r\n甲\t乙"));
}

TEST_F(BrowserTest, PageTextOfOtherDocuments)
{
    struct Case {
        QString address;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {QStringLiteral("about:blank"), QString()},
        {address(QStringLiteral("plain.txt")), QStringLiteral("下一页\r\n纯文本\r\n")},
        // A document whose only elements are two links has no body.
        {address(QStringLiteral("keyword-positions.htm")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        ASSERT_TRUE(open(c.address));
        EXPECT_EQ(pageText(), c.text);
    }
}

TEST_F(BrowserTest, OpensAnAddressWithoutSchemeAndAnAbsolutePath)
{
    const QString page = QStringLiteral("landed.htm");
    const QString local = QStringLiteral(VINTREL_FIXTURES_DIR "/browser/") + page;
    struct Case {
        QString given;
        QString location;
    };
    const Case cases[] = {
        {address(page).mid(int(qstrlen("http://"))), address(page)},
        {local, QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        ASSERT_TRUE(open(QStringLiteral("about:blank")));
        ASSERT_TRUE(open(c.given));
        EXPECT_EQ(browser.locationUrl(), c.location);
        EXPECT_EQ(pageText(), QStringLiteral("到达"));
    }
}

TEST_F(BrowserTest, LocationIsBlankBeforeAnythingLoads)
{
    EXPECT_EQ(browser.locationUrl(), QStringLiteral("about:blank"));
    ASSERT_TRUE(openFixture(QStringLiteral("landed.htm?a=1")));
    EXPECT_EQ(browser.locationUrl(), address(QStringLiteral("landed.htm?a=1")));
}

// ---- next page by keyword ------------------------------------------------------------------

struct KeywordCase {
    const char* fixture;
    const char* keyword;
    KeywordClick outcome;
    const char* landing;  // the address the click leads to, relative to the server; "" if none
};

// Names the case in test listings by its page and keyword.
void PrintTo(const KeywordCase& c, std::ostream* os)
{
    *os << c.fixture << " / " << c.keyword;
}

class KeywordClickTest : public BrowserTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordClickTest, ClicksTheRightElementOrNone)
{
    const KeywordCase& c = GetParam();
    const QString start = address(QString::fromUtf8(c.fixture));
    ASSERT_TRUE(open(start));

    QSignalSpy complete(&browser, &BrowserHost::documentComplete);
    ASSERT_EQ(clickNext(QString::fromUtf8(c.keyword)), c.outcome);
    if (*c.landing) {
        // A click from the application world follows the link like a user's click.
        ASSERT_TRUE(complete.count() > 0 || complete.wait(timeoutMs));
        EXPECT_EQ(browser.locationUrl(), address(QString::fromUtf8(c.landing)));
    } else {
        EXPECT_EQ(complete.count(), 0);
        EXPECT_EQ(browser.locationUrl(), start);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, KeywordClickTest,
    ::testing::Values(
        // Of a link at the top and one at the bottom, the bottom one wins.
        KeywordCase{"keyword-twolinks.htm", "下一页", KeywordClick::Clicked, "landed.htm?bottom"},
        // The keyword only in an image's alternative text: found through innerHTML.
        KeywordCase{"keyword-image.htm", "下一页", KeywordClick::Clicked, "landed.htm?image"},
        // Markup splits the keyword in innerHTML; innerText still holds it.
        KeywordCase{"keyword-split.htm", "下一页", KeywordClick::Clicked, "landed.htm?split"},
        // DIV, SPAN and P with the keyword are not candidates; the link above them is.
        KeywordCase{"keyword-tags.htm", "下一页", KeywordClick::Clicked, "landed.htm?link"},
        KeywordCase{"keyword-button.htm", "下一页", KeywordClick::Clicked, "landed.htm?button"},
        KeywordCase{"keyword-submit.htm", "下一页", KeywordClick::Clicked,
                    "landed.htm?via=submit&t=%E4%B8%8B%E4%B8%80%E9%A1%B5+"},
        // A submit value with a trailing blank is not the keyword (nor is a text box's value).
        KeywordCase{"keyword-submit-blank.htm", "下一页", KeywordClick::NotFound, ""},
        // Case-sensitive: "Next" is no match for "next", but the element with id "next" is.
        KeywordCase{"keyword-case.htm", "next", KeywordClick::Clicked, "landed.htm?byid"},
        KeywordCase{"keyword-case.htm", "NEXT", KeywordClick::NotFound, ""},
        // Quotes, a backslash and a closing script tag in the keyword reach the page intact.
        KeywordCase{"keyword-quotes.htm", "\"引'\\下一页</script>", KeywordClick::Clicked,
                    "landed.htm?quotes"},
        // Matches at positions 0 and 1 of document.all are never clicked.
        KeywordCase{"keyword-positions.htm", "下一页", KeywordClick::NotFound, ""},
        // Only the top document is searched, never its frames.
        KeywordCase{"keyword-frames.htm", "下一页", KeywordClick::NotFound, ""},
        // XHTML reports lower-case tag names.
        KeywordCase{"keyword-xhtml.xhtml", "下一页", KeywordClick::Clicked, "landed.htm?xhtml"},
        // A link that asks for a new window opens in place.
        KeywordCase{"keyword-newwindow.htm", "下一页", KeywordClick::Clicked, "landed.htm?newwindow"},
        // A plain text document is no HTML document to search.
        KeywordCase{"plain.txt", "下一页", KeywordClick::NoDocument, ""}));

TEST_F(BrowserTest, KeywordClickOnTheBlankPageFindsNoDocument)
{
    EXPECT_EQ(clickNext(QStringLiteral("下一页")), KeywordClick::NoDocument);
    ASSERT_TRUE(open(QStringLiteral("about:blank")));
    EXPECT_EQ(clickNext(QStringLiteral("下一页")), KeywordClick::NoDocument);
}

// ---- new windows ---------------------------------------------------------------------------

// A window asked for by a click opens in place; one that a script opens by itself (a pop-up at
// load) opens nowhere, and the page stays.
TEST_F(BrowserTest, OnlyAClickOpensANewWindowInPlace)
{
    ASSERT_TRUE(openFixture(QStringLiteral("popup-onload.htm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestedPaths().contains(QStringLiteral("/popup-onload.htm")); }, timeoutMs));
    QTest::qWait(1000);  // the pop-up, were it let through, has long begun loading by now
    EXPECT_EQ(browser.locationUrl(), address(QStringLiteral("popup-onload.htm")));
    EXPECT_FALSE(server.requestedPaths().contains(QStringLiteral("/landed.htm")));

    ASSERT_TRUE(openFixture(QStringLiteral("newwindow-click.htm")));
    QSignalSpy complete(&browser, &BrowserHost::documentComplete);
    QWidget* content = browser.widget()->focusProxy();
    ASSERT_NE(content, nullptr);
    // A click that comes before the page can be hit-tested is lost: click until one lands.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QTest::mouseClick(content, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        return complete.wait(500);
    }, timeoutMs));
    EXPECT_EQ(browser.locationUrl(), address(QStringLiteral("landed.htm?clicked")));
}

// ---- content filter ------------------------------------------------------------------------

// The state of every element of filter.htm that has an id, read back from the document:
// "shown", "hidden" (all three style writes made), "blanked" (no children left) or both.
const char* const kElementStates = R"(
(function () {
    var states = {};
    var elements = document.querySelectorAll("[id]");
    for (var i = 0; i < elements.length; ++i) {
        var e = elements[i], s = e.style, parts = [];
        var writes = (s.visibility === "hidden") + (s.height === "0px") + (s.width === "0px");
        if (writes === 3)
            parts.push("hidden");
        else if (writes > 0)
            parts.push("partly hidden");
        if (e.childNodes.length === 0 && !/^(IMG|EMBED|OBJECT)$/.test(e.tagName))
            parts.push("blanked");
        states[e.id] = parts.length ? parts.join("+") : "shown";
    }
    return JSON.stringify(states);
})())";

struct FilterCase {
    const char* name;
    ContentFilterOptions options;
    QJsonObject changed;  // the elements that the pass changes; every other stays "shown"
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

ContentFilterOptions only(bool ContentFilterOptions::*option)
{
    ContentFilterOptions options;
    options.*option = true;
    return options;
}

ContentFilterOptions everything()
{
    return {true, true, true, true, true};
}

class ContentFilterPass : public BrowserTest, public ::testing::WithParamInterface<FilterCase> {
protected:
    QJsonObject elementStates()
    {
        return QJsonDocument::fromJson(evaluate(QString::fromLatin1(kElementStates)).toString().toUtf8()).object();
    }
};

TEST_P(ContentFilterPass, TreatsTheNuisancesOfItsOptionsOnly)
{
    const FilterCase& c = GetParam();
    ASSERT_TRUE(openFixture(QStringLiteral("filter.htm")));
    const QJsonObject before = elementStates();
    ASSERT_EQ(before.size(), 18);
    for (const QString& id : before.keys())
        ASSERT_EQ(before[id].toString(), QStringLiteral("shown")) << id.toStdString();

    browser.filterPageContent(c.options, QStringLiteral("fixture"));
    QJsonObject expected = before;
    for (const QString& id : c.changed.keys())
        expected[id] = c.changed[id];
    EXPECT_EQ(elementStates(), expected);
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('offSite').getAttribute('href')")).toString(),
              QStringLiteral("http://other.example/ad.htm")) << "a blanked link keeps its address";

    // Once more on the same document changes nothing.
    const QString once = evaluate(QStringLiteral("document.documentElement.outerHTML")).toString();
    browser.filterPageContent(c.options, QStringLiteral("fixture"));
    EXPECT_EQ(evaluate(QStringLiteral("document.documentElement.outerHTML")).toString(), once);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ContentFilterPass,
    ::testing::Values(
        FilterCase{"None", ContentFilterOptions(), {}},
        // Upper-case values match; a fixed bar and an absolutely positioned table do not.
        FilterCase{"FloatingAds", only(&ContentFilterOptions::floatingAds),
                   {{"adDiv", "hidden"}, {"adSpan", "hidden"}, {"both", "hidden"}}},
        FilterCase{"HiddenJunk", only(&ContentFilterOptions::hiddenJunk), {{"junk", "blanked"}, {"both", "blanked"}}},
        FilterCase{"Images", only(&ContentFilterOptions::images), {{"picture", "hidden"}}},
        // The key anywhere in the address keeps a link; in another case it does not; a link
        // without an address is emptied.
        FilterCase{"OffSiteLinks", only(&ContentFilterOptions::offSiteLinks),
                   {{"offSite", "blanked"}, {"caseOnly", "blanked"}, {"noHref", "blanked"}}},
        // .SWF with a query, and a class id written in lower case.
        FilterCase{"Flash", only(&ContentFilterOptions::flash), {{"swf", "hidden"}, {"flash", "hidden"}}},
        // The span that is both positioned and not displayed is first hidden, then emptied.
        FilterCase{"All", everything(),
                   {{"adDiv", "hidden"}, {"adSpan", "hidden"}, {"both", "hidden+blanked"}, {"junk", "blanked"},
                    {"picture", "hidden"}, {"offSite", "blanked"}, {"caseOnly", "blanked"}, {"noHref", "blanked"},
                    {"swf", "hidden"}, {"flash", "hidden"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A "span" of another namespace has no style to read or write: every operation on it fails,
// and the pass goes on with the next element.
TEST_F(BrowserTest, AFailingOperationIsSkippedAndThePassGoesOn)
{
    ASSERT_TRUE(openFixture(QStringLiteral("filter.htm")));
    evaluate(QStringLiteral("var odd = document.createElementNS('urn:x', 'span'); odd.textContent = '怪';"
                            "document.body.insertBefore(odd, document.body.firstChild); 0"));
    ASSERT_EQ(evaluate(QStringLiteral("document.getElementsByTagName('span')[0].namespaceURI")).toString(), QStringLiteral("urn:x"));

    browser.filterPageContent(everything(), QStringLiteral("fixture"));
    const QJsonObject states = QJsonDocument::fromJson(evaluate(QString::fromLatin1(kElementStates)).toString().toUtf8()).object();
    EXPECT_EQ(states[QStringLiteral("adSpan")].toString(), QStringLiteral("hidden"));
    EXPECT_EQ(states[QStringLiteral("both")].toString(), QStringLiteral("hidden+blanked"));
    EXPECT_EQ(states[QStringLiteral("flash")].toString(), QStringLiteral("hidden")) << "the last step ran";
}

TEST_F(BrowserTest, TextReadAfterTheFilterPassIsTheFilteredText)
{
    ASSERT_TRUE(openFixture(QStringLiteral("filter.htm")));
    const std::optional<QString> unfiltered = pageText();
    ASSERT_TRUE(unfiltered.has_value());
    ASSERT_TRUE(unfiltered->contains(QStringLiteral("广告甲")) && unfiltered->contains(QStringLiteral("外站")));

    // Asked for straight after the pass, with no wait in between.
    browser.filterPageContent(everything(), QStringLiteral("fixture"));
    const std::optional<QString> filtered = pageText();
    ASSERT_TRUE(filtered.has_value());
    for (const char* gone : {"广告甲", "广告乙", "两者", "外站", "大写", "无址", "对象"})
        EXPECT_FALSE(filtered->contains(QString::fromUtf8(gone))) << gone;
    for (const char* kept : {"正文", "固定栏", "表格", "姓名：张三", "本站", "路径"})
        EXPECT_TRUE(filtered->contains(QString::fromUtf8(kept))) << kept;
}

TEST_F(BrowserTest, TheFilterPassOnTheBlankPageOrAfterTheViewIsGoneDoesNothing)
{
    browser.filterPageContent(everything(), QString());
    EXPECT_EQ(pageText(), QString());
    delete browser.widget();
    browser.filterPageContent(everything(), QString());
    EXPECT_EQ(pageText(), std::nullopt);
}

// ---- events of the page ---------------------------------------------------------------------

// Qt WebEngine gives a page without a title its address as the title; the browser reports the
// empty title then, and a page whose own title merely looks like its address keeps it.
TEST_F(BrowserTest, TitleIsThePagesOwnEvenWhenItHasNone)
{
    QSignalSpy title(&browser, &BrowserHost::titleChanged);
    ASSERT_TRUE(openFixture(QStringLiteral("landed.htm")));
    ASSERT_TRUE(!title.isEmpty() || title.wait(timeoutMs));
    EXPECT_EQ(title.last().at(0).toString(), QStringLiteral("到达"));

    ASSERT_TRUE(openFixture(QStringLiteral("notitle.htm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return title.last().at(0).toString() != QStringLiteral("到达"); }, timeoutMs));
    EXPECT_EQ(title.last().at(0).toString(), QString());

    const QUrl looksLikeIt = server.url(QStringLiteral("addresstitle.htm"));
    const QString itsTitle = looksLikeIt.authority() + looksLikeIt.path();
    ASSERT_TRUE(open(looksLikeIt.toString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return title.last().at(0).toString() == itsTitle; }, timeoutMs))
        << title.last().at(0).toString().toStdString();
}

TEST_F(BrowserTest, StatusTextIsTheAddressUnderThePointer)
{
    ASSERT_TRUE(openFixture(QStringLiteral("newwindow-click.htm")));
    QSignalSpy status(&browser, &BrowserHost::statusTextChanged);
    QWidget* content = browser.widget()->focusProxy();
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QTest::mouseMove(content, QPoint(100, 100 + status.count() % 2));
        return !status.isEmpty();
    }, timeoutMs));
    EXPECT_EQ(status.last().at(0).toString(), address(QStringLiteral("landed.htm?clicked")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QTest::mouseMove(content, QPoint(100, 500));
        return status.last().at(0).toString().isEmpty();
    }, timeoutMs)) << "leaving the link empties the status text";
}

// With a chooser that gives another browser, a link's new window opens there, and the page
// there may close its window; the first browser keeps its page.
TEST_F(BrowserTest, ANewWindowOpensInTheBrowserTheChooserGives)
{
    WebEngineBrowser other;
    other.widget()->resize(400, 300);
    other.widget()->show();
    int asked = 0;
    browser.setNewWindowChooser([&]() -> BrowserHost* { return ++asked, &other; });

    ASSERT_TRUE(openFixture(QStringLiteral("newwindow-click.htm")));
    QSignalSpy otherComplete(&other, &BrowserHost::documentComplete);
    QWidget* content = browser.widget()->focusProxy();
    ASSERT_NE(content, nullptr);
    // A click that comes before the page can be hit-tested is lost: click until one lands,
    // giving each click time to ask for its window.
    for (int click = 0; click < 20 && asked == 0; ++click) {
        QTest::mouseClick(content, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        (void)QTest::qWaitFor([&] { return asked > 0; }, 1000);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.locationUrl() == address(QStringLiteral("landed.htm?clicked")); }, timeoutMs))
        << other.locationUrl().toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(browser.locationUrl(), address(QStringLiteral("newwindow-click.htm")));
    ASSERT_TRUE(otherComplete.count() > 0 || otherComplete.wait(timeoutMs));
    const auto text = awaitAnswer<std::optional<QString>>([&](auto done) { other.requestPageText(std::move(done)); });
    EXPECT_EQ(text.value_or(std::nullopt), QStringLiteral("到达"));

    QSignalSpy closing(&other, &BrowserHost::windowCloseRequested);
    qobject_cast<QWebEngineView*>(other.widget())->page()->runJavaScript(QStringLiteral("window.close()"));
    EXPECT_TRUE(closing.wait(timeoutMs));
}

// ---- link collection -----------------------------------------------------------------------

TEST_F(BrowserTest, CollectsLinksOfTheTopDocumentInOrder)
{
    struct Case {
        QString fixture;
        QStringList hrefs;
    };
    const Case cases[] = {
        // Upper- and lower-case A, full addresses, a link without address as "", the same link
        // twice, an SVG link; no AREA and nothing from inside the frame.
        {QStringLiteral("links.htm"),
         {address(QStringLiteral("one.htm")), address(QStringLiteral("two.htm?x=1#part")), QString(),
          address(QStringLiteral("one.htm")), QStringLiteral("http://example.invalid/abs"),
          address(QStringLiteral("%E4%B8%8B%E9%A1%B5.htm")), address(QStringLiteral("svg.htm"))}},
        // XHTML's tag name is "a".
        {QStringLiteral("links.xhtml"), {address(QStringLiteral("x1.htm")), address(QStringLiteral("x2.htm"))}},
        {QStringLiteral("keyword-frames.htm"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        ASSERT_TRUE(openFixture(c.fixture));
        EXPECT_EQ(linkHrefs(), c.hrefs);
    }
}

// ---- work the page has under way -----------------------------------------------------------

// What a page started and not yet finished (a request by XMLHttpRequest or fetch, a short
// timer) can still change it: it counts as work under way until it is done.
TEST_F(BrowserTest, ARequestOrTimerUnderWayIsWorkUntilItIsDone)
{
    const QByteArray page =
        "<html><body><div id=list></div><script>\n"
        "function show() { document.getElementById('list').textContent = 'rows'; }\n"
        "var kind = location.search.slice(1);\n"
        "if (kind === 'xhr') { var r = new XMLHttpRequest(); r.open('GET', '/rows.txt'); r.onload = show; r.send(); }\n"
        "if (kind === 'fetch') fetch('/rows.txt').then(show);\n"
        "if (kind === 'timer') setTimeout(show, 1500);\n"
        "</script></body></html>";
    FixtureServer::Response work;
    work.body = page;
    server.setResponse(QStringLiteral("work.htm"), work);
    FixtureServer::Response rows;
    rows.contentType = "text/plain";
    rows.body = "rows";
    rows.delayMs = 1500;
    server.setResponse(QStringLiteral("rows.txt"), rows);
    const auto activity = [&] {
        return awaitAnswer<std::optional<DocumentActivity>>(
                   [&](auto done) { browser.requestDocumentActivity(std::move(done)); })
            .value_or(std::nullopt);
    };

    for (const char* kind : {"xhr", "fetch", "timer"}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(openFixture(QStringLiteral("work.htm?") + QLatin1String(kind)));
        const std::optional<DocumentActivity> early = activity();
        ASSERT_TRUE(early);
        EXPECT_TRUE(early->workUnderWay);
        EXPECT_TRUE(early->mayBring(Awaited::RowsOfTheLoad));
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageText() == QStringLiteral("rows"); }, timeoutMs));
        // The answer's handler has run: nothing is under way any more, and the page changed.
        std::optional<DocumentActivity> done;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (done = activity()) && !done->workUnderWay; }, timeoutMs));
        EXPECT_TRUE(done->changedSinceLoad);
    }
    ASSERT_TRUE(openFixture(QStringLiteral("work.htm?none")));
    const std::optional<DocumentActivity> idle = activity();
    ASSERT_TRUE(idle);
    EXPECT_FALSE(idle->workUnderWay);
    EXPECT_FALSE(idle->changedSinceLoad);
    EXPECT_FALSE(idle->mayBring(Awaited::RowsOfTheLoad));
}

// ---- answers that outlive their page -------------------------------------------------------

TEST_F(BrowserTest, AnswersAskedBeforeANavigationComeBackEmptyExactlyOnce)
{
    ASSERT_TRUE(openFixture(QStringLiteral("keyword-twolinks.htm")));

    int textCalls = 0, linkCalls = 0, clickCalls = 0;
    std::optional<QString> text = QStringLiteral("unset");
    std::optional<QStringList> links = QStringList{QStringLiteral("unset")};
    KeywordClick click = KeywordClick::Clicked;
    browser.requestPageText([&](std::optional<QString> answer) { text = answer, ++textCalls; });
    browser.collectLinkHrefs([&](std::optional<QStringList> answer) { links = answer, ++linkCalls; });
    browser.clickNextByKeyword(QStringLiteral("没有这个词"), [&](KeywordClick answer) { click = answer, ++clickCalls; });

    ASSERT_TRUE(openFixture(QStringLiteral("landed.htm")));
    // Once more, so that any late second answer would have come by now.
    ASSERT_TRUE(openFixture(QStringLiteral("landed.htm?again")));

    EXPECT_EQ(textCalls, 1);
    EXPECT_EQ(linkCalls, 1);
    EXPECT_EQ(clickCalls, 1);
    EXPECT_EQ(text, std::nullopt);
    EXPECT_EQ(links, std::nullopt);
    // Not NotFound: the old page's search must not end an automatic run on the new page.
    EXPECT_EQ(click, KeywordClick::NoDocument);
}

TEST_F(BrowserTest, AfterTheWindowDeletedTheViewEveryAnswerIsEmpty)
{
    ASSERT_TRUE(openFixture(QStringLiteral("keyword-twolinks.htm")));
    delete browser.widget();
    browser.navigate(address(QStringLiteral("landed.htm")));
    browser.refresh();
    EXPECT_EQ(pageText(), std::nullopt);
    EXPECT_EQ(linkHrefs(), std::nullopt);
    EXPECT_EQ(clickNext(QStringLiteral("下一页")), KeywordClick::NoDocument);
}

// ---- silence -------------------------------------------------------------------------------

TEST_F(BrowserTest, PageDialogsDoNotBlockAndGetCancel)
{
    ASSERT_TRUE(openFixture(QStringLiteral("dialogs.htm")));
    EXPECT_EQ(pageText(), QStringLiteral("confirm=false prompt=null"));
}

TEST_F(BrowserTest, APageThatAsksToStayIsLeft)
{
    ASSERT_TRUE(openFixture(QStringLiteral("leave.htm")));
    // A user's click on the page arms its beforeunload question.
    QWidget* content = browser.widget()->focusProxy();
    ASSERT_NE(content, nullptr);
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(20, 20));

    ASSERT_TRUE(openFixture(QStringLiteral("landed.htm")));
    EXPECT_EQ(browser.locationUrl(), address(QStringLiteral("landed.htm")));
}

// ---- events --------------------------------------------------------------------------------

TEST_F(BrowserTest, EveryTopLevelLoadEndsInOneDownloadCompleteAndOneDocumentComplete)
{
    // A port nobody listens on gives a failed load.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/gone.htm").arg(closed.serverPort());
    closed.close();
    // A login request is answered by no one (no dialog), so the load fails.
    FixtureServer::Response login;
    login.status = 401;
    login.headers.append({QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"fixtures\"")});
    server.setResponse(QStringLiteral("login.htm"), login);

    struct Case {
        QString address;
        QUrl completed;
    };
    const Case cases[] = {
        // The frames load inside the top-level load and raise nothing of their own.
        {address(QStringLiteral("keyword-frames.htm")), server.url(QStringLiteral("keyword-frames.htm"))},
        {refused, QUrl(refused)},
        {address(QStringLiteral("login.htm")), server.url(QStringLiteral("login.htm"))},
        // An address without a scheme is a web address; one whose host does not exist fails,
        // and the load still ends.
        {QStringLiteral("www.example.invalid"), QUrl(QStringLiteral("http://www.example.invalid/"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        QSignalSpy begin(&browser, &BrowserHost::loadStarted);
        QSignalSpy end(&browser, &BrowserHost::downloadComplete);
        QSignalSpy complete(&browser, &BrowserHost::documentComplete);
        ASSERT_TRUE(open(c.address));
        // A second load: anything the first one still had to say has been said by its end.
        ASSERT_TRUE(openFixture(QStringLiteral("landed.htm")));

        EXPECT_EQ(begin.count(), 2);
        EXPECT_EQ(end.count(), 2);
        ASSERT_EQ(complete.count(), 2);
        EXPECT_EQ(complete.at(0).at(0).toUrl(), c.completed);
        EXPECT_EQ(complete.at(1).at(0).toUrl(), server.url(QStringLiteral("landed.htm")));
    }
}

TEST_F(BrowserTest, RefreshLoadsAgainWithTheSameEvents)
{
    QSignalSpy title(&browser, &BrowserHost::titleChanged);
    ASSERT_TRUE(openFixture(QStringLiteral("landed.htm")));
    EXPECT_TRUE(title.contains(QVariantList{QStringLiteral("到达")}));

    QSignalSpy end(&browser, &BrowserHost::downloadComplete);
    QSignalSpy complete(&browser, &BrowserHost::documentComplete);
    browser.refresh();
    ASSERT_TRUE(complete.wait(timeoutMs));
    EXPECT_EQ(end.count(), 1);
    EXPECT_EQ(complete.at(0).at(0).toUrl(), server.url(QStringLiteral("landed.htm")));
    EXPECT_EQ(server.requestedPaths().count(QStringLiteral("/landed.htm")), 2);
}

}  // namespace
}  // namespace vintrel
