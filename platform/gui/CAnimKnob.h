// A knob drawn from a vertical strip of frames. The drag follows the
// process-wide knob mode: circular (the value follows the mouse's angle
// around the centre, over 270 degrees from lower left to lower right),
// relative circular (angle changes move the value, without a jump at the
// press) or linear (rightward and upward travel, 200 pixels for the range,
// ten times finer with Shift).
#pragma once

#include "platform/gui/CControl.h"

class CAnimKnob : public CControl
{
public:
    CAnimKnob(const CRect& size, CControlListener* listener, int tag, int subPixmaps, int heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

    int getNbSubPixmaps() const { return subPixmaps; }
    int getHeightOfOneImage() const { return heightOfOneImage; }

    static constexpr float kPixelsLineaires = 200.0f;
    static constexpr float kFacteurFin = 10.0f;
    static constexpr float kPasMolette = 0.01f;

protected:
    // The value for a point's angle around the centre, in 0..1; points
    // in the gap below the centre go to the nearer end.
    float valeurAngle(const CPoint& where) const;
    // The angle in degrees, counter-clockwise from the right.
    double angle(const CPoint& where) const;

    int subPixmaps;
    int heightOfOneImage;
    CPoint offset;
};
