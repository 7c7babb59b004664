// A 32-bit drawing surface: rows of pixels 0xAARRGGBB with colour
// premultiplied by alpha, `pas` pixels from one row to the next. The frame
// draws into one; the window backends show it, the headless backend writes
// it to a PNG.
#pragma once

#include <cstdint>

struct Surface
{
    uint32_t* pixels = nullptr;
    int largeur = 0;
    int hauteur = 0;
    int pas = 0;

    uint32_t* ligne(int y) const { return pixels + static_cast<intptr_t>(y) * pas; }
};

inline uint32_t pixelArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
