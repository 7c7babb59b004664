// The value pop-up's look: four backgrounds of decreasing width, the widest
// first; the pop-up takes the narrowest that holds its text.
#pragma once

class CBitmap;

class CStylePopUp
{
public:
    static constexpr int kNombreFonds = 4;

    CStylePopUp(CBitmap* fond0, CBitmap* fond1, CBitmap* fond2, CBitmap* fond3);

    CBitmap* fonds[kNombreFonds];
};
