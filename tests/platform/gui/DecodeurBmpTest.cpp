/*
 * Feeds the BMP decoder small bitmaps built byte by byte and checks that it returns the right
 * image or refuses and empties its output. One builder makes a valid 3 x 2 bitmap, with or without
 * a file header and in either row order. The first test decodes these as they are, the second
 * alters one property or cuts the bytes for each refusal, and the third damages headers at random
 * from a fixed seed.
 */
#include "platform/gui/DecodeurBmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Low byte first, as BMP stores its numbers. The caller must leave room for both bytes, since the
// vector's operator[] checks nothing.
void ecrire16(std::vector<uint8_t>& v, size_t position, uint32_t valeur)
{
    v[position] = static_cast<uint8_t>(valeur);
    v[position + 1] = static_cast<uint8_t>(valeur >> 8);
}

void ecrire32(std::vector<uint8_t>& v, size_t position, uint32_t valeur)
{
    for (int i = 0; i < 4; ++i)
        v[position + i] = static_cast<uint8_t>(valeur >> (8 * i));
}

// Offsets of the info header's fields, from its first byte.
constexpr size_t kLargeur = 4, kHauteur = 8, kPlans = 12, kBits = 14, kCompression = 16, kCouleursTable = 32;
constexpr size_t kEnteteFichier = 14;
constexpr size_t kEnteteInfo = 40;

// The 3 x 2 test image, top row first, as 0xRRGGBB.
const uint32_t kPixels[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x123456, 0xFFFFFF, 0x000001}};

// A 24-bit bitmap of kPixels: rows of 9 bytes padded to 12, blue green red.
// With a file header when `fichier`, else the header-less resource form.
std::vector<uint8_t> bitmap(bool fichier, bool basEnHaut, uint32_t couleursTable = 0)
{
    const size_t debutInfo = fichier ? kEnteteFichier : 0;
    // File form without a table: 14 + 40 = 54. Each declared colour adds 4 bytes.
    const size_t debutPixels = debutInfo + kEnteteInfo + couleursTable * 4;
    const size_t pas = 12;
    std::vector<uint8_t> v(debutPixels + 2 * pas, 0xEE); // padding bytes are not zero on purpose
    if (fichier)
    {
        v[0] = 'B';
        v[1] = 'M';
        ecrire32(v, 2, static_cast<uint32_t>(v.size()));
        ecrire32(v, 6, 0);
        ecrire32(v, 10, static_cast<uint32_t>(debutPixels));
    }
    // Header and table become zero after the 0xEE fill; that also sets the compression field to 0,
    // uncompressed.
    std::fill(v.begin() + debutInfo, v.begin() + debutPixels, 0);
    ecrire32(v, debutInfo, kEnteteInfo);
    ecrire32(v, debutInfo + kLargeur, 3);
    // A negative height marks rows stored top first.
    ecrire32(v, debutInfo + kHauteur, basEnHaut ? 2u : static_cast<uint32_t>(-2));
    ecrire16(v, debutInfo + kPlans, 1);
    ecrire16(v, debutInfo + kBits, 24);
    ecrire32(v, debutInfo + kCouleursTable, couleursTable);
    for (int y = 0; y < 2; ++y)
    {
        // Bottom-up, image row 0 is stored as row 1 and the other way round.
        const int ligneStockee = basEnHaut ? 1 - y : y;
        for (int x = 0; x < 3; ++x)
        {
            const size_t p = debutPixels + ligneStockee * pas + x * 3;
            // 0x123456 is written as 56 34 12.
            v[p] = static_cast<uint8_t>(kPixels[y][x]);
            v[p + 1] = static_cast<uint8_t>(kPixels[y][x] >> 8);
            v[p + 2] = static_cast<uint8_t>(kPixels[y][x] >> 16);
        }
    }
    return v;
}

void verifierImage(const ImageRgba& image)
{
    // ASSERT, because with a wrong size the pixel reads below could leave the image.
    ASSERT_EQ(image.largeur, 3);
    ASSERT_EQ(image.hauteur, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), 0xFF000000u | kPixels[y][x]) << x << "," << y;
}
} // namespace

TEST(DecodeurBmp, FilesAndHeaderlessResourcesBothRowOrdersGiveTheSameOpaqueImage)
{
    struct Cas
    {
        const char* nom;
        std::vector<uint8_t> octets;
    };
    const Cas cas[] = {
        {"file, bottom-up", bitmap(true, true)},
        {"file, top-down", bitmap(true, false)},
        {"resource, bottom-up", bitmap(false, true)},
        {"resource, top-down", bitmap(false, false)},
        {"resource with a declared colour table", bitmap(false, true, 2)},
        {"file with a declared colour table", bitmap(true, true, 2)},
    };
    for (const Cas& c : cas)
    {
        // Adds the case's name to failures, also to those raised inside verifierImage.
        SCOPED_TRACE(c.nom);
        ImageRgba image;
        ASSERT_TRUE(decoderBmp(c.octets.data(), c.octets.size(), image));
        verifierImage(image);
    }
}

