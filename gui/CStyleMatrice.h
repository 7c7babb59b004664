// The routing matrix's look: its background (the control's size), the marker
// drawn on every switched-on crossing and the grid the markers sit on.
#pragma once

class CBitmap;

class CStyleMatrice
{
public:
    CStyleMatrice(CBitmap* fond, CBitmap* marqueur, int nombreLignes, int nombreColonnes,
                  int centreYPremiereLigne, int centreXPremiereColonne, int pasColonnes, int pasLignes,
                  bool transparence);

    CBitmap* fond;
    CBitmap* marqueur;
    int nombreLignes;
    int nombreColonnes;
    int centreYPremiereLigne; // from the control's top-left corner
    int centreXPremiereColonne;
    int pasColonnes;
    int pasLignes;
    bool transparence;
};
