// The band-level fader: a cap over a track, the minimum at the bottom. A
// drag on the cap moves it with the mouse (the whole displacement re-scaled
// while a fine button is held); Control-clicks load or store the default
// value; the wheel steps it by the effect's wheel step.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "gui/VisibiliteControle.h"
#include "platform/gui/CVerticalSlider.h"

class CInterfaceEffetVst;

class CBoutonLineaire : public CVerticalSlider, public CReceptionMiseAJourComposant
{
public:
    CBoutonLineaire(const CRect& size, CControlListener* listener, int tag, int limiteHaut, int limiteBas,
                    CBitmap* capuchon, CBitmap* piste, int decalageXCapuchon, CInterfaceEffetVst* effet,
                    CViewContainer* parent, float facteurFin);

    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    void draw(CDrawContext* context) override;

    void recevoirValeur(int tag, float valeur) override;
    void recevoirVisibilite(int tag, bool visible) override;

    // The cap's rectangle for the current value, in the container's
    // coordinates (edges included in the hit test).
    CRect rectangleCapuchon() const;

private:
    CInterfaceEffetVst* effet;
    float facteurFin;
    VisibiliteControle visibilite;
    int gauche;
    int haut;
    int decalageXCapuchon;
    int course;
    int limiteHaut;
};
