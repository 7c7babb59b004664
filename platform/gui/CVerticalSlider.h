// A fader: a handle bitmap moving over a track bitmap. The handle's top
// travels from minPos to maxPos - handle height (control coordinates, from
// the control's top); with style kBottom the minimum is at the bottom.
// Dragging the handle moves it with the mouse (ten times finer with Shift);
// a press on the track first centres the handle on the mouse.
#pragma once

#include "platform/gui/CControl.h"

enum CSliderStyle
{
    kTop = 32,
    kBottom = 64
};

class CVerticalSlider : public CControl
{
public:
    CVerticalSlider(const CRect& size, CControlListener* listener, int tag, int minPos, int maxPos,
                    CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                    int style = kBottom);
    ~CVerticalSlider() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

    void setOffsetHandle(const CPoint& o) { offsetHandle = o; }
    CBitmap* getHandle() const { return handle; }

    static constexpr float kFacteurFin = 10.0f;
    static constexpr float kPasMolette = 0.01f;

protected:
    int course() const;
    // Top of the handle for the current value, from the control's top.
    int hautPoignee() const;

    CBitmap* handle;
    int minPos;
    int maxPos;
    CPoint offset;
    CPoint offsetHandle;
    int style;
};
