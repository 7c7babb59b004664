// A text field showing the effect's text for its tag; the user may type a
// new one, which the listener reads when the edit ends.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "gui/VisibiliteControle.h"
#include "platform/gui/CTextEdit.h"

class CInterfaceEffetVst;

class CEditTexte : public CTextEdit, public CReceptionMiseAJourComposant
{
public:
    CEditTexte(const CRect& size, CControlListener* listener, int tag, CBitmap* fond, int style,
               CInterfaceEffetVst* effet, CViewContainer* parent);

    void draw(CDrawContext* context) override;
    void recevoirValeur(int tag, float valeur) override;
    void recevoirVisibilite(int tag, bool visible) override;

private:
    CInterfaceEffetVst* effet;
    VisibiliteControle visibilite;
};
