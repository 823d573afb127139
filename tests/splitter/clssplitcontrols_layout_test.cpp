/*
 * Checks where ResizeControl and setVisibleStyle put both controls and the bar, for either bar
 * direction and either fixed side. The table test builds a fresh splitter for each case. It sets
 * style, fixed side and bar offsets, associates the three controls, sets the bound rectangle, and
 * then calls ResizeControl. Control 1's reported size drives the placement of the bar and control
 * 2. The Visibility fixture lays out once and then widens the bound, so each test shows whether a
 * visibility change lays out again.
 */
#include "fakesplitter.h"
#include "splitter/clssplitcontrols.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vintrel::test {
namespace {

// Used as the default maximum, so control 1 reports whatever size it is asked for.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Pixel container: bar 2 wide, every minimum 40; bound rectangle (0, 24, 800, 400) unless a
// case says otherwise.
struct LayoutCase {
    std::string name;
    int style;
    bool fix;  // LeftFix for style 1, TopFix for style 2
    bool refToBar;
    Rect c1;
    Rect c2;
    Rect bar;
    Rect wantC1;
    Rect wantC2;
    Rect wantBar;
    float boundWidth = 800;
    // When set, both controls refuse negative sizes and keep their previous rectangles.
    bool refuseNegative = false;
    // A cap on what control 1 reports, to show the rest following the reported size, not the
    // requested one.
    float c1MaxHeight = kInf;
    float c1MaxWidth = kInf;
    Rect barOffsets = {};  // SpOfLeft, SpOfTop, SpOfWidth, SpOfHeight
};

std::ostream& operator<<(std::ostream& os, const LayoutCase& c)
{
    return os << c.name;
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// Style 1 with control 1 fixed: width 130 is kept, the bar spans 130 to 132, and control 2 gets
// 800 - 132 = 668; the height requested is 400 + 135 = 535. With control 2 fixed at 700, control 1
// gets 800 - 700 - 2 = 98 and height 400, with no extra 135.
TEST_P(Layout, PlacesBothControlsAndTheBar)
{
    const LayoutCase& c = GetParam();
    FakeControl c1;
    FakeControl c2;
    FakeBar bar;
    c1.rect = c.c1;
    c2.rect = c.c2;
    bar.rect = c.bar;
    c1.refuseNegative = c2.refuseNegative = c.refuseNegative;
    c1.maxHeight = c.c1MaxHeight;
    c1.maxWidth = c.c1MaxWidth;

    clsSplitControls split;
    split.setContainerPixel(true);
    split.setStyle(static_cast<std::int16_t>(c.style));
    split.setLeftFix(c.fix);
    split.setTopFix(c.fix);
    split.setSpOfLeft(c.barOffsets.left);
    split.setSpOfTop(c.barOffsets.top);
    split.setSpOfWidth(c.barOffsets.width);
    split.setSpOfHeight(c.barOffsets.height);
    split.AssociateControls(&c1, &c2, &bar);
    split.SetBoundRect(0, 24, c.boundWidth, 400);
    split.ResizeControl(c.refToBar);

    EXPECT_EQ(c1.rect, c.wantC1);
    EXPECT_EQ(c2.rect, c.wantC2);
    EXPECT_EQ(bar.rect, c.wantBar);
    // Every layout also shows all three controls.
    EXPECT_TRUE(c1.visible && c2.visible && bar.visible);
}

// Serves as a start rectangle for a control whose place the layout derives from the other control
// or the bar.
const Rect kNowhere = {0, 0, 0, 0};

// Minimums: a fixed 780 leaves control 1 800 - 2 - 40 = 758, and a stacked 390 leaves 400 - 2 - 40
// = 358, with the bar at 24 + 358 = 382. In the 30-wide bound, control 1 is asked for 30 - 2 - 40
// = -12, and control 2 then lands at -10 with width 40. For a vertical bar, only the top and
// height offsets apply (Top 24 + 3 = 27, height 400 - 6 = 394). For a horizontal bar, only left
// and width apply (Left 5, width 800 - 10 = 790).
INSTANTIATE_TEST_SUITE_P(
    Table, Layout,
    ::testing::Values(
        // Side by side, control 1 keeps its width and is asked for 135 more than the height;
        // control 2 takes the height control 1 reports.
        LayoutCase{.name = "LeftFixKeepsControl1", .style = 1, .fix = true, .refToBar = false,
                   .c1 = {0, 0, 130, 50}, .c2 = kNowhere, .bar = kNowhere,
                   .wantC1 = {0, 24, 130, 535}, .wantC2 = {132, 24, 668, 535},
                   .wantBar = {130, 24, 2, 400}},
        LayoutCase{.name = "LeftFixControl2FollowsReportedHeight", .style = 1, .fix = true,
                   .refToBar = false, .c1 = {0, 0, 130, 50}, .c2 = kNowhere, .bar = kNowhere,
                   .wantC1 = {0, 24, 130, 450}, .wantC2 = {132, 24, 668, 450},
                   .wantBar = {130, 24, 2, 400}, .c1MaxHeight = 450},
        LayoutCase{.name = "LeftFixRightMinimum", .style = 1, .fix = true, .refToBar = false,
                   .c1 = {0, 0, 780, 50}, .c2 = kNowhere, .bar = kNowhere,
                   .wantC1 = {0, 24, 758, 535}, .wantC2 = {760, 24, 40, 535},
                   .wantBar = {758, 24, 2, 400}},
        LayoutCase{.name = "LeftFixFromBar", .style = 1, .fix = true, .refToBar = true,
                   .c1 = {0, 0, 130, 50}, .c2 = kNowhere, .bar = {300, 0, 2, 10},
                   .wantC1 = {0, 24, 300, 535}, .wantC2 = {302, 24, 498, 535},
                   .wantBar = {300, 24, 2, 400}},
        LayoutCase{.name = "RightFixKeepsControl2", .style = 1, .fix = false, .refToBar = false,
                   .c1 = kNowhere, .c2 = {0, 0, 700, 50}, .bar = kNowhere,
                   .wantC1 = {0, 24, 98, 400}, .wantC2 = {100, 24, 700, 400},
                   .wantBar = {98, 24, 2, 400}},
        LayoutCase{.name = "RightFixLeftMinimum", .style = 1, .fix = false, .refToBar = false,
                   .c1 = kNowhere, .c2 = {0, 0, 780, 50}, .bar = kNowhere,
                   .wantC1 = {0, 24, 40, 400}, .wantC2 = {42, 24, 758, 400},
                   .wantBar = {40, 24, 2, 400}},
        // Control 2 and the bar follow the width control 1 reports.
        LayoutCase{.name = "RightFixFollowsReportedWidth", .style = 1, .fix = false,
                   .refToBar = false, .c1 = kNowhere, .c2 = {0, 0, 700, 50}, .bar = kNowhere,
                   .wantC1 = {0, 24, 90, 400}, .wantC2 = {92, 24, 700, 400},
                   .wantBar = {90, 24, 2, 400}, .c1MaxWidth = 90},
        LayoutCase{.name = "RightFixFromBar", .style = 1, .fix = false, .refToBar = true,
                   .c1 = kNowhere, .c2 = {0, 0, 700, 50}, .bar = {300, 0, 2, 10},
                   .wantC1 = {0, 24, 300, 400}, .wantC2 = {302, 24, 498, 400},
                   .wantBar = {300, 24, 2, 400}},
        // The fixed control is not held to its minimum: in a rectangle too small for both it
        // is asked for a negative width. A control that refuses keeps its place, and the rest
        // follows what it reports.
        LayoutCase{.name = "TooNarrowNegativeAccepted", .style = 1, .fix = true,
                   .refToBar = false, .c1 = {5, 0, 130, 50}, .c2 = kNowhere, .bar = kNowhere,
                   .wantC1 = {0, 24, -12, 535}, .wantC2 = {-10, 24, 40, 535},
                   .wantBar = {-12, 24, 2, 400}, .boundWidth = 30},
        LayoutCase{.name = "TooNarrowNegativeRefused", .style = 1, .fix = true,
                   .refToBar = false, .c1 = {5, 0, 130, 50}, .c2 = kNowhere, .bar = kNowhere,
                   .wantC1 = {5, 0, 130, 50}, .wantC2 = {-5, 24, 40, 50},
                   .wantBar = {130, 24, 2, 400}, .boundWidth = 30, .refuseNegative = true},
        LayoutCase{.name = "TopFixFromBar", .style = 2, .fix = true, .refToBar = true,
                   .c1 = kNowhere, .c2 = kNowhere, .bar = {0, 124, 10, 2},
                   .wantC1 = {0, 24, 800, 100}, .wantC2 = {0, 126, 800, 298},
                   .wantBar = {0, 124, 800, 2}},
        LayoutCase{.name = "TopFixBottomMinimum", .style = 2, .fix = true, .refToBar = false,
                   .c1 = {0, 0, 10, 390}, .c2 = kNowhere, .bar = kNowhere,
                   .wantC1 = {0, 24, 800, 358}, .wantC2 = {0, 384, 800, 40},
                   .wantBar = {0, 382, 800, 2}},
        LayoutCase{.name = "BottomFixKeepsControl2", .style = 2, .fix = false, .refToBar = false,
                   .c1 = kNowhere, .c2 = {0, 0, 10, 300}, .bar = kNowhere,
                   .wantC1 = {0, 24, 800, 98}, .wantC2 = {0, 124, 800, 300},
                   .wantBar = {0, 122, 800, 2}},
        LayoutCase{.name = "BottomFixTopMinimum", .style = 2, .fix = false, .refToBar = false,
                   .c1 = kNowhere, .c2 = {0, 0, 10, 390}, .bar = kNowhere,
                   .wantC1 = {0, 24, 800, 40}, .wantC2 = {0, 66, 800, 358},
                   .wantBar = {0, 64, 800, 2}},
        LayoutCase{.name = "BottomFixFromBar", .style = 2, .fix = false, .refToBar = true,
                   .c1 = kNowhere, .c2 = kNowhere, .bar = {0, 124, 10, 2},
                   .wantC1 = {0, 24, 800, 100}, .wantC2 = {0, 126, 800, 298},
                   .wantBar = {0, 124, 800, 2}},
        // Stacked, control 2 is placed below the height control 1 reports.
        LayoutCase{.name = "BottomFixFollowsReportedHeight", .style = 2, .fix = false,
                   .refToBar = false, .c1 = kNowhere, .c2 = {0, 0, 10, 300}, .bar = kNowhere,
                   .wantC1 = {0, 24, 800, 90}, .wantC2 = {0, 116, 800, 300},
                   .wantBar = {0, 114, 800, 2}, .c1MaxHeight = 90},
        // Offsets move and lengthen only the bar.
        LayoutCase{.name = "VerticalBarOffsets", .style = 1, .fix = true, .refToBar = false,
                   .c1 = {0, 0, 130, 50}, .c2 = kNowhere, .bar = kNowhere,
                   .wantC1 = {0, 24, 130, 535}, .wantC2 = {132, 24, 668, 535},
                   .wantBar = {130, 27, 2, 394}, .barOffsets = {5, 3, 7, -6}},
        LayoutCase{.name = "HorizontalBarOffsets", .style = 2, .fix = true, .refToBar = true,
                   .c1 = kNowhere, .c2 = kNowhere, .bar = {0, 124, 10, 2},
                   .wantC1 = {0, 24, 800, 100}, .wantC2 = {0, 126, 800, 298},
                   .wantBar = {5, 124, 790, 2}, .barOffsets = {5, 3, -10, 7}}),
    [](const auto& info) { return info.param.name; });

// A twips container is the default: the 135 extra applies in twips, giving 6000 + 135 = 6135. The
// bar is 30 twips wide, and control 2 starts at 1980 with width 12000 - 1980 = 10020.
TEST(LayoutTwips, Control1IsAsked135TwipsTallerInATwipsContainer)
{
    FakeControl c1;
    FakeControl c2;
    FakeBar bar;
    c1.rect = {0, 0, 1950, 100};
    clsSplitControls split;
    split.AssociateControls(&c1, &c2, &bar);
    split.SetBoundRect(0, 360, 12000, 6000);
    split.ResizeControl(false);
    EXPECT_EQ(c1.rect, Rect(0, 360, 1950, 6135));
    EXPECT_EQ(c2.rect, Rect(1980, 360, 10020, 6135));
    EXPECT_EQ(bar.rect, Rect(1950, 360, 30, 6000));
}

// A fixture with the pixel example's controls already laid out once.
class Visibility : public ::testing::Test {
protected:
    // Widening to 900 without laying out again lets each test see whether setVisibleStyle triggers
    // a new layout.
    void SetUp() override
    {
        c1.rect = {0, 0, 130, 50};
        split.setContainerPixel(true);
        split.AssociateControls(&c1, &c2, &bar);
        split.SetBoundRect(0, 24, 800, 400);
        split.ResizeControl(false);
        split.SetBoundRect(0, 24, 900, 400);
    }

    FakeControl c1;
    FakeControl c2;
    FakeBar bar;
    clsSplitControls split;
    // The rectangles the 800-wide layout produced, before the bound was widened.
    const Rect laidOutC1 = {0, 24, 130, 535};
    const Rect laidOutC2 = {132, 24, 668, 535};
    const Rect laidOutBar = {130, 24, 2, 400};
};

TEST_F(Visibility, OnlyControl2FillsTheRectangleAndControl1StaysPut)
{
    // The single visible control fills the whole bound; the hidden control and the bar keep their
    // last rectangles.
    split.setVisibleStyle(1);
    EXPECT_EQ(c2.rect, Rect(0, 24, 900, 400));
    EXPECT_TRUE(c2.visible);
    EXPECT_FALSE(c1.visible);
    EXPECT_FALSE(bar.visible);
    EXPECT_EQ(c1.rect, laidOutC1);
    EXPECT_EQ(bar.rect, laidOutBar);
}

TEST_F(Visibility, OnlyControl1FillsTheRectangle)
{
    split.setVisibleStyle(2);
    EXPECT_EQ(c1.rect, Rect(0, 24, 900, 400));
    EXPECT_TRUE(c1.visible);
    EXPECT_FALSE(c2.visible);
    EXPECT_FALSE(bar.visible);
    EXPECT_EQ(c2.rect, laidOutC2);
    EXPECT_EQ(bar.rect, laidOutBar);
}

TEST_F(Visibility, NothingShownButEverythingStillLaidOut)
{
    // Style 3 hides everything but still lays out against the new width, so control 2 gets 900 -
    // 132 = 768.
    split.setVisibleStyle(3);
    EXPECT_FALSE(c1.visible || c2.visible || bar.visible);
    EXPECT_EQ(c1.rect, Rect(0, 24, 130, 535));
    EXPECT_EQ(c2.rect, Rect(132, 24, 768, 535));
    EXPECT_EQ(bar.rect, laidOutBar);

    split.setVisibleStyle(0);
    EXPECT_TRUE(c1.visible && c2.visible && bar.visible);
}

TEST_F(Visibility, AnUnknownStyleShowsAllAndMovesNothing)
{
    split.setVisibleStyle(3);
    const int moves = c1.moves + c2.moves + bar.moves;
    split.setStyle(0);
    // Under style 0, setVisibleStyle(0) shows everything but performs no layout, so the move
    // counters stay unchanged.
    split.setVisibleStyle(0);
    EXPECT_TRUE(c1.visible && c2.visible && bar.visible);
    EXPECT_EQ(c1.moves + c2.moves + bar.moves, moves);
}

TEST_F(Visibility, WithoutControl2NothingHappensAtAll)
{
    split.setVisibleStyle(3);
    const int changes = c1.visibilityChanges + bar.visibilityChanges;
    const int moves = c1.moves + bar.moves;
    split.setAddrCtrl2(nullptr);
    split.setVisibleStyle(0);
    // Without control 2, neither setVisibleStyle nor ResizeControl changes any visibility or
    // position.
    split.ResizeControl(true);
    EXPECT_FALSE(c1.visible || bar.visible);
    EXPECT_EQ(c1.visibilityChanges + bar.visibilityChanges, changes);
    EXPECT_EQ(c1.moves + bar.moves, moves);
}

}  // namespace
}  // namespace vintrel::test
