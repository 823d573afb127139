// The real modal boxes, answered by a timer that finds the open box.
#include "ui/dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace vintrel {
namespace {

// Runs act on the first modal box that opens.
void whenModalOpens(std::function<void(QWidget*)> act)
{
    // The timer is created without a parent and deletes itself once it has found a box. Polling is
    // needed because the dialog call blocks the test in a nested event loop while the box is open,
    // and the timer fires from inside that loop every 20 ms.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // activeModalWidget is null until the box is shown, so the ticks before that do nothing.
        // Stopping the timer before act keeps a later tick from acting on the same box a second
        // time. deleteLater waits for the event loop, since this lambda belongs to the timer being
        // deleted.
        if (QWidget* box = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start(20);
}

// askText gives back what was typed, exactly as typed, when the box is accepted, and an empty
// string when it is cancelled.
TEST(ModalDialogs, InputBoxGivesTheAnswerOrEmptyOnCancel)
{
    QWidget parent;
    ModalDialogs dialogs(&parent);

    QString shownTitle, shownDefault, shownPrompt;
    // The answer must be registered before askText is called, because askText does not return
    // until the box is closed. The captured values are read only after it returns.
    whenModalOpens([&](QWidget* box) {
        auto* input = qobject_cast<QInputDialog*>(box);
        ASSERT_NE(input, nullptr);
        shownTitle = input->windowTitle();
        shownDefault = input->textValue();
        shownPrompt = input->labelText();
        // The blanks at both ends and the full-width colon show that the answer comes back
        // untouched, without trimming.
        input->setTextValue(QStringLiteral("  姓名： "));
        input->accept();
    });
    // The prompt goes in with CRLF and is shown with LF alone (see shownPrompt below), while the
    // title and the default text pass through unchanged.
    EXPECT_EQ(dialogs.askText(QStringLiteral("   请输入\r\n第二行"), QStringLiteral("添加字段"), QStringLiteral("→↙")),
              QStringLiteral("  姓名： "));
    EXPECT_EQ(shownTitle, QStringLiteral("添加字段"));
    EXPECT_EQ(shownDefault, QStringLiteral("→↙"));
    EXPECT_EQ(shownPrompt, QStringLiteral("   请输入\n第二行"));

    // Rejecting the box gives an empty string, not the default text that was offered.
    whenModalOpens([](QWidget* box) { qobject_cast<QDialog*>(box)->reject(); });
    EXPECT_EQ(dialogs.askText(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("default")), QString());
}

TEST(ModalDialogs, InformationBoxHasOneOkButtonAndTheTitle)
{
    QWidget parent;
    ModalDialogs dialogs(&parent);
    // These starting values differ from what is expected, so a box that never opened makes the
    // test fail.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    qsizetype buttons = 0;
    Qt::TextFormat format = Qt::AutoText;
    whenModalOpens([&](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        icon = message->icon();
        title = message->windowTitle();
        text = message->text();
        format = message->textFormat();
        buttons = message->buttons().size();
        // Clicking the only button closes the box, which lets inform return.
        message->button(QMessageBox::Ok)->click();
    });
    dialogs.inform(QStringLiteral("     你设置的字段列表 <b>A</b>\r\n第二行     "), QStringLiteral("提示"));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(title, QStringLiteral("提示"));
    // CRLF becomes LF, while the blanks at both ends and the <b> tags stay as literal characters.
    EXPECT_EQ(text, QStringLiteral("     你设置的字段列表 <b>A</b>\n第二行     ")) << "blanks kept";
    EXPECT_EQ(format, Qt::PlainText) << "a message is never read as markup";
    EXPECT_EQ(buttons, 1);
}

TEST(ModalDialogs, QuestionBoxIsTrueOnlyForOk)
{
    QWidget parent;
    ModalDialogs dialogs(&parent);
    struct Seen {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title, text, ok, cancel;
        bool okIsDefault = false;
    };
    // The loop runs twice, answering Ok and then Cancel. Both times the box must look the same,
    // and only Ok makes confirm true.
    for (const QMessageBox::StandardButton answer : {QMessageBox::Ok, QMessageBox::Cancel}) {
        Seen seen;
        whenModalOpens([&](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr);
            // Everything is captured in one assignment before the click, because the click closes
            // the box.
            seen = {message->icon(), message->windowTitle(), message->text(),
                    message->button(QMessageBox::Ok)->text(), message->button(QMessageBox::Cancel)->text(),
                    message->defaultButton() == message->button(QMessageBox::Ok)};
            message->button(answer)->click();
        });
        EXPECT_EQ(dialogs.confirm(QStringLiteral("替换吗？\r\n第二行"), QStringLiteral("提示")), answer == QMessageBox::Ok);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.title, QStringLiteral("提示"));
        EXPECT_EQ(seen.text, QStringLiteral("替换吗？\n第二行"));
        // The standard Ok and Cancel buttons carry the texts 确定 and 取消.
        EXPECT_EQ(seen.ok, QStringLiteral("确定"));
        EXPECT_EQ(seen.cancel, QStringLiteral("取消"));
        EXPECT_TRUE(seen.okIsDefault) << "Enter answers 确定";
    }

    // Escape (or closing the box) is 取消.
    whenModalOpens([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    // Pressing Escape on the box gives false, the same as clicking Cancel.
    EXPECT_FALSE(dialogs.confirm(QStringLiteral("替换吗？"), QStringLiteral("提示")));
}

}  // namespace
}  // namespace vintrel
