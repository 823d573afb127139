// The window's layout in exact twips: the real splitters over controls that keep the floats
// they are given (a real window rounds to pixels).
#include "app/windowlayout.h"
#include "splitter/clssplitcontrols.h"
#include "splitter/splitterbar.h"

#include <gtest/gtest.h>

#include <functional>

namespace vintrel {
namespace {

// Positions in twips as floats. The defaulted == compares all four values exactly, so a pane that
// is off by even a fraction fails the EXPECT_EQ checks.
struct Rect {
    float left, top, width, height;
    bool operator==(const Rect&) const = default;
};

// gtest calls this to print a Rect in a failure message as (left, top, width, height) rather than
// as raw bytes.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
}

// A pane that keeps exactly the floats it is given, with no rounding to pixels, so the tests can
// compare exact twips.
class TwipsControl : public SplitterControl {
public:
    explicit TwipsControl(Rect r) : rect(r) {}
    float left() const override { return rect.left; }
    float top() const override { return rect.top; }
    float width() const override { return rect.width; }
    float height() const override { return rect.height; }
    void move(float l, float t, float w, float h) override
    {
        // A move with a negative width or height leaves the rect as it was. The tiny-window test
        // depends on this: the third cell's width would be 3000 - 3910 - 20 = -930, so the cell
        // stays where it was.
        if (w < 0 || h < 0)
            return;
        // Compared before rect is overwritten. onResize then fires only when the size changes,
        // never on a move that keeps the size.
        const bool resized = w != rect.width || h != rect.height;
        rect = {l, t, w, h};
        if (resized && onResize)
            onResize();
    }
    void setVisible(bool) override {}

    Rect rect;
    std::function<void()> onResize;
};

// Unlike TwipsControl, move stores any values, even negative ones, and fires no callback. The
// mouse and capture overrides do nothing, so a test drags a bar by editing its rect directly.
class TwipsBar : public SplitterBar {
public:
    explicit TwipsBar(Rect r) : rect(r) {}
    float left() const override { return rect.left; }
    float top() const override { return rect.top; }
    float width() const override { return rect.width; }
    float height() const override { return rect.height; }
    void move(float l, float t, float w, float h) override { rect = {l, t, w, h}; }
    void setVisible(bool) override {}
    std::uint32_t backColor() const override { return 0; }
    void setBackColor(std::uint32_t) override {}
    void setBorderStyle(int) override {}
    void setCaption(const std::string&) override {}
    void setMousePointer(int) override {}
    void setCapture() override {}
    void releaseCapture() override {}
    void addMouseListener(SplitterBarListener*) override {}
    void removeMouseListener(SplitterBarListener*) override {}

    Rect rect;
};

// The main window's panes at their design places, set up as start-up sets them up.
class DesignWindow : public ::testing::Test {
protected:
    DesignWindow()
    {
        // When the lower pane's size changes, the change is reported back to the layout, which
        // closes the loop between the web splitter and the layout.
        picture1.onResize = [this] { layout.lowerPaneResized(); };
    }

    // Must run before windowResized for the splitters to move the panes. The test of a window
    // without splitters skips this call on purpose.
    void setUpSplitters()
    {
        web.setStyle(2);
        web.AssociateControls(&browser, &picture1, &frame1);
        web.setTopFix(false);
        field.setStyle(1);
        field.AssociateControls(&list1, &text1, &frame2);
        field.setTopFix(true);
        layout.setSplitters(&web, &field);
    }

