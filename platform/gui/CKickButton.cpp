/*
 * Raises value to the maximum while the button is held inside and lets draw() pick the strip frame
 * from it.
 */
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
        // With a 0 to 1 range, exactly 0.5 still shows frame 0.
        const bool enfonce = value > (vmin + vmax) / 2.0f;
        const CPoint source(offset.h, offset.v + (enfonce ? heightOfOneImage : 0));
        dessinerBitmap(context, background, size, source);
    }
    setDirty(false);
}

void CKickButton::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!prendreAppui(context, buttons, kLButton))
        return;
    beginEdit();
    suivreSouris(context, where, buttons, kLButton,
                 [this](const CPoint& point, int) { value = size.pointInside(point) ? vmax : vmin; });
    // Back to the minimum even when released over the button, and signalled before endEdit() so it
    // belongs to the same edit.
    value = vmin;
    signalerSiModifie(context);
    endEdit();
}
