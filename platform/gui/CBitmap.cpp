/*
 * Holds a decoded image in memory and paints rectangles of it onto a context's surface. Both
 * constructors keep an image only if its pixel count matches its size, and otherwise leave it
 * empty. The public drawing methods just choose a mode and an alpha; dessiner() does the shared
 * clipping and the row loop. Its direct indexing into the pixels relies on that check at
 * construction.
 */
#include "platform/gui/CBitmap.h"

#include "platform/gui/CDrawContext.h"
#include "platform/gui/DecodeurBmp.h"
#include "platform/gui/DecodeurPng.h"
#include "platform/gui/Pixels.h"
#include "platform/gui/Ressources.h"

#include <algorithm>
#include <utility>

namespace
{

bool chercherTranslucides(const ImageRgba& image)
{
    for (uint32_t p : image.pixels)
        if ((p >> 24) != 255)
            return true;
    return false;
}

// A decoder that says yes but hands back fewer pixels than its size would
// let drawing read past the end: such an image counts as corrupt.
bool imageCoherente(const ImageRgba& image)
{
    return !image.vide() &&
           image.pixels.size() == static_cast<size_t>(image.largeur) * static_cast<size_t>(image.hauteur);
}

} // namespace

std::atomic<long> CBitmap::decodages{0};

CBitmap::CBitmap(int id)
    : resourceId(id)
{
    Ressource ressource;
    if (!trouverRessource(id, ressource) || !ressource.octets || ressource.taille == 0)
        return;
    // Counted before the decoder runs, so failed attempts are included. Relaxed order is enough
    // because no other data is published through the counter.
    decodages.fetch_add(1, std::memory_order_relaxed);
    bool lu = ressource.type == TypeRessource::Png ? decoderPng(ressource.octets, ressource.taille, image)
                                                   : decoderBmp(ressource.octets, ressource.taille, image);
    if (!lu || !imageCoherente(image))
    {
        // Drops whatever the decoder left behind, so isLoaded() is false and dessiner() returns
        // early.
        image = ImageRgba();
        return;
    }
    aDesPixelsTranslucides = chercherTranslucides(image);
}

CBitmap::CBitmap(ImageRgba img)
    : image(std::move(img))
{
    // img has been moved from, so the test must read the member.
    if (!imageCoherente(image))
        image = ImageRgba();
    aDesPixelsTranslucides = chercherTranslucides(image);
}

void CBitmap::setTransparentColor(const CColor& couleur)
{
    transparente = couleur;
    transparenceDefinie = true;
    // Packed once with alpha 255 so that drawing compares whole pixels; the alpha of couleur plays
    // no part in the match.
    pixelTransparent = pixelArgb(255, couleur.red, couleur.green, couleur.blue);
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) const
{
    // Blending is needed only if some pixel is translucent and alpha is not ignored; otherwise
    // whole rows are copied.
    dessiner(context, rect, offset, aDesPixelsTranslucides && !ignorerAlpha ? Mode::Alpha : Mode::Opaque,
             255);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) const
{
    dessiner(context, rect, offset, Mode::Transparent, 255);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset,
                             uint8_t alpha) const
{
    // Alpha mode is used even for an opaque image, since an alpha below 255 makes its pixels
    // translucent.
    dessiner(context, rect, offset, Mode::Alpha, alpha);
}

void CBitmap::dessiner(CDrawContext* context, const CRect& rect, const CPoint& offset, Mode mode,
                       uint8_t alpha) const
{
    if (!context || image.vide() || rect.isEmpty())
        return;
    Surface& surface = context->getSurface();
    if (!surface.pixels)
        return;
    // Where the source rectangle (offset, size of rect) lies in the image,
    // in surface coordinates.
    CPoint decalage = context->getOffset();
    CRect cible = rect;
    cible.offset(decalage.h, decalage.v);
    // The origin may be negative: a target top of 5 with offset.v 80 gives origineY -75, so
    // surface row 5 reads image row 80.
    const int origineX = cible.left - offset.h; // surface x of image column 0
    const int origineY = cible.top - offset.v;
    CRect etendue(origineX, origineY, origineX + image.largeur, origineY + image.hauteur);
    // This bound keeps the source indices inside the image, and the next one keeps the destination
    // inside the clip and so inside the surface.
    cible.bound(etendue);
    cible.bound(context->getClipRect());
    if (cible.isEmpty())
        return;

    const int largeur = cible.width();
    for (int y = cible.top; y < cible.bottom; ++y)
    {
        const uint32_t* source = &image.pixels[static_cast<size_t>(y - origineY) * image.largeur +
                                               static_cast<size_t>(cible.left - origineX)];
        uint32_t* destination = surface.ligne(y) + cible.left;
        switch (mode)
        {
        case Mode::Opaque:
            std::copy(source, source + largeur, destination);
            break;
        case Mode::Transparent:
            for (int x = 0; x < largeur; ++x)
            {
                uint32_t p = source[x];
                if (transparenceDefinie && p == pixelTransparent)
                    continue;
                // With alpha ignored the pixel is forced opaque and replaces the destination
                // instead of blending with it.
                destination[x] = ignorerAlpha ? (p | 0xFF000000u) : pixels::par_dessus(p, destination[x]);
            }
            break;
        case Mode::Alpha:
            for (int x = 0; x < largeur; ++x)
                destination[x] = pixels::par_dessus(pixels::echelle(source[x], alpha), destination[x]);
            break;
        }
    }
}
