// The momentary command button: held (0.75, frame 1) while a drag button
// is down, released (0.25, frame 0) after; the listener hears each change.
#pragma once

#include "gui/ApparencesBouton.h"
#include "gui/CReceptionMiseAJourComposant.h"
#include "platform/gui/CKickButton.h"

class CInterfaceEffetVst;

class CKick : public CKickButton, public CReceptionMiseAJourComposant
{
public:
    static constexpr float kEnfonce = 0.75f;
    static constexpr float kRelache = 0.25f;

    CKick(const CRect& size, CControlListener* listener, int tag, int nombreImages, int hauteurImage,
          bool inverse, CBitmap* bande, CBitmap* apparence1, CBitmap* apparence2, CBitmap* apparence3,
          CInterfaceEffetVst* effet);
    ~CKick() override;

    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    void draw(CDrawContext* context) override;

    void recevoirValeur(int tag, float valeur) override;
    void recevoirApparence(int tag, int variante) override;

private:
    CInterfaceEffetVst* effet;
    bool inverse;
    ApparencesBouton apparences;
};
