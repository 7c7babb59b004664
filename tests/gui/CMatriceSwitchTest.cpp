// The skin's routing matrix: its layouts, the cells read from the effect,
// markers only above one half, and clicks that change no cell.
#include "EssaiPeau.h"

#include "gui/CMatriceSwitch.h"

#include <gtest/gtest.h>

using namespace essai;

// Builds matrix controls through the skin helper and checks them against the effect's recorded
// calls, the marker rectangles and the rendered pixels. The effect's cells are filled first,
// because creating the control reads them at once. Later changes in the effect reach the control
// when a value is sent for 173. Cells are numbered row by row.
TEST(CMatriceSwitch, ReconfiguringReallocatesTheCellsAndMovesTheControl)
{
    PeauEssai p;
    p.effet.matrice.assign(484, 1.0f);
    CMatriceSwitch* m = p.peau.creerMatrice(54, 229, 173, 1, &p.ecouteur);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getNombreCellules(), 484);
    EXPECT_EQ(p.effet.appelsDe("getValeursMatrice"), (std::vector<Appel>{{"getValeursMatrice", 484, 0.0f}}));
    const CStyleMatrice& s = *p.peau.getStyleMatrice(0);
    m->configurer(58, 237, s.nombreLignes, s.nombreColonnes, s.centreYPremiereLigne, s.centreXPremiereColonne,
                  s.pasColonnes, s.pasLignes, s.marqueur, s.fond);
    EXPECT_EQ(m->getNombreCellules(), 400);
    EXPECT_EQ(m->getViewSize(), CRect(58, 237, 58 + s.fond->getWidth(), 237 + s.fond->getHeight()));
    const int dx = s.marqueur->getWidth() / 2;
    const int dy = s.marqueur->getHeight() / 2;
    // Cell 43 is row 2, column 3. Style 0 puts its centre at x 12 + 3 * 8 = 36 and y 6 + 2 * 8 =
    // 22; the 21 x 15 marker halves to 10 and 7, so the rectangle is 26, 15, 46, 29.
    const CRect attendu(
        s.centreXPremiereColonne + 3 * s.pasColonnes - dx, s.centreYPremiereLigne + 2 * s.pasLignes - dy,
        s.centreXPremiereColonne + 3 * s.pasColonnes + dx, s.centreYPremiereLigne + 2 * s.pasLignes + dy);
    EXPECT_EQ(m->rectangleMarqueur(2 * 20 + 3), attendu);
}

TEST(CMatriceSwitch, MarkersShowOnlyForValuesAboveOneHalfAndClicksChangeNoCell)
{
    PeauEssai p;
    p.effet.matrice.assign(484, 0.0f);
    CMatriceSwitch* m = p.peau.creerMatrice(54, 229, 173, 1, &p.ecouteur);
    p.cadre.dessiner();
    auto centre = [&](int cellule)
    {
        const CRect r = m->rectangleMarqueur(cellule);
        // Marker rectangles are relative to the control, so its origin is added to reach frame
        // pixels.
        return p.cadre.pixel(54 + (r.left + r.right) / 2, 229 + (r.top + r.bottom) / 2);
    };
    const uint32_t vide0 = centre(0);
    const uint32_t vide1 = centre(45);
    p.effet.matrice[0] = 0.5f;
    p.effet.matrice[45] = 0.51f;
    p.peau.envoyerValeur(173, 0.0f);
    p.cadre.dessiner();
    EXPECT_EQ(centre(0), vide0) << "exactly one half draws no marker";
    EXPECT_NE(centre(45), vide1);
    EXPECT_TRUE(ecrireRendu(p.cadre.frame, "matrice.png"));

    p.effet.appels.clear();
    p.effet.matrice[45] = 0.0f;
    p.cadre.glisser({{CPoint(60, 240), kLButton}, {CPoint(60, 240), 0}});
    EXPECT_EQ(p.ecouteur.valeurs.size(), 1u);
    EXPECT_TRUE(p.effet.appels.empty());
    // The effect now holds 0 here, so the old 0.51 shows that the click did not read the cells
    // again.
    EXPECT_EQ(m->getValeurs()[45], 0.51f);
}
