// The routing matrix display: a marker on the grid for every cell of the
// effect's matrix above one half. A click tells the listener; the grid
// itself never changes from here.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "platform/gui/CControl.h"

#include <vector>

class CInterfaceEffetVst;

class CMatriceSwitch : public CControl, public CReceptionMiseAJourComposant
{
public:
    CMatriceSwitch(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* effet,
                   int nombreLignes, int nombreColonnes, int centreYPremiere, int centreXPremiere,
                   int pasColonnes, int pasLignes, CBitmap* marqueur, CBitmap* fond);
    ~CMatriceSwitch() override;

    // A new layout at (gauche, haut): the view takes the background's size,
    // the cells are made again when their count changes, and the values are
    // read from the effect.
    void configurer(int gauche, int haut, int nombreLignes, int nombreColonnes, int centreYPremiere,
                    int centreXPremiere, int pasColonnes, int pasLignes, CBitmap* marqueur, CBitmap* fond);

    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    void draw(CDrawContext* context) override;
    void recevoirValeur(int tag, float valeur) override;

    int getNombreCellules() const { return static_cast<int>(valeurs.size()); }
    const std::vector<float>& getValeurs() const { return valeurs; }
    // Relative to the origin.
    const CRect& rectangleMarqueur(int cellule) const { return marqueurs[static_cast<size_t>(cellule)]; }

private:
    CInterfaceEffetVst* effet;
    CPoint origine;
    CBitmap* marqueur = nullptr;
    int largeurFond = 0;
    int hauteurFond = 0;
    int nombreLignes = 0;
    int nombreColonnes = 0;
    std::vector<CRect> marqueurs;
    std::vector<float> valeurs;
};
