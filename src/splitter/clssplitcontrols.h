// clsSplitControls sizes two neighbouring controls of one container around a thin bar inside a
// bound rectangle, and lets the user drag the bar to move the border between them.
//
//   clsSplitControls split(&screen);          // screen: twips per pixel, may be nullptr
//   split.setStyle(2);                        // 1: side by side, 2: one above the other
//   split.AssociateControls(&upper, &lower, &bar);
//   split.setTopFix(false);                   // the lower control keeps its height
//   // on every container resize:
//   split.SetBoundRect(0, 735, width, height - 1200);
//   split.ResizeControl(false);
//
// The class owns none of the controls, the bar or the screen; they must outlive it (or be
// detached first). Every position is a float in the container's units: twips, or pixels when
// ContainerPixel is true. All arithmetic stays in float so that results match the classic
// toolkit to the last bit.
#pragma once

#include "splitter/splitterbarlistener.h"

#include <cstdint>

namespace vintrel {

class ScreenMetrics;
class SplitterBar;
class SplitterControl;

class clsSplitControls : private SplitterBarListener {
public:
    // Without screen metrics a pixel is 15 twips (96 DPI).
    explicit clsSplitControls(const ScreenMetrics* screen = nullptr);
    ~clsSplitControls();

    clsSplitControls(const clsSplitControls&) = delete;
    clsSplitControls& operator=(const clsSplitControls&) = delete;

    // Sets both controls and assigns the bar. Lays nothing out.
    void AssociateControls(SplitterControl* ptrControl, SplitterControl* ptrControl2,
                           SplitterBar* frameSplitter);
    void SetBoundRect(float sgLeft, float sgTop, float sgWidth, float sgHeight);

    // Places both controls and the bar. RefToSplCtrl true takes the split from where the bar
    // stands now; false from the present size of the control held fixed (LeftFix / TopFix).
    void ResizeControl(bool RefToSplCtrl);

    // The bar's mouse events; x and y are twips relative to the bar. Only the left button
    // alone (Button 1) drags.
    void HandleSplitMouseDown(std::int16_t Button, std::int16_t Shift, float x, float y);
    void HandleSplitMouseMove(std::int16_t Button, std::int16_t Shift, float x, float y);
    void HandleSplitMouseUp(std::int16_t Button, std::int16_t Shift, float x, float y);

    // Puts the bar back where control 1's present size places it; the drag state stays.
    void CancelMove();

    // Moves only the bar. NewPos is its Left (Style 1) or Top (otherwise). Unless
    // bForceNotConvPixel, a pixel container gets NewPos in twips and converts it.
    void MoveSplitControl(float NewPos, bool bForceNotConvPixel);

    // 1: vertical bar, controls side by side; 2: horizontal bar, controls stacked; other values
    // lay out and drag nothing. Setting it gives an assigned bar its sizing pointer.
    std::int16_t Style() const { return m_style; }
    void setStyle(std::int16_t value);

    bool LeftFix() const { return m_leftFix; }
    void setLeftFix(bool value) { m_leftFix = value; }
    bool TopFix() const { return m_topFix; }
    void setTopFix(bool value) { m_topFix = value; }

    // 1: only control 2, 2: only control 1, 3: nothing, other: both and the bar. Setting it
    // lays out at once.
    std::int16_t VisibleStyle() const { return m_visibleStyle; }
    void setVisibleStyle(std::int16_t value);

    SplitterControl* AddrCtrl1() const { return m_addrCtrl1; }
    void setAddrCtrl1(SplitterControl* control) { m_addrCtrl1 = control; }
    SplitterControl* AddrCtrl2() const { return m_addrCtrl2; }
    void setAddrCtrl2(SplitterControl* control) { m_addrCtrl2 = control; }

    // Assigning a bar subscribes to its mouse events (ending those of the previous bar), saves
    // its colour for the end of every drag, removes its border and caption and sets its
    // pointer. nullptr detaches the bar and touches nothing else.
    SplitterBar* SplitControl() const { return lSplitControl; }
    void setSplitControl(SplitterBar* bar);

    float BoundLeft() const { return m_boundLeft; }
    void setBoundLeft(float value) { m_boundLeft = value; }
    float BoundTop() const { return m_boundTop; }
    void setBoundTop(float value) { m_boundTop = value; }
    float BoundWidth() const { return m_boundWidth; }
    void setBoundWidth(float value) { m_boundWidth = value; }
    float BoundHeight() const { return m_boundHeight; }
    void setBoundHeight(float value) { m_boundHeight = value; }

