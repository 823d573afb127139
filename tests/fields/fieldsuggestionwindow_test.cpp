// "从本页推荐字段" as a user meets it in the real window, under a window manager with real keys
// and clicks: a right click on the field list, R in its menu, Enter in the dialog and in the
// question, then 采集 cuts the page by the list the dialog gave. The boxes are the real modal
// ones; what they show is read while they are open.
#include "app/frmmain.h"
#include "browser/browserhost.h"
#include "eventwait.h"
#include "fields/fieldsuggestiondialog.h"
#include "fixtureserver.h"
#include "qstringprinter.h"
#include "recordingdialogs.h"
#include "ui/maincontrols.h"
#include "xsession.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace vintrel {
namespace {

constexpr int kPatience = 60000;

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Answers modal boxes by keys as they open, in order. A modal box runs an event loop of its own
// under the test's wait, so the answers come from a timer of that loop, not from the test's code.
class BoxAnswers : public QObject {
public:
    struct Step {
        std::function<bool(QWidget*)> isIt;  // the box expected next
        std::function<void(QWidget*)> read;  // what the user sees in it
        QStringList keys;                    // then typed into it
    };

    explicit BoxAnswers(std::deque<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_poll, &QTimer::timeout, this, &BoxAnswers::look);
        m_poll.start(20);
    }
    bool allAnswered() const { return m_steps.empty(); }

private:
    void look()
    {
        QWidget* box = QApplication::activeModalWidget();
        // Keys go to the window that has the window system's focus: wait until the box has it.
        if (m_steps.empty() || box == nullptr || !m_steps.front().isIt(box) || QApplication::activeWindow() != box)
            return;
        const Step step = m_steps.front();
        m_steps.pop_front();
        step.read(box);
        EXPECT_TRUE(xsession::pressKeys(step.keys));
    }

    std::deque<Step> m_steps;
    QTimer m_poll;
};

class SuggestInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xsession::windowManagerRunning()) << "no window manager on the display (see tests/support/windowmanager.sh)";
        ASSERT_TRUE(programFolder.isValid());
        ASSERT_TRUE(server.listen());
    }

    QTemporaryDir programFolder;
    FixtureServer server{QStringLiteral(VINTREL_FIXTURES_DIR "/fields")};
};

TEST_F(SuggestInTheWindow, ChosenByHandTheSuggestionReplacesTheListAndCaptureCutsThePageByIt)
{
    Frmmain window(programFolder.path());  // the real boxes, answered by keys
    MainControls& c = window.controls();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(xsession::activate(window.winId()));
    c.List1->addItems({QStringLiteral("姓名："), QStringLiteral("性别：")});

    QSignalSpy loaded(c.WebBrowser1, &BrowserHost::documentComplete);
    c.WebBrowser1->navigate(server.url(QStringLiteral("listing.htm")).toString());
    ASSERT_TRUE(loaded.wait(kPatience)) << "the listing never loaded";
    QCoreApplication::sendPostedEvents();

    QStringList candidates, dialogEntries;
    QString records, question;
    BoxAnswers answers({
        {[](QWidget* box) { return qobject_cast<FieldSuggestionDialog*>(box) != nullptr; },
         [&](QWidget* box) {
             candidates = items(box->findChild<QListWidget*>(QStringLiteral("candidates")));
             dialogEntries = items(box->findChild<QListWidget*>(QStringLiteral("entries")));
             records = box->findChild<QPlainTextEdit*>(QStringLiteral("records"))->toPlainText();
         },
         {QStringLiteral("Return")}},
        {[](QWidget* box) { return qobject_cast<QMessageBox*>(box) != nullptr; },
         [&](QWidget* box) { question = static_cast<QMessageBox*>(box)->text(); },
         {QStringLiteral("Return")}},
    });

    ASSERT_TRUE(xsession::clickAt(c.List1->mapToGlobal(c.List1->rect().center()), 3));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == c.mnjilu; }, kPatience))
        << "the field list's menu did not open";
    ASSERT_TRUE(xsession::pressKeys({QStringLiteral("r")}));

    const QStringList suggested = {QStringLiteral("2个↙"), QStringLiteral("品牌："), QStringLiteral("颜色："),
                                   QStringLiteral("价格："), QStringLiteral("1个↙")};
    ASSERT_TRUE(waitUntil([&] { return answers.allAnswered() && items(c.List1) == suggested; }, kPatience))
        << "the list holds " << items(c.List1).join(u' ').toStdString();
    ASSERT_FALSE(candidates.isEmpty());
    EXPECT_EQ(candidates[0], QStringLiteral("候选1：记录6条，每条4个值，空值0个"));
    EXPECT_EQ(dialogEntries, suggested);
    EXPECT_TRUE(records.startsWith(QStringLiteral("┏"))) << records.toStdString();
    EXPECT_TRUE(records.contains(QStringLiteral("┃华为手机Mate60│华为│"))) << records.toStdString();
    EXPECT_EQ(question, QStringLiteral("用推荐的字段列表替换现有的字段列表吗？"));
    EXPECT_EQ(c.LabelBar[0]->text(), QStringLiteral("共有字段4"));

    c.Text1->clear();
    ASSERT_TRUE(xsession::clickAt(c.CommandTiqu->mapToGlobal(c.CommandTiqu->rect().center())));
    ASSERT_TRUE(waitUntil([&] { return !c.Text1->toPlainText().isEmpty(); }, kPatience)) << "nothing captured";
    EXPECT_EQ(c.Text1->toPlainText().split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("华为手机Mate60,华为,黑色库存：有货,5999元"),
                           QStringLiteral("小米手机14,小米,白色,3999元"), QStringLiteral("荣耀平板9,荣耀,灰色,1999元"),
                           QStringLiteral("OPPO耳机,OPPO,白色库存：缺货,499元"), QStringLiteral("vivo手表,vivo,黑色,1299元"),
                           QStringLiteral("联想笔记本,联想,银色,4999元")}));
}

// The window goes while its request waits for the page's text: the browser goes first and
// answers with nothing, the command after it; no box comes, no dialog, nothing crashes.
TEST_F(SuggestInTheWindow, AWindowClosedWhileItsSuggestionWaitsEndsQuietly)
{
    RecordingDialogs dialogs;
    auto window = std::make_unique<Frmmain>(programFolder.path(), &dialogs);
    MainControls& c = window->controls();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QSignalSpy loaded(c.WebBrowser1, &BrowserHost::documentComplete);
    c.WebBrowser1->navigate(server.url(QStringLiteral("listing.htm")).toString());
    ASSERT_TRUE(loaded.wait(kPatience)) << "the listing never loaded";

    c.menuSuggestFields->trigger();
    EXPECT_FALSE(c.menuSuggestFields->isEnabled()) << "the request is under way";
    window->close();
    window.reset();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(200);

    EXPECT_TRUE(dialogs.informed.isEmpty());
    EXPECT_TRUE(dialogs.questioned.isEmpty());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<FieldSuggestionDialog*>(top), nullptr) << "a dialog opened for a window that is gone";
}

}  // namespace
}  // namespace vintrel
