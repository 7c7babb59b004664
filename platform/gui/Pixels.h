// Pixel arithmetic of the software renderer on 0xAARRGGBB pixels with colour
// premultiplied by alpha.
#pragma once

#include "platform/gui/CColor.h"

#include <cstdint>

namespace pixels
{

// x * y / 255, rounded to nearest, for x and y in 0..255.
inline uint32_t mul255(uint32_t x, uint32_t y)
{
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Source over destination; both premultiplied.
inline uint32_t par_dessus(uint32_t source, uint32_t destination)
{
    uint32_t a = source >> 24;
    if (a == 255)
        return source;
    if (a == 0)
        return destination;
    uint32_t reste = 255 - a;
    // Two channels at once: (x * reste) / 255 for the pairs AG and RB.
    uint32_t rb = (destination & 0x00FF00FFu) * reste + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((destination >> 8) & 0x00FF00FFu) * reste + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return source + (rb | ag);
}

// Every channel scaled by k / 255 (coverage or global alpha).
inline uint32_t echelle(uint32_t pixel, uint32_t k)
{
    if (k == 255)
        return pixel;
    uint32_t rb = (pixel & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((pixel >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t premultiplie(const CColor& c)
{
    uint32_t a = c.alpha;
    return (a << 24) | (mul255(c.red, a) << 16) | (mul255(c.green, a) << 8) | mul255(c.blue, a);
}

} // namespace pixels
