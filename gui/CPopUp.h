// The value pop-up: a hint box with a parameter's name, value and unit
// while a control is dragged, on the narrowest of four backdrops that the
// text fits. A new position shows at its next drawing.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "gui/VisibiliteControle.h"
#include "platform/gui/CView.h"

class CInterfaceEffetVst;

class CPopUp : public CView, public CReceptionMiseAJourComposant
{
public:
    static constexpr int kNombreFonds = 4;
    static constexpr int kLongueurMax = 127;

    // The backdrops widest first.
    CPopUp(const CRect& size, CBitmap* fond0, CBitmap* fond1, CBitmap* fond2, CBitmap* fond3,
           CInterfaceEffetVst* effet, CViewContainer* parent);
    ~CPopUp() override;

    // tag -1 only forgets the tag.
    void composerTexte(int tag, bool avecNom);
    void choisirFond();
    void setPosition(int x, int y);
    void draw(CDrawContext* context) override;

    void recevoirValeur(int tag, float valeur) override;
    void recevoirVisibilite(int tag, bool visible) override;

    const char* getTexte() const { return texte; }
    int getTag() const { return tag; }
    CBitmap* getFond() const { return fond; }

private:
    void appliquerTaille();

    CInterfaceEffetVst* effet;
    CBitmap* fonds[kNombreFonds];
    VisibiliteControle visibilite;
    int tag = -1;
    int x = 10;
    int y = 10;
    char texte[kLongueurMax + 1] = " ";
    CBitmap* fond;
};
