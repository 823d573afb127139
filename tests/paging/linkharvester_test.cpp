/*
 * Drives LinkHarvester through the window's CommandLink button and checks what lands in the
 * ComboUrl list. A fixture builds an AddressBar, a PageTurner and the harvester over one
 * PlainWindow, and the harvester's pattern question is answered from w.dialogs. The tests cover
 * asking for the pattern once and keeping it, a second click while the page text is still pending,
 * the answers that are taken or refused, the right-button reset, drops on the TextNext box, and
 * automatic runs in which the harvester waits in event loops of its own.
 */
#include "app/commandbuttons.h"
#include "collecting/runcommands.h"
#include "paging/linkharvester.h"

#include "app/addressbar.h"
#include "paging/pageturner.h"
#include "plainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

QString site(const QString& path)
{
    return QStringLiteral("http://127.0.0.1/") + path;
}

// Members are built in declaration order, not in the order of the initializer list. w comes first,
// so the list may use its parts, and turner comes before harvester, which is given *turner;
// reordering the fields would hand the harvester an unset pointer.
class LinkHarvesterTest : public ::testing::Test {
protected:
    // The harvester gets its pattern through a lambda that passes LinkHarvester's own prompt text
    // and title to w.dialogs.askText; the first test reads both back from w.dialogs.asked.
    LinkHarvesterTest()
        : bar(new AddressBar(w.controls, w.browser, w.window())),
          turner(new PageTurner(w.session, w.browser, w.shown, TimeLimits{}.navigationStartMs, w.window())),
          harvester(new LinkHarvester(
              w.session, w.browser,
              [this] { return w.dialogs.askText(LinkHarvester::promptText(), LinkHarvester::promptTitle(), QString()); },
              *turner, w.window()))
    {
        hookCollectingButtons(w.controls, {.pageTurner = turner, .harvester = harvester}, w.window());
        w.browser.pageText = QStringLiteral("第1页");
        // Six links are chosen so that each rule shows. With *list_#.htm only list_1.htm,
        // list_2.htm and the repeated list_1.htm match, three in page order, while list_10.htm,
        // other.htm and the empty string do not. With * all six are taken, the empty one too.
        w.browser.links = QStringList{site("list_1.htm"), site("list_10.htm"), site("other.htm"), QString(),
                                      site("list_2.htm"), site("list_1.htm")};
    }

    // Clicks CommandLink and waits for the pass to append its matches.
    int harvestOnce()
    {
        QSignalSpy harvested(harvester, &LinkHarvester::harvested);
        w.controls.CommandLink->click();
        // The click may already have emitted harvested before it returns, and QSignalSpy::wait
        // only waits for a later emission, so wait is called only while the spy is still empty. A
        // timeout yields -1, which fails the caller's comparison.
        if (harvested.isEmpty() && !harvested.wait(5000))
            return -1;
        // The signal's first argument is the number of links this pass appended.
        return harvested.first().first().toInt();
    }

    QStringList listed() const
    {
        QStringList entries;
        for (int i = 0; i < w.controls.ComboUrl->count(); ++i)
            entries.append(w.controls.ComboUrl->itemText(i));
        return entries;
    }

    PlainWindow w;
    AddressBar* bar;
    PageTurner* turner;
    LinkHarvester* harvester;
};

TEST_F(LinkHarvesterTest, AsksForThePatternOnceAndAppendsMatchesInPageOrder)
{
    w.controls.ComboUrl->setEditText(site("start.htm"));
    w.dialogs.answers = {QStringLiteral("*list_#.htm")};
    EXPECT_EQ(harvestOnce(), 3);
    ASSERT_EQ(w.dialogs.asked.size(), 1);
    EXPECT_EQ(w.dialogs.asked[0].first, LinkHarvester::promptText());
    EXPECT_TRUE(w.dialogs.asked[0].first.startsWith(QStringLiteral("    请输入要提取的链接共有关键字串,")));
    EXPECT_EQ(w.dialogs.asked[0].second, QStringLiteral("链接提取设置"));
    EXPECT_EQ(listed(), (QStringList{site("list_1.htm"), site("list_2.htm"), site("list_1.htm")}));
    // Listing leaves the bar alone: no entry chosen, nothing opened, the typed text kept.
    EXPECT_EQ(w.controls.ComboUrl->currentText(), site("start.htm"));
    EXPECT_TRUE(w.browser.navigations.isEmpty());

    EXPECT_EQ(harvestOnce(), 3);  // the stored pattern, no second question
    EXPECT_EQ(w.dialogs.asked.size(), 1);
    // Three plus three: the second pass appends its matches again, although every one of them is
    // already listed.
    EXPECT_EQ(listed().size(), 6);
}

