// Windows bitmaps from memory: a whole .bmp file (file header first) or the
// header-less form that bitmap resources take (the info header first); 24-bit
// uncompressed rows, bottom-up or top-down. Opaque pixels. False (and an
// empty image) for anything else or for truncated bytes.
#pragma once

#include "platform/gui/ImageRgba.h"

#include <cstddef>
#include <cstdint>

bool decoderBmp(const uint8_t* octets, size_t taille, ImageRgba& image);
