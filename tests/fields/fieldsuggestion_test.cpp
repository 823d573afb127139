// "从本页推荐字段": the page text the fake browser gives, the suggestions the dialog is handed,
// what 确定 and 取消 do to the field list, one request at a time, a window closed meanwhile;
// and the dialog itself, stepped through with keys.
#include "fields/fieldlistwiring.h"
#include "fields/fieldsuggestioncommand.h"
#include "fields/fieldsuggestiondialog.h"
#include "eventwait.h"
#include "fakebrowserhost.h"
#include "fieldsfixture.h"
#include "qstringprinter.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace vintrel {
namespace {

using test::AnsweringDialogs;
using test::FieldControls;

// Both texts are compared exactly with what the command passes to the dialogs object: the first
// through inform, the second through confirm.
const QString kNothingRepeats = QStringLiteral("本页没有重复出现的字段，无法推荐字段列表");
const QString kReplaceQuestion = QStringLiteral("用推荐的字段列表替换现有的字段列表吗？");

// The shop listing as the browser's innerText gives it: lines broken by LF alone.
QString listingPage()
{
    QFile file(QStringLiteral(VINTREL_FIXTURES_DIR "/cli/listing.txt"));
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value; a missing fixture still fails the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// A page of n records, each a name line and four labelled values.
QString staffPage(int n)
{
    QString page = QStringLiteral("员工名单\n");
    // For i = 3 this adds 职员3, 姓名：张3, 性别：男, 年龄：23 and 电话：13800003, each on its own LF-ended line;
    // the heading above and the count line below stand outside the repeated block.
    for (int i = 1; i <= n; ++i)
        page += QStringLiteral("职员%1\n姓名：张%1\n性别：男\n年龄：%2\n电话：1380000%1\n").arg(i).arg(20 + i);
    return page + QStringLiteral("共%1人\n").arg(n);
}

int tableRows(const QString& table)
{
    int rows = 0;
    // Splits on CR LF as the engine's tables use and counts only lines that begin with ┃, so lines
    // such as the ┏ top border are not counted.
    for (const QString& line : table.split(QStringLiteral("\r\n")))
        rows += line.startsWith(u'┃');
    return rows;
}

class SuggestFields : public ::testing::Test {
protected:
    // The chooser lambda records each list it is handed and returns choice as it stands when
    // called, so a test sets choice before running the command.
    SuggestFields()
    {
        f.c.WebBrowser1 = &browser;
        f.c.menuSuggestFields = f.c.mnjilu->addAction(QStringLiteral("从本页推荐字段(&R)"));
        command = std::make_unique<FieldSuggestionCommand>(f.c, dialogs, [this](const QList<SuggestedFieldList>& s) {
            offered.append(s);
            return choice;
        });
    }

    // Runs the command and waits until it has come back from the worker.
    void suggest()
    {
        command->run();
        // The result comes back later from a worker, so this polls working() for up to 60000 ms;
        // because an ASSERT in a helper only leaves the helper, callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitUntil([&] { return !command->working(); }, 60000)) << "no answer";
    }

    FieldControls f;
    FakeBrowserHost browser;
    AnsweringDialogs dialogs;
    QList<QList<SuggestedFieldList>> offered;  // what each dialog was given
    std::optional<int> choice;                 // what the user picks in it
    // Held by pointer so a test can destroy the command mid-request and build another, as the
    // closed-window test does.
    std::unique_ptr<FieldSuggestionCommand> command;
};

TEST_F(SuggestFields, APageWithoutRepeatsOrWithoutTextIsToldAndChangesNothing)
{
    struct Case {
        std::optional<QString> page;
        QString told;
    };
    // The first two pages end with the same no-repeats message; only a page the browser cannot
    // give at all (nullopt) gets a message of its own.
    const Case cases[] = {
        {QStringLiteral("欢迎光临\n本站暂无商品\n"), kNothingRepeats},
        {QString(), kNothingRepeats},
        {std::nullopt, QStringLiteral("无法读取网页内容")},
    };
    f.setEntries({QStringLiteral("姓名："), QStringLiteral("性别：")});
    f.c.LabelBar[0]->setText(QStringLiteral("before"));
    for (const Case& c : cases) {
        // Cleared each round so the size check counts only this case's message; offered and
        // questioned are not cleared, so the checks after the loop cover all three runs.
        dialogs.informed.clear();
        browser.pageText = c.page;
        ASSERT_NO_FATAL_FAILURE(suggest());
        ASSERT_EQ(dialogs.informed.size(), 1) << c.told.toStdString();
        EXPECT_EQ(dialogs.informed[0].first, c.told);
        EXPECT_EQ(dialogs.informed[0].second, QStringLiteral("提示"));
    }
    EXPECT_TRUE(offered.isEmpty()) << "no dialog";
    EXPECT_TRUE(dialogs.questioned.isEmpty());
    EXPECT_EQ(f.entries(), (QStringList{QStringLiteral("姓名："), QStringLiteral("性别：")}));
    EXPECT_EQ(f.c.LabelBar[0]->text(), QStringLiteral("before"));
    EXPECT_TRUE(f.c.menuSuggestFields->isEnabled()) << "the item is usable again";
}

// The browser's LF breaks become the engine's CR LF, as for Capture: "N个↙" counts CR LF, and
// the lists below are those vintrel-extract --suggest gives for the same text.
TEST_F(SuggestFields, TheDialogIsGivenTheCandidatesOfThePageAndTheirFirstRecords)
{
    browser.pageText = listingPage();
    ASSERT_NO_FATAL_FAILURE(suggest());
    ASSERT_EQ(offered.size(), 1);
    const QList<SuggestedFieldList>& lists = offered[0];
    // Anywhere from two to five candidates is accepted; only the first two are pinned down.
    ASSERT_GE(lists.size(), 2);
    EXPECT_LE(lists.size(), 5);
    EXPECT_EQ(lists[0].entries, (QStringList{QStringLiteral("2个↙"), QStringLiteral("品牌："), QStringLiteral("颜色："),
                                             QStringLiteral("价格："), QStringLiteral("1个↙")}));
    // Captions number from one, so index 0 shows as 候选1; the second candidate adds 库存： and counts
    // 5 values with 8 empty, against 4 and 0 for the first.
    EXPECT_EQ(candidateCaption(0, lists[0]), QStringLiteral("候选1：记录6条，每条4个值，空值0个"));
    EXPECT_EQ(lists[1].entries, (QStringList{QStringLiteral("2个↙"), QStringLiteral("品牌："), QStringLiteral("颜色："),
                                             QStringLiteral("库存："), QStringLiteral("价格："), QStringLiteral("1个↙")}));
    EXPECT_EQ(candidateCaption(1, lists[1]), QStringLiteral("候选2：记录6条，每条5个值，空值8个"));

    const QStringList table = lists[0].firstRecords.split(QStringLiteral("\r\n"));
    ASSERT_GE(table.size(), 3);
    EXPECT_TRUE(table[0].startsWith(u'┏')) << table[0].toStdString();
    EXPECT_TRUE(table[1].startsWith(QStringLiteral("┃华为手机Mate60│华为│"))) << table[1].toStdString();
    EXPECT_EQ(tableRows(lists[0].firstRecords), 6);
    EXPECT_TRUE(dialogs.informed.isEmpty());
}

TEST_F(SuggestFields, ThePreviewHoldsTheFirstTenRecordsOfALongerPage)
{
    // Twelve records against a preview of kShownRecords rows: records still reports 12, but the
    // table stops after 张10, so 张11 never appears.
    browser.pageText = staffPage(12);
    ASSERT_NO_FATAL_FAILURE(suggest());
    ASSERT_EQ(offered.size(), 1);
    const SuggestedFieldList& best = offered[0][0];
    EXPECT_EQ(best.records, 12);
    EXPECT_EQ(tableRows(best.firstRecords), kShownRecords);
    // 张1 is padded with a space to the width of 张10 in the same column, which is why the two
    // expected strings are spaced differently.
    EXPECT_TRUE(best.firstRecords.contains(QStringLiteral("┃张1 │男│21│"))) << best.firstRecords.toStdString();
    EXPECT_TRUE(best.firstRecords.contains(QStringLiteral("┃张10│男│30│")));
    EXPECT_FALSE(best.firstRecords.contains(QStringLiteral("张11")));
}

struct ChoiceCase {
    const char* name;
    QStringList before;
    std::optional<int> choice;      // in the dialog; none: 取消
    QList<bool> confirmations;      // answers to the question
    bool asked;                     // the question came
    bool replaced;                  // by the chosen candidate's entries
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// Reuses the SuggestFields fixture, so each case runs the real command on the listing page with
// its own choice and confirmations.
class SuggestionChoice : public SuggestFields, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SuggestionChoice, OkReplacesTheListAskingFirstWhenItHoldsEntries)
{
    const ChoiceCase& c = GetParam();
    f.setEntries(c.before);
    // Selects the last row so the cases that keep the list can check that the selection survives.
    f.c.List1->setCurrentRow(f.c.List1->count() - 1);
    f.c.LabelBar[0]->setText(QStringLiteral("before"));
    browser.pageText = listingPage();
    choice = c.choice;
    dialogs.confirmations = c.confirmations;

    ASSERT_NO_FATAL_FAILURE(suggest());

    ASSERT_EQ(offered.size(), 1);
    if (c.asked) {
        ASSERT_EQ(dialogs.questioned.size(), 1);
        EXPECT_EQ(dialogs.questioned[0].first, kReplaceQuestion);
        EXPECT_EQ(dialogs.questioned[0].second, QStringLiteral("提示"));
    } else {
        EXPECT_TRUE(dialogs.questioned.isEmpty());
    }
    if (c.replaced) {
        // Dereferencing choice holds only because every case with replaced set also gives choice a
        // value.
        const QStringList chosen = offered[0][*c.choice].entries;
        EXPECT_EQ(f.entries(), chosen);
        // The label counts entries minus one: the five entries of the first candidate give 共有字段4.
        EXPECT_EQ(f.c.LabelBar[0]->text(), QStringLiteral("共有字段%1").arg(chosen.size() - 1));
    } else {
        EXPECT_EQ(f.entries(), c.before);
        EXPECT_EQ(f.selected(), c.before.size() - 1) << "the selection stays";
        EXPECT_EQ(f.c.LabelBar[0]->text(), QStringLiteral("before"));
    }
    EXPECT_TRUE(dialogs.informed.isEmpty());
}

const QStringList kOwnList = {QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("年龄：")};

// The question comes only when the list already holds entries and the dialog returns a candidate;
// CancelInTheDialog queues a true answer, and confirm is never called to use it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestionChoice,
    ::testing::Values(ChoiceCase{"EmptyListReplacedWithoutAQuestion", {}, 1, {}, false, true},
                      ChoiceCase{"OwnListReplacedWhenTheQuestionIsConfirmed", kOwnList, 0, {true}, true, true},
                      ChoiceCase{"OwnListKeptWhenTheQuestionIsCancelled", kOwnList, 1, {false}, true, false},
                      ChoiceCase{"CancelInTheDialogChangesNothing", kOwnList, std::nullopt, {true}, false, false},
                      ChoiceCase{"CancelWithAnEmptyListChangesNothing", {}, std::nullopt, {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A second request while one waits (for the page, then for the worker) is ignored: the page is
// read once and one dialog opens. The item says so by being greyed meanwhile.
TEST_F(SuggestFields, ASecondRequestWhileOneWorksIsIgnored)
{
    browser.pageText = listingPage();
    // With holdPageText set, the fake browser keeps the text back until answerPageText, so the
    // command stays in its first wait.
    browser.holdPageText = true;
    command->run();
    EXPECT_TRUE(command->working());
    EXPECT_FALSE(f.c.menuSuggestFields->isEnabled());
    // A run while the page is awaited must not ask for the text a second time.
    command->run();
    EXPECT_EQ(browser.pageTextRequests, 1);

    browser.answerPageText();
    command->run();  // the worker has the text now, or is about to
    EXPECT_TRUE(command->working());
    ASSERT_TRUE(waitUntil([&] { return !command->working(); }, 60000));
    EXPECT_EQ(browser.pageTextRequests, 1);
    EXPECT_EQ(offered.size(), 1);
    EXPECT_TRUE(f.c.menuSuggestFields->isEnabled());

    // Once it has ended, the next request is served.
    browser.holdPageText = false;
    ASSERT_NO_FATAL_FAILURE(suggest());
    EXPECT_EQ(browser.pageTextRequests, 2);
    EXPECT_EQ(offered.size(), 2);
}

// The window's commands go with the window: an answer that comes after them (the page's text,
// or the worker's suggestions) is dropped without a word.
TEST_F(SuggestFields, AWindowClosedWhileItWorksTakesNoAnswer)
{
    f.setEntries(kOwnList);
    browser.pageText = listingPage();
    choice = 0;
    dialogs.confirmations = {true};

    browser.holdPageText = true;
    command->run();
    // Destroying the command while the text is held, then releasing the text, checks that an
    // answer arriving after the command is gone is dropped.
    command.reset();
    browser.answerPageText();

    // A fresh command over the same controls and dialogs, this time let through to the worker
    // before it too is destroyed.
    command = std::make_unique<FieldSuggestionCommand>(f.c, dialogs, [this](const QList<SuggestedFieldList>& s) {
        offered.append(s);
        return choice;
    });
    browser.holdPageText = false;
    command->run();
    QCoreApplication::sendPostedEvents();  // the text has gone to the worker
    EXPECT_TRUE(command->working());
    command.reset();
    // Waits for the worker to finish, then lets events run for 50 ms, so a result posted back
    // after the reset would land before the checks.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);

    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(dialogs.questioned.isEmpty());
    EXPECT_TRUE(dialogs.informed.isEmpty());
    EXPECT_EQ(f.entries(), kOwnList);
}

// The item in the menu runs the command, as wiring the field list makes it.
TEST(SuggestFieldsItem, IsWiredToTheCommand)
{
    FieldControls f;
    FakeBrowserHost browser;
    AnsweringDialogs dialogs;
    QWidget owner;
    f.c.WebBrowser1 = &browser;
    f.c.menuSuggestFields = f.c.mnjilu->addAction(QStringLiteral("从本页推荐字段(&R)"));
    // wireFieldList gets an owner widget and a lambda that yields a QString; only the menu item's
    // connection is checked here.
    wireFieldList(f.c, dialogs, [] { return QString(); }, &owner);
    browser.pageText = QStringLiteral("没有重复的字");
    // The page is requested within trigger, as the count shows before any wait; the message
    // arrives later and is awaited.
    f.c.menuSuggestFields->trigger();
    EXPECT_EQ(browser.pageTextRequests, 1);
    ASSERT_TRUE(waitUntil([&] { return !dialogs.informed.isEmpty(); }, 60000));
    EXPECT_EQ(dialogs.informed[0].first, kNothingRepeats);
}

// Values per record and empty values are fixed at 2 and 1, so the two captions differ only in
// their record counts, 6 and 12.
SuggestedFieldList candidate(QStringList entries, qsizetype records, const QString& table)
{
    SuggestedFieldList s;
    s.entries = std::move(entries);
    s.records = records;
    s.valuesPerRecord = 2;
    s.emptyValues = 1;
    s.firstRecords = table;
    return s;
}

// Tables in CR LF form as the engine gives them; the records pane is expected to show them with
// LF.
const QString kTableA = QStringLiteral("┏━━┓\r\n┃甲┃\r\n┗━━┛\r\n");
const QString kTableB = QStringLiteral("┏━━┓\r\n┃乙┃\r\n┗━━┛\r\n");

QList<SuggestedFieldList> twoCandidates()
{
    return {candidate({QStringLiteral("姓名："), QStringLiteral("性别：")}, 6, kTableA),
            candidate({QStringLiteral("1个↙"), QStringLiteral("电话："), QStringLiteral("1个↙")}, 12, kTableB)};
}

// Runs act on the first modal window that opens.
void whenModalOpens(std::function<void(QWidget*)> act)
{
    // A heap timer polling every 20 ms, because act has to run inside the modal dialog's own event
    // loop, which starts only after this returns; on the first modal widget it stops and schedules
    // its own deletion.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start(20);
}

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

TEST(FieldSuggestionDialog, StepsThroughTheCandidatesWithTheirEntriesAndRecords)
{
    QWidget window;
    // The records pane's font is compared back with this one, so the dialog must use the font it
    // is given unchanged.
    QFont tableFont(QStringLiteral("Noto Sans Mono CJK SC"));
    tableFont.setPointSize(11);
    FieldSuggestionDialog dialog(twoCandidates(), tableFont, &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* candidates = dialog.findChild<QListWidget*>(QStringLiteral("candidates"));
    auto* entries = dialog.findChild<QListWidget*>(QStringLiteral("entries"));
    auto* records = dialog.findChild<QPlainTextEdit*>(QStringLiteral("records"));
    ASSERT_TRUE(candidates && entries && records);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("从本页推荐字段"));
    EXPECT_EQ(items(candidates), (QStringList{QStringLiteral("候选1：记录6条，每条2个值，空值1个"),
                                              QStringLiteral("候选2：记录12条，每条2个值，空值1个")}));
    EXPECT_EQ(dialog.chosen(), 0);
    EXPECT_EQ(items(entries), twoCandidates()[0].entries);
    EXPECT_EQ(records->toPlainText(), QStringLiteral("┏━━┓\n┃甲┃\n┗━━┛\n"));
    EXPECT_EQ(records->font(), tableFont);
    EXPECT_EQ(records->lineWrapMode(), QPlainTextEdit::NoWrap) << "a wrapped table falls apart";
    const auto headings = dialog.findChildren<QLabel*>();
    auto shown = [&](const QString& text) {
        return std::any_of(headings.begin(), headings.end(), [&](QLabel* l) { return l->text() == text; });
    };
    // Six records all fit in the preview, so the heading gives only the total; the twelve of the
    // second candidate give 前10条，共12条.
    EXPECT_TRUE(shown(QStringLiteral("记录（共6条）：")));

    // Down in the candidate list moves to the second candidate; the entries, the records pane and
    // the heading follow the current row.
    QTest::keyClick(candidates, Qt::Key_Down);
    EXPECT_EQ(dialog.chosen(), 1);
    EXPECT_EQ(items(entries), twoCandidates()[1].entries);
    EXPECT_EQ(records->toPlainText(), QStringLiteral("┏━━┓\n┃乙┃\n┗━━┛\n"));
    EXPECT_TRUE(shown(QStringLiteral("记录（前10条，共12条）：")));

    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

TEST(FieldSuggestionDialog, TheChooserGivesTheCandidateOkTookOrNoneOnCancel)
{
    QWidget window;
    // Each call of choose opens the dialog modally and blocks until it closes, so its answer has
    // to be scheduled beforehand with whenModalOpens.
    const SuggestionChooser choose = chooseInDialog(&window, QFont());

    // Down, then Enter in the list: 确定 is the default button.
    whenModalOpens([](QWidget* box) {
        auto* candidates = box->findChild<QListWidget*>(QStringLiteral("candidates"));
        ASSERT_NE(candidates, nullptr);
        QTest::keyClick(candidates, Qt::Key_Down);
        QTest::keyClick(candidates, Qt::Key_Return);
    });
    EXPECT_EQ(choose(twoCandidates()), 1);

    whenModalOpens([](QWidget* box) {
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(choose(twoCandidates()), std::nullopt);

    // Escape rejects the dialog just as 取消 does, so it too yields nullopt.
    whenModalOpens([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(choose(twoCandidates()), std::nullopt);
}

}  // namespace
}  // namespace vintrel
