#include "platform/gui/DecodeurBmp.h"

#include <cstdlib>

namespace
{
constexpr size_t kTailleEnteteFichier = 14;
constexpr size_t kTailleEnteteInfo = 40;       // the smallest info header with a compression field
constexpr uint16_t kSignatureFichier = 0x4D42; // "BM"
constexpr uint16_t kBitsParPixel = 24;
constexpr size_t kOctetsParPixel = 3;    // blue, green, red
constexpr uint32_t kSansCompression = 0; // BI_RGB
constexpr int32_t kDimensionMax = 16384;
constexpr int64_t kPixelsMax = int64_t(1) << 24;
constexpr uint32_t kTailleEntreePalette = 4;

// Byte offsets of the fields read: in the file header, then in the info
// header.
constexpr size_t kChampDebutPixels = 10;
constexpr size_t kChampLargeur = 4;
constexpr size_t kChampHauteur = 8;
constexpr size_t kChampPlans = 12;
constexpr size_t kChampBits = 14;
constexpr size_t kChampCompression = 16;
constexpr size_t kChampCouleursTable = 32;

uint16_t lire16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t lire32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Where the info header starts and where the pixel rows start, both from
// the first byte; false when the bytes hold neither form.
bool trouverEntetes(const uint8_t* octets, size_t taille, size_t& debutInfo, size_t& debutPixels)
{
    if (taille >= kTailleEnteteFichier && lire16(octets) == kSignatureFichier)
    {
        debutInfo = kTailleEnteteFichier;
        debutPixels = lire32(octets + kChampDebutPixels);
        return true;
    }
    // The header-less form: the rows follow the info header and its colour
    // table, if it declares one.
    if (taille < kTailleEnteteInfo)
        return false;
    const uint32_t tailleInfo = lire32(octets);
    if (tailleInfo < kTailleEnteteInfo || tailleInfo > taille)
        return false;
    const uint32_t couleursTable = lire32(octets + kChampCouleursTable);
    if (couleursTable > (taille - tailleInfo) / kTailleEntreePalette)
        return false;
    debutInfo = 0;
    debutPixels = tailleInfo + static_cast<size_t>(couleursTable) * kTailleEntreePalette;
    return true;
}
} // namespace

bool decoderBmp(const uint8_t* octets, size_t taille, ImageRgba& image)
{
    image = ImageRgba();
    if (octets == nullptr)
        return false;
    size_t debutInfo = 0;
    size_t debutPixels = 0;
    if (!trouverEntetes(octets, taille, debutInfo, debutPixels))
        return false;
    if (taille - debutInfo < kTailleEnteteInfo)
        return false;
    const uint8_t* info = octets + debutInfo;
    if (lire32(info) < kTailleEnteteInfo)
        return false;
    const int32_t largeur = static_cast<int32_t>(lire32(info + kChampLargeur));
    const int32_t hauteurSignee = static_cast<int32_t>(lire32(info + kChampHauteur));
    const uint16_t plans = lire16(info + kChampPlans);
    const uint16_t bits = lire16(info + kChampBits);
    const uint32_t compression = lire32(info + kChampCompression);
    if (plans != 1 || bits != kBitsParPixel || compression != kSansCompression)
        return false;
    // A negative height marks rows stored top row first.
    const bool basEnHaut = hauteurSignee > 0;
    const int64_t hauteur = std::llabs(static_cast<int64_t>(hauteurSignee));
    if (largeur <= 0 || largeur > kDimensionMax || hauteur == 0 || hauteur > kDimensionMax ||
        int64_t(largeur) * hauteur > kPixelsMax)
        return false;

    const size_t pas = (static_cast<size_t>(largeur) * kOctetsParPixel + 3) / 4 * 4; // rows padded to 4 bytes
    if (debutPixels > taille || (taille - debutPixels) / pas < static_cast<size_t>(hauteur))
        return false;

    image.largeur = largeur;
    image.hauteur = static_cast<int>(hauteur);
    image.pixels.resize(static_cast<size_t>(largeur) * static_cast<size_t>(hauteur));
    for (int y = 0; y < image.hauteur; ++y)
    {
        const int ligneStockee = basEnHaut ? image.hauteur - 1 - y : y;
        const uint8_t* p = octets + debutPixels + static_cast<size_t>(ligneStockee) * pas;
        uint32_t* sortie = &image.pixels[static_cast<size_t>(y) * largeur];
        for (int x = 0; x < largeur; ++x, p += kOctetsParPixel)
            sortie[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    return true;
}
