/*
 * Follows a press in a loop of its own until the buttons are released, turning vertical travel
 * into steps and treating a press without a step as a click. The effect is told when the gesture
 * starts and ends, and the listener hears of the steps in between. Drawing and range limits come
 * from the strip base.
 */
#include "gui/CSwitchXPos.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "gui/GestesEffet.h"
#include "gui/GrilleImages.h"
#include "platform/gui/CControlListener.h"

CSwitchXPos::CSwitchXPos(const CRect& rect, CControlListener* l, int t, int images, int hauteur, bool inv,
                         CBitmap* bande, CBitmap* apparence1, CInterfaceEffetVst* adaptateur, int demiHauteur,
                         int demiLargeur, CViewContainer* parentDonne)
    : CSwitchBande(rect, l, t, images, hauteur, inv, bande, apparence1, nullptr, nullptr)
    , effet(adaptateur)
{
    visibilite.parent = parentDonne;
    const int mx = (rect.left + rect.right) / 2;
    const int my = (rect.top + rect.bottom) / 2;
    zone = CRect(mx - demiLargeur, my - demiHauteur, mx + demiLargeur, my + demiHauteur);
    // The starting position is read from the effect, so the adapter must exist when the switch is
    // built.
    value = effet->getParametre(tag);
}

void CSwitchXPos::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    // Both early returns come before etatSouris, so the effect is not told of a gesture that would
    // have no end.
    if (!gestes::prendreAppuiZone(*this, context, zone, where, buttons))
        return;
    if (!boutons::glisser(buttons))
        return;

    const int n = subPixmaps;
    // Four positions give a step of 0.25; a count of 0 falls back to 1 instead of dividing by
    // zero.
    const float pas = n > 0 ? 1.0f / static_cast<float>(n) : 1.0f;
    const float lo = grille::bas(n);
    const float hi = grille::haut(n);
    value = grille::borner(value, n);
    CPoint dernier;
    context->getMouseLocation(dernier);
    // The direction of a click comes from the press itself: a quick click
    // may already be released when the buttons are read again.
    const bool gauche = (buttons & kLButton) != 0;
    effet->etatSouris(buttons, tag);
    bool deplace = false;

    int b = buttons;
    do
    {
        CPoint point;
        context->getMouseLocation(point);
        if (point != dernier)
        {
            // Measured from the last step, not the last poll, so slow travel adds up: 3 pixels and
            // then 3 more make 6 and one step. A jump of 40 pixels between two polls is still one
            // step.
            const int dy = dernier.v - point.v;
            bool pasFait = false;
            if (dy > kSeuilPas)
            {
                value += pas;
                if (value > 1.0f)
                    value = hi;
                pasFait = true;
            }
            else if (dy < -kSeuilPas)
            {
                value -= pas;
                if (value < 0.0f)
                    value = lo;
                pasFait = true;
            }
            if (pasFait)
            {
                // The reference moves even when the value was held at an end, so turning back
                // counts from here.
                dernier = point;
                deplace = true;
                if (listener)
                    listener->valueChanged(context, this);
            }
        }
        doIdleStuff();
        b = context->getMouseButtons();
    } while (b != 0);

    if (!deplace)
    {
        if (gauche)
        {
            value += pas;
            if (value > 1.0f)
                value = lo;
        }
        else
        {
            value -= pas;
            if (value < 0.0f)
                value = hi;
        }
        if (listener && isDirty())
            listener->valueChanged(context, this);
    }
    effet->etatSouris(0, tag);
}

void CSwitchXPos::recevoirApparence(int t, int variante)
{
    // The constructor supplies one extra look and leaves the other two null, so higher variants
    // are folded on to 1.
    CSwitchBande::recevoirApparence(t, variante == 0 ? 0 : 1);
}

void CSwitchXPos::recevoirVisibilite(int, bool visible)
{
    visibilite.changer(this, visible);
}