    // The design rects deliberately differ from the laid-out results (for example, width 15255
    // against a window 15240 wide), so every assertion can see whether a pane was moved.
    TwipsControl browser{{0, 720, 15255, 4920}};
    TwipsBar frame1{{0, 5640, 15255, 375}};
    TwipsControl picture1{{0, 6120, 15255, 3975}};
    TwipsControl list1{{0, 360, 1935, 3300}};
    TwipsBar frame2{{2040, 480, 135, 3495}};
    TwipsControl text1{{2280, 360, 12975, 3420}};
    TwipsControl cell0{{120, 10200, 2415, 375}};
    TwipsControl cell1{{2625, 10200, 2325, 375}};
    TwipsControl cell2{{5040, 10185, 10095, 375}};
    WindowLayout layout{{&picture1, &list1, {&cell0, &cell1, &cell2}}};
    clsSplitControls web;
    clsSplitControls field;
};

TEST_F(DesignWindow, DesignSizePlacesEveryPane)
{
    setUpSplitters();
    layout.windowResized(15240, 10680);

    EXPECT_EQ(browser.rect, (Rect{0, 735, 15240, 5475}));
    EXPECT_EQ(frame1.rect, (Rect{0, 6210, 15240, 30}));
    EXPECT_EQ(picture1.rect, (Rect{0, 6240, 15240, 3975}));
    EXPECT_EQ(list1.rect, (Rect{0, 350, 1935, 3760}));
    EXPECT_EQ(text1.rect, (Rect{1965, 350, 13275, 3760}));
    EXPECT_EQ(frame2.rect, (Rect{1935, 350, 30, 3625}));
    EXPECT_EQ(cell0.rect, (Rect{0, 10280, 1935, 375}));
    EXPECT_EQ(cell1.rect, (Rect{1955, 10280, 1935, 375}));
    // The cells follow the field list: cell1 starts at 1935 + 20 = 1955, and cell2 at 1955 + 1935
    // + 20 = 3910, with width 15240 - 3910 - 20 = 11310.
    EXPECT_EQ(cell2.rect, (Rect{3910, 10280, 11310, 375}));
    // The browser ends 65 twips above the status cells.
    EXPECT_EQ(browser.rect.top + browser.rect.height + 30 + picture1.rect.height, 10680 - 465);
}

TEST_F(DesignWindow, WiderWindowWidensBrowserLowerPaneEditAreaAndThirdCell)
{
    setUpSplitters();
    layout.windowResized(15240, 10680);
    const Rect browserBefore = browser.rect, pictureBefore = picture1.rect, textBefore = text1.rect;
    const Rect listBefore = list1.rect, cell0Before = cell0.rect, cell1Before = cell1.rect, cell2Before = cell2.rect;

    layout.windowResized(16240, 10680);

    EXPECT_EQ(browser.rect.width, browserBefore.width + 1000);
    EXPECT_EQ(picture1.rect.width, pictureBefore.width + 1000);
    EXPECT_EQ(text1.rect.width, textBefore.width + 1000);
    EXPECT_EQ(cell2.rect.width, cell2Before.width + 1000);
    EXPECT_EQ(list1.rect, listBefore);
    EXPECT_EQ(cell0.rect, cell0Before);
    EXPECT_EQ(cell1.rect, cell1Before);
}

TEST_F(DesignWindow, TallerWindowGivesTheHeightToTheBrowser)
{
    setUpSplitters();
    layout.windowResized(15240, 10680);
    const Rect browserBefore = browser.rect, pictureBefore = picture1.rect, cell0Before = cell0.rect;

    layout.windowResized(15240, 11680);

    EXPECT_EQ(browser.rect.height, browserBefore.height + 1000);
    EXPECT_EQ(picture1.rect.height, pictureBefore.height);
    EXPECT_EQ(picture1.rect.top, pictureBefore.top + 1000);
    EXPECT_EQ(cell0.rect.top, cell0Before.top + 1000);
    EXPECT_EQ(cell2.rect.top, cell0Before.top + 1000);
}

TEST_F(DesignWindow, StatusCellsFollowADraggedFieldListAtTheNextResize)
{
    setUpSplitters();
    layout.windowResized(15240, 10680);
    // The bar between the field list and the edit area dragged 600 twips to the right.
    frame2.rect.left += 600;
    // Re-lays the field splitter after the bar's edit, which widens the list to 1935 + 600 = 2535.
    // The cells wait for the next windowResized.
    field.ResizeControl(true);
    ASSERT_EQ(list1.rect.width, 2535);
    EXPECT_EQ(cell0.rect.width, 1935) << "cells keep their width while the bar moves";

    layout.windowResized(15240, 10680);
    EXPECT_EQ(cell0.rect, (Rect{0, 10280, 2535, 375}));
    EXPECT_EQ(cell1.rect, (Rect{2555, 10280, 2535, 375}));
    // Worked through: cell1 starts at 2535 + 20 = 2555, cell2 at 2555 + 2535 + 20 = 5110, and
    // cell2's width is 10110.
    EXPECT_EQ(cell2.rect, (Rect{5110, 10280, 15240 - 2 * 2535 - 60, 375}));
}

TEST_F(DesignWindow, BeforeTheSplittersExistOnlyTheStatusCellsMove)
{
    layout.windowResized(15240, 10680);
    EXPECT_EQ(browser.rect, (Rect{0, 720, 15255, 4920}));
    EXPECT_EQ(picture1.rect, (Rect{0, 6120, 15255, 3975}));
    EXPECT_EQ(list1.rect, (Rect{0, 360, 1935, 3300}));
    // The cells are still placed without splitters. Their top is the window height minus 400:
    // 10680 - 400 = 10280 here, and 11000 - 400 = 10600 after the later resize.
    EXPECT_EQ(cell0.rect, (Rect{0, 10280, 1935, 375}));
    EXPECT_EQ(cell2.rect, (Rect{3910, 10280, 11310, 375}));

    setUpSplitters();
    // Detaching the splitters restores the earlier behaviour: the browser keeps its design rect
    // and only the cells move.
    layout.setSplitters(nullptr, nullptr);  // as after shutdown
    layout.windowResized(16000, 11000);
    EXPECT_EQ(browser.rect, (Rect{0, 720, 15255, 4920}));
    EXPECT_EQ(cell0.rect.top, 10600);
}

TEST_F(DesignWindow, ATinyWindowSkipsTheStepsThatWouldGoNegative)
{
    setUpSplitters();
    layout.windowResized(15240, 10680);
    const Rect browserBefore = browser.rect;

    layout.windowResized(3000, 1000);  // height - 1200 < 0, third cell 3000 - 3870 - 60 < 0
    EXPECT_EQ(browser.rect, browserBefore);
    // The first two cells still move, to the top 1000 - 400 = 600, while the browser keeps its
    // rect.
    EXPECT_EQ(cell0.rect, (Rect{0, 600, 1935, 375}));
    EXPECT_EQ(cell1.rect, (Rect{1955, 600, 1935, 375}));
    EXPECT_EQ(cell2.rect, (Rect{3910, 10280, 11310, 375})) << "a negative width keeps the cell where it was";
}

}  // namespace
}  // namespace vintrel
