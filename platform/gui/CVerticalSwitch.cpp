/*
 * Shows a value as one frame of a vertical strip and turns the mouse height into a value. The
 * mouse handler spreads the positions evenly from vmin to vmax and drawing maps the value back, so
 * both must count the same maxPositions - 1 steps.
 */
#include "platform/gui/CVerticalSwitch.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

#include <algorithm>
#include <cmath>

CVerticalSwitch::CVerticalSwitch(const CRect& rect, CControlListener* l, int t, int images, int hauteur,
                                 int positions, CBitmap* fond, const CPoint& decalage)
    : CControl(rect, l, t, fond)
    , subPixmaps(images)
    , heightOfOneImage(hauteur)
    , maxPositions(std::max(positions, 1))
    , offset(decalage)
{
}

void CVerticalSwitch::draw(CDrawContext* context)
{
    if (background)
    {
        const float plage = vmax - vmin;
        float t = plage > 0.0f ? (value - vmin) / plage : 0.0f;
        t = std::min(std::max(t, 0.0f), 1.0f);
        // Rounds to the nearest position: with 4 positions, t = 0.5 gives 1.5, hence frame 2. The
        // next line caps it when the strip has fewer frames.
        int image = static_cast<int>(std::lround(t * static_cast<float>(maxPositions - 1)));
        image = std::min(image, std::max(subPixmaps - 1, 0));
        const CPoint source(offset.h, offset.v + image * heightOfOneImage);
        dessinerBitmap(context, background, size, source);
    }
    setDirty(false);
}

void CVerticalSwitch::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!prendreAppui(context, buttons, kLButton))
        return;
    beginEdit();
    suivreSouris(context, where, buttons, kLButton,
                 [this](const CPoint& point, int)
                 {
                     const int hauteur = std::max(size.height(), 1);
                     // Equal bands: 45 down a height of 60 with 3 positions gives 2, the last.
                     int position = (point.v - size.top) * maxPositions / hauteur;
                     position = std::min(std::max(position, 0), maxPositions - 1);
                     // A single position has no step to divide by.
                     value = maxPositions > 1 ? vmin + (vmax - vmin) * static_cast<float>(position) /
                                                           static_cast<float>(maxPositions - 1)
                                              : vmin;
                 });
    endEdit();
}
