// A view with a value: a float between its minimum and maximum (0 and 1
// unless set), a tag that names it to its listener and to the host, and the
// dirty test its mouse loops use: a control is dirty when marked so or when
// its value differs from the one it was last drawn with.
#pragma once

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CView.h"

class CControlListener;

class CControl : public CView
{
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int tag = 0,
             CBitmap* background = nullptr);

    virtual void setValue(float v) { value = v; }
    virtual float getValue() const { return value; }
    void setMin(float v) { vmin = v; }
    float getMin() const { return vmin; }
    void setMax(float v) { vmax = v; }
    float getMax() const { return vmax; }
    void setDefaultValue(float v) { defaultValue = v; }
    float getDefaultValue() const { return defaultValue; }
    // The value clamped into [min, max]; a value that is no number becomes
    // the minimum.
    virtual void bounceValue();

    void setTag(int t) { tag = t; }
    int getTag() const { return tag; }
    void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    void setDirty(bool dirty = true) override;
    bool isDirty() const override;

    // The host is told that the user starts and ends changing the parameter
    // of this control's tag (audioMaster 43 and 44).
    virtual void beginEdit();
    virtual void endEdit();

protected:
    // The listener told when the control is dirty (a change since the last
    // drawing); the usual step of a mouse loop.
    void signalerSiModifie(CDrawContext* context);

    // Whether the control takes a press: it takes the mouse, has a context,
    // and one of boutonsPris is among the buttons (read from the context
    // when -1, and left in buttons).
    bool prendreAppui(CDrawContext* context, int& buttons, int boutonsPris) const;

    // A step of the value as the wheel makes it: the value kept in range,
    // and one edit told to the host and the listener if it moved.
    void avancerDe(CDrawContext* context, float pas);

    // The drag of the kit's controls, from the press at where: each pass
    // sets the value from the mouse (suivre(point, buttons)), tells the
    // listener of a change and lets the window system run; it ends at the
    // first pass that finds no button of boutonsPris held.
    template <typename Suivre>
    void suivreSouris(CDrawContext* context, const CPoint& where, int buttons, int boutonsPris, Suivre suivre)
    {
        CPoint point = where;
        for (;;)
        {
            suivre(point, buttons);
            signalerSiModifie(context);

            doIdleStuff();
            buttons = context->getMouseButtons();
            if (!(buttons & boutonsPris))
                break;
            context->getMouseLocation(point);
        }
    }

    CControlListener* listener;
    int tag;
    float value = 0.0f;
    float oldValue = 1.0f;
    float vmin = 0.0f;
    float vmax = 1.0f;
    float defaultValue = 0.5f;
};
