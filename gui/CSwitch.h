// The switch of two-state buttons and corner switches. Two frames: a click
// flips between them. More frames: a left click shows the second frame while
// held and toggles between the two ends; a right or Shift click shows the
// opposite end while held and springs back. Up to four appearances.
#pragma once

#include "gui/CSwitchBande.h"

class CInterfaceEffetVst;

class CSwitch : public CSwitchBande
{
public:
    CSwitch(const CRect& size, CControlListener* listener, int tag, int nombreImages, int hauteurImage,
            bool inverse, CBitmap* bande, CBitmap* apparence1, CBitmap* apparence2, CBitmap* apparence3,
            CInterfaceEffetVst* effet);

    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;

private:
    CInterfaceEffetVst* effet;
};
