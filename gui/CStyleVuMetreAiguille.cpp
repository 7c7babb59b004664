/*
 * Stores the needle meter's dial and strip; the frame count is kept as given, without measuring
 * either image.
 */
#include "gui/CStyleVuMetreAiguille.h"

#include "gui/MesuresBitmap.h"

CStyleVuMetreAiguille::CStyleVuMetreAiguille(CBitmap* fondDonne, CBitmap* aiguilleDonnee, int images,
                                             bool transparenceDonnee)
    : fond(fondDonne)
    , aiguille(aiguilleDonnee)
    , nombreImages(images)
    , transparence(transparenceDonnee)
{
    rendreTransparent(fond);
    rendreTransparent(aiguille);
}
