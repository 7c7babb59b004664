/*
 * Looks resources up by id with trouverRessource and holds the answer against the file on disk,
 * which attendu reads afresh in the form a resource has. The fixtures also go through decoderPng
 * and decoderBmp and must give known pixels, so a lookup returning a wrong address or size shows
 * up there too. Ids with no resource must clear a record filled beforehand, and the skin's
 * manifest, where present, feeds further ids into the same comparison of bytes.
 */
#include "platform/gui/DecodeurBmp.h"
#include "platform/gui/DecodeurPng.h"
#include "platform/gui/Ressources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The test program links in the resources of tests/platform/gui/ressources
// (ids 60001..60003) beside the skin's.
constexpr int kIdCarre = 60001;
constexpr int kIdBande = 60002;
constexpr int kIdCarreBis = 60003;
constexpr size_t kEnteteFichierBmp = 14;

std::vector<uint8_t> lireFichier(const std::string& chemin)
{
    // A file that cannot be opened gives an empty vector, not an error, so a caller has to rule
    // out emptiness itself where it matters.
    std::ifstream f(chemin, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> octetsDe(const Ressource& r)
{
    return std::vector<uint8_t>(r.octets, r.octets + r.taille);
}

// What a resource of this file holds: a bitmap resource drops the file
// header, as Windows keeps it.
std::vector<uint8_t> attendu(const std::string& chemin, TypeRessource type)
{
    std::vector<uint8_t> octets = lireFichier(chemin);
    // The size test keeps erase within the vector: a 70-byte bitmap file leaves 56 bytes, while
    // one shorter than 14 bytes is returned whole.
    if (type == TypeRessource::Bitmap && octets.size() >= kEnteteFichierBmp)
        octets.erase(octets.begin(), octets.begin() + kEnteteFichierBmp);
    return octets;
}
} // namespace

TEST(Ressources, FixtureIdsGiveTheirKindAndTheFilesBytes)
{
    const std::string dossier = TARVO_DOSSIER_FIXTURES;
    struct Cas
    {
        int id;
        TypeRessource type;
        const char* fichier;
    };
    const Cas cas[] = {
        {kIdCarre, TypeRessource::Png, "carre.png"},
        {kIdBande, TypeRessource::Bitmap, "bande.bmp"},
        {kIdCarreBis, TypeRessource::Png, "carre.png"},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.id);
        Ressource r;
        ASSERT_TRUE(trouverRessource(c.id, r));
        EXPECT_EQ(r.type, c.type);
        const std::vector<uint8_t> octets = attendu(dossier + "/" + c.fichier, c.type);
        // Without this, a missing fixture file would match a resource of size zero.
        ASSERT_FALSE(octets.empty());
        EXPECT_EQ(octetsDe(r), octets);
    }
    Ressource carre;
    Ressource bis;
    ASSERT_TRUE(trouverRessource(kIdCarre, carre));
    ASSERT_TRUE(trouverRessource(kIdCarreBis, bis));
    EXPECT_EQ(octetsDe(carre), octetsDe(bis));
}

TEST(Ressources, FixtureResourcesDecodeToTheirImages)
{
    Ressource r;
    ASSERT_TRUE(trouverRessource(kIdCarre, r));
    ImageRgba carre;
    ASSERT_TRUE(decoderPng(r.octets, r.taille, carre));
    EXPECT_EQ(carre.pixels, (std::vector<uint32_t>{0xFFFF0000u, 0x80000080u, 0x00000000u, 0xFF0AC81Eu}));

    ASSERT_TRUE(trouverRessource(kIdBande, r));
    ImageRgba bande;
    // The decoder gets the bitmap as the resource holds it, starting after the 14-byte file
    // header.
    ASSERT_TRUE(decoderBmp(r.octets, r.taille, bande));
    EXPECT_EQ(bande.pixels, (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}));
}

TEST(Ressources, IdsWithoutAResourceAnswerFalseAndAnEmptyRecord)
{
    // 59999 and 60004 lie just outside the fixtures' range. 60001 + 65536 has 60001 as its low 16
    // bits, so a lookup that cut ids down to 16 bits would wrongly find the first fixture.
    for (int id : {0, -1, 59999, 60004, 65535, 65536, 60001 + 65536})
    {
        SCOPED_TRACE(id);
        Ressource r;
        // Filled in first, so that the null pointer and zero size expected below can only come
        // from the call.
        r.octets = reinterpret_cast<const uint8_t*>("x");
        r.taille = 1;
        EXPECT_FALSE(trouverRessource(id, r));
        EXPECT_EQ(r.octets, nullptr);
        EXPECT_EQ(r.taille, 0u);
    }
}

// Every line of the skin's manifest, read here by a parser of the test's
// own, is found with its kind and its file's bytes.
TEST(Ressources, EverySkinManifestLineIsFoundWithItsFilesBytes)
{
    const std::string dossier = TARVO_DOSSIER_SKIN;
    std::ifstream manifeste(dossier + "/TableRessources.txt");
    if (!manifeste)
        GTEST_SKIP() << "no skin manifest in " << dossier;
    std::string ligne;
    int vues = 0;
    while (std::getline(manifeste, ligne))
    {
        // With no '#' in the line, find gives npos and substr keeps the whole line.
        ligne = ligne.substr(0, ligne.find('#'));
        std::istringstream champs(ligne);
        int id = 0;
        std::string genre;
        std::string fichier;
        // Blank lines, pure comments and lines with fewer than three fields end here and are not
        // counted in vues, so a manifest holding nothing else fails the final check.
        if (!(champs >> id >> genre >> fichier))
            continue;
        SCOPED_TRACE(ligne);
        const TypeRessource type = genre == "BMP" ? TypeRessource::Bitmap : TypeRessource::Png;
        Ressource r;
        ASSERT_TRUE(trouverRessource(id, r));
        EXPECT_EQ(r.type, type);
        EXPECT_EQ(octetsDe(r), attendu(dossier + "/" + fichier, type));
        ++vues;
    }
    EXPECT_GT(vues, 0) << "the skin manifest names no image";
}
