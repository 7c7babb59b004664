// A position switch's look: its strip, an optional second appearance, the
// sense of its frames and the hot zone centred on the control.
#pragma once

class CBitmap;

class CStyleSwitchXPos
{
public:
    // -1 for a half size of the hot zone takes half the frame's.
    CStyleSwitchXPos(CBitmap* bande, CBitmap* apparence1, int nombreImages, bool inverse, int demiLargeurZone,
                     int demiHauteurZone);

    CBitmap* bande; // appearance 0
    CBitmap* apparence1;
    int largeurImage;
    int hauteurImage;
    int nombreImages;
    bool inverse;
    int demiLargeurZone;
    int demiHauteurZone;
};
