/*
 * Turns a fader's margins and image heights into the two limits of its cap's travel.
 */
#include "gui/CStyleBoutonLineaire.h"

#include "gui/MesuresBitmap.h"

// With a cap 20 high, a track 100 high and margins of -5, the limits are -5 + 10 = 5 and 100 - 10
// + 5 = 95.
CStyleBoutonLineaire::CStyleBoutonLineaire(CBitmap* capuchonDonne, CBitmap* pisteDonnee,
                                           bool transparenceDonnee, int margeHaut, int margeBas,
                                           int decalageX, float facteur)
    : capuchon(capuchonDonne)
    , piste(pisteDonnee)
    , transparence(transparenceDonnee)
    , limiteHaut(margeHaut + hauteurBitmap(capuchonDonne) / 2)
    , limiteBas(hauteurBitmap(pisteDonnee) - hauteurBitmap(capuchonDonne) / 2 - margeBas)
    , decalageXCapuchon(decalageX)
    , facteurFin(facteur)
{
    // Only the cap is drawn transparently; the track is the fader's ground.
    rendreTransparent(capuchon);
}
