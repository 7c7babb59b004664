// The kit's fonts as anti-aliased glyph tables rasterised when the plug-in is
// built, so no font file and no font library is needed at run time.
#pragma once

#include <cstdint>

struct Glyphe
{
    int16_t avance = 0;   // pen advance in pixels
    int16_t gauche = 0;   // from the pen to the mask's left column
    int16_t haut = 0;     // from the baseline up to the mask's top row
    uint16_t largeur = 0; // mask size
    uint16_t hauteur = 0;
    uint32_t debut = 0; // first byte of the mask in PoliceBitmap::couverture
};

struct PoliceBitmap
{
    const char* nom = nullptr;
    int taille = 0;      // pixel size it was rasterised at
    int ascendante = 0;  // pixels above the baseline
    int descendante = 0; // pixels below it
    int premier = 0;     // code (Latin-1) of glyphes[0]
    int nombre = 0;      // glyphs in the table
    const Glyphe* glyphes = nullptr;
    const uint8_t* couverture = nullptr; // 8-bit coverage masks, row after row
    uint32_t tailleCouverture = 0;       // bytes in couverture
};

// The kit's font of this number: 4 is Arial 11, 6 is Arial 9 (rasterised from
// Liberation Sans, which has Arial's metrics); null for a number it lacks.
const PoliceBitmap* policeKit(int numero);
