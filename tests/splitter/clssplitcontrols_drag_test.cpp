/*
 * Drives the splitter's drag through a bar's mouse events and checks where the bar stands after
 * each move, and how both controls are laid out on release. Each test lays out once through the
 * Drag fixture, presses button 1 on the bar, moves, then releases or cancels. Coordinates reach
 * the splitter relative to the bar's corner, so a move puts the bar at its current edge plus the
 * pointer offset, limited by the minimums. Controls keep their places until the mouse-up. Style 1
 * is a vertical bar between side-by-side controls and style 2 a horizontal bar between stacked
 * ones; with change of direction allowed, the end zones turn the bar.
 */
#include "fakesplitter.h"
#include "splitter/clssplitcontrols.h"

#include <gtest/gtest.h>

#include <string>

namespace vintrel::test {
namespace {

// The pixel example: bar 2 wide, minimums 40, bound (0, 24, 800, 400), 15 twips per pixel.
// Mouse coordinates reach the class in twips, so tw() turns the example's pixels into twips.
class Drag : public ::testing::Test {
protected:
    // The colour set before AssociateControls is the one the splitter restores after every drag or
    // cancel.
    void SetUp() override
    {
        bar.color = 0x00C0C0C0;
        split.setContainerPixel(true);
        split.AssociateControls(&c1, &c2, &bar);
        split.SetBoundRect(0, 24, 800, 400);
    }

    // Lays out side by side with the bar at 300, or stacked with the bar's Top at 124.
    void layOut(int style)
    {
        // ResizeControl(false) lays out from control 1's size, so the bar's Left becomes 300, or
        // its Top becomes 24 + 100 = 124.
        split.setStyle(static_cast<std::int16_t>(style));
        c1.rect = style == 1 ? Rect{0, 0, 300, 50} : Rect{0, 0, 50, 100};
        split.ResizeControl(false);
    }

    // Holds only while the screen stays at 15 twips per pixel on both axes. Tests that change
    // screen.x or screen.y write their twips directly.
    float tw(float pixels) const { return pixels * 15; }

