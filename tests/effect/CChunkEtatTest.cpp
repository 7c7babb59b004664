// The chunk's bytes: the header and the words at the offsets a reader on any
// system finds them, little-endian, and only the words the chunk carries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "effect/CChunkEtat.h"
#include "model/CInfoPreset.h"

namespace
{

// Offsets counted by hand from the word map: 12 header bytes, then words
// 1..161, the 484 matrix words, words 646..661, the 10 held notes, the 42
// words of the preset information, the 6 of the program name, the modified
// mark, words 739 and 740, then the 7 options.
constexpr size_t kOctetParametre1 = 12;
constexpr size_t kOctetMatrice = 12 + 4 * 161;
constexpr size_t kOctetNotes = 12 + 4 * (161 + 484 + 16);
constexpr size_t kOctetInfo = kOctetNotes + 4 * 10;
constexpr size_t kOctetNumero = kOctetInfo + 4 * 41;
constexpr size_t kOctetNomProgramme = kOctetInfo + 4 * 42;
constexpr size_t kOctetModifie = kOctetNomProgramme + 4 * 6;
constexpr size_t kOctetPasseHaut = kOctetModifie + 4 * 2;
constexpr size_t kOctetOptions = kOctetModifie + 4 * 3;
constexpr size_t kTailleSansOptions = kOctetOptions;
constexpr size_t kTailleAvecOptions = kOctetOptions + 4 * 7;

std::vector<uint8_t> octets(const uint8_t* debut, size_t n)
{
    return std::vector<uint8_t>(debut, debut + n);
}

void remplir(CEtatPreset& e)
{
    e.setReel(1, 0.5f);
    e.setReel(CEtatPreset::kPremierMotMatrice, 1.0f);
    e.setEntier(CEtatPreset::kPremiereNoteTenue, 60);
    e.setEntier(CEtatPreset::kPremiereNoteTenue + 1, -1);
    CInfoPreset info;
    std::snprintf(info.nom, sizeof info.nom, "Abc");
    std::snprintf(info.banque, sizeof info.banque, "Bank");
    info.usine = 1;
    info.numero = 7;
    e.ecrireInfo(info);
    e.ecrireTexte(CEtatPreset::kPremierMotNomProgramme, CEtatPreset::kMotsNomProgramme, "Prog");
    e.setEntier(CEtatPreset::kMotModifie, 1);
    e.setReel(CEtatPreset::kMotFrequencePasseHaut, 0.25f);
}

TEST(CChunkEtat, HeaderAndWordsAreLittleEndianAtFixedOffsets)
{
    CEtatPreset e;
    remplir(e);
    CChunkEtat chunk;
    ASSERT_EQ(chunk.construire(e), static_cast<int32_t>(kTailleSansOptions));
    ASSERT_EQ(kTailleSansOptions, 2900u);
    const uint8_t* d = chunk.donnees();
    EXPECT_EQ(octets(d, 12), (std::vector<uint8_t>{'T', 'V', 'c', 'k', 1, 0, 0, 0, 0xD2, 0x02, 0, 0}))
        << "magic, version 1, 722 words";
    EXPECT_EQ(octets(d + kOctetParametre1, 4), (std::vector<uint8_t>{0, 0, 0, 0x3F})) << "0.5f";
    EXPECT_EQ(octets(d + kOctetMatrice, 4), (std::vector<uint8_t>{0, 0, 0x80, 0x3F})) << "1.0f";
    EXPECT_EQ(octets(d + kOctetNotes, 8), (std::vector<uint8_t>{60, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(octets(d + kOctetInfo, 5), (std::vector<uint8_t>{'A', 'b', 'c', 0, 0}));
    EXPECT_EQ(octets(d + kOctetInfo + 32, 5), (std::vector<uint8_t>{'B', 'a', 'n', 'k', 0}));
    EXPECT_EQ(octets(d + kOctetNumero - 4, 8), (std::vector<uint8_t>{1, 0, 0, 0, 7, 0, 0, 0}))
        << "factory flag and slot number";
    EXPECT_EQ(octets(d + kOctetNomProgramme, 5), (std::vector<uint8_t>{'P', 'r', 'o', 'g', 0}));
    EXPECT_EQ(octets(d + kOctetModifie, 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(octets(d + kOctetPasseHaut, 4), (std::vector<uint8_t>{0, 0, 0x80, 0x3E})) << "0.25f";
}

TEST(CChunkEtat, OptionsFollowOnlyWhenSavedInTheProject)
{
    CEtatPreset e;
    remplir(e);
    e.setReel(CEtatPreset::kPremierMotOptions + 3, 2.0f); // the wheel step
    CChunkEtat chunk;
    EXPECT_EQ(chunk.construire(e), static_cast<int32_t>(kTailleSansOptions));

    e.setReel(CEtatPreset::kPremierMotOptions + 1, 1.0f);
    ASSERT_EQ(chunk.construire(e), static_cast<int32_t>(kTailleAvecOptions));
    const uint8_t* d = chunk.donnees();
    EXPECT_EQ(octets(d + 8, 4), (std::vector<uint8_t>{0xD9, 0x02, 0, 0})) << "729 words";
    EXPECT_EQ(octets(d + kOctetOptions + 4, 4), (std::vector<uint8_t>{0, 0, 0x80, 0x3F}));
    EXPECT_EQ(octets(d + kOctetOptions + 12, 4), (std::vector<uint8_t>{0, 0, 0, 0x40}));
}

TEST(CChunkEtat, ReadingWritesOnlyTheCarriedWords)
{
    CEtatPreset e;
    remplir(e);
    // Words no chunk carries: the unit word, the empty words, the end of the
    // information, the announced mark, the A/B word.
    const int laisses[] = {0, 672, 687, 730, CEtatPreset::kMotModifieAnnonce, CEtatPreset::kMotAB};
    for (int m : laisses)
        e.setEntier(m, 0x5A5A5A5A);
    CChunkEtat chunk;
    const int32_t n = chunk.construire(e);

    CEtatPreset lu;
    for (int m = 0; m < CEtatPreset::kNombreMots; ++m)
        lu.setEntier(m, -7);
    bool avecOptions = true;
    ASSERT_TRUE(CChunkEtat::lire(chunk.donnees(), n, lu, avecOptions));
    EXPECT_FALSE(avecOptions);
    for (int m : laisses)
        EXPECT_EQ(lu.entier(m), -7) << m;
    for (int m = 0; m < CEtatPreset::kNombreOptions; ++m)
        EXPECT_EQ(lu.entier(CEtatPreset::kPremierMotOptions + m), -7) << "option " << m;
    EXPECT_EQ(lu.reel(1), 0.5f);
    EXPECT_EQ(lu.entier(CEtatPreset::kPremiereNoteTenue), 60);
    CInfoPreset info;
    lu.lireInfo(info);
    EXPECT_STREQ(info.nom, "Abc");
    EXPECT_EQ(info.numero, 7);
    // A text's field after its terminator comes back zeroed.
    EXPECT_EQ(lu.entier(CEtatPreset::kPremierMotInfoPreset + 1), 0);
}

} // namespace
