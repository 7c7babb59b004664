/*
 * Stores a lamp's two appearances; the frame size is measured on the first strip only, by dividing
 * it into the given frames.
 */
#include "gui/CStyleLed.h"

#include "gui/MesuresBitmap.h"

CStyleLed::CStyleLed(CBitmap* bandeDonnee, CBitmap* bitmap1, int images, bool inverseDonne)
    : bande(bandeDonnee)
    , apparence1(bitmap1)
    , largeurImage(largeurBitmap(bandeDonnee))
    , hauteurImage(hauteurImageBande(bandeDonnee, images))
    , nombreImages(images)
    , inverse(inverseDonne)
{
    rendreTransparent(bande);
    rendreTransparent(apparence1);
}