    FakeScreen screen;
    FakeControl c1;
    FakeControl c2;
    FakeBar bar;
    clsSplitControls split{&screen};
};

struct StopCase {
    std::string name;
    int style;
    float barPos;   // the bar's Left (style 1) or Top (style 2) when the move comes
    float pointer;  // pixels from the bar's corner along the split
    float want;
    float boundLength = 0;  // 0: the example's rectangle
};

std::ostream& operator<<(std::ostream& os, const StopCase& c)
{
    return os << c.name;
}

class DragStops : public Drag, public ::testing::WithParamInterface<StopCase> {};

// Where the move lands: bar position plus pointer offset, clamped. In LeftMinimum, 10 + 5 = 15 is
// below the leading limit 0 + 40, so the bar stops at 40.
TEST_P(DragStops, BarFollowsThePointerWithinTheMinimums)
{
    const StopCase& c = GetParam();
    layOut(c.style);
    if (c.boundLength > 0) {
        if (c.style == 1)
            split.setBoundWidth(c.boundLength);
        else
            split.setBoundHeight(c.boundLength);
    }
    const Rect c1Before = c1.rect;
    const Rect c2Before = c2.rect;

    // The press coordinates do not matter, since only the move's offset from the bar's own edge
    // counts.
    bar.mouseDown(1, 0, 0);
    if (c.style == 1) {
        // Placing the bar by hand sets the edge the move is measured from.
        bar.rect.left = c.barPos;
        bar.mouseMove(1, tw(c.pointer), tw(200));
        EXPECT_EQ(bar.rect, Rect(c.want, 24, 2, 400));
    } else {
        bar.rect.top = c.barPos;
        bar.mouseMove(1, tw(400), tw(c.pointer));
        EXPECT_EQ(bar.rect, Rect(0, c.want, split.BoundWidth(), 2));
    }
    EXPECT_EQ(c1.rect, c1Before) << "controls wait for the mouse-up";
    EXPECT_EQ(c2.rect, c2Before);
}

// RightMinimum: 790 + 1 clamps to 800 - 2 - 40 = 758. BottomMinimum: 385 clamps to 424 - 40 - 2 =
// 382. TooNarrowTrailing with width 60: 50 is not below 40, so it goes to 0 + 60 - 2 - 40 = 18.
// TooShortTrailing with height 60: 80 goes to 84 - 40 - 2 = 42.
INSTANTIATE_TEST_SUITE_P(
    Table, DragStops,
    ::testing::Values(StopCase{"Free", 1, 300, 5, 305}, StopCase{"LeftMinimum", 1, 10, 5, 40},
                      StopCase{"RightMinimum", 1, 790, 1, 758},
                      StopCase{"Backwards", 1, 300, -50, 250},
                      StopCase{"FreeStacked", 2, 124, 5, 129},
                      StopCase{"TopMinimum", 2, 30, 5, 64},
                      StopCase{"BottomMinimum", 2, 380, 5, 382},
                      // Too small for both minimums: the leading limit is tested first, any
                      // other position goes to the trailing limit, left of the leading one.
                      StopCase{"TooNarrowLeading", 1, 10, 5, 40, 60},
                      StopCase{"TooNarrowTrailing", 1, 50, 0, 18, 60},
                      StopCase{"TooShortTrailing", 2, 80, 0, 42, 60}),
    [](const auto& info) { return info.param.name; });

TEST_F(Drag, TwipsContainerTakesThePointerAsItComes)
{
    // The fixture's splitter is unhooked so that the bar's events reach only the twips instance
    // built below.
    split.setSplitControl(nullptr);
    clsSplitControls twips{&screen};
    twips.AssociateControls(&c1, &c2, &bar);
    twips.SetBoundRect(0, 360, 12000, 6000);
    bar.rect = {4500, 360, 30, 6000};
    bar.mouseDown(1, 0, 0);
    // No conversion takes place: 4500 + 75 = 4575. The next move gives 4575 - 4000 = 575, below
    // the leading limit, so the bar stops at 600 twips.
    bar.mouseMove(1, 75, 3000);
    EXPECT_EQ(bar.rect.left, 4575);
    bar.mouseMove(1, -4000, 3000);
    EXPECT_EQ(bar.rect.left, 600);
}

TEST_F(Drag, PointerConvertsWithEachAxisOwnScale)
{
    // The axes have different scales. Dividing y by x's 15 would give 4 pixels, and the Top would
    // be 128.
    screen.x = 15;
    screen.y = 12;
    layOut(2);
    bar.mouseDown(1, 0, 0);
    bar.mouseMove(1, 400 * 15, 60);  // y: 60 twips are 5 pixels at 12 twips per pixel
    EXPECT_EQ(bar.rect.top, 129);
}

TEST_F(Drag, ReleaseLaysOutFromTheBarAndRestoresTheSavedColour)
{
    layOut(1);
    bar.color = 0x123456;  // changed after assignment; the colour saved then comes back
    // 0x404040 is the moving colour used when none has been set through setMovingColor.
    bar.mouseDown(1, tw(1), tw(100));
    EXPECT_EQ(bar.color, 0x404040u);
    EXPECT_TRUE(bar.captured);

    bar.mouseMove(1, tw(5), tw(100));
    // Releasing at offset 0 keeps the bar at 305, and the layout follows it. Control 1 gets width
    // 305, control 2 starts at 307 with width 800 - 307 = 493, and both have height 400 + 135 =
    // 535.
    bar.mouseUp(1, tw(0), tw(100));
    EXPECT_FALSE(bar.captured);
    EXPECT_EQ(bar.releaseCalls, 1);
    EXPECT_EQ(bar.color, 0x00C0C0C0u);
    EXPECT_EQ(c1.rect, Rect(0, 24, 305, 535));
    EXPECT_EQ(c2.rect, Rect(307, 24, 493, 535));
    EXPECT_EQ(bar.rect, Rect(305, 24, 2, 400));

    // The drag is over: moves no longer move the bar.
    bar.mouseMove(1, tw(20), tw(100));
    EXPECT_EQ(bar.rect.left, 305);
}

TEST_F(Drag, ReleaseMovesToTheReleasePointFirst)
{
    layOut(1);
    bar.mouseDown(1, 0, 0);
    // The release offset applies before the layout: 300 - 100 = 200, and control 1 takes that
    // width.
    bar.mouseUp(1, tw(-100), tw(100));
    EXPECT_EQ(bar.rect.left, 200);
    EXPECT_EQ(c1.rect.width, 200);
}

TEST_F(Drag, CustomMovingColour)
{
    layOut(1);
    split.setMovingColor(0x0000FF);
    bar.mouseDown(1, 0, 0);
    EXPECT_EQ(bar.color, 0x0000FFu);
}

struct ButtonCase {
    int down;
    int move;
    int up;
};

class DragButtons : public Drag, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(DragButtons, OnlyTheLeftButtonAloneDrags)
{
    layOut(1);
    const Rect before = bar.rect;
    const auto c = GetParam();
    bar.mouseDown(static_cast<std::int16_t>(c.down), 0, 0);
    bar.mouseMove(static_cast<std::int16_t>(c.move), tw(5), tw(100));
    bar.mouseUp(static_cast<std::int16_t>(c.up), tw(5), tw(100));
    EXPECT_EQ(bar.rect, before);
    EXPECT_EQ(c1.rect, Rect(0, 24, 300, 535));
    EXPECT_EQ(bar.color, 0x00C0C0C0u);
    // No capture means no drag ever started, so neither the colour nor any rectangle changed.
    EXPECT_EQ(bar.captureCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DragButtons,
                         ::testing::Values(ButtonCase{2, 2, 2}, ButtonCase{3, 3, 3},
                                           ButtonCase{4, 4, 4},
                                           // no mouse-down at all before the move
                                           ButtonCase{0, 1, 1}));

TEST_F(Drag, OtherButtonsDuringALeftDragChangeNothing)
{
    layOut(1);
    bar.mouseDown(1, 0, 0);
    // A button other than 1 neither moves the bar nor ends the drag; the capture stays.
    bar.mouseMove(3, tw(5), tw(100));
    bar.mouseUp(2, tw(5), tw(100));
    EXPECT_EQ(bar.rect.left, 300);
    EXPECT_TRUE(bar.captured);
    bar.mouseMove(1, tw(5), tw(100));
    EXPECT_EQ(bar.rect.left, 305);
}

TEST_F(Drag, CancelPutsTheBarBackAndTheDragGoesOn)
{
    layOut(1);
    bar.mouseDown(1, 0, 0);
    bar.mouseMove(1, tw(50), tw(100));
    ASSERT_EQ(bar.rect.left, 350);
    // CancelMove returns the bar to where the last layout put it and restores its colour. It keeps
    // the capture, so the next move counts from 300: 300 + 10 = 310.
    split.CancelMove();
    EXPECT_EQ(bar.rect, Rect(300, 24, 2, 400));
    EXPECT_EQ(bar.color, 0x00C0C0C0u);
    EXPECT_TRUE(bar.captured);
    bar.mouseMove(1, tw(10), tw(100));
    EXPECT_EQ(bar.rect.left, 310);
}

TEST_F(Drag, CancelStacked)
{
    layOut(2);
    bar.rect.top = 200;
    // Without a drag, CancelMove still puts the bar back at 124 with the full bound width.
    split.CancelMove();
    EXPECT_EQ(bar.rect, Rect(0, 124, 800, 2));
}

TEST_F(Drag, ReleaseWithoutBothControlsEndsTheDragWithoutLayout)
{
    layOut(1);
    bar.mouseDown(1, 0, 0);
    bar.mouseMove(1, tw(50), tw(100));
    split.setAddrCtrl2(nullptr);
    const int moves = c1.moves + bar.moves;
    bar.mouseUp(1, tw(50), tw(100));
    EXPECT_FALSE(bar.captured);
    EXPECT_EQ(bar.color, 0x00C0C0C0u);
    // With control 2 gone, the release neither moves the bar to the release point nor lays
    // anything out. It only releases the capture and restores the colour.
    EXPECT_EQ(c1.moves + bar.moves, moves);
    bar.mouseMove(1, tw(5), tw(100));
    EXPECT_EQ(bar.rect.left, 350) << "no drag any more";
}

TEST_F(Drag, MoveSplitControlConvertsTwipsOnlyWhenAsked)
{
    screen.x = 15;
    screen.y = 12;
    split.setStyle(1);
    // With false, the value is divided by the scale of the bar's moving axis: 1500 / 15 = 100
    // across, and 1200 / 12 = 100 down. With true, it is used unchanged.
    split.MoveSplitControl(1500, false);
    EXPECT_EQ(bar.rect, Rect(100, 24, 2, 400));
    split.MoveSplitControl(1500, true);
    EXPECT_EQ(bar.rect.left, 1500);
    split.setStyle(2);
    split.MoveSplitControl(1200, false);
    EXPECT_EQ(bar.rect, Rect(0, 100, 800, 2));
    // Any style but 1 moves a horizontal bar.
    split.setStyle(0);
    split.MoveSplitControl(90, true);
    EXPECT_EQ(bar.rect, Rect(0, 90, 800, 2));

    split.setContainerPixel(false);
    split.MoveSplitControl(1200, false);
    // In a twips container the value is used unchanged, and the bar's thickness becomes 30 twips.
    EXPECT_EQ(bar.rect, Rect(0, 1200, 800, 30));
}

TEST_F(Drag, UnknownStyleDragsNothing)
{
    layOut(1);
    split.setStyle(0);
    bar.mouseDown(1, 0, 0);
    bar.mouseMove(1, tw(5), tw(100));
    EXPECT_EQ(bar.rect.left, 300);
}

// Change of direction with the zones at 15% of each end: y < 60 or y > 340 for the vertical
// bar (400 high), x < 120 or x > 680 for the horizontal one (800 wide).
struct TurnCase {
    // x and y are the pointer offset within the bar in pixels. turns says whether the move flips
    // the style; swaps says whether the control addresses are exchanged after the release.
    std::string name;
    int style;
    float x;
    float y;
    bool turns;
    bool swaps;
    Rect barAfterMove;
};

std::ostream& operator<<(std::ostream& os, const TurnCase& c)
{
    return os << c.name;
}

class ChangeOfDirection : public Drag, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ChangeOfDirection, TurnsInTheEndZonesAndSwapsOnlyFromTheLeadingOne)
{
    const TurnCase& c = GetParam();
    split.setAllowChangeDirect(true);
    layOut(c.style);
    const int other = c.style == 1 ? 2 : 1;

