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

struct Lengths {
    float fixed;
    float other;
};

// The fixed control keeps its length unless the other would come out below its minimum; the
// other takes the rest of the available length beside the bar.
Lengths shareLength(float available, float fixed, float barWidth, float minOther)
{
    float other = available - fixed - barWidth;
    if (other < minOther) {
        other = minOther;
        fixed = available - minOther - barWidth;
    }
    return {fixed, other};
}

}  // namespace

// The split seen along the direction in which the bar moves (x when side by side, y when
// stacked) and across it. Any style but side by side is seen as stacked; only the layout and the
// drag refuse the unknown ones.
struct clsSplitControls::Axis {
    bool sideBySide;
    float start;        // of the bound rectangle, along
    float length;
    float crossStart;   // and across
    float crossLength;
    float minFirst;     // MinLeftWidth or MinTopHeight
    float minSecond;    // MinRightWidth or MinBottomHeight
    bool firstFixed;    // LeftFix or TopFix
    float barCrossOffset;  // SpOfTop or SpOfLeft
    float barCrossExtra;   // SpOfHeight or SpOfWidth

    float position(const SplitterControl* c) const { return sideBySide ? c->left() : c->top(); }
    float extent(const SplitterControl* c) const { return sideBySide ? c->width() : c->height(); }
    void place(SplitterControl* c, float along, float across, float alongLength, float acrossLength) const
    {
        if (sideBySide)
            c->move(along, across, alongLength, acrossLength);
        else
            c->move(across, along, acrossLength, alongLength);
    }
};

clsSplitControls::Axis clsSplitControls::axis() const
{
    if (m_style == kSideBySide)
        return {true, m_boundLeft, m_boundWidth, m_boundTop, m_boundHeight, m_minLeftWidth, m_minRightWidth,
                m_leftFix, m_spOfTop, m_spOfHeight};
    return {false, m_boundTop, m_boundHeight, m_boundLeft, m_boundWidth, m_minTopHeight, m_minBottomHeight,
            m_topFix, m_spOfLeft, m_spOfWidth};
}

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

    bool needsLayout = true;
    switch (m_visibleStyle) {
    case kOnlyControl2:
        lCtrl2->move(m_boundLeft, m_boundTop, m_boundWidth, m_boundHeight);
        lCtrl2->setVisible(true);
        lCtrl1->setVisible(false);
        lSplitControl->setVisible(false);
        needsLayout = false;
        break;
    case kOnlyControl1:
        lCtrl1->move(m_boundLeft, m_boundTop, m_boundWidth, m_boundHeight);
        lCtrl1->setVisible(true);
        lCtrl2->setVisible(false);
        lSplitControl->setVisible(false);
        needsLayout = false;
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

    if (needsLayout && (m_style == kSideBySide || m_style == kStacked))
        layOut(axis(), RefToSplCtrl);

    lCtrl1 = nullptr;
    lCtrl2 = nullptr;
}

// Only the control opposite the fixed one is held to its minimum here; the fixed control may
// come out smaller (even negative) in a small rectangle. Dragging keeps both minimums.
void clsSplitControls::layOut(const Axis& a, bool RefToSplCtrl)
{
    const float SW = m_splitterWidth;
    if (a.firstFixed) {
        const Lengths l =
            shareLength(a.length, RefToSplCtrl ? a.position(lSplitControl) - a.start : a.extent(lCtrl1), SW, a.minSecond);
        if (a.sideBySide) {
            // Control 1 is asked for extra height and control 2 follows what control 1 reports:
            // its left edge and height, not the ones asked for.
            lCtrl1->move(m_boundLeft, m_boundTop, l.fixed, m_boundHeight + kLeftFixExtraHeight);
            lCtrl2->move(lCtrl1->left() + l.fixed + SW, m_boundTop, l.other, lCtrl1->height());
        } else {
            a.place(lCtrl1, a.start, a.crossStart, l.fixed, a.crossLength);
            a.place(lCtrl2, a.start + l.fixed + SW, a.crossStart, l.other, a.crossLength);
        }
    } else {
        const Lengths l = shareLength(
            a.length, RefToSplCtrl ? a.length - (a.position(lSplitControl) - a.start) - SW : a.extent(lCtrl2), SW,
            a.minFirst);
        a.place(lCtrl1, a.start, a.crossStart, l.other, a.crossLength);
        a.place(lCtrl2, a.position(lCtrl1) + a.extent(lCtrl1) + SW, a.crossStart, l.fixed, a.crossLength);
    }
    // The bar follows the length control 1 really took, not the one asked for.
    placeBar(a, a.start + a.extent(lCtrl1));
}

void clsSplitControls::placeBar(const Axis& a, float along)
{
    a.place(lSplitControl, along, a.crossStart + a.barCrossOffset, m_splitterWidth, a.crossLength + a.barCrossExtra);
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
        drag(axis(), x, y);
    else if (m_style == kStacked)
        drag(axis(), y, x);
}

// along and across are measured from the bar's corner, so the bar's leading edge jumps to the
// pointer on the first move: there is no grab offset.
void clsSplitControls::drag(const Axis& a, float along, float across)
{
    const float SW = m_splitterWidth;
    const float p = m_chDirtAngPort;

    if (m_allowChangeDirect && (across < p * a.crossLength || across > (1.0f - p) * a.crossLength)) {
        if (bDirectChanged)
            return;
        bToLeftTop = across < p * a.crossLength;
        setStyle(a.sideBySide ? kStacked : kSideBySide);
        // The turned bar stands at the pointer's offset within the old bar, unlimited.
        MoveSplitControl(across, true);
        bDirectChanged = true;
        return;
    }

    float pos = a.position(lSplitControl) + along;
    if (a.start + a.minFirst > pos) {
        pos = a.start + a.minFirst;
    } else if (a.start + a.length < pos + SW + a.minSecond) {
        // One limit, summed in a different order on each axis; float sums keep each order.
        pos = a.sideBySide ? a.start + a.length - SW - a.minSecond : a.start + a.length - a.minSecond - SW;
    }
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
    const Axis a = axis();
    MoveSplitControl(a.extent(lCtrl1) + a.start, true);
    lCtrl1 = nullptr;
    lCtrl2 = nullptr;
}

void clsSplitControls::MoveSplitControl(float NewPos, bool bForceNotConvPixel)
{
    if (!lSplitControl)
        return;
    const Axis a = axis();
    if (m_containerPixel && !bForceNotConvPixel)
        NewPos = NewPos / (a.sideBySide ? twipsPerPixelX() : twipsPerPixelY());
    placeBar(a, NewPos);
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
