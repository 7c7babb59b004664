// A momentary button drawn from a two-frame strip: the maximum while the
// left button is held over it (frame 1), back to the minimum at the release
// (frame 0). The listener hears each change.
#pragma once

#include "platform/gui/CControl.h"

class CKickButton : public CControl
{
public:
    CKickButton(const CRect& size, CControlListener* listener, int tag, int heightOfOneImage,
                CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;

    int getHeightOfOneImage() const { return heightOfOneImage; }

protected:
    int heightOfOneImage;
    CPoint offset;
};