    // Offsets that shift and lengthen only the bar across the split.
    float SpOfLeft() const { return m_spOfLeft; }
    void setSpOfLeft(float value) { m_spOfLeft = value; }
    float SpOfTop() const { return m_spOfTop; }
    void setSpOfTop(float value) { m_spOfTop = value; }
    float SpOfWidth() const { return m_spOfWidth; }
    void setSpOfWidth(float value) { m_spOfWidth = value; }
    float SpOfHeight() const { return m_spOfHeight; }
    void setSpOfHeight(float value) { m_spOfHeight = value; }

    float MinLeftWidth() const { return m_minLeftWidth; }
    void setMinLeftWidth(float value) { m_minLeftWidth = value; }
    float MinRightWidth() const { return m_minRightWidth; }
    void setMinRightWidth(float value) { m_minRightWidth = value; }
    float MinTopHeight() const { return m_minTopHeight; }
    void setMinTopHeight(float value) { m_minTopHeight = value; }
    float MinBottomHeight() const { return m_minBottomHeight; }
    void setMinBottomHeight(float value) { m_minBottomHeight = value; }

    float SplitterWidth() const { return m_splitterWidth; }
    void setSplitterWidth(float value) { m_splitterWidth = value; }

    // 0x00BBGGRR, the bar's colour during a drag.
    std::uint32_t MovingColor() const { return m_movingColor; }
    void setMovingColor(std::uint32_t value) { m_movingColor = value; }

    // Setting it also resets the bar thickness and the four minimum sizes to the unit's
    // defaults: 2 and 40 pixels, or 30 and 600 twips.
    bool ContainerPixel() const { return m_containerPixel; }
    void setContainerPixel(bool value);

    bool AllowChangeDirect() const { return m_allowChangeDirect; }
    void setAllowChangeDirect(bool value) { m_allowChangeDirect = value; }

    // The share of the bound length at each end that turns the bar. Only values strictly
    // between 0 and 1 are taken; one above 0.5 is stored as 1 - value.
    float ChDirtAngPort() const { return m_chDirtAngPort; }
    void setChDirtAngPort(float value);

    // Flips whenever a change of direction exchanges the two controls.
    bool ControlSwaped() const { return m_controlSwaped; }

private:
    void barMouseDown(std::int16_t button, std::int16_t shift, float x, float y) override;
    void barMouseMove(std::int16_t button, std::int16_t shift, float x, float y) override;
    void barMouseUp(std::int16_t button, std::int16_t shift, float x, float y) override;

    struct Axis;
    Axis axis() const;

    void applyPointer();
    void layOut(const Axis& axis, bool RefToSplCtrl);
    void drag(const Axis& axis, float along, float across);
    void placeBar(const Axis& axis, float along);
    void endDrag();
    float twipsPerPixelX() const;
    float twipsPerPixelY() const;

    const ScreenMetrics* m_screen;

    std::int16_t m_style = 1;
    bool m_leftFix = true;
    bool m_topFix = true;
    std::int16_t m_visibleStyle = 0;
    SplitterControl* m_addrCtrl1 = nullptr;
    SplitterControl* m_addrCtrl2 = nullptr;
    float m_boundLeft = 0;
    float m_boundTop = 0;
    float m_boundWidth = 0;
    float m_boundHeight = 0;
    float m_spOfLeft = 0;
    float m_spOfTop = 0;
    float m_spOfWidth = 0;
    float m_spOfHeight = 0;
    float m_minLeftWidth = 600;
    float m_minRightWidth = 600;
    float m_minTopHeight = 600;
    float m_minBottomHeight = 600;
    float m_splitterWidth = 30;
    std::uint32_t m_movingColor = 0x404040;
    bool m_containerPixel = false;
    bool m_allowChangeDirect = false;
    float m_chDirtAngPort = 0.15f;
    bool m_controlSwaped = false;

    SplitterBar* lSplitControl = nullptr;
    SplitterControl* lCtrl1 = nullptr;
    SplitterControl* lCtrl2 = nullptr;
    std::uint32_t lSavedBackColor = 0;
    bool bMoving = false;
    std::int16_t iStyleAtDown = 0;
    bool bDirectChanged = false;
    bool bToLeftTop = false;
};

}  // namespace vintrel
