/*
 * Keeps a picture as rows of 0xRRGGBB pixels, pastes pictures into one another and writes them as
 * PNG or BMP. Strips of frames are stacked vertically by empiler() and cut apart again by image();
 * both rely on coller() to clip at the target's edges. The two writers read the same pixels but
 * differ in row and colour order, and both return false when the file cannot be opened or closed
 * properly.
 */
#include "tools/ImageSkin.h"

#include <png.h>

#include <cstdio>

// The width is widened before the multiplication, so the pixel count is not computed in int.
CImageSkin::CImageSkin(int largeur, int hauteur, uint32_t couleur)
    : l(largeur)
    , h(hauteur)
    , pixels(static_cast<size_t>(largeur) * hauteur, couleur)
{
}

// Parts outside this picture are dropped, so x and y may be negative. With incrustation, source
// pixels of the transparent colour leave the target as it was; without it they are copied like the
// rest.
void CImageSkin::coller(const CImageSkin& source, int x, int y, bool incrustation)
{
    for (int j = 0; j < source.h; ++j)
    {
        const int yy = y + j;
        if (yy < 0 || yy >= h)
            continue;
        for (int i = 0; i < source.l; ++i)
        {
            const int xx = x + i;
            if (xx < 0 || xx >= l)
                continue;
            const uint32_t c = source.pixel(i, j);
            if (incrustation && c == kCouleurTransparente)
                continue;
            setPixel(xx, yy, c);
        }
    }
}

// The strip takes the last picture's width: wider ones are cut, narrower ones leave the fill
// colour at their right. An empty list gives a 0 by 0 picture.
CImageSkin CImageSkin::empiler(const std::vector<CImageSkin>& images)
{
    int largeur = 0;
    int hauteur = 0;
    for (const CImageSkin& image : images)
    {
        largeur = image.l;
        hauteur += image.h;
    }
    CImageSkin bande(largeur, hauteur);
    int y = 0;
    for (const CImageSkin& image : images)
    {
        bande.coller(image, 0, y);
        y += image.h;
    }
    return bande;
}

CImageSkin CImageSkin::image(int index, int hauteurImage) const
{
    CImageSkin cadre(l, hauteurImage);
    // Shifts the strip up so the wanted frame meets the top: index 2 at height 23 moves it 46
    // rows, and rows 46 to 68 remain.
    cadre.coller(*this, 0, -index * hauteurImage);
    return cadre;
}

bool CImageSkin::ecrirePng(const std::string& chemin) const
{
    FILE* fichier = std::fopen(chemin.c_str(), "wb");
    if (!fichier)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here with a nonzero value, which leads to the cleanup.
    // The null tests come first because png_jmpbuf() needs a valid structure.
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(fichier);
        return false;
    }
    png_init_io(png, fichier);
    // Fixed compression settings and no time or text chunks: the same pixels
    // always give the same file.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(l), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> ligne(static_cast<size_t>(l) * 3);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < l; ++x)
        {
            const uint32_t c = pixel(x, y);
            ligne[3 * x] = static_cast<png_byte>(c >> 16);
            ligne[3 * x + 1] = static_cast<png_byte>(c >> 8);
            ligne[3 * x + 2] = static_cast<png_byte>(c);
        }
        png_write_row(png, ligne.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(fichier) == 0;
}

namespace
{

// Low byte first, as BMP requires, whatever the byte order of the machine.
void ajouter16(std::vector<uint8_t>& octets, uint32_t v)
{
    octets.push_back(static_cast<uint8_t>(v));
    octets.push_back(static_cast<uint8_t>(v >> 8));
}

void ajouter32(std::vector<uint8_t>& octets, uint32_t v)
{
    ajouter16(octets, v & 0xFFFF);
    ajouter16(octets, v >> 16);
}

} // namespace

bool CImageSkin::ecrireBmp(const std::string& chemin) const
{
    constexpr uint32_t kTailleEnteteFichier = 14;
    constexpr uint32_t kTailleEnteteInfo = 40;
    // BMP rows take a multiple of 4 bytes: a width of 39 needs 117 and is rounded up to 120.
    const uint32_t pas = (static_cast<uint32_t>(l) * 3 + 3) & ~3u;
    const uint32_t tailleImage = pas * static_cast<uint32_t>(h);
    std::vector<uint8_t> octets;
    octets.push_back('B');
    octets.push_back('M');
    ajouter32(octets, kTailleEnteteFichier + kTailleEnteteInfo + tailleImage);
    ajouter32(octets, 0);
    // Offset of the first pixel: 14 + 40 = 54, as no palette follows the headers.
    ajouter32(octets, kTailleEnteteFichier + kTailleEnteteInfo);
    ajouter32(octets, kTailleEnteteInfo);
    ajouter32(octets, static_cast<uint32_t>(l));
    ajouter32(octets, static_cast<uint32_t>(h)); // positive: bottom row first
    ajouter16(octets, 1);                        // planes
    ajouter16(octets, 24);                       // bits per pixel
    ajouter32(octets, 0);                        // no compression
    ajouter32(octets, tailleImage);
    ajouter32(octets, 2835); // 72 dots per inch
    ajouter32(octets, 2835);
    ajouter32(octets, 0);
    ajouter32(octets, 0);
    for (int y = h - 1; y >= 0; --y)
    {
        for (int x = 0; x < l; ++x)
        {
            const uint32_t c = pixel(x, y);
            // BMP stores blue, green, red, the reverse of the PNG rows above.
            octets.push_back(static_cast<uint8_t>(c));
            octets.push_back(static_cast<uint8_t>(c >> 8));
            octets.push_back(static_cast<uint8_t>(c >> 16));
        }
        // Zero bytes fill the row up to pas, keeping the data as long as the sizes announced in
        // the headers.
        for (uint32_t i = static_cast<uint32_t>(l) * 3; i < pas; ++i)
            octets.push_back(0);
    }
    FILE* fichier = std::fopen(chemin.c_str(), "wb");
    if (!fichier)
        return false;
    const bool ecrit = std::fwrite(octets.data(), 1, octets.size(), fichier) == octets.size();
    return std::fclose(fichier) == 0 && ecrit;
}
