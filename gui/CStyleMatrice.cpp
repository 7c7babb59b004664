#include "gui/CStyleMatrice.h"

// The matrix's bitmaps keep their own colours: no transparent colour.
CStyleMatrice::CStyleMatrice(CBitmap* fondDonne, CBitmap* marqueurDonne, int lignes, int colonnes,
                             int centreY, int centreX, int pasX, int pasY, bool transparenceDonnee)
    : fond(fondDonne)
    , marqueur(marqueurDonne)
    , nombreLignes(lignes)
    , nombreColonnes(colonnes)
    , centreYPremiereLigne(centreY)
    , centreXPremiereColonne(centreX)
    , pasColonnes(pasX)
    , pasLignes(pasY)
    , transparence(transparenceDonnee)
{
}
