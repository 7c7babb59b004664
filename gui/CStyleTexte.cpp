/*
 * Stores a text's look, with its own copy of the prefix.
 */
#include "gui/CStyleTexte.h"

#include "gui/MesuresBitmap.h"

#include <cstring>

// Texts are drawn opaquely: no transparent colour on the background.
CStyleTexte::CStyleTexte(CBitmap* fondDonne, int policeDonnee, int style, const CColor& couleurTexte,
                         const CColor& couleurDerriere, const char* prefixeDonne)
    : fond(fondDonne)
    , largeurFond(largeurBitmap(fondDonne))
    , hauteurFond(hauteurBitmap(fondDonne))
    , police(policeDonnee)
    , styleAffichage(style)
    , couleurPolice(couleurTexte)
    , couleurFond(couleurDerriere)
    , prefixe{}
{
    // strncpy adds no terminator to a prefix of 255 characters or more; the array was zeroed above
    // and its last byte is never written, so the text still ends.
    if (prefixeDonne)
        std::strncpy(prefixe, prefixeDonne, kLongueurPrefixe);
}
