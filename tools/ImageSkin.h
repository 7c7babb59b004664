// An opaque RGB picture of the skin as it is written to disk, with the two
// writers the resource table takes: PNG (8-bit RGB) and 24-bit Windows
// bitmaps. Both writers give the same bytes for the same pixels, so that a
// second run of the generator changes no committed file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CImageSkin
{
public:
    CImageSkin() = default;
    CImageSkin(int largeur, int hauteur, uint32_t couleur = 0);

    int largeur() const { return l; }
    int hauteur() const { return h; }
    // 0xRRGGBB.
    uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * l + x]; }
    void setPixel(int x, int y, uint32_t couleur) { pixels[static_cast<size_t>(y) * l + x] = couleur; }

    // Copies `source` with its top-left corner at (x, y), clipped to this
    // picture; with `incrustation` the key colour's pixels are left out.
    void coller(const CImageSkin& source, int x, int y, bool incrustation = false);
    // The frames stacked into one strip, frame 0 at the top.
    static CImageSkin empiler(const std::vector<CImageSkin>& images);
    // Frame `index` of a strip of frames `hauteurImage` rows high.
    CImageSkin image(int index, int hauteurImage) const;

    bool ecrirePng(const std::string& chemin) const;
    bool ecrireBmp(const std::string& chemin) const;

private:
    int l = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
};

// The colour the skin keys out where a control must not show.
constexpr uint32_t kCouleurTransparente = 0x00FF00;
