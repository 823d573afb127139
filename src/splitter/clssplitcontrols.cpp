#include "splitter/clssplitcontrols.h"

#include "splitter/screenmetrics.h"
#include "splitter/splitterbar.h"
#include "splitter/splittercontrol.h"

#include <utility>

namespace vintrel {

namespace {

constexpr float kStandardTwipsPerPixel = 15.0f;  // 96 DPI

// The codes of Style: how the two controls stand to each other.
enum Style : std::int16_t { kSideBySide = 1, kStacked = 2 };

// The codes of VisibleStyle; any other value shows both controls and the bar.
enum VisibleStyle : std::int16_t { kOnlyControl2 = 1, kOnlyControl1 = 2, kNothingVisible = 3 };

// Classic pointer numbers of the bar.
constexpr int kPointerSizeNorthSouth = 7;
constexpr int kPointerSizeWestEast = 9;

// A side-by-side control 1 is asked for this much extra height; control 2 then takes whatever
// height control 1 reports, so both end up equally tall.
constexpr float kLeftFixExtraHeight = 135.0f;

}  // namespace

clsSplitControls::clsSplitControls(const ScreenMetrics* screen)
    : m_screen(screen)
{
}

// The bar may outlive the splitter: it must stop reporting to it.
clsSplitControls::~clsSplitControls()
{
    if (lSplitControl)
        lSplitControl->removeMouseListener(this);
}

void clsSplitControls::AssociateControls(SplitterControl* ptrControl, SplitterControl* ptrControl2,
                                         SplitterBar* frameSplitter)
{
    m_addrCtrl1 = ptrControl;
    m_addrCtrl2 = ptrControl2;
    setSplitControl(frameSplitter);
}

void clsSplitControls::SetBoundRect(float sgLeft, float sgTop, float sgWidth, float sgHeight)
{
    m_boundLeft = sgLeft;
    m_boundTop = sgTop;
    m_boundWidth = sgWidth;
    m_boundHeight = sgHeight;
}

void clsSplitControls::ResizeControl(bool RefToSplCtrl)
{
    if (!m_addrCtrl1 || !m_addrCtrl2 || !lSplitControl)
        return;
    lCtrl1 = m_addrCtrl1;
    lCtrl2 = m_addrCtrl2;

    bool layOut = true;
    switch (m_visibleStyle) {
    case kOnlyControl2:
        lCtrl2->move(m_boundLeft, m_boundTop, m_boundWidth, m_boundHeight);
        lCtrl2->setVisible(true);
        lCtrl1->setVisible(false);
        lSplitControl->setVisible(false);
        layOut = false;
        break;
    case kOnlyControl1:
        lCtrl1->move(m_boundLeft, m_boundTop, m_boundWidth, m_boundHeight);
        lCtrl1->setVisible(true);
        lCtrl2->setVisible(false);
        lSplitControl->setVisible(false);
        layOut = false;
        break;
    case kNothingVisible:
        // Hidden, but still laid out so that showing them again needs no new layout.
        lCtrl1->setVisible(false);
        lCtrl2->setVisible(false);
        lSplitControl->setVisible(false);
        break;
    default:
        lCtrl1->setVisible(true);
        lCtrl2->setVisible(true);
        lSplitControl->setVisible(true);
        break;
    }

    if (layOut) {
        if (m_style == kSideBySide)
            layoutSideBySide(RefToSplCtrl);
        else if (m_style == kStacked)
            layoutStacked(RefToSplCtrl);
    }

    lCtrl1 = nullptr;
    lCtrl2 = nullptr;
}

// Only the control opposite the fixed one is held to its minimum here; the fixed control may
// come out smaller (even negative) in a small rectangle. Dragging keeps both minimums.
void clsSplitControls::layoutSideBySide(bool RefToSplCtrl)
{
    const float BL = m_boundLeft;
    const float BT = m_boundTop;
    const float BW = m_boundWidth;
    const float BH = m_boundHeight;
    const float SW = m_splitterWidth;
    float w1 = 0;
    float w2 = 0;

    if (m_leftFix) {
        w1 = RefToSplCtrl ? lSplitControl->left() - BL : lCtrl1->width();
        w2 = BW - w1 - SW;
        if (w2 < m_minRightWidth) {
            w2 = m_minRightWidth;
            w1 = BW - m_minRightWidth - SW;
        }
        lCtrl1->move(BL, BT, w1, BH + kLeftFixExtraHeight);
        lCtrl2->move(lCtrl1->left() + w1 + SW, BT, w2, lCtrl1->height());
    } else {
        w2 = RefToSplCtrl ? BW - (lSplitControl->left() - BL) - SW : lCtrl2->width();
        w1 = BW - w2 - SW;
        if (w1 < m_minLeftWidth) {
            w1 = m_minLeftWidth;
            w2 = BW - m_minLeftWidth - SW;
        }
        lCtrl1->move(BL, BT, w1, BH);
        lCtrl2->move(lCtrl1->left() + lCtrl1->width() + SW, BT, w2, BH);
    }
    // The bar follows the width control 1 really took, not the one asked for.
    lSplitControl->move(BL + lCtrl1->width(), BT + m_spOfTop, SW, BH + m_spOfHeight);
}

void clsSplitControls::layoutStacked(bool RefToSplCtrl)
{
    const float BL = m_boundLeft;
    const float BT = m_boundTop;
    const float BW = m_boundWidth;
    const float BH = m_boundHeight;
    const float SW = m_splitterWidth;
    float h1 = 0;
    float h2 = 0;

    if (m_topFix) {
        h1 = RefToSplCtrl ? lSplitControl->top() - BT : lCtrl1->height();
        h2 = BH - h1 - SW;
        if (h2 < m_minBottomHeight) {
            h2 = m_minBottomHeight;
            h1 = BH - m_minBottomHeight - SW;
        }
        lCtrl1->move(BL, BT, BW, h1);
        lCtrl2->move(BL, BT + h1 + SW, BW, h2);
    } else {
        h2 = RefToSplCtrl ? BH - (lSplitControl->top() - BT) - SW : lCtrl2->height();
        h1 = BH - h2 - SW;
        if (h1 < m_minTopHeight) {
            h1 = m_minTopHeight;
            h2 = BH - m_minTopHeight - SW;
        }
        lCtrl1->move(BL, BT, BW, h1);
        lCtrl2->move(BL, lCtrl1->top() + lCtrl1->height() + SW, BW, h2);
    }
    lSplitControl->move(BL + m_spOfLeft, BT + lCtrl1->height(), BW + m_spOfWidth, SW);
}

void clsSplitControls::HandleSplitMouseDown(std::int16_t Button, std::int16_t /*Shift*/,
                                            float /*x*/, float /*y*/)
{
    if (Button != 1 || !lSplitControl)
        return;
    lSplitControl->setBackColor(m_movingColor);
    lSplitControl->setCapture();
    bMoving = true;
    iStyleAtDown = m_style;
}

void clsSplitControls::HandleSplitMouseMove(std::int16_t Button, std::int16_t /*Shift*/, float x,
                                            float y)
{
    if (Button != 1 || !bMoving || !lSplitControl)
        return;
    if (m_containerPixel) {
        x = x / twipsPerPixelX();
        y = y / twipsPerPixelY();
    }
    if (m_style == kSideBySide)
        dragSideBySide(x, y);
    else if (m_style == kStacked)
        dragStacked(x, y);
}

// x and y are measured from the bar's corner, so the bar's leading edge jumps to the pointer
// on the first move: there is no grab offset.
void clsSplitControls::dragSideBySide(float x, float y)
{
    const float BL = m_boundLeft;
    const float BW = m_boundWidth;
    const float BH = m_boundHeight;
    const float SW = m_splitterWidth;
    const float p = m_chDirtAngPort;

    if (m_allowChangeDirect && (y < p * BH || y > (1.0f - p) * BH)) {
        if (bDirectChanged)
            return;
        bToLeftTop = y < p * BH;
        setStyle(kStacked);
        // The turned bar's Top is the pointer's offset within the old bar, unlimited.
        MoveSplitControl(y, true);
        bDirectChanged = true;
        return;
    }

    float pos = lSplitControl->left() + x;
    if (BL + m_minLeftWidth > pos)
        pos = BL + m_minLeftWidth;
    else if (BL + BW < pos + SW + m_minRightWidth)
        pos = BL + BW - SW - m_minRightWidth;
    bDirectChanged = false;
    MoveSplitControl(pos, true);
}

void clsSplitControls::dragStacked(float x, float y)
{
    const float BT = m_boundTop;
    const float BW = m_boundWidth;
    const float BH = m_boundHeight;
    const float SW = m_splitterWidth;
    const float p = m_chDirtAngPort;

    if (m_allowChangeDirect && (x < p * BW || x > (1.0f - p) * BW)) {
        if (bDirectChanged)
            return;
        bToLeftTop = x < p * BW;
        setStyle(kSideBySide);
        MoveSplitControl(x, true);
        bDirectChanged = true;
        return;
    }

    float pos = lSplitControl->top() + y;
    if (BT + m_minTopHeight > pos)
        pos = BT + m_minTopHeight;
    else if (BT + BH < pos + SW + m_minBottomHeight)
        pos = BT + BH - m_minBottomHeight - SW;
    bDirectChanged = false;
    MoveSplitControl(pos, true);
}

void clsSplitControls::HandleSplitMouseUp(std::int16_t Button, std::int16_t Shift, float x, float y)
{
    if (Button != 1 || !bMoving || !lSplitControl)
        return;
    if (!m_addrCtrl1 || !m_addrCtrl2) {
        // Nothing to lay out, but a drag left open would keep the mouse captured.
        endDrag();
        bDirectChanged = false;
        return;
    }

    HandleSplitMouseMove(Button, Shift, x, y);
    endDrag();
    if (m_allowChangeDirect && m_style != iStyleAtDown && bToLeftTop) {
        std::swap(m_addrCtrl1, m_addrCtrl2);
        m_controlSwaped = !m_controlSwaped;
    }
    ResizeControl(true);
    bDirectChanged = false;
}

void clsSplitControls::endDrag()
{
    lSplitControl->releaseCapture();
    bMoving = false;
    lSplitControl->setBackColor(lSavedBackColor);
}

void clsSplitControls::CancelMove()
{
    if (!m_addrCtrl1 || !m_addrCtrl2 || !lSplitControl)
        return;
    lCtrl1 = m_addrCtrl1;
    lCtrl2 = m_addrCtrl2;
    lSplitControl->setBackColor(lSavedBackColor);
    if (m_style == kSideBySide)
        MoveSplitControl(lCtrl1->width() + m_boundLeft, true);
    else
        MoveSplitControl(lCtrl1->height() + m_boundTop, true);
    lCtrl1 = nullptr;
    lCtrl2 = nullptr;
}

void clsSplitControls::MoveSplitControl(float NewPos, bool bForceNotConvPixel)
{
    if (!lSplitControl)
        return;
    const bool convert = m_containerPixel && !bForceNotConvPixel;
    if (m_style == kSideBySide) {
        if (convert)
            NewPos = NewPos / twipsPerPixelX();
        lSplitControl->move(NewPos, m_boundTop + m_spOfTop, m_splitterWidth,
                            m_boundHeight + m_spOfHeight);
    } else {
        if (convert)
            NewPos = NewPos / twipsPerPixelY();
        lSplitControl->move(m_boundLeft + m_spOfLeft, NewPos, m_boundWidth + m_spOfWidth,
                            m_splitterWidth);
    }
}

void clsSplitControls::setStyle(std::int16_t value)
{
    m_style = value;
    if (lSplitControl)
        applyPointer();
}

void clsSplitControls::applyPointer()
{
    if (m_style == kSideBySide)
        lSplitControl->setMousePointer(kPointerSizeWestEast);
    else if (m_style == kStacked)
        lSplitControl->setMousePointer(kPointerSizeNorthSouth);
}

void clsSplitControls::setVisibleStyle(std::int16_t value)
{
    m_visibleStyle = value;
    ResizeControl(false);
}

void clsSplitControls::setSplitControl(SplitterBar* bar)
{
    if (lSplitControl)
        lSplitControl->removeMouseListener(this);
    lSplitControl = bar;
    if (!lSplitControl)
        return;
    lSplitControl->addMouseListener(this);
    lSavedBackColor = lSplitControl->backColor();
    lSplitControl->setBorderStyle(0);
    lSplitControl->setCaption(std::string());
    applyPointer();
}

void clsSplitControls::setContainerPixel(bool value)
{
    m_containerPixel = value;
    const float barWidth = value ? 2.0f : 30.0f;
    const float minimum = value ? 40.0f : 600.0f;
    m_splitterWidth = barWidth;
    m_minLeftWidth = minimum;
    m_minRightWidth = minimum;
    m_minTopHeight = minimum;
    m_minBottomHeight = minimum;
}

void clsSplitControls::setChDirtAngPort(float value)
{
    // Written so that NaN fails the test too.
    if (!(value > 0.0f && value < 1.0f))
        return;
    m_chDirtAngPort = value <= 0.5f ? value : 1.0f - value;
}

float clsSplitControls::twipsPerPixelX() const
{
    return m_screen ? m_screen->twipsPerPixelX() : kStandardTwipsPerPixel;
}

float clsSplitControls::twipsPerPixelY() const
{
    return m_screen ? m_screen->twipsPerPixelY() : kStandardTwipsPerPixel;
}

void clsSplitControls::barMouseDown(std::int16_t button, std::int16_t shift, float x, float y)
{
    HandleSplitMouseDown(button, shift, x, y);
}

void clsSplitControls::barMouseMove(std::int16_t button, std::int16_t shift, float x, float y)
{
    HandleSplitMouseMove(button, shift, x, y);
}

void clsSplitControls::barMouseUp(std::int16_t button, std::int16_t shift, float x, float y)
{
    HandleSplitMouseUp(button, shift, x, y);
}

}  // namespace vintrel
