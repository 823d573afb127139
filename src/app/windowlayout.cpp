#include "app/windowlayout.h"

#include "splitter/clssplitcontrols.h"
#include "splitter/splittercontrol.h"

namespace vintrel {

namespace {

// The browser and the lower pane share the client height below the two top rows of controls
// and above the status cells: 735 twips above them, 465 below.
constexpr float kBrowserTop = 735;
constexpr float kPanesHeightShortfall = 1200;
// The row of buttons and boxes at the top of Picture1.
constexpr float kLowerPaneRowHeight = 350;
// The status cells' top edge stands this far above the client area's bottom edge.
constexpr float kStatusCellRise = 400;
// Between two status cells, and between the last one and the right edge.
constexpr float kStatusCellGap = 20;

}  // namespace

void WindowLayout::setSplitters(clsSplitControls* webSplitter, clsSplitControls* fieldSplitter)
{
    m_webSplitter = webSplitter;
    m_fieldSplitter = fieldSplitter;
}

void WindowLayout::windowResized(float clientWidth, float clientHeight)
{
    layoutBrowserAndLowerPane(clientWidth, clientHeight);
    // The same as Picture1's own resize handling, which moving Picture1 may already have run;
    // it runs here also when Picture1 kept its size.
    lowerPaneResized();
    layoutStatusCells(clientWidth, clientHeight);
}

void WindowLayout::layoutBrowserAndLowerPane(float clientWidth, float clientHeight)
{
    const float height = clientHeight - kPanesHeightShortfall;
    if (m_webSplitter == nullptr || clientWidth < 0 || height < 0)
        return;
    // The lower pane keeps its height; the browser takes up the change.
    m_webSplitter->SetBoundRect(0, kBrowserTop, clientWidth, height);
    m_webSplitter->ResizeControl(false);
}

void WindowLayout::lowerPaneResized()
{
    if (m_fieldSplitter == nullptr || m_controls.picture1 == nullptr)
        return;
    // The top row of Picture1 stays free for its buttons and boxes.
    const float width = m_controls.picture1->width();
    const float height = m_controls.picture1->height() - kLowerPaneRowHeight;
    if (width < 0 || height < 0)
        return;
    m_fieldSplitter->SetBoundRect(0, kLowerPaneRowHeight, width, height);
    m_fieldSplitter->ResizeControl(false);
}

// The first two cells are as wide as the field list, 20 twips apart; the third ends 20 twips
// short of the right edge. Each cell is placed from where the one before it really stands.
void WindowLayout::layoutStatusCells(float clientWidth, float clientHeight)
{
    SplitterControl* cell0 = m_controls.labelBar[0];
    SplitterControl* cell1 = m_controls.labelBar[1];
    SplitterControl* cell2 = m_controls.labelBar[2];
    if (cell0 == nullptr || cell1 == nullptr || cell2 == nullptr || m_controls.list1 == nullptr)
        return;
    const float listWidth = m_controls.list1->width();
    const float top = clientHeight - kStatusCellRise;

    if (listWidth >= 0) {
        cell0->move(0, top, listWidth, cell0->height());
        cell1->move(cell0->left() + cell0->width() + kStatusCellGap, cell0->top(), listWidth, cell1->height());
    }
    const float thirdWidth = clientWidth - 2 * listWidth - 3 * kStatusCellGap;
    if (thirdWidth >= 0)
        cell2->move(cell1->left() + cell1->width() + kStatusCellGap, cell0->top(), thirdWidth, cell2->height());
}

}  // namespace vintrel
