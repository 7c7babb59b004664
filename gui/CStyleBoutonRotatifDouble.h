// A two-ring knob's look: an outer ring strip (its frame is the control's
// size) around an inner knob strip, the hot zone that tells the rings apart
// and the fine-drag factor.
#pragma once

class CBitmap;

class CStyleBoutonRotatifDouble
{
public:
    // -1 for a half size of the hot zone takes half the ring's frame.
    CStyleBoutonRotatifDouble(CBitmap* bague, CBitmap* bouton, int nombreImagesBague, int nombreImagesBouton,
                              bool transparence, int demiLargeurZone, int demiHauteurZone, int rayonInterieur,
                              int centreX, int centreY, float facteurFin);

    CBitmap* bague;
    CBitmap* bouton;
    int largeurImageBague;
    int hauteurImageBague;
    int nombreImagesBague;
    int hauteurImageBouton;
    int nombreImagesBouton;
    bool transparence;
    int demiLargeurZone;
    int demiHauteurZone;
    int rayonInterieur;
    int centreX; // from the control's top-left corner
    int centreY;
    float facteurFin;
};
