/*
 * Draws rectangles, lines, points and text into a surface by blending premultiplied colours, and
 * answers mouse queries for the control being handled. Callers pass view coordinates; each drawing
 * method adds the offset and then cuts to the clip, which is in surface coordinates. Because the
 * clip is kept inside the surface, the pixel loops write without further bounds checks. The pen
 * stays in view coordinates, so an offset set between two lines applies to both ends of the next
 * one.
 */
#include "platform/gui/CDrawContext.h"

#include "platform/gui/CFrame.h"
#include "platform/gui/Pixels.h"
#include "platform/gui/Polices.h"

#include <cstdlib>

CDrawContext::CDrawContext(CFrame* f, Surface& s, int boutons)
    : frame(f)
    , surface(s)
    , boutonsEvenement(boutons)
{
    resetClipRect();
    police = policeKit(font);
}

// The frame must not be null here, since its surface is fetched at once.
CDrawContext::CDrawContext(CFrame* f, int boutons)
    : CDrawContext(f, f->getSurface(), boutons)
{
}

void CDrawContext::resetClipRect()
{
    clip = CRect(0, 0, surface.largeur, surface.hauteur);
}

void CDrawContext::setClipRect(const CRect& rect)
{
    clip = rect;
    clip.bound(CRect(0, 0, surface.largeur, surface.hauteur));
}

void CDrawContext::getMouseLocation(CPoint& point)
{
    // Cleared first because the frame leaves the point untouched when it has no input source.
    point = CPoint();
    if (frame)
        frame->getCurrentLocation(point);
    point.offset(-offset.h, -offset.v);
}

int CDrawContext::getMouseButtons()
{
    if (premiereLecture)
    {
        // The first read is used up even when the event carried no buttons (-1); that read then
        // falls through to the live state.
        premiereLecture = false;
        if (boutonsEvenement >= 0)
            return boutonsEvenement;
    }
    return frame ? frame->getBoutonsCourants() : 0;
}

void CDrawContext::setFont(int numero, int, int)
{
    font = numero;
    police = policeKit(numero);
}

void CDrawContext::pixel(int x, int y, uint32_t couleur)
{
    if (clip.pointInside(CPoint(x, y)))
    {
        uint32_t* p = surface.ligne(y) + x;
        *p = pixels::par_dessus(couleur, *p);
    }
}

void CDrawContext::fillRect(const CRect& rect)
{
    CRect zone = rect;
    zone.offset(offset.h, offset.v);
    zone.bound(clip);
    if (zone.isEmpty() || !surface.pixels)
        return;
    // Premultiplied once for the whole area; a translucent fill colour blends with what is already
    // there.
    const uint32_t couleur = pixels::premultiplie(fillColor);
    for (int y = zone.top; y < zone.bottom; ++y)
    {
        uint32_t* ligne = surface.ligne(y);
        for (int x = zone.left; x < zone.right; ++x)
            ligne[x] = pixels::par_dessus(couleur, ligne[x]);
    }
}

void CDrawContext::drawRect(const CRect& rect)
{
    if (rect.isEmpty())
        return;
    // fillRect() paints with fillColor, so the frame colour is lent to it and the fill colour
    // restored at the end.
    const CColor remplissage = fillColor;
    fillColor = frameColor;
    fillRect(CRect(rect.left, rect.top, rect.right, rect.top + 1));
    if (rect.height() > 1)
        fillRect(CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom));
    // The sides leave out the corner rows, so a translucent colour is not blended twice there. For
    // a rect from 0,0 to 10,4 the top is row 0, the bottom row 3 and the sides rows 1 and 2.
    fillRect(CRect(rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1));
    if (rect.width() > 1)
        fillRect(CRect(rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1));
    fillColor = remplissage;
}

void CDrawContext::drawPoint(const CPoint& point, const CColor& colour)
{
    if (surface.pixels)
        pixel(point.h + offset.h, point.v + offset.v, pixels::premultiplie(colour));
}

