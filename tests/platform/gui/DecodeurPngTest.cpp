/*
 * Checks decoderPng against PNG files that libpng encodes in memory from raw stored rows. Each
 * fixture goes from a PngEcrit through encoder to a byte vector, and the decoded ImageRgba is
 * compared with pixels worked out by hand. The last two tests damage such a file, first by chosen
 * edits and then by seeded random ones; a refused file must leave the image empty, and an accepted
 * one must have dimensions that agree with its pixel count.
 */
#include "platform/gui/DecodeurPng.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
// A PNG written by libpng's encoder into memory, from rows already in the
// file's own format (so the test states the stored samples, not our
// decoder's output).
struct PngEcrit
{
    int largeur;
    int hauteur;
    int typeCouleur;
    int profondeur;
    // One entry per row, already packed at the file's depth. libpng gets bare row pointers, so a
    // row shorter than width, channels and depth require would be read past its end.
    std::vector<std::vector<uint8_t>> lignes;
    std::vector<png_color> palette;
    std::vector<uint8_t> transparencePalette; // tRNS for a palette image
    bool entrelace = false;
};

// libpng calls this many times for one file, so each call appends. The io pointer is the vector
// given to png_set_write_fn.
void ecrireOctets(png_structp png, png_bytep octets, png_size_t nombre)
{
    auto* sortie = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    sortie->insert(sortie->end(), octets, octets + nombre);
}

// Memory needs no flushing, but a null callback would select libpng's default one, which treats
// the io pointer as a FILE*.
void viderRien(png_structp) {}

std::vector<uint8_t> encoder(const PngEcrit& source)
{
    std::vector<uint8_t> sortie;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler installed, libpng reports a failure by jumping back here, and setjmp
    // then returns non-zero. It has to be armed before the calls below.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the fixture";
        return {};
    }
    png_set_write_fn(png, &sortie, ecrireOctets, viderRien);
    png_set_IHDR(png, info, source.largeur, source.hauteur, source.profondeur, source.typeCouleur,
                 source.entrelace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and its transparency must be set before png_write_info, which writes those
    // chunks ahead of the pixels.
    if (!source.palette.empty())
        png_set_PLTE(png, info, source.palette.data(), static_cast<int>(source.palette.size()));
    if (!source.transparencePalette.empty())
        png_set_tRNS(png, info, source.transparencePalette.data(),
                     static_cast<int>(source.transparencePalette.size()), nullptr);
    std::vector<png_bytep> pointeurs;
    // libpng wants non-const row pointers, so the rows are copied out of the const source. The
    // copy must stay untouched until the image is written.
    std::vector<std::vector<uint8_t>> lignes = source.lignes;
    for (auto& ligne : lignes)
        pointeurs.push_back(ligne.data());
    png_write_info(png, info);
    // Takes whole rows even for an interlaced file and makes the seven Adam7 passes itself.
    png_write_image(png, pointeurs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return sortie;
}

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // Alpha is the top byte: argb(64, 50, 25, 13) gives 0x4032190D. Nothing is masked, so each
    // argument must lie in 0..255.
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Position of a chunk's type in a PNG (first byte of its 4-letter type).
size_t trouverChunk(const std::vector<uint8_t>& png, const char* type)
{
    // Starts past the 8-byte signature, which leaves 0 free to mean "not found". The scan goes
    // byte by byte and ignores chunk boundaries.
    for (size_t i = 8; i + 4 <= png.size(); ++i)
        if (std::memcmp(&png[i], type, 4) == 0)
            return i;
    return 0;
}
} // namespace

TEST(DecodeurPng, RgbaWithAlphaIsPremultipliedIntoArgb)
{
    // Row 0: opaque red, half-transparent white, fully transparent green.
    // Row 1: a quarter-opaque (64) colour and opaque black, transparent blue.
    PngEcrit source{
        3,
        2,
        PNG_COLOR_TYPE_RGB_ALPHA,
        8,
        {{255, 0, 0, 255, 255, 255, 255, 128, 0, 255, 0, 0}, {200, 100, 50, 64, 0, 0, 0, 255, 0, 0, 255, 0}},
        {},
        {}};
    const std::vector<uint8_t> octets = encoder(source);
    ImageRgba image;
    ASSERT_TRUE(decoderPng(octets.data(), octets.size(), image));
    ASSERT_EQ(image.largeur, 3);
    ASSERT_EQ(image.hauteur, 2);
    // c * a / 255 rounded: 255 * 128 / 255 = 128; 200 * 64 / 255 = 50.2;
    // 100 * 64 / 255 = 25.1; 50 * 64 / 255 = 12.5 -> 13.
    EXPECT_EQ(image.pixel(0, 0), argb(255, 255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), argb(128, 128, 128, 128));
    // Premultiplying by an alpha of 0 wipes out the green, so the whole word is 0.
    EXPECT_EQ(image.pixel(2, 0), argb(0, 0, 0, 0));
    EXPECT_EQ(image.pixel(0, 1), argb(64, 50, 25, 13));
    EXPECT_EQ(image.pixel(1, 1), argb(255, 0, 0, 0));
    EXPECT_EQ(image.pixel(2, 1), argb(0, 0, 0, 0));
}

