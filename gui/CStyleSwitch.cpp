/*
 * Stores up to four strips for a switch, with one frame size for them all.
 */
#include "gui/CStyleSwitch.h"

#include "gui/MesuresBitmap.h"

// Only the first strip is measured, so the other appearances need the same frame layout.
CStyleSwitch::CStyleSwitch(CBitmap* bandeDonnee, CBitmap* bitmap1, CBitmap* bitmap2, CBitmap* bitmap3,
                           int images, bool inverseDonne)
    : bande(bandeDonnee)
    , apparence1(bitmap1)
    , apparence2(bitmap2)
    , apparence3(bitmap3)
    , largeurImage(largeurBitmap(bandeDonnee))
    , hauteurImage(hauteurImageBande(bandeDonnee, images))
    , nombreImages(images)
    , inverse(inverseDonne)
{
    for (CBitmap* bitmap : {bande, apparence1, apparence2, apparence3})
        rendreTransparent(bitmap);
}
