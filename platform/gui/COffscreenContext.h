// A drawing buffer of its own size and colour, drawn into like the frame's
// surface and copied onto another context.
#pragma once

#include "platform/gui/CDrawContext.h"

#include <vector>

// The buffer, built before the context that draws into it.
struct TamponHorsEcran
{
    TamponHorsEcran(int largeur, int hauteur, const CColor& fond);
    std::vector<uint32_t> pixelsTampon;
    Surface surfaceTampon;
};

class COffscreenContext : private TamponHorsEcran, public CDrawContext
{
public:
    COffscreenContext(CFrame* frame, int width, int height, const CColor& background = kBlackCColor);

    int getWidth() const { return surfaceTampon.largeur; }
    int getHeight() const { return surfaceTampon.hauteur; }

    // The part of this buffer starting at source drawn over destRect of
    // dest (blended where the buffer is not opaque).
    void copyFrom(CDrawContext* dest, const CRect& destRect, const CPoint& source = CPoint(0, 0));
};