TEST_F(LinkHarvesterTest, ASecondClickWhileThePageIsReadHarvestsOnce)
{
    w.session.setLinkPattern(QStringLiteral("*list_#.htm"));
    // The browser keeps the page-text request pending until answerPageText, so the second click
    // lands while the first pass is still reading.
    w.browser.holdPageText = true;
    QSignalSpy harvested(harvester, &LinkHarvester::harvested);
    w.controls.CommandLink->click();
    w.controls.CommandLink->click();
    // A single request reaches the browser: the click during the pending read starts no second
    // one.
    EXPECT_EQ(w.browser.heldPageTextRequests(), 1);

    w.browser.answerPageText();
    ASSERT_TRUE(harvested.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(harvested.size(), 1);
    EXPECT_EQ(listed(), (QStringList{site("list_1.htm"), site("list_2.htm"), site("list_1.htm")}));
}

// One pattern answer and its outcome. answer is what the dialog returns, a null QString for
// Cancel; appended is the expected ComboUrl count; stored is whether the session keeps a pattern;
// informed is whether one error box is expected.
struct PatternCase {
    const char* name;
    QString answer;
    int appended;
    bool stored;
    bool informed;
};

class PatternAnswer : public LinkHarvesterTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternAnswer, DecidesWhatIsCollectedAndKept)
{
    const PatternCase& c = GetParam();
    w.dialogs.answers = {c.answer};
    w.controls.CommandLink->click();
    // Pending events are run instead of waiting on a spy for harvested, so cases that append
    // nothing need no signal to end the wait.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.controls.ComboUrl->count(), c.appended);
    EXPECT_EQ(!w.session.linkPattern().isEmpty(), c.stored);
    ASSERT_EQ(w.dialogs.informed.size(), c.informed ? 1 : 0);
    if (c.informed) {
        EXPECT_EQ(w.dialogs.informed[0].first, QStringLiteral("链接匹配模式无效：“[”没有对应的“]”"));
        EXPECT_EQ(w.dialogs.informed[0].second, QStringLiteral("提示"));
    }
}

