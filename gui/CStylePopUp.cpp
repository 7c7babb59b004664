/*
 * Keeps the backdrops in the given order and prepares each for transparency.
 */
#include "gui/CStylePopUp.h"

#include "gui/MesuresBitmap.h"

CStylePopUp::CStylePopUp(CBitmap* fond0, CBitmap* fond1, CBitmap* fond2, CBitmap* fond3)
    : fonds{fond0, fond1, fond2, fond3}
{
    for (CBitmap* fond : fonds)
        rendreTransparent(fond);
}