TEST(DecodeurPng, OtherColourTypesAndDepthsExpandToOpaqueOrKeyedArgb)
{
    struct Cas
    {
        const char* nom;
        PngEcrit source;
        // Premultiplied pixels, row after row from the top. The whole vector is compared, so a
        // wrong pixel count fails too.
        std::vector<uint32_t> attendus;
    };
    // Packed samples run from the high bits down: 0x24 is 00 10 01 00, giving palette entries 0,
    // 2, 1 and two padding bits; 0xA0 starts 1, 0, 1, giving white, black, white. A tRNS shorter
    // than the palette leaves the later entries opaque, so with {255, 0} entry 1 vanishes and
    // entry 2 stays solid. In the grey with alpha case, 200 * 51 / 255 = 40.
    const std::vector<Cas> cas = {
        {"8-bit palette with tRNS",
         {4,
          1,
          PNG_COLOR_TYPE_PALETTE,
          8,
          {{0, 1, 2, 1}},
          {{10, 20, 30}, {0, 255, 0}, {255, 255, 255}},
          {255, 0}},
         {argb(255, 10, 20, 30), 0, argb(255, 255, 255, 255), 0}},
        {"2-bit palette, no tRNS",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0x24}}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {}},
         {argb(255, 1, 2, 3), argb(255, 7, 8, 9), argb(255, 4, 5, 6)}},
        {"8-bit grey",
         {3, 1, PNG_COLOR_TYPE_GRAY, 8, {{0, 128, 255}}, {}, {}},
         {argb(255, 0, 0, 0), argb(255, 128, 128, 128), argb(255, 255, 255, 255)}},
        {"1-bit grey",
         {3, 1, PNG_COLOR_TYPE_GRAY, 1, {{0xA0}}, {}, {}},
         {argb(255, 255, 255, 255), argb(255, 0, 0, 0), argb(255, 255, 255, 255)}},
        {"grey with alpha",
         {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{200, 255, 200, 51}}, {}, {}},
         {argb(255, 200, 200, 200), argb(51, 40, 40, 40)}},
        {"16-bit RGB keeps the high bytes",
         {1, 1, PNG_COLOR_TYPE_RGB, 16, {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}}, {}, {}},
         {argb(255, 0x12, 0xAB, 0xFF)}},
        {"interlaced RGB",
         {2, 2, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, {}, {}, true},
         {argb(255, 1, 2, 3), argb(255, 4, 5, 6), argb(255, 7, 8, 9), argb(255, 10, 11, 12)}},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        const std::vector<uint8_t> octets = encoder(c.source);
        ImageRgba image;
        ASSERT_TRUE(decoderPng(octets.data(), octets.size(), image));
        ASSERT_EQ(image.largeur, c.source.largeur);
        ASSERT_EQ(image.hauteur, c.source.hauteur);
        EXPECT_EQ(image.pixels, c.attendus);
    }
}

