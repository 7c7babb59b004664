// A fader's look: its cap moving over its track, the travel of the cap's
// centre and its fine-drag factor.
#pragma once

class CBitmap;

class CStyleBoutonLineaire
{
public:
    // The travel limits come from the margins: the cap's centre stops
    // `margeHaut` below the top plus half a cap (value 1) and `margeBas` above
    // the bottom of the track less half a cap (value 0).
    CStyleBoutonLineaire(CBitmap* capuchon, CBitmap* piste, bool transparence, int margeHaut, int margeBas,
                         int decalageXCapuchon, float facteurFin);

    CBitmap* capuchon;
    CBitmap* piste; // its size is the control's
    bool transparence;
    int limiteHaut;
    int limiteBas;
    int decalageXCapuchon; // from the control's left edge to the cap's
    float facteurFin;
};