// With the six fixture links: Cancel appends and stores nothing; * takes all six and is kept;
// *list_[12.htm has an unclosed bracket and is refused with one box, leaving no pattern stored.
// The name generator turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Answers, PatternAnswer,
                         ::testing::Values(PatternCase{"Cancel", QString(), 0, false, false},
                                           PatternCase{"StarTakesEveryLinkEvenEmpty", QStringLiteral("*"), 6, true, false},
                                           PatternCase{"UnclosedBracketIsRefused", QStringLiteral("*list_[12.htm"), 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkHarvesterTest, RightButtonForgetsTheListAndThePattern)
{
    w.controls.ComboUrl->addItems({QStringLiteral("http://a/1"), QStringLiteral("http://a/2")});
    w.session.setLinkPattern(QStringLiteral("*"));
    // QTest::mouseClick sends press and release events with the right button, which
    // QAbstractButton::click cannot produce.
    QTest::mouseClick(w.controls.CommandLink, Qt::RightButton);
    EXPECT_EQ(w.controls.ComboUrl->count(), 0);
    EXPECT_EQ(w.controls.ComboUrl->currentText(), QString());
    EXPECT_TRUE(w.session.linkPattern().isEmpty());
    EXPECT_EQ(w.browser.linkRequests, 0) << "the right button harvests nothing";
}

TEST_F(LinkHarvesterTest, TextDroppedOnTheKeywordBoxReplacesIt)
{
    // Builds one drag's data, sends the enter event and then the drop to TextNext, and returns the
    // action the drop ended with. A null text means data with no text form, under an unrelated
    // MIME type.
    auto dropText = [&](const QString& text, Qt::KeyboardModifiers modifiers) {
        QMimeData data;
        if (!text.isNull())
            data.setText(text);
        else
            data.setData(QStringLiteral("application/x-other"), "x");
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(w.controls.TextNext, &enter);  // a drop goes to where the drag entered
        QDropEvent event(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(w.controls.TextNext, &event);
        return event.dropAction();
    };
    // With Ctrl held the drop copies, otherwise it moves; either way the dropped text replaces the
    // box's content exactly, its surrounding blanks kept.
    EXPECT_EQ(dropText(QStringLiteral(" 后页 "), Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(w.controls.TextNext->text(), QStringLiteral(" 后页 "));
    EXPECT_EQ(dropText(QStringLiteral("下页"), Qt::NoModifier), Qt::MoveAction);
    EXPECT_EQ(w.controls.TextNext->text(), QStringLiteral("下页"));
    dropText(QString(), Qt::NoModifier);
    EXPECT_EQ(w.controls.TextNext->text(), QStringLiteral("下页"));
}

// A list of files is no text: dropped on the keyword box it changes nothing, also when the
// file manager adds a plain-text form of the list.
TEST_F(LinkHarvesterTest, FilesDroppedOnTheKeywordBoxLeaveIt)
{
    w.controls.TextNext->setText(QStringLiteral("下一页"));
    // Tries a bare file list and one whose MIME data also carries the file URL as plain text; both
    // must be refused.
    for (const bool withPlainText : {false, true}) {
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.htm"))});
        if (withPlainText)
            files.setText(QStringLiteral("file:///data/a.htm"));
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.controls.TextNext, &enter);
        QDropEvent event(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.controls.TextNext, &event);
        EXPECT_FALSE(event.isAccepted()) << withPlainText;
        EXPECT_EQ(w.controls.TextNext->text(), QStringLiteral("下一页")) << withPlainText;
    }
}

// Drags with the real pointer (xdotool) from another program, over X11's drag protocol: the
// text replaces the keyword, the file manager's file list leaves it and is refused.
TEST_F(LinkHarvesterTest, RealDragsFromAnotherProgramOntoTheKeywordBox)
{
    // Real drags need the X11 platform plugin, which reports itself as xcb; other platforms skip.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    QWidget* window = w.window();
    window->setGeometry(500, 100, 400, 200);
    w.controls.TextNext->setGeometry(20, 20, 300, 40);
    w.controls.TextNext->raise();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // Returns the action the source saw the drag end with, or -1 when it never ended.
    const auto dragFrom = [&](const QStringList& arguments) -> int {
        QProcess source;
        source.start(QStringLiteral(VINTREL_DRAG_SOURCE), arguments);
        QByteArray out;
        const auto readUntil = [&](const QByteArray& word, int ms) {
            return QTest::qWaitFor([&] {
                out += source.readAllStandardOutput();
                return out.contains(word);
            }, ms);
        };
        if (!readUntil("ready", 10000))
            return -1;
        // The ready line carries the press point after the word, e.g. "ready 40 60" gives (40,
        // 60); a missing number comes back from value() as an empty entry and is read as 0.
        const QList<QByteArray> ready = out.mid(out.indexOf("ready")).split('\n').first().split(' ');
        const QPoint from(ready.value(1).toInt(), ready.value(2).toInt());
        const QPoint to = w.controls.TextNext->mapToGlobal(w.controls.TextNext->rect().center());
        QStringList steps = {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                             QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.3")};
        // Twelve equal steps from source to box: with from (40, 60) and to (700, 140), step 6 is
        // from + (660, 80) * 6 / 12 = (370, 100). Each step pauses 0.05 s so the drag protocol
        // sees the pointer move over the target.
        for (int i = 1; i <= 12; ++i) {
            const QPoint at = from + (to - from) * i / 12;
            steps << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
                  << QStringLiteral("sleep") << QStringLiteral("0.05");
        }
        steps << QStringLiteral("sleep") << QStringLiteral("0.5") << QStringLiteral("mouseup") << QStringLiteral("1");
        QProcess pointer;
        pointer.start(QStringLiteral("xdotool"), steps);
        const bool ended = readUntil("ended", 15000);
        // Events go on meanwhile: the drop is handled while the source still serves its data.
        QTest::qWaitFor([&] { return source.state() == QProcess::NotRunning && pointer.state() == QProcess::NotRunning; },
                        10000);
        if (!ended)
            return -1;
        // Skips the five letters of "ended" and one separator, e.g. "ended 2" gives 2, which is
        // Qt::MoveAction.
        return out.mid(out.indexOf("ended") + 6).trimmed().toInt();
    };

    // A text drag is accepted as a move and replaces the keyword; a file list ends with
    // Qt::IgnoreAction and leaves the keyword unchanged.
    EXPECT_EQ(dragFrom({QStringLiteral("--text"), QStringLiteral("后页")}), int(Qt::MoveAction));
    EXPECT_EQ(w.controls.TextNext->text(), QStringLiteral("后页"));
    EXPECT_EQ(dragFrom({QStringLiteral("--files"), QStringLiteral("/data/a.htm")}), int(Qt::IgnoreAction));
    EXPECT_EQ(w.controls.TextNext->text(), QStringLiteral("后页"));
}

// Pages 1..last, each with links list_<page>.htm and list_<page>0.htm; the keyword click loads
// the next page, on the last page the click finds nothing.
class AutomaticHarvest : public LinkHarvesterTest {
protected:
    AutomaticHarvest()
    {
        w.session.setLinkPattern(QStringLiteral("*list_#.htm"));
        w.controls.CheckAuto->setChecked(true);
        showPage(1);
        // A keyword click shows the next page from a zero-delay timer, after the click call has
        // returned, and then reports the load finished; on the last page keywordAnswer is
        // NotFound, which ends the run.
        w.browser.onKeywordClick = [this](const QString&) {
            QTimer::singleShot(0, &w.browser, [this] {
                showPage(page + 1);
                w.browser.finishLoading();
            });
        };
        connect();
    }

    // Shares its name with QObject::connect, so the call inside must be qualified. Records the
    // thread's event-loop nesting level at each harvested emission; equal levels mean no pass ran
    // nested inside an earlier pass's wait.
    void connect()
    {
        QObject::connect(harvester, &LinkHarvester::harvested, harvester,
                         [this] { loopLevels.append(QThread::currentThread()->loopLevel()); });
    }

    // Sets page n's text and two links. For n = 3 these are list_3.htm, which *list_#.htm matches,
    // and list_30.htm, which it does not. The last page answers the keyword click with NotFound.
    void showPage(int n)
    {
        page = n;
        w.browser.pageText = QStringLiteral("第%1页").arg(n);
        w.browser.links = QStringList{site(QStringLiteral("list_%1.htm").arg(n)), site(QStringLiteral("list_%1").arg(n) + QStringLiteral("0.htm"))};
        w.browser.keywordAnswer = n == lastPage ? KeywordClick::NotFound : KeywordClick::Clicked;
    }

    // Runs action once as soon as condition holds, looked at every few milliseconds. The
    // harvester's waits run event loops of their own; a test acts inside them through timers.
    void when(std::function<bool()> condition, std::function<void()> action)
    {
        auto* timer = new QTimer(harvester);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, condition, action] {
            if (!condition())
                return;
            // The timer is stopped before the action, which may run a nested event loop in which
            // the timer could fire again; deleteLater puts off the deletion until this slot of the
            // timer itself has returned.
            timer->stop();
            timer->deleteLater();
            action();
        });
        timer->start();
    }

    int page = 1;
    int lastPage = 5;
    QList<int> loopLevels;
};

TEST_F(AutomaticHarvest, FollowsThePagesToTheLastWithoutDeepeningTheStack)
{
    w.controls.CommandLink->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.controls.CheckAuto->isChecked(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harvester->waitingForNextPage(); }, 5000));

    EXPECT_EQ(listed(), (QStringList{site("list_1.htm"), site("list_2.htm"), site("list_3.htm"), site("list_4.htm"),
                                     site("list_5.htm")}));
    // One box, for the last page. Each of the five pages got one keyword click, and the fifth was
    // answered with NotFound.
    EXPECT_EQ(w.dialogs.informed.size(), 1);
    EXPECT_EQ(w.browser.keywordClicks.size(), 5);
    ASSERT_EQ(loopLevels.size(), 5);
    EXPECT_EQ(loopLevels.count(loopLevels.first()), 5) << "each pass starts from the same depth";
}

