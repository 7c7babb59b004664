/*
 * Puts the effect between the lamp and its strip: each redraw asks for the state first and then
 * lets the base class draw it, while a click goes out without touching the value.
 */
#include "gui/CLed.h"

#include "gui/CInterfaceEffetVst.h"

CLed::CLed(const CRect& rect, CControlListener* l, int t, int images, int hauteur, bool inv, CBitmap* bande,
           CBitmap* apparence1, CInterfaceEffetVst* adaptateur, CViewContainer* parentDonne)
    : CSwitchBande(rect, l, t, images, hauteur, inv, bande, apparence1, nullptr, nullptr)
    , effet(adaptateur)
{
    visibilite.parent = parentDonne;
    // Only a starting value; the first draw replaces it with the lamp state.
    value = effet->getParametre(tag);
}

void CLed::mouse(CDrawContext*, CPoint&, int)
{
    // The argument is 0 whatever the lamp shows, and the listener is not called.
    if (mouseEnabled)
        effet->clicLed(tag, 0.0f);
}

void CLed::draw(CDrawContext* context)
{
    value = effet->getEtatLed(tag);
    CSwitchBande::draw(context);
}

void CLed::recevoirApparence(int t, int variante)
{
    CSwitchBande::recevoirApparence(t, variante == 0 ? 0 : 1);
}

void CLed::recevoirVisibilite(int, bool visible)
{
    visibilite.changer(this, visible);
}
