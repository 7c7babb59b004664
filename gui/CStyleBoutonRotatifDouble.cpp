/*
 * Measures the frames of a two-ring knob's strips and completes the hot zone from the ring's
 * frame.
 */
#include "gui/CStyleBoutonRotatifDouble.h"

#include "gui/MesuresBitmap.h"

// The ring's frame size must stay declared before the half sizes that fall back on it. The radius
// and the centre have no such fallback: a -1 there is stored as it is.
CStyleBoutonRotatifDouble::CStyleBoutonRotatifDouble(CBitmap* bagueDonnee, CBitmap* boutonDonne,
                                                     int imagesBague, int imagesBouton,
                                                     bool transparenceDonnee, int demiLargeur,
                                                     int demiHauteur, int rayon, int x, int y, float facteur)
    : bague(bagueDonnee)
    , bouton(boutonDonne)
    , largeurImageBague(largeurBitmap(bagueDonnee))
    , hauteurImageBague(hauteurImageBande(bagueDonnee, imagesBague))
    , nombreImagesBague(imagesBague)
    , hauteurImageBouton(hauteurImageBande(boutonDonne, imagesBouton))
    , nombreImagesBouton(imagesBouton)
    , transparence(transparenceDonnee)
    , demiLargeurZone(valeurOuDefaut(demiLargeur, largeurImageBague / 2))
    , demiHauteurZone(valeurOuDefaut(demiHauteur, hauteurImageBague / 2))
    , rayonInterieur(rayon)
    , centreX(x)
    , centreY(y)
    , facteurFin(facteur)
{
    rendreTransparent(bague);
    rendreTransparent(bouton);
}
