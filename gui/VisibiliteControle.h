// How the controls that can be hidden show and hide: attached to their
// container while shown, detached (and kept) while hidden.
#pragma once

#include "platform/gui/CView.h"
#include "platform/gui/CViewContainer.h"

struct VisibiliteControle
{
    CViewContainer* parent = nullptr;
    int affiche = 1;

    void changer(CView* vue, bool visible)
    {
        if (!parent)
            return;
        if (visible && !affiche)
        {
            parent->addView(vue);
            affiche = 1;
        }
        else if (!visible && affiche)
        {
            parent->removeView(vue, false);
            affiche = 0;
        }
    }
};
