// A lamp's look: its strip, an optional second appearance and the sense of
// its frames.
#pragma once

class CBitmap;

class CStyleLed
{
public:
    CStyleLed(CBitmap* bande, CBitmap* apparence1, int nombreImages, bool inverse);

    CBitmap* bande; // appearance 0
    CBitmap* apparence1;
    int largeurImage;
    int hauteurImage;
    int nombreImages;
    bool inverse;
};