TEST(DecodeurPng, DamagedOrPartialBytesGiveFalseAndAnEmptyImage)
{
    std::vector<uint8_t> ligne(3 * 64);
    // The cast wraps modulo 256. Pixel 1 takes samples 3, 4 and 5, hence the 21, 28, 35 expected
    // at the end of the test.
    for (size_t i = 0; i < ligne.size(); ++i)
        ligne[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> bon =
        encoder({64, 8, PNG_COLOR_TYPE_RGB, 8, std::vector<std::vector<uint8_t>>(8, ligne), {}, {}});
    const size_t idat = trouverChunk(bon, "IDAT");
    const size_t iend = trouverChunk(bon, "IEND");
    // A chunk that was not found would be 0, and the subtractions of 4 below would wrap around.
    ASSERT_GT(idat, 0u);
    ASSERT_GT(iend, idat);

    std::vector<std::vector<uint8_t>> mauvais;
    auto coupe = [&](size_t taille) { return std::vector<uint8_t>(bon.begin(), bon.begin() + taille); };
    mauvais.push_back(coupe(bon.size() / 2));  // cut inside the pixels
    // A chunk's 4-byte length precedes its type, so subtracting 4 cuts exactly on the chunk
    // boundary.
    mauvais.push_back(coupe(iend - 4));        // pixels whole, no end chunk
    mauvais.push_back(coupe(8));               // the signature alone
    mauvais.push_back(coupe(idat - 4));        // header, no pixels
    std::vector<uint8_t> donneesAbimees = bon; // a flipped byte in the pixels: its CRC fails
    // The chunk's data starts at idat + 4, so this is its seventh byte. XOR with a non-zero value
    // is certain to change it.
    donneesAbimees[idat + 10] ^= 0x55;
    mauvais.push_back(donneesAbimees);
    std::vector<uint8_t> enteteAbimee = bon; // the header's width, CRC fixed up by nobody
    // Offset 16 follows the signature (8), the length (4) and the type (4): it is the top byte of
    // the big-endian width, turning 64 into 0x7F000040.
    enteteAbimee[16] = 0x7F;
    mauvais.push_back(enteteAbimee);
    std::vector<uint8_t> signatureAbimee = bon;
    signatureAbimee[1] = 'X';
    mauvais.push_back(signatureAbimee);

    for (size_t i = 0; i < mauvais.size(); ++i)
    {
        SCOPED_TRACE(i);
        ImageRgba image;
        image.largeur = 5; // whatever the image held before is dropped
        image.hauteur = 5;
        image.pixels.assign(25, 1);
        EXPECT_FALSE(decoderPng(mauvais[i].data(), mauvais[i].size(), image));
        EXPECT_TRUE(image.vide());
        EXPECT_EQ(image.largeur, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
    // The same image takes a refused decode and then a good one, so a failure must not spoil later
    // use.
    ImageRgba image;
    EXPECT_FALSE(decoderPng(nullptr, 0, image));
    EXPECT_TRUE(decoderPng(bon.data(), bon.size(), image)); // the intact file decodes
    EXPECT_EQ(image.pixel(1, 0), argb(255, 21, 28, 35));
}

// Damage anywhere: each mutated file is decoded from a buffer of its exact
// size, so a read past the end shows under the sanitizers.
TEST(DecodeurPng, RandomlyDamagedFilesDecodeWithinBoundsOrNotAtAll)
{
    std::vector<uint8_t> ligne(4 * 16);
    for (size_t i = 0; i < ligne.size(); ++i)
        ligne[i] = static_cast<uint8_t>(i * 13);
    const std::vector<uint8_t> bon =
        encoder({16, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, std::vector<std::vector<uint8_t>>(4, ligne), {}, {}});
    // The fixed seed makes every run damage the files identically. Adding or reordering draws
    // changes all the cases that follow.
    std::mt19937 aleatoire(18);
    int decodes = 0;
    for (int essai = 0; essai < 3000; ++essai)
    {
        std::vector<uint8_t> abime = bon;
        // One to four writes, which may hit the same byte twice or put back the value already
        // there.
        const int changements = 1 + static_cast<int>(aleatoire() % 4);
        for (int k = 0; k < changements; ++k)
            abime[aleatoire() % abime.size()] = static_cast<uint8_t>(aleatoire());
        // About one file in three is also cut, to between 0 and size - 1 bytes, so an empty input
        // can occur.
        if (aleatoire() % 3 == 0)
            abime.resize(aleatoire() % abime.size());
        // A vector shrunk by resize keeps its capacity, and an overrun could land in that spare
        // room. This array ends where the data does.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[abime.size()]);
        std::copy(abime.begin(), abime.end(), exact.get());
        ImageRgba image;
        if (decoderPng(exact.get(), abime.size(), image))
        {
            ++decodes;
            ASSERT_GT(image.largeur, 0);
            ASSERT_GT(image.hauteur, 0);
            ASSERT_EQ(image.pixels.size(), size_t(image.largeur) * image.hauteur);
        }
        else
            ASSERT_TRUE(image.vide());
    }
    // A byte of the CRCs or of an ancillary chunk may change harmlessly,
    // so some do decode; most must not.
    EXPECT_LT(decodes, 3000);
}
