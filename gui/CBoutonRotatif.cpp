/*
 * Turns mouse travel into the value of a knob whose frames the base class draws. An accepted press
 * goes through the Control-click handling, is told to the effect, and then starts a drag in which
 * GlisseLineaire computes the value and the callback passes it to the listener.
 */
#include "gui/CBoutonRotatif.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "gui/GestesEffet.h"
#include "gui/GlisseLineaire.h"
#include "platform/gui/CControlListener.h"

// centreX and centreY count from the control's top left corner, but the zone is kept in the same
// coordinates as rect. With rect.left at 100, centreX at 30 and a half width of 20, it runs from
// 110 to 150.
CBoutonRotatif::CBoutonRotatif(const CRect& rect, CControlListener* l, int t, int nombreImages,
                               int hauteurImage, CBitmap* bande, CInterfaceEffetVst* adaptateur,
                               CViewContainer* parentDonne, int demiHauteur, int demiLargeur, int centreX,
                               int centreY, float facteur)
    : CAnimKnob(rect, l, t, nombreImages, hauteurImage, bande)
    , effet(adaptateur)
    , facteurFin(facteur)
    , zone(rect.left + centreX - demiLargeur, rect.top + centreY - demiHauteur,
           rect.left + centreX + demiLargeur, rect.top + centreY + demiHauteur)
{
    visibilite.parent = parentDonne;
    value = effet->getParametre(tag);
}

void CBoutonRotatif::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!gestes::prendreAppuiZone(*this, context, zone, where, buttons))
        return;

    const bool controle = (buttons & kControl) != 0;
    if (controle)
        gestes::clicControle(*this, effet, buttons, tag);
    effet->etatSouris(buttons, tag);

    const float plage = vmax - vmin;
    // Built after the Control-click, so the drag starts from a default that click may have loaded.
    // With a range of 1 and a fine factor of 10, the two steps are 0.005 and 0.0005 per pixel.
    GlisseLineaire glisse(where, value, buttons, plage / kPixels, plage / (kPixels * facteurFin));
    gestes::glisser(*this, effet, context, where, tag, controle,
                    [&](const CPoint& point, int b)
                    {
                        const GlisseLineaire::Pas pas = glisse.suivre(point, b, value);
                        if (pas == GlisseLineaire::kDeplace)
                            bounceValue();
                        // The listener hears of every outcome but kRien, even one that did not
                        // move the value.
                        if (pas != GlisseLineaire::kRien && listener)
                            listener->valueChanged(context, this);
                    });
}

bool CBoutonRotatif::onWheel(CDrawContext* context, const CPoint&, float distance)
{
    return gestes::molette(*this, effet, context, distance, facteurFin);
}

void CBoutonRotatif::recevoirValeur(int, float valeur)
{
    value = valeur;
    bounceValue();
    setDirty(true);
}

void CBoutonRotatif::recevoirVisibilite(int, bool visible)
{
    visibilite.changer(this, visible);
}
