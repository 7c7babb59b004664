// The filmstrip knob: rightward and upward travel raise it (200 pixels for
// the range, the fine factor times more while a fine button is held, with
// no jump when those change mid-drag); Control-clicks load or store the
// default value; the wheel steps it. Only its hot zone takes presses.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "gui/VisibiliteControle.h"
#include "platform/gui/CAnimKnob.h"

class CInterfaceEffetVst;

class CBoutonRotatif : public CAnimKnob, public CReceptionMiseAJourComposant
{
public:
    CBoutonRotatif(const CRect& size, CControlListener* listener, int tag, int nombreImages, int hauteurImage,
                   CBitmap* bande, CInterfaceEffetVst* effet, CViewContainer* parent, int demiHauteurZone,
                   int demiLargeurZone, int centreX, int centreY, float facteurFin);

    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

    void recevoirValeur(int tag, float valeur) override;
    void recevoirVisibilite(int tag, bool visible) override;

    const CRect& getZoneActive() const { return zone; }

    static constexpr float kPixels = 200.0f;

private:
    CInterfaceEffetVst* effet;
    VisibiliteControle visibilite;
    float facteurFin;
    CRect zone;
};
