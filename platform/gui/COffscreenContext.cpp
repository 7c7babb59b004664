/*
 * Owns a pixel buffer, lets a drawing context paint into it, and copies it onto another context by
 * wrapping its pixels in a temporary bitmap.
 */
#include "platform/gui/COffscreenContext.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/Pixels.h"

#include <algorithm>

TamponHorsEcran::TamponHorsEcran(int largeur, int hauteur, const CColor& fond)
{
    // A negative size cast to size_t would ask for a huge buffer; -5 by 10 becomes an empty one.
    largeur = std::max(largeur, 0);
    hauteur = std::max(hauteur, 0);
    pixelsTampon.assign(static_cast<size_t>(largeur) * static_cast<size_t>(hauteur),
                        pixels::premultiplie(fond));
    // The surface points into the vector's storage, so resizing pixelsTampon later would leave
    // this pointer stale.
    surfaceTampon.pixels = pixelsTampon.empty() ? nullptr : pixelsTampon.data();
    surfaceTampon.largeur = largeur;
    surfaceTampon.hauteur = hauteur;
    surfaceTampon.pas = largeur;
}

COffscreenContext::COffscreenContext(CFrame* cadre, int width, int height, const CColor& background)
    : TamponHorsEcran(width, height, background)
    , CDrawContext(cadre, surfaceTampon)
{
}

void COffscreenContext::copyFrom(CDrawContext* dest, const CRect& destRect, const CPoint& source)
{
    if (!dest || pixelsTampon.empty())
        return;
    // The buffer is drawn as an image; a copy keeps this context usable.
    ImageRgba image;
    image.largeur = surfaceTampon.largeur;
    image.hauteur = surfaceTampon.hauteur;
    image.pixels = pixelsTampon;
    CBitmap vue(std::move(image));
    vue.draw(dest, destRect, source);
}
