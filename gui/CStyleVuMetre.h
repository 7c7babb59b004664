// A bar meter's look: its background (the control's size) and a column of
// segments, each drawn in one of four levels.
#pragma once

class CBitmap;

class CStyleVuMetre
{
public:
    static constexpr int kNombreNiveaux = 4; // off, one third, two thirds, full

    CStyleVuMetre(CBitmap* fond, CBitmap* eteint, CBitmap* tiers, CBitmap* deuxTiers, CBitmap* plein,
                  int pasSegments, int nombreSegments, bool transparence);

    CBitmap* fond;
    CBitmap* segments[kNombreNiveaux];
    int pasSegments; // pixels from one segment to the next
    int nombreSegments;
    bool transparence;
};