void CDrawContext::lineTo(const CPoint& fin)
{
    // Bresenham from the pen to the point, both ends drawn.
    if (!surface.pixels)
    {
        // The pen still moves without pixels, so the next line starts where it would have.
        pen = fin;
        return;
    }
    const uint32_t couleur = pixels::premultiplie(frameColor);
    int x0 = pen.h + offset.h, y0 = pen.v + offset.v;
    const int x1 = fin.h + offset.h, y1 = fin.v + offset.v;
    // dx is positive and dy negative, and erreur balances the two axes. From 0,0 to 4,2 it starts
    // at 4 - 2 = 2, and the points drawn are 0,0 then 1,1 then 2,1 then 3,2 then 4,2.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int erreur = dx + dy;
    for (;;)
    {
        pixel(x0, y0, couleur);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * erreur;
        if (e2 >= dy)
        {
            erreur += dy;
            x0 += sx;
        }
        if (e2 <= dx)
        {
            erreur += dx;
            y0 += sy;
        }
    }
    pen = fin;
}

namespace
{

const Glyphe* glyphe(const PoliceBitmap* police, unsigned char c)
{
    // Valid codes run from premier to premier + nombre - 1; others give null. Callers cast to
    // unsigned char first, so codes above 127 do not turn negative.
    const int index = static_cast<int>(c) - police->premier;
    if (index < 0 || index >= police->nombre)
        return nullptr;
    return &police->glyphes[index];
}

} // namespace

int CDrawContext::getStringWidth(const char* text) const
{
    if (!police || !text)
        return 0;
    int largeur = 0;
    // Characters without a glyph add no width, just as drawString() skips them without moving the
    // pen, so alignment matches what is drawn.
    for (const char* c = text; *c; ++c)
        if (const Glyphe* g = glyphe(police, static_cast<unsigned char>(*c)))
            largeur += g->avance;
    return largeur;
}

void CDrawContext::drawString(const char* text, const CRect& rect, bool opaque, CHoriTxtAlign align)
{
    // Painted before the text is tested, so an empty or null text still clears the rectangle.
    if (opaque)
        fillRect(rect);
    if (!police || !text || !*text || !surface.pixels)
        return;
    const int largeur = getStringWidth(text);
    int plume = rect.left;
    // Text wider than rect starts left of it: a width of 30 in 20 pixels starts at -5, and zone
    // cuts both ends.
    if (align == kCenterText)
        plume = rect.left + (rect.width() - largeur) / 2;
    else if (align == kRightText)
        plume = rect.right - largeur;
    // With a height of 20, an ascent of 9 and a descent of 3, the baseline lies (20 - 12) / 2 + 9
    // = 13 pixels below the top.
    const int ligneDeBase =
        rect.top + (rect.height() - (police->ascendante + police->descendante)) / 2 + police->ascendante;

    CRect zone = rect;
    zone.offset(offset.h, offset.v);
    zone.bound(clip);
    if (zone.isEmpty())
        return;
    const uint32_t couleur = pixels::premultiplie(fontColor);
    for (const char* c = text; *c; ++c)
    {
        const Glyphe* g = glyphe(police, static_cast<unsigned char>(*c));
        if (!g)
            continue;
        const int gauche = plume + g->gauche + offset.h;
        const int haut = ligneDeBase - g->haut + offset.v;
        const uint8_t* masque = police->couverture + g->debut;
        for (int y = 0; y < g->hauteur; ++y)
        {
            const int sy = haut + y;
            if (sy < zone.top || sy >= zone.bottom)
                continue;
            uint32_t* ligne = surface.ligne(sy);
            for (int x = 0; x < g->largeur; ++x)
            {
                const int sx = gauche + x;
                const uint8_t couverture = masque[y * g->largeur + x];
                if (couverture == 0 || sx < zone.left || sx >= zone.right)
                    continue;
                // The mask holds one coverage byte per pixel, which scales the text colour before
                // blending and so smooths the edges.
                ligne[sx] = pixels::par_dessus(pixels::echelle(couleur, couverture), ligne[sx]);
            }
        }
        plume += g->avance;
    }
}
