// The segmented bar meter of one analysis band: the level the effect pushes
// (a linear amplitude) lights its segments against a table of decibel
// thresholds, each segment off, a third, two thirds or full by where the
// level lies between its threshold and the next. The top segment shows only
// above its own threshold, as the overload mark.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "gui/VisibiliteControle.h"
#include "platform/gui/CControl.h"

#include <vector>

class CInterfaceEffetVst;

class CVuMetre : public CControl, public CReceptionMiseAJourComposant
{
public:
    enum Niveau
    {
        kEteint,
        kTiers,
        kDeuxTiers,
        kPlein,
        kNombreNiveaux
    };

    CVuMetre(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* effet,
             CViewContainer* parent, int nombreSegments, int pasSegments, CBitmap* fond, CBitmap* eteint,
             CBitmap* tiers, CBitmap* deuxTiers, CBitmap* plein);
    ~CVuMetre() override;

    // A new layout: the meter takes the background's size at its place, and
    // its tables are made again for the count; the level goes back to 0.
    void configurer(int nombreSegments, int pasSegments, CBitmap* fond, CBitmap* eteint, CBitmap* tiers,
                    CBitmap* deuxTiers, CBitmap* plein);

    void draw(CDrawContext* context) override;

    void recevoirValeur(int tag, float valeur) override;
    void recevoirVisibilite(int tag, bool visible) override;

    float getNiveau() const { return niveau; }
    const std::vector<float>& getSeuilsDb() const { return seuilsDb; }
    const std::vector<float>& getSeuils() const { return seuils; }
    // What segment i shows for the current level; -1 when it is not drawn.
    int niveauSegment(int i) const;

    // The segments are drawn this far above the places counted from the top.
    static constexpr int kDecalageY = 2;

private:
    void remplirSeuils();

    VisibiliteControle visibilite;
    CInterfaceEffetVst* effet;
    CBitmap* segments[kNombreNiveaux] = {};
    int pasSegments = 0;
    int decalageX = 0;
    int decalageY = kDecalageY;
    int hauteurSegment = 0;
    int largeurSegment = 0;
    int gauche;
    int haut;
    int nombreSegments = 0;
    std::vector<float> seuilsDb;
    std::vector<float> seuils;
    float niveau = 0.0f;
};
