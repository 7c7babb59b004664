/*
 * Copies the keyboard's geometry and image pointers into the style and prepares the images for
 * transparent drawing.
 */
#include "gui/CStyleClavier.h"

#include "gui/MesuresBitmap.h"

// The array references fix both lengths, so a table of another size does not compile.
CStyleClavier::CStyleClavier(CBitmap* fondDonne, CBitmap* const (&images)[kNombreImagesTouches], int x, int y,
                             int largeur, int hauteur, int decalageX, int decalageY,
                             const FormeToucheBlanche (&formesBlanches)[kNombreFormes], int octave1,
                             int octave2, int demiTon1, int demiTon2)
    : fond(fondDonne)
    , imagesTouches{}
    , origineX(x)
    , origineY(y)
    , largeurNoire(largeur)
    , hauteurNoire(hauteur)
    , decalageImageNoireX(decalageX)
    , decalageImageNoireY(decalageY)
    , formes{}
    , largeurFond(largeurBitmap(fondDonne))
    , hauteurFond(hauteurBitmap(fondDonne))
    , premiereOctave(octave1)
    , derniereOctave(octave2)
    , premierDemiTon(demiTon1)
    , dernierDemiTon(demiTon2)
{
    // The entries are copied because the caller's tables may be locals that end with the call; the
    // bitmaps themselves are shared, not duplicated.
    for (int i = 0; i < kNombreImagesTouches; ++i)
        imagesTouches[i] = images[i];
    for (int i = 0; i < kNombreFormes; ++i)
        formes[i] = formesBlanches[i];
    rendreTransparent(fond);
    for (CBitmap* image : imagesTouches)
        rendreTransparent(image);
}
