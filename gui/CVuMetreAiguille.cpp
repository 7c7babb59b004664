/*
 * Turns a level into a needle frame and draws that frame over the background. The thresholds are
 * converted to amplitudes once, at construction, so a draw only has to search the table. The meter
 * holds its own reference on the needle strip until it is destroyed.
 */
#include "gui/CVuMetreAiguille.h"

#include "gui/SeuilsDecibels.h"
#include "platform/gui/CBitmap.h"

#include <algorithm>

CVuMetreAiguille::CVuMetreAiguille(const CRect& rect, CControlListener* l, int t,
                                   CInterfaceEffetVst* adaptateur, int images, CBitmap* fond, CBitmap* bande)
    : CControl(rect, l, t, fond)
    , effet(adaptateur)
    , aiguille(bande)
    , hauteurImage(fond ? fond->getHeight() : 0)
    , nombreImages(std::min(std::max(images, 0), kNombreSeuils))
{
    if (aiguille)
        aiguille->remember();
    // A shorter strip uses the start of the table, not a rescaled one: 40 frames end at threshold
    // 39, which is -0.75 dB.
    seuils.resize(static_cast<size_t>(nombreImages));
    for (int i = 0; i < nombreImages; ++i)
        seuils[static_cast<size_t>(i)] = amplitudeSeuil(seuilDb(i));
}

CVuMetreAiguille::~CVuMetreAiguille()
{
    if (aiguille)
        aiguille->forget();
}

// The values must keep rising with i, because image() searches them in order. i must not be
// negative; 63 and beyond give 6 dB.
float CVuMetreAiguille::seuilDb(int i)
{
    static constexpr float kDebut[] = {-100, -80, -60, -55, -50, -45, -40, -35, -30, -25};
    static constexpr float kMilieu[] = {-6, -5.5f, -5, -4.5f, -4, -3.5f, -3, -2.5f};
    if (i < 10)
        return kDebut[i];
    if (i < 25)
        return static_cast<float>(i - 31); // -21 .. -7
    if (i < 33)
        return kMilieu[i - 25];
    if (i < 53)
        return -2.25f + 0.25f * static_cast<float>(i - 33); // -2.25 .. 2.5
    if (i == 53)
        return 3.0f;
    if (i < 62)
        return 3.25f + 0.25f * static_cast<float>(i - 54); // 3.25 .. 5
    return i == 62 ? 5.5f : 6.0f;
}

int CVuMetreAiguille::image(float n) const
{
    const int dernier = nombreImages - 1;
    // This also covers an empty table, which must not be read at index 0.
    if (dernier <= 0 || !(n > seuils[0]))
        return 0;
    if (n > seuils[static_cast<size_t>(dernier)])
        return dernier;
    // A block of ten intervals first, then a scan inside it.
    int debut = 0;
    // With 64 frames and a level between thresholds 23 and 24, the start moves to 10, then 20, and
    // the scan below returns 23.
    for (int b = 10; b <= 50 && b < dernier; b += 10)
        if (n > seuils[static_cast<size_t>(b)])
            debut = b;
    for (int i = debut; i < dernier; ++i)
        if (n <= seuils[static_cast<size_t>(i + 1)])
            return i;
    return dernier;
}

void CVuMetreAiguille::draw(CDrawContext* context)
{
    if (background)
        dessinerBitmap(context, background, size);
    if (aiguille && hauteurImage > 0)
    {
        // Frames are taken to be as tall as the background: frame 3 at a height of 60 starts at y
        // = 180.
        const CPoint source(0, image(niveau) * hauteurImage);
        dessinerBitmap(context, aiguille, size, source);
    }
    setDirty(false);
}

void CVuMetreAiguille::recevoirValeur(int, float valeur)
{
    niveau = valeur;
    setDirty(true);
}
