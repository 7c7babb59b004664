// The piano keyboard: pressing or sliding over keys plays their notes
// through the effect (the old key stopped before the new one starts); keys
// pressed with right or Shift held stay on when the effect keeps them. The
// keys the effect reports as sounding are drawn pressed.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "gui/CStyleClavier.h"
#include "platform/gui/CControl.h"

#include <vector>

class CInterfaceEffetVst;

class CElementClavier : public CControl, public CReceptionMiseAJourComposant
{
public:
    static constexpr int kToucheNoire = 7;
    static constexpr int kVelocite = 60;

    CElementClavier(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* effet,
                    int premiereOctave, int derniereOctave, int premierDemiTon, int dernierDemiTon,
                    const CStyleClavier& style, CBitmap* fond);
    ~CElementClavier() override;

    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    void draw(CDrawContext* context) override;

    void recevoirValeur(int tag, float valeur) override;
    void recevoirNote(int tag, int note, int etat) override;

    // The pressed image of a key of that type (white types 0 C .. 6 B, 7
    // black) and index.
    CBitmap* choisirBitmapTouche(int type, int index) const;

    int getNombreTouches() const { return nombreTouches; }
    int getEtatTouche(int index) const { return etats[static_cast<size_t>(index)]; }
    // The key under a point relative to the control's top-left corner; -1
    // for none.
    int toucheEn(const CPoint& relatif) const;
    int note(int index) const { return premiereOctave * 12 + premierDemiTon + index; }
    int type(int index) const;
    const CRect& rectangleImage(int index) const { return images[static_cast<size_t>(index)]; }

private:
    struct Touche
    {
        CRect principal;
        int encoches = 0;
        CRect encoche[2];
    };

    CInterfaceEffetVst* effet;
    std::vector<int> etats;
    std::vector<CRect> images;
    std::vector<Touche> touches;
    int gauche;
    int haut;
    CBitmap* bitmaps[CStyleClavier::kNombreImagesTouches] = {};
    int premiereOctave;
    int derniereOctave;
    int premierDemiTon;
    int dernierDemiTon;
    int nombreTouches = 0;
};
