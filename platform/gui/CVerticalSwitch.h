// A switch of several positions drawn from a vertical strip: position k of
// n shows frame k and stands for the value k / (n - 1). A press picks the
// position under the mouse, from top to bottom, and dragging moves it.
#pragma once

#include "platform/gui/CControl.h"

class CVerticalSwitch : public CControl
{
public:
    CVerticalSwitch(const CRect& size, CControlListener* listener, int tag, int subPixmaps,
                    int heightOfOneImage, int maxPositions, CBitmap* background,
                    const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;

    int getNbSubPixmaps() const { return subPixmaps; }
    int getHeightOfOneImage() const { return heightOfOneImage; }

protected:
    int subPixmaps;
    int heightOfOneImage;
    int maxPositions;
    CPoint offset;
};
