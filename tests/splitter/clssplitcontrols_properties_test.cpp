/*
 * Tests the properties of clsSplitControls against the fakes, with no window toolkit involved. It
 * covers the defaults of a new splitter, the range check on the change-of-direction portion, and
 * how ContainerPixel resets the bar width and the minimums. It also checks the pointer each style
 * gives an assigned bar, subscribing to and releasing the bar's mouse events, and that
 * associating, bounding or ending the splitter moves nothing. Only setVisibleStyle lays out, and
 * only once both controls and the bar are known.
 */
#include "fakesplitter.h"
#include "splitter/clssplitcontrols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace vintrel::test {
namespace {

// A default-constructed splitter has style 1, both fix flags on, no controls or bar, zero bound
// and spread rectangles, 600 for every minimum, a bar width of 30, moving colour 0x404040 and a
// change-of-direction portion of 0.15.
TEST(SplitControlsProperties, DefaultsOfANewSplitter)
{
    clsSplitControls split;
    EXPECT_EQ(split.Style(), 1);
    EXPECT_TRUE(split.LeftFix());
    EXPECT_TRUE(split.TopFix());
    EXPECT_EQ(split.VisibleStyle(), 0);
    EXPECT_EQ(split.AddrCtrl1(), nullptr);
    EXPECT_EQ(split.AddrCtrl2(), nullptr);
    EXPECT_EQ(split.SplitControl(), nullptr);
    EXPECT_EQ(Rect(split.BoundLeft(), split.BoundTop(), split.BoundWidth(), split.BoundHeight()),
              Rect());
    EXPECT_EQ(Rect(split.SpOfLeft(), split.SpOfTop(), split.SpOfWidth(), split.SpOfHeight()),
              Rect());
    // The four minimums are packed into a Rect only so that one comparison covers them all and a
    // failure prints all four.
    EXPECT_EQ(Rect(split.MinLeftWidth(), split.MinRightWidth(), split.MinTopHeight(),
                   split.MinBottomHeight()),
              Rect(600, 600, 600, 600));
    EXPECT_EQ(split.SplitterWidth(), 30.0f);
    EXPECT_EQ(split.MovingColor(), 0x404040u);
    EXPECT_FALSE(split.ContainerPixel());
    EXPECT_FALSE(split.AllowChangeDirect());
    EXPECT_EQ(split.ChDirtAngPort(), 0.15f);
    EXPECT_FALSE(split.ControlSwaped());
}

// The values are assigned in order, then the one portion the splitter is expected to hold.
struct PortCase {
    std::vector<float> assigned;
    float stored;
};

class ChangeOfDirectionPortion : public ::testing::TestWithParam<PortCase> {};

TEST_P(ChangeOfDirectionPortion, KeepsOnlyValuesStrictlyBetweenZeroAndOne)
{
    clsSplitControls split;
    for (float v : GetParam().assigned)
        split.setChDirtAngPort(v);
    EXPECT_EQ(split.ChDirtAngPort(), GetParam().stored);
}

// Zero, one, values outside that range and NaN are all refused, keeping the default 0.15. Values
// above one half are stored mirrored as 1 - v, and 0.5 and 0.25 are kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeOfDirectionPortion,
    ::testing::Values(PortCase{{0.0f}, 0.15f}, PortCase{{1.0f}, 0.15f}, PortCase{{-0.3f}, 0.15f},
                      PortCase{{1.5f}, 0.15f}, PortCase{{std::nanf("")}, 0.15f},
                      PortCase{{0.5f}, 0.5f}, PortCase{{0.25f}, 0.25f},
                      // Mirrored in float: 1 - 0.8f is not 0.2f.
                      PortCase{{0.8f}, 1.0f - 0.8f},
                      // A refused value leaves the last accepted one, not the default.
                      PortCase{{0.3f, 0.0f, 2.0f}, 0.3f}));

