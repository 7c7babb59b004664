/*
 * Stores a bar meter's images and segment layout, and makes the images transparent.
 */
#include "gui/CStyleVuMetre.h"

#include "gui/MesuresBitmap.h"

// The segment images are indexed by level, so their order from off to full matters.
CStyleVuMetre::CStyleVuMetre(CBitmap* fondDonne, CBitmap* eteint, CBitmap* tiers, CBitmap* deuxTiers,
                             CBitmap* plein, int pas, int nombre, bool transparenceDonnee)
    : fond(fondDonne)
    , segments{eteint, tiers, deuxTiers, plein}
    , pasSegments(pas)
    , nombreSegments(nombre)
    , transparence(transparenceDonnee)
{
    rendreTransparent(fond);
    for (CBitmap* segment : segments)
        rendreTransparent(segment);
}