TEST_F(AutomaticHarvest, UncheckingTheBoxEndsTheWaitForAPageThatNeverComes)
{
    w.browser.onKeywordClick = nullptr;  // the click leads nowhere: the body text stays
    when([&] { return harvester->waitingForNextPage(); }, [&] { w.controls.CheckAuto->setChecked(false); });
    w.controls.CommandLink->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.controls.CheckAuto->isChecked() && !harvester->waitingForNextPage(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(loopLevels.size(), 1) << "no further pass";
}

TEST_F(AutomaticHarvest, ClosingTheWindowEndsTheWait)
{
    w.browser.onKeywordClick = nullptr;
    when([&] { return harvester->waitingForNextPage(); }, [&] { w.window()->close(); });
    w.controls.CommandLink->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.window()->isVisible() && loopLevels.size() == 1 && !harvester->waitingForNextPage(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(loopLevels.size(), 1);
}

TEST_F(AutomaticHarvest, AClickDuringTheWaitHarvestsAndEachNewPageOnce)
{
    w.browser.onKeywordClick = nullptr;
    // A second pass on the same page while the first waits; then one new page, which only one
    // chain may harvest; then the stop.
    when([&] { return loopLevels.size() == 1 && harvester->waitingForNextPage(); },
         [&] { w.controls.CommandLink->click(); });
    // Changes the page text and links without calling finishLoading; the expected list shows that
    // list_2.htm is taken once, although two passes are waiting at that moment.
    when([&] { return loopLevels.size() == 2 && harvester->waitingForNextPage(); }, [&] { showPage(2); });
    when([&] { return loopLevels.size() == 3 && harvester->waitingForNextPage(); },
         [&] { w.controls.CheckAuto->setChecked(false); });
    w.controls.CommandLink->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.controls.CheckAuto->isChecked() && !harvester->waitingForNextPage(); }, 10000));
    QCoreApplication::processEvents();
    // list_1.htm twice, from the first two passes on page 1, and list_2.htm once, for the one new
    // page.
    EXPECT_EQ(listed(), (QStringList{site("list_1.htm"), site("list_1.htm"), site("list_2.htm")}));
}

}  // namespace
}  // namespace vintrel
