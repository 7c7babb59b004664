// A knob's look: one strip of frames, the hot zone the mouse must hit and the
// fine-drag factor.
#pragma once

class CBitmap;

class CStyleBoutonRotatif
{
public:
    // -1 for any of the hot zone's numbers takes half the frame's width
    // (half width, centre x) or height (half height, centre y).
    CStyleBoutonRotatif(CBitmap* bande, int nombreImages, bool transparence, int demiLargeurZone,
                        int demiHauteurZone, int centreXZone, int centreYZone, float facteurFin);

    CBitmap* bande;
    int largeurImage;
    int hauteurImage;
    int nombreImages;
    bool transparence;
    int demiLargeurZone;
    int demiHauteurZone;
    int centreXZone; // from the control's top-left corner
    int centreYZone;
    float facteurFin;
};