// Every pair of old and new modes is tried, including setting the same mode again. In each case
// the custom width and minimums are replaced by the mode's defaults: 2 and 40 with container
// pixels, 30 and 600 without.
TEST(SplitControlsProperties, ContainerPixelReplacesBarWidthAndMinimumsEitherWay)
{
    for (bool pixel : {true, false}) {
        for (bool before : {true, false}) {
            clsSplitControls split;
            split.setContainerPixel(before);
            split.setSplitterWidth(7);
            split.setMinLeftWidth(1);
            split.setMinRightWidth(2);
            split.setMinTopHeight(3);
            split.setMinBottomHeight(4);
            split.setContainerPixel(pixel);
            const float minimum = pixel ? 40.0f : 600.0f;
            // Labels any failure with the pair being tried, since the loops run in one test.
            SCOPED_TRACE(testing::Message() << "from " << before << " to " << pixel);
            EXPECT_EQ(split.ContainerPixel(), pixel);
            EXPECT_EQ(split.SplitterWidth(), pixel ? 2.0f : 30.0f);
            EXPECT_EQ(Rect(split.MinLeftWidth(), split.MinRightWidth(), split.MinTopHeight(),
                           split.MinBottomHeight()),
                      Rect(minimum, minimum, minimum, minimum));
        }
    }
}

// The pointer the bar shows after the style is set. An unchanged 3 means the style gave no
// pointer.
struct PointerCase {
    int style;
    int pointer;  // the bar's pointer before the change is 3
};

class StylePointer : public ::testing::TestWithParam<PointerCase> {};

// The bar is assigned before the style, so setStyle itself must update the pointer: style 1 gives
// 9, style 2 gives 7, and styles 0 and 5 leave it alone.
TEST_P(StylePointer, SettingStyleGivesAnAssignedBarItsSizingPointer)
{
    FakeBar bar;  // outlives the splitter, which lets go of it when it ends
    clsSplitControls split;
    split.setSplitControl(&bar);
    // Reset after assignment, because assigning the bar already sets the pointer of the default
    // style 1.
    bar.pointer = 3;
    split.setStyle(static_cast<std::int16_t>(GetParam().style));
    EXPECT_EQ(split.Style(), GetParam().style);
    EXPECT_EQ(bar.pointer, GetParam().pointer);
}

// The reverse order: setStyle with no bar touches nothing, and setSplitControl then applies the
// present style's pointer.
TEST_P(StylePointer, AssigningTheBarSetsThePointerOfThePresentStyle)
{
    FakeBar bar;
    clsSplitControls split;
    bar.pointer = 3;
    split.setStyle(static_cast<std::int16_t>(GetParam().style));
    EXPECT_EQ(bar.pointer, 3) << "no bar yet, nothing to point";
    split.setSplitControl(&bar);
    EXPECT_EQ(bar.pointer, GetParam().pointer);
}

INSTANTIATE_TEST_SUITE_P(Table, StylePointer,
                         ::testing::Values(PointerCase{1, 9}, PointerCase{2, 7},
                                           PointerCase{0, 3}, PointerCase{5, 3}));

// Assigning the bar clears its border and caption, sets style 1's pointer 9 and adds exactly one
// listener. It neither moves the bar nor changes its colour.
TEST(SplitControlsProperties, AssigningTheBarPreparesItAndSubscribes)
{
    FakeBar bar;
    clsSplitControls split;
    bar.color = 0x00C0C0C0;
    split.setSplitControl(&bar);
    EXPECT_EQ(split.SplitControl(), &bar);
    EXPECT_EQ(bar.borderStyle, 0);
    EXPECT_EQ(bar.caption, "");
    EXPECT_EQ(bar.pointer, 9);
    EXPECT_EQ(bar.listeners.size(), 1u);
    EXPECT_EQ(bar.color, 0x00C0C0C0u) << "assignment only saves the colour";
    EXPECT_EQ(bar.moves, 0);
}

