// What the stepped switches drawn from a strip share: the value shows its
// frame of the strip (read upside down when inverted), a value received is
// kept inside the strip's range, and the effect's appearance variants pick
// the strip from the looks the switch holds.
#pragma once

#include "gui/ApparencesBouton.h"
#include "gui/CReceptionMiseAJourComposant.h"
#include "platform/gui/CVerticalSwitch.h"

class CSwitchBande : public CVerticalSwitch, public CReceptionMiseAJourComposant
{
public:
    CSwitchBande(const CRect& size, CControlListener* listener, int tag, int nombreImages, int hauteurImage,
                 bool inverse, CBitmap* bande, CBitmap* apparence1, CBitmap* apparence2, CBitmap* apparence3);
    ~CSwitchBande() override;

    void draw(CDrawContext* context) override;

    void recevoirValeur(int tag, float valeur) override;
    // A variant the switch has no look for leaves the strip as it is.
    void recevoirApparence(int tag, int variante) override;

protected:
    bool inverse;
    ApparencesBouton apparences;
};
