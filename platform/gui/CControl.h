// A view with a value: a float between its minimum and maximum (0 and 1
// unless set), a tag that names it to its listener and to the host, and the
// dirty test its mouse loops use: a control is dirty when marked so or when
// its value differs from the one it was last drawn with.
#pragma once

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

    CControlListener* listener;
    int tag;
    float value = 0.0f;
    float oldValue = 1.0f;
    float vmin = 0.0f;
    float vmax = 1.0f;
    float defaultValue = 0.5f;
};
