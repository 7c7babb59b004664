// A text display: the effect's text for its tag, after an optional prefix,
// in the display's font, colour and alignment over its background.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "gui/VisibiliteControle.h"
#include "platform/gui/CParamDisplay.h"

class CInterfaceEffetVst;

class CAfficheTexte : public CParamDisplay, public CReceptionMiseAJourComposant
{
public:
    static constexpr int kLongueurMax = 255;

    CAfficheTexte(const CRect& size, CControlListener* listener, int tag, CBitmap* fond, int style,
                  CInterfaceEffetVst* effet, CViewContainer* parent, const char* prefixe);

    void draw(CDrawContext* context) override;
    // No bitmap: the display's own background.
    virtual void dessinerTexte(CDrawContext* context, const char* texte, CBitmap* bitmap);

    void recevoirValeur(int tag, float valeur) override;
    void recevoirVisibilite(int tag, bool visible) override;

    // The text last drawn.
    const char* getTexte() const { return texte; }

private:
    CInterfaceEffetVst* effet;
    VisibiliteControle visibilite;
    char texte[kLongueurMax + 1] = {};
    char prefixe[kLongueurMax + 1] = {};
};
