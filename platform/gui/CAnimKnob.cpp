/*
 * Draws a knob as one picture out of a vertical strip of frames and turns mouse drags and wheel
 * steps into its value. A drag reads the process-wide knob mode once at the press, then updates
 * the value on each mouse move, either from the pointer's angle around the centre or from its
 * straight travel. Drawing picks the frame from the value alone, so it needs no state from the
 * drag.
 */
#include "platform/gui/CAnimKnob.h"

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleMin = 225.0; // value 0, lower left
constexpr double kCourse = 270.0;   // clockwise to lower right, value 1

} // namespace

CAnimKnob::CAnimKnob(const CRect& rect, CControlListener* l, int t, int images, int hauteur, CBitmap* fond,
                     const CPoint& decalage)
    : CControl(rect, l, t, fond)
    , subPixmaps(images)
    , heightOfOneImage(hauteur)
    , offset(decalage)
{
}

void CAnimKnob::draw(CDrawContext* context)
{
    // A zero height would divide by zero below. With 31 frames of height 40, value 0.5 gives y =
    // 600 and frame 15; the last frame shows only once the value reaches 1.
    if (background && heightOfOneImage > 0)
    {
        // The largest frame whose top is not below value x (frames - 1).
        const int y = static_cast<int>(value * static_cast<float>(heightOfOneImage) *
                                       static_cast<float>(subPixmaps - 1));
        const int image = std::max(y, 0) / heightOfOneImage;
        const CPoint source(offset.h, offset.v + image * heightOfOneImage);
        dessinerBitmap(context, background, size, source);
    }
    setDirty(false);
}

double CAnimKnob::angle(const CPoint& where) const
{
    const double cx = (size.left + size.right) / 2.0;
    const double cy = (size.top + size.bottom) / 2.0;
    // Screen y grows downwards, hence the flipped difference: 0 is right, 90 is up, and angles
    // grow counterclockwise.
    return std::atan2(cy - where.v, where.h - cx) * 180.0 / kPi;
}

float CAnimKnob::valeurAngle(const CPoint& where) const
{
    double a = angle(where); // -180 .. 180
    if (a < kAngleMin - 360.0 + (360.0 - kCourse) / 2.0)
        a += 360.0; // onto (-135, 225]
    // Straight up is 90, so (225 - 90) / 270 = 0.5. In the gap at the bottom, the right half snaps
    // to 1 (-60 gives 1.06) and the left half to 0 (-120 becomes 240, giving -0.06).
    double v = (kAngleMin - a) / kCourse;
    if (v > 1.0)
        v = (v < 1.0 + (360.0 - kCourse) / kCourse / 2.0) ? 1.0 : 0.0;
    if (v < 0.0)
        v = 0.0;
    return static_cast<float>(v);
}

void CAnimKnob::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!prendreAppui(context, buttons, kLButton | kRButton))
        return;
    const int mode = AEffGUIEditor::getKnobMode();
    const float plage = vmax - vmin;
    const float depart = value;
    const CPoint appui = where;
    double angleAvant = angle(where);
    beginEdit();
    suivreSouris(context, where, buttons, kLButton | kRButton,
                 [&](const CPoint& point, int b)
                 {
                     if (mode == kLinearMode)
                     {
                         // Measured from the press, not the last move, so rounding does not pile
                         // up; right and up raise the value.
                         const float d = static_cast<float>((point.h - appui.h) - (point.v - appui.v));
                         const float pixels =
                             (b & kShift) ? kPixelsLineaires * kFacteurFin : kPixelsLineaires;
                         value = depart + d * plage / pixels;
                     }
                     else if (mode == kRelativCircularMode)
                     {
                         double a = angle(point);
                         double delta = angleAvant - a; // clockwise raises the value
                         // Crossing the left side jumps between 180 and -180: from 170 to -170 the
                         // raw 340 becomes -20, a small counterclockwise turn.
                         if (delta > 180.0)
                             delta -= 360.0;
                         else if (delta < -180.0)
                             delta += 360.0;
                         angleAvant = a;
                         value += static_cast<float>(delta / kCourse) * plage;
                     }
                     else
                         value = vmin + valeurAngle(point) * plage;
                     bounceValue();
                 });
    endEdit();
}

bool CAnimKnob::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    if (!mouseEnabled)
        return false;
    avancerDe(context, distance * kPasMolette * (vmax - vmin));
    return true;
}
