// A decoded image: rows of 0xAARRGGBB pixels, colour premultiplied by alpha,
// top row first. An image that could not be decoded is empty (0 x 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ImageRgba
{
    int largeur = 0;
    int hauteur = 0;
    std::vector<uint32_t> pixels;

    bool vide() const { return largeur <= 0 || hauteur <= 0; }
    uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * largeur + x]; }
};
