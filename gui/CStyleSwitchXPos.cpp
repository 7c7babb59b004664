/*
 * Measures a position switch's frame and completes its hot zone from it.
 */
#include "gui/CStyleSwitchXPos.h"

#include "gui/MesuresBitmap.h"

// The half sizes may fall back on the frame size, so largeurImage and hauteurImage must stay
// declared before them.
CStyleSwitchXPos::CStyleSwitchXPos(CBitmap* bandeDonnee, CBitmap* bitmap1, int images, bool inverseDonne,
                                   int demiLargeur, int demiHauteur)
    : bande(bandeDonnee)
    , apparence1(bitmap1)
    , largeurImage(largeurBitmap(bandeDonnee))
    , hauteurImage(hauteurImageBande(bandeDonnee, images))
    , nombreImages(images)
    , inverse(inverseDonne)
    , demiLargeurZone(valeurOuDefaut(demiLargeur, largeurImage / 2))
    , demiHauteurZone(valeurOuDefaut(demiHauteur, hauteurImage / 2))
{
    rendreTransparent(bande);
    rendreTransparent(apparence1);
}
