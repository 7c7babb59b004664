// A state lamp: it shows what the effect reports for its tag at every
// redraw, whatever value it last received; a click is handed to the effect,
// which decides what it does.
#pragma once

#include "gui/CSwitchBande.h"
#include "gui/VisibiliteControle.h"

class CInterfaceEffetVst;

class CLed : public CSwitchBande
{
public:
    CLed(const CRect& size, CControlListener* listener, int tag, int nombreImages, int hauteurImage,
         bool inverse, CBitmap* bande, CBitmap* apparence1, CInterfaceEffetVst* effet,
         CViewContainer* parent);

    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    void draw(CDrawContext* context) override;

    // Any variant but 0 shows the second appearance.
    void recevoirApparence(int tag, int variante) override;
    void recevoirVisibilite(int tag, bool visible) override;

private:
    CInterfaceEffetVst* effet;
    VisibiliteControle visibilite;
};
