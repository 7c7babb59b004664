// PNG images from memory, through libpng: expanded to 8-bit RGBA rows, then
// colour premultiplied by alpha. False (and an empty image) for bytes that
// are not a whole, valid PNG.
#pragma once

#include "platform/gui/ImageRgba.h"

#include <cstddef>
#include <cstdint>

bool decoderPng(const uint8_t* octets, size_t taille, ImageRgba& image);
