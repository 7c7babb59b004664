// The needle meter's look: its dial (the control's size, and the height of
// one needle frame) and the needle's strip of frames.
#pragma once

class CBitmap;

class CStyleVuMetreAiguille
{
public:
    CStyleVuMetreAiguille(CBitmap* fond, CBitmap* aiguille, int nombreImages, bool transparence);

    CBitmap* fond;
    CBitmap* aiguille;
    int nombreImages;
    bool transparence;
};
