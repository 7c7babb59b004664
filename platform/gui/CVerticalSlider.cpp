/*
 * Converts between a value and the position of the handle's top edge, counted from the top of the
 * view. course() gives the pixels the handle can travel, hautPoignee() places it for draw() and
 * for a press, and mouse() goes the other way, then follows the drag. kBottom flips the direction,
 * putting the minimum at the bottom.
 */
#include "platform/gui/CVerticalSlider.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

#include <algorithm>
#include <cmath>

CVerticalSlider::CVerticalSlider(const CRect& rect, CControlListener* l, int t, int debut, int fin,
                                 CBitmap* poignee, CBitmap* fond, const CPoint& decalage, int s)
    : CControl(rect, l, t, fond)
    , handle(poignee)
    , minPos(debut)
    , maxPos(fin)
    , offset(decalage)
    , style(s)
{
    if (handle)
        handle->remember();
}

CVerticalSlider::~CVerticalSlider()
{
    if (handle)
        handle->forget();
}

int CVerticalSlider::course() const
{
    const int h = handle ? handle->getHeight() : 0;
    // The top edge is what travels, so the handle's height comes off: 0 to 100 with a 20-pixel
    // handle leaves 80.
    return std::max(maxPos - minPos - h, 0);
}

int CVerticalSlider::hautPoignee() const
{
    const float plage = vmax - vmin;
    // An empty range gives 0 instead of a division by zero. With minPos 0 and a course of 80, a
    // quarter of the range lands at 20, or at 60 with kBottom.
    float t = plage > 0.0f ? (value - vmin) / plage : 0.0f;
    t = std::min(std::max(t, 0.0f), 1.0f);
    if (style & kBottom)
        t = 1.0f - t;
    return minPos + static_cast<int>(std::lround(t * static_cast<float>(course())));
}

void CVerticalSlider::draw(CDrawContext* context)
{
    if (background)
        dessinerBitmap(context, background, size, offset);
    if (handle)
    {
        const int haut = size.top + hautPoignee();
        const int gauche = size.left + offsetHandle.h;
        handle->drawTransparent(context,
                                CRect(gauche, haut, gauche + handle->getWidth(), haut + handle->getHeight()));
    }
    setDirty(false);
}

void CVerticalSlider::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!prendreAppui(context, buttons, kLButton))
        return;
    const int hauteurPoignee = handle ? handle->getHeight() : 0;
    const int c = course();
    const float plage = vmax - vmin;
    int haut = hautPoignee();
    // Distance from the handle's top to the mouse. Without a handle its height is 0, so any press
    // counts as on the track.
    int prise = where.v - size.top - haut;
    if (prise < 0 || prise >= hauteurPoignee)
    {
        // On the track: the handle jumps under the mouse, centred.
        prise = hauteurPoignee / 2;
        haut = where.v - size.top - prise;
    }
    const int hautDepart = std::min(std::max(haut, minPos), minPos + c);
    const float valeurDepart = [&]
    {
        float t = c > 0 ? static_cast<float>(hautDepart - minPos) / static_cast<float>(c) : 0.0f;
        if (style & kBottom)
            t = 1.0f - t;
        return vmin + t * plage;
    }();
    value = valeurDepart;
    bounceValue();
    const int yDepart = where.v;
    beginEdit();
    suivreSouris(context, where, buttons, kLButton,
                 [&](const CPoint& point, int b)
                 {
                     const float pixels =
                         static_cast<float>(std::max(c, 1)) * ((b & kShift) ? kFacteurFin : 1.0f);
                     // Measured from the press, not from the last move, so rounding does not build
                     // up. With a course of 80 and a 0 to 1 range, 20 pixels down without Shift
                     // adds 0.25, or takes it off with kBottom.
                     float d = static_cast<float>(point.v - yDepart) / pixels * plage;
                     value = (style & kBottom) ? valeurDepart - d : valeurDepart + d;
                     bounceValue();
                 });
    endEdit();
}

bool CVerticalSlider::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    if (!mouseEnabled)
        return false;
    // The step is a share of the range, so the same wheel turn asks for ten times more on 0 to 10
    // than on 0 to 1.
    avancerDe(context, distance * kPasMolette * (vmax - vmin));
    return true;
}
