#include "gui/CStyleChoix.h"

#include "gui/MesuresBitmap.h"

// Menus are drawn opaquely: no transparent colour on their bitmaps.
CStyleChoix::CStyleChoix(int styleDonne, CBitmap* fondDonne, CBitmap* ouvert, CBitmap* enfonce)
    : style(styleDonne)
    , fond(fondDonne)
    , bitmapOuvert(ouvert)
    , bitmapEnfonce(enfonce)
    , largeurFond(largeurBitmap(fondDonne))
    , hauteurFond(hauteurBitmap(fondDonne))
{
}