TEST(DecodeurBmp, AnythingButWhole24BitUncompressedRowsIsRefusedSafely)
{
    const std::vector<uint8_t> fichier = bitmap(true, true);
    const std::vector<uint8_t> ressource = bitmap(false, true);
    struct Cas
    {
        const char* nom;
        std::vector<uint8_t> octets;
    };
    std::vector<Cas> cas;
    // Takes the bytes by value, so the good bitmap stays intact for the next case.
    auto modifie = [](std::vector<uint8_t> v, size_t position, uint32_t valeur, int taille)
    {
        if (taille == 2)
            ecrire16(v, position, valeur);
        else
            ecrire32(v, position, valeur);
        return v;
    };
    auto coupe = [](const std::vector<uint8_t>& v, size_t taille)
    { return std::vector<uint8_t>(v.begin(), v.begin() + taille); };
    // Info header offsets move by 14 in the file form and start at 0 in the resource form.
    const size_t i = kEnteteFichier;
    cas.push_back({"8 bits per pixel", modifie(fichier, i + kBits, 8, 2)});
    cas.push_back({"32 bits per pixel", modifie(fichier, i + kBits, 32, 2)});
    cas.push_back({"run-length compressed", modifie(fichier, i + kCompression, 1, 4)});
    cas.push_back({"bit fields", modifie(ressource, kCompression, 3, 4)});
    cas.push_back({"two planes", modifie(fichier, i + kPlans, 2, 2)});
    cas.push_back({"zero width", modifie(fichier, i + kLargeur, 0, 4)});
    cas.push_back({"negative width", modifie(fichier, i + kLargeur, static_cast<uint32_t>(-3), 4)});
    cas.push_back({"zero height", modifie(ressource, kHauteur, 0, 4)});
    // 2147483647 rows of 12 bytes do not fit in 32 bits, so the size check needs wider arithmetic.
    cas.push_back({"huge height", modifie(ressource, kHauteur, 0x7FFFFFFF, 4)});
    // -2147483648 has no positive counterpart in 32 bits, so it cannot simply be negated.
    cas.push_back({"most negative height", modifie(ressource, kHauteur, 0x80000000u, 4)});
    // 16000 rows of 48000 bytes make 768 million, claimed by a file of 78 bytes.
    cas.push_back(
        {"huge both ways", modifie(modifie(fichier, i + kLargeur, 16000, 4), i + kHauteur, 16000, 4)});
    cas.push_back({"info header too small", modifie(ressource, 0, 12, 4)});
    cas.push_back({"info header larger than the bytes", modifie(ressource, 0, 4096, 4)});
    cas.push_back({"pixel offset past the end", modifie(fichier, 10, 100000, 4)});
    cas.push_back(
        {"pixel offset at the end", modifie(fichier, 10, static_cast<uint32_t>(fichier.size()), 4)});
    // 0x40000000 colours of 4 bytes make 2^32, which wraps to 0 in 32-bit arithmetic and would
    // look like no table.
    cas.push_back({"colour table past the end", modifie(ressource, kCouleursTable, 0x40000000, 4)});
    // The missing byte is mere padding: the last row must be there in its full 12 bytes.
    cas.push_back({"file cut in its last row", coupe(fichier, fichier.size() - 1)});
    cas.push_back({"resource cut in its first row", coupe(ressource, kEnteteInfo + 5)});
    cas.push_back({"file cut in its info header", coupe(fichier, kEnteteFichier + 20)});
    cas.push_back({"file header alone", coupe(fichier, kEnteteFichier)});
    cas.push_back({"two bytes", coupe(fichier, 2)});
    cas.push_back({"nothing", {}});
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        ImageRgba image;
        // Filled beforehand, so that the test sees whether a refusal empties the caller's image.
        image.largeur = 1;
        image.hauteur = 1;
        image.pixels.assign(1, 7);
        EXPECT_FALSE(decoderBmp(c.octets.empty() ? nullptr : c.octets.data(), c.octets.size(), image));
        EXPECT_TRUE(image.vide());
        EXPECT_TRUE(image.pixels.empty());
    }
}

// Random damage to the headers and cuts anywhere: each file is decoded from a
// buffer of its exact size, so a read past the end shows under the
// sanitizers; what decodes is a whole image of bounded size.
TEST(DecodeurBmp, RandomlyDamagedHeadersDecodeWithinBoundsOrNotAtAll)
{
    // With the seed fixed, each run damages the same bytes in the same way.
    std::mt19937 aleatoire(18);
    for (int essai = 0; essai < 4000; ++essai)
    {
        // The three remainders run through all 12 mixes of form, row order and 0 to 2 declared
        // colours.
        std::vector<uint8_t> abime = bitmap(essai % 2 == 0, essai % 4 < 2, essai % 3);
        const size_t entetes = abime.size() - 24; // every byte before the pixels
        const int changements = 1 + static_cast<int>(aleatoire() % 3);
        for (int k = 0; k < changements; ++k)
            abime[aleatoire() % entetes] = static_cast<uint8_t>(aleatoire());
        // About one in three is also cut, to a length from 0 to one byte short.
        if (aleatoire() % 3 == 0)
            abime.resize(aleatoire() % abime.size());
        std::unique_ptr<uint8_t[]> exact(new uint8_t[abime.size()]);
        std::copy(abime.begin(), abime.end(), exact.get());
        ImageRgba image;
        if (decoderBmp(exact.get(), abime.size(), image))
        {
            ASSERT_GT(image.largeur, 0);
            ASSERT_GT(image.hauteur, 0);
            // Each decoded pixel needs 3 bytes of input, so the input bounds the image. The size_t
            // comes first to keep the product from overflowing int.
            ASSERT_LE(size_t(image.largeur) * image.hauteur * 3, abime.size());
            ASSERT_EQ(image.pixels.size(), size_t(image.largeur) * image.hauteur);
        }
        else
            ASSERT_TRUE(image.vide());
    }
}