// Replacing the bar removes the listener from the first one, so a press there neither captures nor
// recolours it. A left press on the second paints the moving colour 0x404040 and captures the
// mouse.
TEST(SplitControlsProperties, ANewBarEndsTheEventsOfTheOldOne)
{
    FakeBar first;
    FakeBar second;
    clsSplitControls split;
    first.color = 0x111111;
    second.color = 0x222222;
    split.setSplitControl(&first);
    split.setSplitControl(&second);
    EXPECT_TRUE(first.listeners.empty());
    ASSERT_EQ(second.listeners.size(), 1u);

    first.mouseDown(1, 0, 0);
    EXPECT_FALSE(first.captured);
    EXPECT_EQ(first.color, 0x111111u);

    second.mouseDown(1, 0, 0);
    EXPECT_EQ(second.color, 0x404040u);
    EXPECT_TRUE(second.captured);
}

// Assigning nullptr removes the splitter's listener from the old bar.
TEST(SplitControlsProperties, DetachingTheBarUnsubscribes)
{
    FakeBar bar;
    clsSplitControls split;
    split.setSplitControl(&bar);
    split.setSplitControl(nullptr);
    EXPECT_EQ(split.SplitControl(), nullptr);
    EXPECT_TRUE(bar.listeners.empty());
}

// The inner block ends the splitter while the controls and bar still exist. Its end must
// unsubscribe and must neither move nor show or hide anything.
TEST(SplitControlsProperties, EndOfTheSplitterUnsubscribesAndLeavesTheControlsAlone)
{
    FakeControl c1;
    FakeControl c2;
    FakeBar bar;
    {
        clsSplitControls split;
        split.AssociateControls(&c1, &c2, &bar);
        ASSERT_EQ(bar.listeners.size(), 1u);
    }
    EXPECT_TRUE(bar.listeners.empty());
    EXPECT_EQ(c1.moves + c2.moves + bar.moves, 0);
    EXPECT_EQ(c1.visibilityChanges + c2.visibilityChanges + bar.visibilityChanges, 0);
}

// Associating and setting the bound rectangle only store values; the move and visibility counters
// stay at zero.
TEST(SplitControlsProperties, AssociatingAndBoundingLayNothingOut)
{
    FakeControl c1;
    FakeControl c2;
    FakeBar bar;
    clsSplitControls split;
    split.AssociateControls(&c1, &c2, &bar);
    split.SetBoundRect(1, 2, 3, 4);
    EXPECT_EQ(split.AddrCtrl1(), &c1);
    EXPECT_EQ(split.AddrCtrl2(), &c2);
    EXPECT_EQ(split.SplitControl(), &bar);
    EXPECT_EQ(Rect(split.BoundLeft(), split.BoundTop(), split.BoundWidth(), split.BoundHeight()),
              Rect(1, 2, 3, 4));
    EXPECT_EQ(c1.moves + c2.moves + bar.moves, 0);
    EXPECT_EQ(c1.visibilityChanges + c2.visibilityChanges + bar.visibilityChanges, 0);
}

// With no bar, visible style 1 is recorded but nothing moves. Once the bar is known, setting it
// again gives c2 the whole bound rectangle and hides c1 and the bar.
TEST(SplitControlsProperties, VisibleStyleLaysOutAtOnceOnceEverythingIsKnown)
{
    FakeControl c1;
    FakeControl c2;
    FakeBar bar;
    clsSplitControls split;
    split.setContainerPixel(true);
    split.SetBoundRect(0, 24, 800, 400);
    split.setAddrCtrl1(&c1);
    split.setAddrCtrl2(&c2);

    split.setVisibleStyle(1);  // no bar yet
    EXPECT_EQ(split.VisibleStyle(), 1);
    EXPECT_EQ(c1.moves + c2.moves, 0);
    EXPECT_TRUE(c1.visible);

    split.setSplitControl(&bar);
    split.setVisibleStyle(1);
    EXPECT_EQ(c2.rect, Rect(0, 24, 800, 400));
    EXPECT_FALSE(c1.visible);
    EXPECT_FALSE(bar.visible);
}

}  // namespace
}  // namespace vintrel::test
