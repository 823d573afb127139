// The window's view of a collection run: CheckAuto and the session's run flag follow each other
// without echo, and a run's end is told the way its kind asks, after the box is unticked.
#include "recordingdialogs.h"
#include "ui/runbinding.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vintrel {
namespace {

// A minimal window: the run is bound to the controls in the constructor, so every case starts
// bound. The box is shown at 120×24 so that a click at (8, 12) falls inside it.
struct Window {
    Window()
    {
        bindRunToWindow(session, &checkAuto, &status, dialogs);
        checkAuto.resize(120, 24);
        checkAuto.show();
    }

    CollectionSession session;
    QCheckBox checkAuto;
    QLabel status{QStringLiteral("状态")};
    RecordingDialogs dialogs;
};

// A row: the run flag before, the act, the run flag after, the runningChanged signals the act
// gave, the messages shown in boxes, and the status text.
struct BindingCase {
    const char* name;
    bool runningBefore;
    std::function<void(Window&)> act;
    bool runningAfter;
    int flagChanges;       // runningChanged signals the act gave
    QStringList boxes;     // messages shown in boxes
    QString status;        // status cell afterwards
};

class RunBinding : public ::testing::TestWithParam<BindingCase> {};

TEST_P(RunBinding, ControlsAndSessionFollowEachOther)
{
    const BindingCase& c = GetParam();
    Window w;
    // Ticking the box here reaches the session through the binding, and the ASSERT checks that it
    // did. The spy is made afterwards, so this setup change is not counted.
    w.checkAuto.setChecked(c.runningBefore);
    ASSERT_EQ(w.session.running(), c.runningBefore);
    QSignalSpy flagChanges(&w.session, &CollectionSession::runningChanged);
    std::optional<bool> tickedUnderBox;
    // Records whether CheckAuto was still ticked at the moment the message box opened. Every case
    // that shows a box expects it already unticked.
    w.dialogs.onInform = [&](const QString&) { tickedUnderBox = w.checkAuto.isChecked(); };

    c.act(w);

    EXPECT_EQ(w.session.running(), c.runningAfter);
    EXPECT_EQ(w.checkAuto.isChecked(), c.runningAfter);
    // A flag that does not change gives no signal. Setting running again while running, or ending
    // when no run is on, counts zero.
    EXPECT_EQ(flagChanges.size(), c.flagChanges);
    QStringList boxes;
    for (const auto& [message, title] : w.dialogs.informed) {
        boxes << message;
        EXPECT_EQ(title, QStringLiteral("提示"));
    }
    EXPECT_EQ(boxes, c.boxes);
    if (!c.boxes.isEmpty())
        EXPECT_EQ(tickedUnderBox, std::optional<bool>(false)) << "the box opened on a run still on";
    EXPECT_EQ(w.status.text(), c.status);
}

// The trailing blanks show that the message reaches the box without trimming.
const QString kLastPage = QStringLiteral("已经是翻到最后一页了!   ");

// A true third field ends the run with a box titled 提示. A false one puts the message in the status
// cell, and an empty message leaves the cell as it was. endRunOrTell outside a run only shows the
// message and leaves the flag alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunBinding,
    ::testing::Values(
        BindingCase{"ClickOn", false, [](Window& w) { QTest::mouseClick(&w.checkAuto, Qt::LeftButton, {}, QPoint(8, 12)); },
                    true, 1, {}, QStringLiteral("状态")},
        BindingCase{"ClickOff", true, [](Window& w) { QTest::mouseClick(&w.checkAuto, Qt::LeftButton, {}, QPoint(8, 12)); },
                    false, 1, {}, QStringLiteral("状态")},
        BindingCase{"SessionOn", false, [](Window& w) { w.session.setRunning(true); }, true, 1, {}, QStringLiteral("状态")},
        BindingCase{"SessionOnAgain", true, [](Window& w) { w.session.setRunning(true); }, true, 0, {}, QStringLiteral("状态")},
        BindingCase{"EndWithABox", true,
                    [](Window& w) { w.session.endRun({RunEnd::Kind::LastPage, kLastPage, true}); }, false, 1, {kLastPage},
                    QStringLiteral("状态")},
        BindingCase{"EndInTheStatusBar", true,
                    [](Window& w) { w.session.endRun({RunEnd::Kind::PassFailed, QStringLiteral("字段有误"), false}); },
                    false, 1, {}, QStringLiteral("字段有误")},
        BindingCase{"EndWithoutWords", true,
                    [](Window& w) { w.session.endRun({RunEnd::Kind::SettingsNotUsable, QString(), false}); }, false, 1,
                    {}, QStringLiteral("状态")},
        BindingCase{"NoRunToEnd", false,
                    [](Window& w) { w.session.endRun({RunEnd::Kind::LastPage, kLastPage, true}); }, false, 0, {},
                    QStringLiteral("状态")},
        BindingCase{"OutsideARunAnOutcomeIsOnlyTold", false,
                    [](Window& w) { endRunOrTell(w.session, w.dialogs, {RunEnd::Kind::LastPage, kLastPage, true}); },
                    false, 0, {kLastPage}, QStringLiteral("状态")}),
    [](const ::testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vintrel
