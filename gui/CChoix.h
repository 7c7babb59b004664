// A menu: a kit pop-up menu that draws its current entry itself, over its
// open bitmap from the click that opens it until it loses focus.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "platform/gui/COptionMenu.h"

class CInterfaceEffetVst;

class CChoix : public COptionMenu, public CReceptionMiseAJourComposant
{
public:
    CChoix(const CRect& size, CControlListener* listener, int tag, CBitmap* fond, CBitmap* bitmapEnfonce,
           CBitmap* bitmapOuvert, int style, CInterfaceEffetVst* effet);
    ~CChoix() override;

    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    void looseFocus(CDrawContext* context = nullptr) override;
    void draw(CDrawContext* context) override;
    // While open, the open bitmap takes the given bitmap's place.
    virtual void dessinerTexte(CDrawContext* context, const char* texte, CBitmap* bitmap);

    // "-" makes a separator.
    void ajouterEntree(const char* texte);
    void ajouterSousMenu(COptionMenu* sousMenu, const char* titre);

    void recevoirValeur(int tag, float valeur) override;

    bool getOuvert() const { return ouvert != 0; }

private:
    CInterfaceEffetVst* effet;
    CBitmap* bitmapOuvert;
    int ouvert = 0;
};
