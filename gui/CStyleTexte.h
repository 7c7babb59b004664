// The look of a text display or a text field: its background, font, colours
// and a prefix put before the text.
#pragma once

#include "platform/gui/CColor.h"

class CBitmap;

class CStyleTexte
{
public:
    static constexpr int kLongueurPrefixe = 255;

    // A null prefix is the empty one; a longer one is cut to
    // kLongueurPrefixe characters.
    CStyleTexte(CBitmap* fond, int police, int styleAffichage, const CColor& couleurPolice,
                const CColor& couleurFond, const char* prefixe = nullptr);

    CBitmap* fond;
    int largeurFond;
    int hauteurFond;
    int police;         // a number of the kit's font table
    int styleAffichage; // the kit's display style bits
    CColor couleurPolice;
    CColor couleurFond; // used by the text fields only
    char prefixe[kLongueurPrefixe + 1];
};
