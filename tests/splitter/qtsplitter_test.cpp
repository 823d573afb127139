/*
 * Drives clsSplitControls through the Qt adapters on real widgets in a shown container at 96 DPI.
 * WidgetSplitterControl wraps the two panes, FrameSplitterBar wraps a QFrame bar, and
 * WidgetScreenMetrics gives the scale. The fixture builds these and associates them; the tests
 * check a left-button drag that moves the bar while moving and the panes on release, the right
 * button being ignored, and the cursor of each style. They also cover bar events converted to
 * button and shift masks and twips, the pixel rounding of twip geometry, adapters outliving their
 * widgets, and the caption and colour byte order of the bar.
 */
#include "splitter/clssplitcontrols.h"
#include "splitter/framesplitterbar.h"
#include "splitter/splitterbarlistener.h"
#include "splitter/widgetscreenmetrics.h"
#include "splitter/widgetsplittercontrol.h"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vintrel {
namespace {

// A container of 830 x 450 pixels with two panes and a bar; the splitter works in twips
// (15 per pixel at the 96 DPI the test expects) inside the pixel rectangle (0, 24, 800, 400).
class QtSplitter : public ::testing::Test {
protected:
    // The bar gets a distinctive background so painted() can tell the resting colour from the
    // moving one.
    void SetUp() override
    {
        container.resize(830, 450);
        c1 = new QWidget(&container);
        c2 = new QWidget(&container);
        bar = new QFrame(&container);
        // c1's starting width of 130 pixels is what the first layout keeps as the left pane's
        // width.
        c1->setGeometry(0, 0, 130, 50);
        bar->setFrameShape(QFrame::Box);
        QPalette palette = bar->palette();
        palette.setColor(bar->backgroundRole(), QColor(200, 100, 50));
        bar->setPalette(palette);
        container.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
        // Every expected pixel value assumes 15 twips per pixel, so any other DPI skips the test.
        if (container.logicalDpiX() != 96 || container.logicalDpiY() != 96)
            GTEST_SKIP() << "expects 96 DPI, has " << container.logicalDpiX();

        control1 = std::make_unique<WidgetSplitterControl>(c1);
        control2 = std::make_unique<WidgetSplitterControl>(c2);
        splitBar = std::make_unique<FrameSplitterBar>(bar);
        split = std::make_unique<clsSplitControls>(&screen);
        split->AssociateControls(control1.get(), control2.get(), splitBar.get());
        // The pixel rectangle (0, 24, 800, 400) times 15.
        split->SetBoundRect(0, 24 * 15, 800 * 15, 400 * 15);
    }

    // The splitter ends first, while the bar adapter it listens to still exists.
    void TearDown() override
    {
        split.reset();
    }

    // Grabs the bar into an image and reads its top-left pixel, the colour actually shown on
    // screen.
    QColor painted() const { return bar->grab().toImage().pixelColor(0, 0); }

    QWidget container;
    QWidget* c1 = nullptr;
    QWidget* c2 = nullptr;
    QFrame* bar = nullptr;
    WidgetScreenMetrics screen{&container};
    std::unique_ptr<WidgetSplitterControl> control1;
    std::unique_ptr<WidgetSplitterControl> control2;
    std::unique_ptr<FrameSplitterBar> splitBar;
    std::unique_ptr<clsSplitControls> split;
};

TEST_F(QtSplitter, DragWithTheMouseMovesTheBarThenTheControls)
{
    split->ResizeControl(false);
    EXPECT_EQ(c1->geometry(), QRect(0, 24, 130, 409));  // 135 twips are 9 pixels
    EXPECT_EQ(c2->geometry(), QRect(132, 24, 668, 409));
    ASSERT_EQ(bar->geometry(), QRect(130, 24, 2, 400));
    EXPECT_EQ(bar->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(bar->cursor().shape(), Qt::SizeHorCursor);

    // A left press paints the moving colour 0x404040 and makes the bar the mouse grabber.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(1, 100));
    EXPECT_EQ(painted(), QColor(64, 64, 64));
    EXPECT_EQ(QWidget::mouseGrabber(), bar);

    // The bar's edge jumps to the pointer: 130 + 171.
    QTest::mouseMove(bar, QPoint(171, 100));
    // While dragging, only the bar moves; the left pane keeps its width.
    EXPECT_EQ(bar->geometry(), QRect(301, 24, 2, 400));
    EXPECT_EQ(c1->geometry(), QRect(0, 24, 130, 409));
    EXPECT_EQ(painted(), QColor(64, 64, 64));

    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(0, 100));
    // On release the panes are laid out around the bar's new place: c1 is 301 wide, and c2 starts
    // after the 2-pixel bar at 303 with 800 - 303 = 497.
    EXPECT_EQ(c1->geometry(), QRect(0, 24, 301, 409));
    EXPECT_EQ(c2->geometry(), QRect(303, 24, 497, 409));
    EXPECT_EQ(bar->geometry(), QRect(301, 24, 2, 400));
    EXPECT_EQ(painted(), QColor(200, 100, 50));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// A right-button press, move and release neither move the bar nor change its colour.
TEST_F(QtSplitter, RightButtonDoesNotDrag)
{
    split->ResizeControl(false);
    QTest::mousePress(bar, Qt::RightButton, {}, QPoint(1, 100));
    QTest::mouseMove(bar, QPoint(171, 100));
    QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(171, 100));
    EXPECT_EQ(bar->geometry(), QRect(130, 24, 2, 400));
    EXPECT_EQ(painted(), QColor(200, 100, 50));
}

// Style 2 gives the vertical sizing cursor, and style 1 restores the horizontal one.
TEST_F(QtSplitter, StackedStyleUsesTheNorthSouthCursor)
{
    split->setStyle(2);
    EXPECT_EQ(bar->cursor().shape(), Qt::SizeVerCursor);
    split->setStyle(1);
    EXPECT_EQ(bar->cursor().shape(), Qt::SizeHorCursor);
}

// One bar event as a listener received it, in twips.
struct Received {
    int action;  // 0 down, 1 move, 2 up
    int button;
    int shift;
    float x;
    float y;
    bool operator==(const Received&) const = default;
};

// Keeps every bar event in the order it arrived.
class Recorder : public SplitterBarListener {
public:
    std::vector<Received> events;
    void barMouseDown(std::int16_t b, std::int16_t s, float x, float y) override
    {
        events.push_back({0, b, s, x, y});
    }
    void barMouseMove(std::int16_t b, std::int16_t s, float x, float y) override
    {
        events.push_back({1, b, s, x, y});
    }
    void barMouseUp(std::int16_t b, std::int16_t s, float x, float y) override
    {
        events.push_back({2, b, s, x, y});
    }
};

TEST_F(QtSplitter, BarEventsCarryClassicMasksAndTwips)
{
    // The splitter is removed so the recorder is the only listener.
    split.reset();
    Recorder recorder;
    splitBar->addMouseListener(&recorder);
    const auto shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

    QTest::mousePress(bar, Qt::LeftButton, Qt::AltModifier, QPoint(1, 7));
    QTest::mousePress(bar, Qt::RightButton, shiftCtrl, QPoint(1, 7));
    QTest::mouseMove(bar, QPoint(-3, 8));
    QTest::mouseRelease(bar, Qt::RightButton, shiftCtrl, QPoint(1, 7));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(1, 7));
    QTest::mousePress(bar, Qt::MiddleButton, {}, QPoint(2, 2));
    QTest::mouseRelease(bar, Qt::MiddleButton, {}, QPoint(2, 2));

