/*
 * Runs a vertical fader by converting between its value and the cap's height, with the travel in
 * pixels as the scale. A press goes first to the Control-click handling and then to the effect;
 * only a press on the cap goes on to gestes::glisser, whose callback turns the pointer's position
 * into a value. Values sent by the effect come in through recevoirValeur, which stores them and
 * asks for a redraw without calling the listener.
 */
#include "gui/CBoutonLineaire.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "gui/GestesEffet.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControlListener.h"

#include <algorithm>

CBoutonLineaire::CBoutonLineaire(const CRect& rect, CControlListener* l, int t, int limiteHautDonnee,
                                 int limiteBas, CBitmap* capuchon, CBitmap* piste, int decalageX,
                                 CInterfaceEffetVst* adaptateur, CViewContainer* parentDonne, float facteur)
    : CVerticalSlider(rect, l, t, limiteHautDonnee, limiteBas, capuchon, piste, CPoint(0, 0), kBottom)
    , effet(adaptateur)
    , facteurFin(facteur)
    , gauche(rect.left)
    , haut(rect.top)
    , decalageXCapuchon(decalageX)
    , course(limiteBas - limiteHautDonnee)
    , limiteHaut(limiteHautDonnee)
{
    visibilite.parent = parentDonne;
    value = effet ? effet->getParametre(tag) : 0.0f;
}

CRect CBoutonLineaire::rectangleCapuchon() const
{
    const int largeur = handle ? handle->getWidth() : 0;
    const int hauteur = handle ? handle->getHeight() : 0;
    const int x = size.left + decalageXCapuchon;
    // The value is inverted because y grows downward. With a travel of 100 and limiteHaut at 10, a
    // value of 0.75 puts the cap's centre at size.top + 35; half the cap's height is then taken
    // off to reach its top edge.
    const int y =
        size.top + limiteHaut + static_cast<int>((1.0f - value) * static_cast<float>(course)) - hauteur / 2;
    return CRect(x, y, x + largeur, y + hauteur);
}

void CBoutonLineaire::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!mouseEnabled || !context)
        return;
    if (buttons == -1)
        buttons = context->getMouseButtons();

    const bool controle = (buttons & kControl) != 0;
    // Comes before the cap test, so a Control-click beside the cap is handled too.
    if (controle && gestes::clicControle(*this, effet, buttons, tag) && listener)
        listener->valueChanged(context, this);
    effet->etatSouris(buttons, tag);

    // Computed after the Control-click, which may have changed the value and so moved the cap.
    const CRect cap = rectangleCapuchon();
    if (!gestes::dansZone(cap, where))
    {
        // A press beside the cap moves nothing, and no button stays held
        // as far as the effect knows.
        effet->etatSouris(0, tag);
        return;
    }

    // The drag is measured from this fixed value and row, not from the previous move. Rounding
    // does not build up, and a pointer that overshoots the end must come back by the same distance
    // before the value moves again.
    const float depart = value;
    const int yAppui = where.v;
    gestes::glisser(*this, effet, context, where, tag, controle,
                    [&](const CPoint& point, int b)
                    {
                        if (b != 0)
                        {
                            // With a travel of 100 and a fine factor of 10, moving up 20 pixels
                            // adds 0.2, or 0.02 while a fine button is held.
                            const float diviseur = boutons::fins(b) ? facteurFin * static_cast<float>(course)
                                                                    : static_cast<float>(course);
                            value = depart - static_cast<float>(point.v - yAppui) / diviseur;
                            bounceValue();
                        }
                        // Also called when no button is down, with the value left as it was.
                        if (listener)
                            listener->valueChanged(context, this);
                    });
}

bool CBoutonLineaire::onWheel(CDrawContext* context, const CPoint&, float distance)
{
    return gestes::molette(*this, effet, context, distance, facteurFin);
}

void CBoutonLineaire::draw(CDrawContext* context)
{
    if (background)
        dessinerBitmap(context, background, size);
    if (handle)
        handle->drawTransparent(context, rectangleCapuchon());
    setDirty(false);
}

void CBoutonLineaire::recevoirValeur(int, float valeur)
{
    value = valeur;
    bounceValue();
    setDirty(true);
}

void CBoutonLineaire::recevoirVisibilite(int, bool visible)
{
    visibilite.changer(this, visible);
}
