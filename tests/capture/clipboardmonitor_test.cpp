#include "app/clipboardmonitor.h"

#include "capture/outputfile.h"
#include "outputfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vintrel {
namespace {

class ClipboardMonitorTest : public OutputFixture {
protected:
    ClipboardMonitorTest()
    {
        w.controls.Text1->setPlainText(QStringLiteral("帮助"));
        w.controls.Timer1->start();
    }

    // Puts text on the clipboard and waits until the monitor has looked at it.
    void copy(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.variables.LastCapturedText == QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")); }, 5000))
            << "the monitor never took " << text.toStdString();
    }

    // Puts text on the clipboard once more and lets the monitor look at it: two ticks of Timer1
    // after the clipboard said it changed.
    void copyAgain(const QString& text)
    {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QGuiApplication::clipboard()->setText(text);
        ASSERT_TRUE(!changed.isEmpty() || changed.wait(5000)) << "the clipboard never changed";
        QSignalSpy ticks(w.controls.Timer1, &QTimer::timeout);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 2; }, 5000));
    }

    OutputFile* output = makeOutput([this] { ++pagesTurned; });
    ClipboardMonitor* monitor = new ClipboardMonitor(w.controls, w.variables, w.session, *output, w.window());
};

TEST_F(ClipboardMonitorTest, EachNewTextIsTakenOnceAndLandsBelowTheEditArea)
{
    w.controls.CheckAuto->setChecked(true);
    copy(QStringLiteral("甲"));
    EXPECT_EQ(w.session.pendingResult(), QString());  // appended, so cleared
    EXPECT_EQ(w.controls.LabelBar[2]->text(), QStringLiteral("接受到剪切板信息，已直接追加到编辑框后"));

    copyAgain(QStringLiteral("甲"));  // the same text again: not taken
    copy(QStringLiteral("乙\n丙"));
    copyAgain(QStringLiteral("乙\n丙"));  // nor one with line breaks, which are taken as CR LF
    copy(QStringLiteral("甲"));  // taken again after another text

    EXPECT_EQ(fileBytes(), QByteArray("\xBC\xD7\r\n\xD2\xD2\r\n\xB1\xFB\r\n\xBC\xD7\r\n"));
    EXPECT_EQ(w.controls.Text1->toPlainText(), QStringLiteral("帮助\n甲\n乙\n丙\n甲"));
    EXPECT_EQ(pagesTurned, 3);
}