    // Buttons map to left 1, right 2 and middle 4, and a move with both held gives 3. Shift is 1,
    // Control 2 and Alt 4. Positions are scaled by 15: (1, 7) becomes (15, 105) and (-3, 8)
    // becomes (-45, 120).
    const std::vector<Received> expected = {
        {0, 1, 4, 15, 105},  {0, 2, 3, 15, 105}, {1, 3, 0, -45, 120}, {2, 2, 3, 15, 105},
        {2, 1, 0, 15, 105},  {0, 4, 0, 30, 30},  {2, 4, 0, 30, 30}};
    ASSERT_EQ(recorder.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(recorder.events[i] == expected[i]) << "event " << i;

    // After removal the recorder receives nothing more.
    splitBar->removeMouseListener(&recorder);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(1, 7));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(1, 7));
    EXPECT_EQ(recorder.events.size(), expected.size());
}

TEST_F(QtSplitter, WidgetGeometryInTwips)
{
    // 1950, 360, 10020 and 6135 twips divided by 15 give 130, 24, 668 and 409 pixels, and the
    // reads give the twips back.
    control1->move(1950, 360, 10020, 6135);
    EXPECT_EQ(c1->geometry(), QRect(130, 24, 668, 409));
    EXPECT_EQ(control1->left(), 1950);
    EXPECT_EQ(control1->top(), 360);
    EXPECT_EQ(control1->width(), 10020);
    EXPECT_EQ(control1->height(), 6135);

    // A size that does not fit whole pixels reads back as the pixels it became.
    control1->move(7, 8, 100, 20);
    // 7 and 8 twips round to 0 and 1 pixels; 100 and 20 round to 7 and 1. The width then reads 7 ×
    // 15 = 105.
    EXPECT_EQ(c1->geometry(), QRect(0, 1, 7, 1));
    EXPECT_EQ(control1->width(), 105);

    // Negative sizes are refused as a whole.
    control1->move(0, 0, -15, 300);
    EXPECT_EQ(c1->geometry(), QRect(0, 1, 7, 1));

    control1->setVisible(false);
    EXPECT_TRUE(c1->isHidden());
}

// With c1 and the bar deleted, the adapters still answer: the width is 0, the colour 0, and
// capture grabs nothing.
TEST_F(QtSplitter, AdaptersOutliveTheirWidgets)
{
    split.reset();
    delete c1;
    delete bar;
    EXPECT_EQ(control1->width(), 0);
    control1->move(0, 0, 150, 150);
    EXPECT_EQ(splitBar->backColor(), 0u);
    splitBar->setBackColor(0x404040);
    splitBar->setCapture();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Using a label as the bar clears its text and removes its frame.
TEST(QtSplitterCaption, ALabelBarLosesItsCaption)
{
    QWidget container;
    QLabel label(QStringLiteral("Frame2"), &container);
    FrameSplitterBar bar(&label);
    clsSplitControls split;
    split.setSplitControl(&bar);
    EXPECT_EQ(label.text(), QString());
    EXPECT_EQ(label.frameShape(), QFrame::NoFrame);
}

// In 0x00332211, 0x11 is red, 0x22 green and 0x33 blue. The background is auto-filled so the
// palette shows, and the same value reads back.
TEST(QtSplitterColour, ColoursAreStoredRedInTheLowByte)
{
    QFrame frame;
    FrameSplitterBar bar(&frame);
    bar.setBackColor(0x00332211);
    EXPECT_EQ(frame.palette().color(frame.backgroundRole()), QColor(0x11, 0x22, 0x33));
    EXPECT_TRUE(frame.autoFillBackground());
    EXPECT_EQ(bar.backColor(), 0x00332211u);
}

}  // namespace
}  // namespace vintrel
