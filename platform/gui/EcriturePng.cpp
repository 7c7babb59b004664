/*
 * Turns a surface's premultiplied pixels back into straight RGBA and streams them to a PNG through
 * libpng, reusing one row buffer. Without TARVO_AVEC_PNG the same function merely returns false.
 * An empty surface is refused before the file is opened, so an existing file is not truncated for
 * nothing.
 */
#include "platform/gui/EcriturePng.h"

#include <cstdio>
#include <vector>

#if defined(TARVO_AVEC_PNG)
#include <png.h>
#endif

#if defined(TARVO_AVEC_PNG)

namespace
{

struct Fichier
{
    explicit Fichier(const std::string& chemin)
        : f(std::fopen(chemin.c_str(), "wb"))
    {
    }
    ~Fichier()
    {
        if (f)
            std::fclose(f);
    }
    Fichier(const Fichier&) = delete;
    Fichier& operator=(const Fichier&) = delete;
    std::FILE* f;
};

// Divides by alpha, rounding to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A channel
// above its alpha, which valid premultiplied colour never has, is capped at 255.
uint8_t defaire(uint32_t canal, uint32_t alpha)
{
    if (alpha == 0)
        return 0;
    const uint32_t v = (canal * 255 + alpha / 2) / alpha;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

} // namespace

bool ecrireSurfacePng(const Surface& surface, const std::string& chemin)
{
    if (!surface.pixels || surface.largeur <= 0 || surface.hauteur <= 0)
        return false;
    std::vector<uint8_t> rangee(static_cast<size_t>(surface.largeur) * 4);
    Fichier fichier(chemin);
    if (!fichier.f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by a longjmp back here, so the row buffer and the file are built
    // before this point and their destructors still run on return. A null info skips setjmp.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, fichier.f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.largeur),
                 static_cast<png_uint_32>(surface.hauteur), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.hauteur; ++y)
    {
        const uint32_t* ligne = surface.ligne(y);
        for (int x = 0; x < surface.largeur; ++x)
        {
            const uint32_t p = ligne[x];
            const uint32_t a = p >> 24;
            rangee[static_cast<size_t>(x) * 4 + 0] = defaire((p >> 16) & 0xFF, a);
            rangee[static_cast<size_t>(x) * 4 + 1] = defaire((p >> 8) & 0xFF, a);
            rangee[static_cast<size_t>(x) * 4 + 2] = defaire(p & 0xFF, a);
            rangee[static_cast<size_t>(x) * 4 + 3] = static_cast<uint8_t>(a);
        }
        png_write_row(png, rangee.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

#else

bool ecrireSurfacePng(const Surface&, const std::string&)
{
    return false;
}

#endif