TEST_F(ClipboardMonitorTest, WithoutAutomaticCollectionTheTextIsPendingForSave)
{
    copy(QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(w.session.pendingResult(), QStringLiteral("第一行\r\n第二行"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ClipboardMonitorTest, TextsWithoutTheFirstLabelAreTakenButIgnored)
{
    w.setFields({QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("学历：")});
    w.controls.CheckAuto->setChecked(true);
    copy(QStringLiteral("别的东西"));
    EXPECT_EQ(w.controls.Text1->toPlainText(), QStringLiteral("帮助"));
    EXPECT_EQ(w.controls.LabelBar[2]->text(), QString());

    copy(QStringLiteral("姓名：张三\n性别：男\n学历：本科\n"));
    EXPECT_EQ(w.controls.Text1->toPlainText(), QStringLiteral("张三,男"));
    EXPECT_EQ(w.controls.LabelBar[2]->text(), QStringLiteral("已对信息进行处理，共获取记录1条"));
    EXPECT_EQ(fileBytes(), QByteArray("\xD5\xC5\xC8\xFD,\xC4\xD0\r\n"));
}

TEST_F(ClipboardMonitorTest, AListStartingWithAStartEntryLooksForItsStartString)
{
    w.setFields({QStringLiteral("认证证书→"), QStringLiteral("2个↙"), QStringLiteral("姓名："), QStringLiteral("性别："),
                 QStringLiteral("学历：")});
    copy(QStringLiteral("认证证书\n\n张三\n姓名：张三\n性别：男\n学历：本科\n"));
    EXPECT_TRUE(w.controls.LabelBar[2]->text().startsWith(QStringLiteral("已对信息进行处理")))
        << w.controls.LabelBar[2]->text().toStdString();
}

// A tick shows no box: a failed append is told in the status bar, and what was not appended
// stays pending for 保存.
TEST_F(ClipboardMonitorTest, FailuresInsideATickAreToldInTheStatusBarOnly)
{
    const QString missing = folder.filePath(QStringLiteral("missing/out.csv"));
    const QString notAppended =
        QStringLiteral("无法写入输出文件“%1”：文件夹“%2”不存在").arg(missing, folder.filePath(QStringLiteral("missing")));
    w.controls.Textfile->setText(missing);
    w.controls.CheckAuto->setChecked(true);
    copy(QStringLiteral("甲"));
    EXPECT_TRUE(w.dialogs.informed.isEmpty());
    EXPECT_EQ(w.session.pendingResult(), QStringLiteral("甲"));  // kept for a later Save
    EXPECT_EQ(w.controls.LabelBar[2]->text(), notAppended);
    EXPECT_EQ(pagesTurned, 0);

    w.setFields({QStringLiteral("姓名："), QStringLiteral("学历：")});
    copy(QStringLiteral("姓名：张三\n学历：本科\n"));
    EXPECT_TRUE(w.dialogs.informed.isEmpty());
    EXPECT_EQ(w.session.pendingResult(), QStringLiteral("张三"));
    EXPECT_EQ(w.controls.LabelBar[2]->text(), notAppended) << "the count of records read as if they were appended";
    EXPECT_EQ(pagesTurned, 0);

    w.setFields({QStringLiteral("姓名："), QStringLiteral("学历："), QStringLiteral("1↙")});  // no count: the pass fails
    copy(QStringLiteral("姓名：李四\n学历：本科\n"));
    EXPECT_EQ(w.session.pendingResult(), QStringLiteral("张三"));
    EXPECT_TRUE(w.dialogs.informed.isEmpty());
}

// An entry with the full-width bar takes part in the pass's replacements, so what the copied
// text must hold is its search text, as with "|": the text goes through the pass.
TEST_F(ClipboardMonitorTest, AFullWidthBarEntryLooksForItsSearchText)
{
    w.setFields({QStringLiteral("工作经历｜Ω"), QStringLiteral("经历：")});
    copy(QStringLiteral("经历：无\n工作经历\n"));
    EXPECT_TRUE(w.controls.LabelBar[2]->text().startsWith(QStringLiteral("已对信息进行处理")))
        << w.controls.LabelBar[2]->text().toStdString();
}

// The monitor appends with the output file's choices; its texts come from no page, so their
// source column is empty, also right after a capture from a page.
TEST_F(ClipboardMonitorTest, AppendsWithTheOutputChoicesAndAnEmptySource)
{
    w.controls.menuEncoding[1]->trigger();
    w.controls.menuSourceColumn->trigger();
    w.session.showResult(QStringLiteral("王五,男"), QStringLiteral("http://h.example/1"));
    w.controls.CheckAuto->setChecked(true);
    copy(QStringLiteral("甲"));
    w.setFields({QStringLiteral("姓名："), QStringLiteral("性别："), QStringLiteral("学历：")});
    copy(QStringLiteral("姓名：张三\n性别：男\n学历：本科\n"));
    EXPECT_EQ(fileBytes(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("甲,\r\n张三,男,\r\n").toUtf8());
}

struct GateCase {
    const char* name;
    QStringList entries;
    QString gate;
};

class GateText : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateText, IsTheFirstLabelThePassLooksFor)
{
    EXPECT_EQ(ClipboardMonitor::gateText(GetParam().entries), GetParam().gate);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, GateText,
    ::testing::Values(
        GateCase{"Label", {QStringLiteral("姓名："), QStringLiteral("性别：")}, QStringLiteral("姓名：")},
        GateCase{"StartEntry", {QStringLiteral("认证证书→"), QStringLiteral("2个↙"), QStringLiteral("姓名：")}, QStringLiteral("认证证书")},
        GateCase{"LeadingAnchor", {QStringLiteral("2个↙"), QStringLiteral("姓名："), QStringLiteral("1个↙")}, QStringLiteral("姓名：")},
        GateCase{"BareArrow", {QStringLiteral("→"), QStringLiteral("1个↙"), QStringLiteral("姓名：")}, QStringLiteral("姓名：")},
        GateCase{"ReplacementTakesItsSearchText", {QStringLiteral("工作经历|Ω"), QStringLiteral("经历：")}, QStringLiteral("工作经历")},
        GateCase{"EmptySearchTextTakesTheLabel", {QStringLiteral("|姓名："), QStringLiteral("性别：")}, QStringLiteral("姓名：")},
        GateCase{"FullWidthBarIsABarToo", {QStringLiteral("工作经历｜Ω"), QStringLiteral("经历：")}, QStringLiteral("工作经历")},
        GateCase{"FullWidthBarWithEmptySearchText", {QStringLiteral("｜姓名："), QStringLiteral("性别：")}, QStringLiteral("姓名：")},
        GateCase{"TheFirstBarOfEitherWidthSplits", {QStringLiteral("甲｜乙|丙"), QStringLiteral("丁")}, QStringLiteral("甲")},
        GateCase{"ReplacementAfterALeadingAnchor", {QStringLiteral("1个↙"), QStringLiteral("工作经历｜Ω"), QStringLiteral("1个↙")}, QStringLiteral("工作经历")},
        GateCase{"OnlyAnAnchor", {QStringLiteral("1个↙")}, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vintrel
