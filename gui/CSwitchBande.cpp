/*
 * Turns a stepped value into a frame number and copies that frame from a vertical strip; received
 * values and appearances change the state the next draw reads.
 */
#include "gui/CSwitchBande.h"

#include "gui/GrilleImages.h"
#include "platform/gui/CBitmap.h"

CSwitchBande::CSwitchBande(const CRect& rect, CControlListener* l, int t, int images, int hauteur, bool inv,
                           CBitmap* bande, CBitmap* apparence1, CBitmap* apparence2, CBitmap* apparence3)
    : CVerticalSwitch(rect, l, t, images, hauteur, images, bande)
    , inverse(inv)
    , apparences(bande, apparence1, apparence2, apparence3)
{
}

CSwitchBande::~CSwitchBande() = default;

void CSwitchBande::draw(CDrawContext* context)
{
    if (background && heightOfOneImage > 0)
    {
        // Subclasses write value directly while they follow the mouse, so it is brought back into
        // range before it picks a frame, and the corrected value is kept.
        value = grille::borner(value, subPixmaps);
        const int k = grille::image(value, subPixmaps, inverse);
        const CPoint source(0, k * heightOfOneImage);
        dessinerBitmap(context, background, size, source);
    }
    setDirty(false);
}

void CSwitchBande::recevoirValeur(int, float valeur)
{
    value = grille::borner(valeur, subPixmaps);
    setDirty(true);
}

void CSwitchBande::recevoirApparence(int, int variante)
{
    if (CBitmap* b = apparences.pour(variante))
        setBackground(b);
    setDirty(false);
}
