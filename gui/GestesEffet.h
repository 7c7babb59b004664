// The gestures the value controls share, and what they report of them to
// the effect: the buttons held while the effect must know them, none once
// the gesture is over.
#pragma once

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "platform/gui/CControl.h"

namespace gestes
{

// Whether a press at where falls on the zone, its edges included: the hot
// zones take presses up to their last row and column.
inline bool dansZone(const CRect& zone, const CPoint& where)
{
    return where.h >= zone.left && where.h <= zone.right && where.v >= zone.top && where.v <= zone.bottom;
}

// The wheel over a control of one value: the effect's wheel step per unit
// of distance (the fine factor times smaller while Shift is held), the value
// kept in range, one edit told to the host and the listener if it moved.
// The buttons held meanwhile are reported for the control's tag, and none
// after. False when the control takes no mouse.
bool molette(CControl& controle, CInterfaceEffetVst* effet, CDrawContext* context, float distance,
             float facteurFin);

// Whether the control takes a press at where: it takes the mouse, has a
// context, and the press falls on its hot zone; only then are the buttons
// read from the context when -1 (and left in buttons).
bool prendreAppuiZone(const CControl& controle, CDrawContext* context, const CRect& zone, const CPoint& where,
                      int& buttons);

// A press with Control held: the left button alone loads the default of
// tag into the control (true then), a fine button stores its value as the
// default.
bool clicControle(CControl& controle, CInterfaceEffetVst* effet, int buttons, int tag);

// The end of a drag: the buttons last read are reported, then none when
// some were still held.
void finirGlisser(CInterfaceEffetVst* effet, int buttons, int tag);

// The drag of a knob or fader from the press at where, inside one edit of
// tag: each pass reads the buttons and reports those held, moves the value
// (suivre(point, buttons)) and, when Control was held at the press, stores
// it as the default while a fine button is held; it goes on while a drag
// button is held, and its end is reported.
template <typename Suivre>
void glisser(CControl& controle, CInterfaceEffetVst* effet, CDrawContext* context, const CPoint& where,
             int tag, bool defautParControle, Suivre suivre)
{
    controle.beginEdit();
    CPoint point = where;
    int buttons = 0;
    do
    {
        buttons = context->getMouseButtons();
        if (buttons != 0)
            effet->etatSouris(buttons, tag);
        suivre(point, buttons);
        if (defautParControle && boutons::fins(buttons))
            effet->setValeurDefaut(tag, controle.getValue());
        context->getMouseLocation(point);
        controle.doIdleStuff();
    } while (boutons::glisser(buttons));
    finirGlisser(effet, buttons, tag);
    controle.endEdit();
}

} // namespace gestes
