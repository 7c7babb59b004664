// The selector of two to four positions: vertical travel of more than 5
// pixels since the last step moves it one position (up raises it), without
// wrapping; a click moves it one position up with the left button and one
// down with right or Shift, wrapping round at the ends. Only its hot zone
// takes presses.
#pragma once

#include "gui/CSwitchBande.h"
#include "gui/VisibiliteControle.h"

class CInterfaceEffetVst;

class CSwitchXPos : public CSwitchBande
{
public:
    CSwitchXPos(const CRect& size, CControlListener* listener, int tag, int nombreImages, int hauteurImage,
                bool inverse, CBitmap* bande, CBitmap* apparence1, CInterfaceEffetVst* effet,
                int demiHauteurZone, int demiLargeurZone, CViewContainer* parent);

    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;

    // Any variant but 0 shows the second appearance.
    void recevoirApparence(int tag, int variante) override;
    void recevoirVisibilite(int tag, bool visible) override;

    const CRect& getZoneActive() const { return zone; }

    // Travel beyond this many pixels since the last step makes a step.
    static constexpr int kSeuilPas = 5;

private:
    CInterfaceEffetVst* effet;
    VisibiliteControle visibilite;
    CRect zone;
};
