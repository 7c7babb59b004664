/*
 * Keeps a control's value in range, detects changes since the last drawing and reports edits. A
 * changed value makes isDirty() true, signalerSiModifie() then calls the listener, and
 * setDirty(false) ends the change by recording the value. Edit notices go through the active
 * frame's editor and are dropped if there is no frame or editor.
 */
#include "platform/gui/CControl.h"

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CFrame.h"

#include <cmath>

CControl::CControl(const CRect& rect, CControlListener* l, int t, CBitmap* fond)
    : CView(rect)
    , listener(l)
    , tag(t)
{
    if (fond)
        setBackground(fond);
    setDirty(true);
}

void CControl::bounceValue()
{
    // NaN fails both range comparisons, so it needs its own test.
    if (std::isnan(value) || value < vmin)
        value = vmin;
    else if (value > vmax)
        value = vmax;
}

void CControl::setDirty(bool d)
{
    CView::setDirty(d);
    // oldValue must differ from value here: 0.5 gets -1, and -1 itself gets 0.
    if (d)
        oldValue = (value == -1.0f) ? 0.0f : -1.0f;
    else
        oldValue = value;
}

bool CControl::isDirty() const
{
    return dirty || value != oldValue;
}

void CControl::beginEdit()
{
    if (CFrame* cadre = getFrameActif())
        if (AEffGUIEditor* editeur = cadre->getEditor())
            editeur->beginEdit(tag);
}

void CControl::endEdit()
{
    if (CFrame* cadre = getFrameActif())
        if (AEffGUIEditor* editeur = cadre->getEditor())
            editeur->endEdit(tag);
}

void CControl::signalerSiModifie(CDrawContext* context)
{
    if (listener && isDirty())
        listener->valueChanged(context, this);
}

bool CControl::prendreAppui(CDrawContext* context, int& buttons, int boutonsPris) const
{
    if (!mouseEnabled || !context)
        return false;
    if (buttons == -1)
        buttons = context->getMouseButtons();
    return (buttons & boutonsPris) != 0;
}

void CControl::avancerDe(CDrawContext* context, float pas)
{
    value += pas;
    bounceValue();
    // From 0.995 a step of 0.01 is clamped to 1; repeated on a clean control already at 1, it
    // opens no edit.
    if (isDirty() && listener)
    {
        beginEdit();
        signalerSiModifie(context);
        endEdit();
    }
}
