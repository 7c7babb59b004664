/*
 * Keeps a row-by-row copy of the effect's matrix beside one marker rectangle per cell, both
 * indexed by the same cell number. Layout computes the rectangles and reads the values; a later
 * update reads only the values, and drawing uses both without asking the effect.
 */
#include "gui/CMatriceSwitch.h"

#include "gui/CInterfaceEffetVst.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControlListener.h"

#include <algorithm>

CMatriceSwitch::CMatriceSwitch(const CRect& rect, CControlListener* l, int t, CInterfaceEffetVst* adaptateur,
                               int lignes, int colonnes, int centreY, int centreX, int pasC, int pasL,
                               CBitmap* marqueurDonne, CBitmap* fond)
    : CControl(rect, l, t)
    , effet(adaptateur)
{
    configurer(rect.left, rect.top, lignes, colonnes, centreY, centreX, pasC, pasL, marqueurDonne, fond);
}

CMatriceSwitch::~CMatriceSwitch()
{
    if (marqueur)
        marqueur->forget();
}

void CMatriceSwitch::configurer(int gauche, int haut, int lignes, int colonnes, int centreY, int centreX,
                                int pasC, int pasL, CBitmap* marqueurDonne, CBitmap* fond)
{
    origine = CPoint(gauche, haut);
    largeurFond = fond ? fond->getWidth() : 0;
    hauteurFond = fond ? fond->getHeight() : 0;
    setViewSize(CRect(gauche, haut, gauche + largeurFond, haut + hauteurFond));
    setBackground(fond);
    // The new marker is retained before the old one is released, so passing the same bitmap again
    // cannot free it in between.
    if (marqueurDonne)
        marqueurDonne->remember();
    if (marqueur)
        marqueur->forget();
    marqueur = marqueurDonne;

    // A negative count would become a huge size in the conversion below.
    nombreLignes = std::max(lignes, 0);
    nombreColonnes = std::max(colonnes, 0);
    const size_t cellules = static_cast<size_t>(nombreLignes) * static_cast<size_t>(nombreColonnes);
    // Going from 2 x 3 to 3 x 2 keeps the 6 cells; the loop below still rewrites each rectangle.
    if (cellules != valeurs.size())
    {
        marqueurs.assign(cellules, CRect());
        valeurs.assign(cellules, 0.0f);
    }
    const int demiL = (marqueur ? marqueur->getWidth() : 0) / 2;
    const int demiH = (marqueur ? marqueur->getHeight() : 0) / 2;
    for (int r = 0; r < nombreLignes; ++r)
        for (int c = 0; c < nombreColonnes; ++c)
        {
            // With centreX 20, pasC 15 and a marker 10 wide, column 2 is centred at 50 and spans
            // 45 to 55.
            const int cx = centreX + c * pasC;
            const int cy = centreY + r * pasL;
            marqueurs[static_cast<size_t>(r * nombreColonnes + c)] =
                CRect(cx - demiL, cy - demiH, cx + demiL, cy + demiH);
        }
    // The adapter leaves the buffer alone when it has no effect, so without this an unchanged cell
    // count would keep the previous layout's values.
    std::fill(valeurs.begin(), valeurs.end(), 0.0f);
    if (!valeurs.empty())
        effet->getValeursMatrice(tag, valeurs.data(), static_cast<int>(valeurs.size()));
    setDirty(true);
}

void CMatriceSwitch::mouse(CDrawContext* context, CPoint&, int)
{
    // The click position is not passed on as a cell: the listener gets the control with its value
    // unchanged.
    if (mouseEnabled && listener)
        listener->valueChanged(context, this);
}

void CMatriceSwitch::draw(CDrawContext* context)
{
    if (background)
        dessinerBitmap(context, background, size);
    if (marqueur)
        for (size_t i = 0; i < valeurs.size(); ++i)
            if (valeurs[i] > 0.5f)
            {
                // A copy is moved, because the stored rectangle must stay relative to the origin;
                // moving it in place would shift the marker at each redraw.
                CRect r = marqueurs[i];
                r.offset(origine.h, origine.v);
                marqueur->draw(context, r);
            }
    setDirty(false);
}

void CMatriceSwitch::recevoirValeur(int, float)
{
    // The received number is ignored, since one float cannot describe the grid; all cells are read
    // again.
    if (!valeurs.empty())
        effet->getValeursMatrice(tag, valeurs.data(), static_cast<int>(valeurs.size()));
    setDirty(true);
}
