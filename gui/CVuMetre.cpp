/*
 * Keeps a level and draws a column of segments whose state is worked out from it at each draw.
 * configurer sets the size, bitmaps and thresholds together, and the constructor goes through it
 * too. Thresholds are held both in decibels and as amplitudes; the amplitudes are what the level
 * is compared with.
 */
#include "gui/CVuMetre.h"

#include "gui/SeuilsDecibels.h"
#include "platform/gui/CBitmap.h"

#include <algorithm>
#include <iterator>

namespace
{

// Segment 0 at the bottom.
constexpr float kSeuils25[] = {-140, -100, -90, -80, -70, -60, -50, -45, -40, -35, -30, -25, -20,
                               -15,  -10,  -7,  -5,  -4,  -3,  -2,  -1,  0,   1,   3,   6};
constexpr float kSeuils14[] = {-100, -80, -60, -50, -40, -30, -20, -15, -12, -9, -6, -3, -1, 0};

// Serves counts other than 25 and 14. Segments 0 to 5 give -100 to -50 dB in tens; from segment 6,
// at -16 dB, each adds 1 dB, so segment 22 is at 0 dB.
float seuilGenerique(int i)
{
    return i < 6 ? static_cast<float>(i * 10 - 100) : static_cast<float>(i - 22);
}

// The new bitmap is retained before the old one is released, so passing the one already held
// cannot drop its last reference in between. A null bitmap just empties the place.
void garder(CBitmap*& place, CBitmap* bitmap)
{
    if (bitmap)
        bitmap->remember();
    if (place)
        place->forget();
    place = bitmap;
}

} // namespace

CVuMetre::CVuMetre(const CRect& rect, CControlListener* l, int t, CInterfaceEffetVst* adaptateur,
                   CViewContainer* parentDonne, int nombre, int pas, CBitmap* fond, CBitmap* eteint,
                   CBitmap* tiers, CBitmap* deuxTiers, CBitmap* plein)
    : CControl(rect, l, t)
    , effet(adaptateur)
    , gauche(rect.left)
    , haut(rect.top)
{
    visibilite.parent = parentDonne;
    configurer(nombre, pas, fond, eteint, tiers, deuxTiers, plein);
}

CVuMetre::~CVuMetre()
{
    for (CBitmap*& b : segments)
        garder(b, nullptr);
}

void CVuMetre::configurer(int nombre, int pas, CBitmap* fond, CBitmap* eteint, CBitmap* tiers,
                          CBitmap* deuxTiers, CBitmap* plein)
{
    const int largeur = fond ? fond->getWidth() : 0;
    const int hauteur = fond ? fond->getHeight() : 0;
    // The corner saved at construction is reused, so repeated layouts do not drift. Without a
    // background the view shrinks to 0 x 0.
    setViewSize(CRect(gauche, haut, gauche + largeur, haut + hauteur));
    setBackground(fond);
    garder(segments[kEteint], eteint);
    garder(segments[kTiers], tiers);
    garder(segments[kDeuxTiers], deuxTiers);
    garder(segments[kPlein], plein);
    pasSegments = pas;
    decalageX = 0;
    decalageY = kDecalageY;
    hauteurSegment = eteint ? eteint->getHeight() : 0;
    largeurSegment = eteint ? eteint->getWidth() : 0;
    // A negative count would become a huge size in the casts below.
    nombre = std::max(nombre, 0);
    if (nombre != nombreSegments || seuils.size() != static_cast<size_t>(nombre))
    {
        nombreSegments = nombre;
        seuilsDb.assign(static_cast<size_t>(nombre), 0.0f);
        seuils.assign(static_cast<size_t>(nombre), 0.0f);
    }
    remplirSeuils();
    niveau = 0.0f;
    setDirty(true);
}

void CVuMetre::remplirSeuils()
{
    for (int i = 0; i < nombreSegments; ++i)
    {
        float d;
        if (nombreSegments == static_cast<int>(std::size(kSeuils25)))
            d = kSeuils25[i];
        else if (nombreSegments == static_cast<int>(std::size(kSeuils14)))
            d = kSeuils14[i];
        else
            d = seuilGenerique(i);
        seuilsDb[static_cast<size_t>(i)] = d;
        seuils[static_cast<size_t>(i)] = amplitudeSeuil(d);
    }
}

int CVuMetre::niveauSegment(int i) const
{
    const int n = nombreSegments;
    if (i < 0 || i >= n)
        return -1;
    // Must come before the test for the top segment: above the last threshold the whole column is
    // full, the top one included, and otherwise that one is not drawn. It also keeps i + 1 below
    // inside the table.
    if (niveau > seuils[static_cast<size_t>(n - 1)])
        return kPlein;
    if (i == n - 1)
        return -1;
    const float a = seuils[static_cast<size_t>(i)];
    const float b = seuils[static_cast<size_t>(i + 1)];
    if (!(niveau > a))
        return kEteint;
    if (niveau > b)
        return kPlein;
    // The thirds are equal in amplitude, not in decibels. With a = 0.1 and b = 0.4, t is 0.1: a
    // level of 0.15 shows a third, 0.25 two thirds and 0.35 full.
    const float t = (b - a) / 3.0f;
    if (niveau > a + 2.0f * t)
        return kPlein;
    if (niveau > a + t)
        return kDeuxTiers;
    return kTiers;
}

void CVuMetre::draw(CDrawContext* context)
{
    if (visibilite.affiche)
    {
        for (int i = 0; i < nombreSegments; ++i)
        {
            const int quoi = niveauSegment(i);
            // The -1 of an undrawn segment is caught before it can index the bitmaps.
            CBitmap* b = quoi >= 0 ? segments[quoi] : nullptr;
            if (!b)
                continue;
            const int x = size.left + decalageX;
            // Segment 0 lies lowest. With 25 segments, a pitch of 5 and a top of 607, segment 24
            // is drawn at y = 605 and segment 0 at 725.
            const int y = (nombreSegments - 1 - i) * pasSegments + size.top - decalageY;
            const CRect rect(x, y, x + largeurSegment, y + hauteurSegment);
            dessinerBitmap(context, b, rect);
        }
    }
    setDirty(false);
}

void CVuMetre::recevoirValeur(int, float valeur)
{
    niveau = valeur;
    setDirty(true);
}

void CVuMetre::recevoirVisibilite(int, bool visible)
{
    visibilite.changer(this, visible);
}
