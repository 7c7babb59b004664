#include "platform/gui/CKickButton.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

CKickButton::CKickButton(const CRect& rect, CControlListener* l, int t, int hauteur, CBitmap* fond,
                         const CPoint& decalage)
    : CControl(rect, l, t, fond)
    , heightOfOneImage(hauteur)
    , offset(decalage)
{
}

void CKickButton::draw(CDrawContext* context)
{
    if (background)
    {
        const bool enfonce = value > (vmin + vmax) / 2.0f;
        const CPoint source(offset.h, offset.v + (enfonce ? heightOfOneImage : 0));
        if (transparency)
            background->drawTransparent(context, size, source);
        else
            background->draw(context, size, source);
    }
    setDirty(false);
}

void CKickButton::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!mouseEnabled || !context)
        return;
    if (buttons == -1)
        buttons = context->getMouseButtons();
    if (!(buttons & kLButton))
        return;
    beginEdit();
    CPoint point = where;
    for (;;)
    {
        value = size.pointInside(point) ? vmax : vmin;
        signalerSiModifie(context);

        doIdleStuff();
        buttons = context->getMouseButtons();
        if (!(buttons & kLButton))
            break;
        context->getMouseLocation(point);
    }
    value = vmin;
    signalerSiModifie(context);
    endEdit();
}