    bar.mouseDown(1, 0, 0);
    bar.mouseMove(1, tw(c.x), tw(c.y));
    EXPECT_EQ(split.Style(), c.turns ? other : c.style);
    EXPECT_EQ(bar.pointer, split.Style() == 1 ? 9 : 7);
    EXPECT_EQ(bar.rect, c.barAfterMove);
    // A turn during a move lays nothing out; the controls wait for the release.
    EXPECT_EQ(c1.rect, c.style == 1 ? Rect(0, 24, 300, 535) : Rect(0, 24, 800, 100));

    bar.mouseUp(1, tw(c.x), tw(c.y));
    EXPECT_EQ(split.ControlSwaped(), c.swaps);
    EXPECT_EQ(split.AddrCtrl1(), c.swaps ? &c2 : &c1);
    EXPECT_EQ(split.AddrCtrl2(), c.swaps ? &c1 : &c2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangeOfDirection,
    ::testing::Values(
        // A turned bar stands at the pointer's offset within the old bar, unlimited.
        TurnCase{"VerticalTopZone", 1, 1, 30, true, true, {0, 30, 800, 2}},
        TurnCase{"VerticalBottomZone", 1, 1, 350, true, false, {0, 350, 800, 2}},
        TurnCase{"VerticalMiddle", 1, 5, 200, false, false, {305, 24, 2, 400}},
        // 0.15f times 400 lies just above 60, and (1 - 0.15f) times 400 rounds to 340.
        TurnCase{"VerticalAt60", 1, 1, 60, true, true, {0, 60, 800, 2}},
        TurnCase{"VerticalAt61", 1, 1, 61, false, false, {301, 24, 2, 400}},
        TurnCase{"VerticalAt340", 1, 1, 340, false, false, {301, 24, 2, 400}},
        TurnCase{"VerticalAt341", 1, 1, 341, true, false, {0, 341, 800, 2}},
        TurnCase{"HorizontalLeftZone", 2, 100, 1, true, true, {100, 24, 2, 400}},
        TurnCase{"HorizontalRightZone", 2, 700, 1, true, false, {700, 24, 2, 400}},
        TurnCase{"HorizontalMiddle", 2, 400, 5, false, false, {0, 129, 800, 2}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Drag, TopZoneTurnPutsTheFormerRightControlOnTop)
{
    split.setAllowChangeDirect(true);
    layOut(1);
    bar.mouseDown(1, 0, 0);
    bar.mouseMove(1, tw(1), tw(30));
    bar.mouseUp(1, tw(1), tw(30));
    // The bar's Top 30 gives the new top control 30 - 24.
    EXPECT_EQ(c2.rect, Rect(0, 24, 800, 6));
    // Control 1, now below, starts under the bar at 32 and reaches the bound's bottom edge: 424 -
    // 32 = 392.
    EXPECT_EQ(c1.rect, Rect(0, 32, 800, 392));
    EXPECT_EQ(bar.rect, Rect(0, 30, 800, 2));
    EXPECT_EQ(bar.color, 0x00C0C0C0u);
    EXPECT_FALSE(bar.captured);
}

TEST_F(Drag, BottomZoneTurnKeepsTheLeftControlOnTop)
{
    split.setAllowChangeDirect(true);
    layOut(1);
    bar.mouseDown(1, 0, 0);
    // A release in a zone turns the bar without a move before it. Control 1 gets 350 - 24 = 326,
    // and control 2 starts at 352 with 424 - 352 = 72.
    bar.mouseUp(1, tw(1), tw(350));
    EXPECT_EQ(split.Style(), 2);
    EXPECT_EQ(c1.rect, Rect(0, 24, 800, 326));
    EXPECT_EQ(c2.rect, Rect(0, 352, 800, 72));
}

TEST_F(Drag, AfterATurnZoneMovesWaitForAnOrdinaryMove)
{
    split.setAllowChangeDirect(true);
    layOut(1);
    bar.mouseDown(1, 0, 0);
    bar.mouseMove(1, tw(1), tw(30));
    ASSERT_EQ(split.Style(), 2);
    // Horizontal now: x 50 is in its left zone, but nothing turns or moves yet.
    bar.mouseMove(1, tw(50), tw(10));
    EXPECT_EQ(split.Style(), 2);
    EXPECT_EQ(bar.rect, Rect(0, 30, 800, 2));
    // An ordinary move (pos 30 + 70 = 100) re-arms the zones.
    bar.mouseMove(1, tw(400), tw(70));
    EXPECT_EQ(bar.rect, Rect(0, 100, 800, 2));
    // With the zones re-armed, x 50 lies in the left zone again, and the bar turns back, standing
    // at Left 50.
    bar.mouseMove(1, tw(50), tw(1));
    EXPECT_EQ(split.Style(), 1);
    EXPECT_EQ(bar.rect, Rect(50, 24, 2, 400));
}

TEST_F(Drag, AfterATurnToVerticalZoneMovesWaitForAnOrdinaryMove)
{
    split.setAllowChangeDirect(true);
    layOut(2);
    bar.mouseDown(1, 0, 0);
    bar.mouseMove(1, tw(700), tw(1));
    ASSERT_EQ(split.Style(), 1);
    // 390 lies in the bottom zone of the now vertical bar, but it is ignored right after the turn.
    bar.mouseMove(1, tw(1), tw(390));
    EXPECT_EQ(split.Style(), 1);
    EXPECT_EQ(bar.rect, Rect(700, 24, 2, 400));
    // pos 700 - 200 = 500
    bar.mouseMove(1, tw(-200), tw(200));
    EXPECT_EQ(bar.rect, Rect(500, 24, 2, 400));
    bar.mouseMove(1, tw(1), tw(390));
    EXPECT_EQ(split.Style(), 2);
    EXPECT_EQ(bar.rect, Rect(0, 390, 800, 2));
}

TEST_F(Drag, TurningAndTurningBackSwapsNothing)
{
    split.setAllowChangeDirect(true);
    layOut(1);
    bar.mouseDown(1, 0, 0);
    bar.mouseMove(1, tw(1), tw(30));
    bar.mouseMove(1, tw(400), tw(70));
    bar.mouseMove(1, tw(50), tw(1));
    // Both turns start from a leading zone, yet after the release the controls keep their order.
    // Control 1 gets width 50, and control 2 starts at 52 with width 748.
    bar.mouseUp(1, tw(50), tw(1));
    EXPECT_EQ(split.Style(), 1);
    EXPECT_FALSE(split.ControlSwaped());
    EXPECT_EQ(split.AddrCtrl1(), &c1);
    EXPECT_EQ(c1.rect, Rect(0, 24, 50, 535));
    EXPECT_EQ(c2.rect, Rect(52, 24, 748, 535));
}

TEST_F(Drag, SecondSwapFlipsControlSwapedBack)
{
    split.setAllowChangeDirect(true);
    layOut(1);
    bar.mouseDown(1, 0, 0);
    // A release in the top zone turns the bar and swaps the controls in one step.
    bar.mouseUp(1, tw(1), tw(30));
    ASSERT_TRUE(split.ControlSwaped());
    // Horizontal now; the left zone turns it back and swaps again.
    bar.mouseDown(1, 0, 0);
    bar.mouseUp(1, tw(50), tw(1));
    EXPECT_EQ(split.Style(), 1);
    EXPECT_FALSE(split.ControlSwaped());
    EXPECT_EQ(split.AddrCtrl1(), &c1);
}

TEST_F(Drag, WithoutChangeOfDirectionTheEndsOnlyStopAtTheMinimum)
{
    layOut(1);
    bar.mouseDown(1, 0, 0);
    // y 5 lies in the top zone, but with turning off it is an ordinary move: 300 + 1 = 301. The
    // next move clamps 301 + 900 to 758.
    bar.mouseMove(1, tw(1), tw(5));
    EXPECT_EQ(split.Style(), 1);
    EXPECT_EQ(bar.rect.left, 301);
    bar.mouseMove(1, tw(900), tw(395));
    EXPECT_EQ(bar.rect.left, 758);
    bar.mouseUp(1, tw(0), tw(395));
    EXPECT_FALSE(split.ControlSwaped());
    // Control 2 is left with exactly the 40-pixel minimum.
    EXPECT_EQ(c2.rect, Rect(760, 24, 40, 535));
}

// Each side has its own minimum (left 10, right 20, top 30, bottom 50 pixels): the layout holds
// the control opposite the fixed one to its own, and a drag stops at the minimum of the side
// it moves towards.
TEST_F(Drag, EachSideKeepsItsOwnMinimum)
{
    split.setMinLeftWidth(10);
    split.setMinRightWidth(20);
    split.setMinTopHeight(30);
    split.setMinBottomHeight(50);

    const struct {
        int style;
        bool firstFixed;
        float fixedLength;  // control 1's length when it is fixed, control 2's otherwise
        float want1;
        float want2;
    } layouts[] = {
        {1, true, 790, 778, 20},
        {1, false, 790, 10, 788},
        {2, true, 390, 348, 50},
        {2, false, 390, 30, 368},
    };
    // Copying c1's rectangle gives whichever control is fixed the length fixedLength. The fixed
    // control is not held to its own minimum. Example: style 1 with control 2 fixed at 790 leaves
    // 800 - 2 - 790 = 8, below the left minimum 10, so control 1 gets 10 and control 2 gets 800 -
    // 12 = 788.
    for (const auto& l : layouts) {
        split.setStyle(static_cast<std::int16_t>(l.style));
        split.setLeftFix(l.firstFixed);
        split.setTopFix(l.firstFixed);
        c1.rect = l.style == 1 ? Rect{0, 0, l.fixedLength, 50} : Rect{0, 0, 50, l.fixedLength};
        c2.rect = c1.rect;
        split.ResizeControl(false);
        const auto length = [&](const FakeControl& c) { return l.style == 1 ? c.rect.width : c.rect.height; };
        EXPECT_EQ(length(c1), l.want1) << "style " << l.style << (l.firstFixed ? ", control 1 fixed" : ", control 2 fixed");
        EXPECT_EQ(length(c2), l.want2) << "style " << l.style << (l.firstFixed ? ", control 1 fixed" : ", control 2 fixed");
    }

    const struct {
        int style;
        float barPos;
        float want;
    } stops[] = {
        {1, 5, 10},     // left edge 0 + 10
        {1, 790, 778},  // right edge 800 - bar 2 - 20
        {2, 30, 54},    // top edge 24 + 30
        {2, 420, 372},  // bottom edge 424 - 50 - bar 2
    };
    for (const auto& stop : stops) {
        split.setStyle(static_cast<std::int16_t>(stop.style));
        bar.mouseDown(1, 0, 0);
        if (stop.style == 1) {
            bar.rect.left = stop.barPos;
            bar.mouseMove(1, 0, tw(200));
            EXPECT_EQ(bar.rect.left, stop.want) << "from " << stop.barPos;
        } else {
            bar.rect.top = stop.barPos;
            bar.mouseMove(1, tw(400), 0);
            EXPECT_EQ(bar.rect.top, stop.want) << "from " << stop.barPos;
        }
        // Cancelling puts the bar back at the last layout, so each stop starts from the same
        // state. The capture stays, and the next case presses again.
        split.CancelMove();
    }
}

}  // namespace
}  // namespace vintrel::test
