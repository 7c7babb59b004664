#include "platform/gui/DecodeurPng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace
{
// Larger images are refused before any row is allocated: the kit's largest
// image is its window background, far below this.
constexpr png_uint_32 kDimensionMax = 16384;
constexpr size_t kPixelsMax = size_t(1) << 24;
constexpr int kOctetsParPixel = 4;

struct LecteurMemoire
{
    const uint8_t* octets;
    size_t taille;
    size_t position;
};

void lireOctets(png_structp png, png_bytep destination, png_size_t nombre)
{
    auto* lecteur = static_cast<LecteurMemoire*>(png_get_io_ptr(png));
    if (nombre > lecteur->taille - lecteur->position)
        png_error(png, "truncated PNG");
    std::memcpy(destination, lecteur->octets + lecteur->position, nombre);
    lecteur->position += nombre;
}

// A bad file is an answer (false), not a message: libpng's own handlers
// would print both errors and warnings (a damaged ancillary chunk, skipped)
// on standard error.
[[noreturn]] void abandonner(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignorerAvertissement(png_structp, png_const_charp) {}

// Every transformation that brings a PNG of any colour type and depth to
// 8-bit RGBA.
void demanderRgba8(png_structp png, png_infop info)
{
    const png_byte type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    const bool transparenceParCouleur = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparenceParCouleur)
        png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !transparenceParCouleur)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
}

// The libpng part: an error anywhere inside it jumps back to the setjmp
// here. This frame holds no object with a destructor, so the jump skips
// nothing; the rows live in the caller's vectors.
bool lireRgba8(png_structp png, png_infop info, std::vector<png_byte>& rgba, std::vector<png_bytep>& lignes,
               png_uint_32& largeur, png_uint_32& hauteur)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kDimensionMax, kDimensionMax);
    png_read_info(png, info);
    demanderRgba8(png, info);
    png_read_update_info(png, info);
    largeur = png_get_image_width(png, info);
    hauteur = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(largeur) * kOctetsParPixel ||
        static_cast<size_t>(largeur) * hauteur > kPixelsMax)
        return false;
    rgba.resize(static_cast<size_t>(largeur) * hauteur * kOctetsParPixel);
    lignes.resize(hauteur);
    for (png_uint_32 y = 0; y < hauteur; ++y)
        lignes[y] = rgba.data() + static_cast<size_t>(y) * largeur * kOctetsParPixel;
    png_read_image(png, lignes.data());
    // Up to the end chunk: a file cut after its pixels is still not whole.
    png_read_end(png, nullptr);
    return true;
}

uint32_t premultiplier(uint32_t composante, uint32_t alpha)
{
    return (composante * alpha + 127) / 255;
}
} // namespace

bool decoderPng(const uint8_t* octets, size_t taille, ImageRgba& image)
{
    image = ImageRgba();
    constexpr size_t kTailleSignature = 8;
    if (octets == nullptr || taille < kTailleSignature || png_sig_cmp(octets, 0, kTailleSignature) != 0)
        return false;

    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, abandonner, ignorerAvertissement);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    LecteurMemoire lecteur{octets, taille, 0};
    png_set_read_fn(png, &lecteur, lireOctets);

    std::vector<png_byte> rgba;
    std::vector<png_bytep> lignes;
    png_uint_32 largeur = 0;
    png_uint_32 hauteur = 0;
    const bool lu = lireRgba8(png, info, rgba, lignes, largeur, hauteur);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!lu || largeur == 0 || hauteur == 0)
        return false;

    image.largeur = static_cast<int>(largeur);
    image.hauteur = static_cast<int>(hauteur);
    image.pixels.resize(static_cast<size_t>(largeur) * hauteur);
    for (size_t i = 0; i < image.pixels.size(); ++i)
    {
        const png_byte* p = &rgba[i * kOctetsParPixel];
        const uint32_t a = p[3];
        image.pixels[i] = (a << 24) | (premultiplier(p[0], a) << 16) | (premultiplier(p[1], a) << 8) |
                          premultiplier(p[2], a);
    }
    return true;
}
