#include "gui/CBoutonRotatif.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "gui/GestesEffet.h"
#include "platform/gui/CControlListener.h"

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
    if (!mouseEnabled || !context)
        return;
    if (!gestes::dansZone(zone, where))
        return;
    if (buttons == -1)
        buttons = context->getMouseButtons();

    const bool controle = (buttons & kControl) != 0;
    if (controle)
    {
        if ((buttons & kLButton) && !boutons::fins(buttons))
            value = effet->getValeurDefaut(tag);
        else if (boutons::fins(buttons))
            effet->setValeurDefaut(tag, value);
    }
    effet->etatSouris(buttons, tag);

    const float plage = vmax - vmin;
    auto taux = [&](int b) { return boutons::fins(b) ? plage / (kPixels * facteurFin) : plage / kPixels; };
    float base = value;
    float rate = taux(buttons);
    const CPoint depart = where;
    CPoint dernier(-1, -1);
    int boutonsTaux = buttons;
    gestes::glisser(*this, effet, context, where, tag, controle,
                    [&](const CPoint& point, int b)
                    {
                        if (point != dernier)
                        {
                            dernier = point;
                            const float d = static_cast<float>((point.h - depart.h) - (point.v - depart.v));
                            if (b != boutonsTaux)
                            {
                                // Re-based so that the value goes on from where it is.
                                const float nouveau = taux(b);
                                base += (rate - nouveau) * d;
                                rate = nouveau;
                                boutonsTaux = b;
                            }
                            value = base + d * rate;
                            bounceValue();
                            if (listener)
                                listener->valueChanged(context, this);
                        }
                        else if (b != boutonsTaux && listener)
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
