// The looks a button takes by the variant the effect sends for its tag: its
// own strip (variant 0) and up to three others, each held while the button
// lives.
#pragma once

#include "platform/gui/CBitmap.h"

struct ApparencesBouton
{
    static constexpr int kNombre = 4;

    ApparencesBouton(CBitmap* bande, CBitmap* apparence1, CBitmap* apparence2, CBitmap* apparence3)
        : bitmaps{bande, apparence1, apparence2, apparence3}
    {
        for (CBitmap* b : bitmaps)
            if (b)
                b->remember();
    }
    ~ApparencesBouton()
    {
        for (CBitmap* b : bitmaps)
            if (b)
                b->forget();
    }
    ApparencesBouton(const ApparencesBouton&) = delete;
    ApparencesBouton& operator=(const ApparencesBouton&) = delete;

    // The look of that variant; null for one the button has none for.
    CBitmap* pour(int variante) const
    {
        return variante >= 0 && variante < kNombre ? bitmaps[variante] : nullptr;
    }

    CBitmap* bitmaps[kNombre];
};
