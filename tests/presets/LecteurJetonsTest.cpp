/*
 * Exercises the token reader on small temporary files, and its number conversions directly on
 * text. Each read continues from the file's current position, so the order of calls decides which
 * token is a key and which a value. A return of 0 means the token ended at a mark or at full
 * length; 1 means the end of the file was reached, possibly with a last token still to use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "presets/LecteurJetons.h"

namespace
{

// A file holding `contenu`, read back from its start.
struct FichierTemporaire
{
    // The rewind is needed between writing and reading on the same stream. tmpfile deletes the
    // file when the destructor closes it.
    explicit FichierTemporaire(const std::string& contenu)
    {
        f = std::tmpfile();
        std::fwrite(contenu.data(), 1, contenu.size(), f);
        std::rewind(f);
    }
    ~FichierTemporaire() { std::fclose(f); }
    FILE* f;
};

struct Jeton
{
    std::string texte;
    int fin;
};

std::vector<Jeton> tousLesJetons(const std::string& contenu)
{
    FichierTemporaire t(contenu);
    std::vector<Jeton> jetons;
    char tampon[kTailleJeton + 1];
    // The bound ends the test even if the reader never reports the end. The token that comes with
    // the end is kept, empty or not.
    for (int i = 0; i < 100; ++i)
    {
        int fin = lireJeton(t.f, tampon);
        jetons.push_back({tampon, fin});
        if (fin)
            break;
    }
    return jetons;
}

TEST(LecteurJetons, TokensEndAtTheirMarksOrLength)
{
    const std::string trente_deux(32, 'a');
    struct Cas
    {
        const char* nom;
        std::string contenu;
        std::vector<Jeton> attendus;
    } cas[] = {
        {"key and value", "!DSP_SAVE#1#\n", {{"DSP_SAVE", 0}, {"1", 0}, {"", 1}}},
        {"markers before a token are skipped", "\r\n!!##\nKEY#", {{"KEY", 0}, {"", 1}}},
        {"! dropped inside a token", "AB!C#", {{"ABC", 0}, {"", 1}}},
        {"blanks and tabs kept", " a b\t#", {{" a b\t", 0}, {"", 1}}},
        {"CR and LF end a token", "A\rB\nC#", {{"A", 0}, {"B", 0}, {"C", 0}, {"", 1}}},
        {"last token without terminator", "!KEY#12", {{"KEY", 0}, {"12", 1}}},
        {"empty file", "", {{"", 1}}},
        {"32 characters then a split", trente_deux + "bc#", {{trente_deux, 0}, {"bc", 0}, {"", 1}}},
        {"exactly 32 then the terminator", trente_deux + "#x", {{trente_deux, 0}, {"x", 1}}},
    };
    for (const Cas& c : cas)
    {
        std::vector<Jeton> lus = tousLesJetons(c.contenu);
        // Fatal, because the loop below indexes both lists by the same position.
        ASSERT_EQ(lus.size(), c.attendus.size()) << c.nom;
        for (size_t i = 0; i < lus.size(); ++i)
        {
            EXPECT_EQ(lus[i].texte, c.attendus[i].texte) << c.nom << " token " << i;
            EXPECT_EQ(lus[i].fin, c.attendus[i].fin) << c.nom << " token " << i;
        }
    }
}

TEST(LecteurJetons, NumbersConvertWhateverTheirForm)
{
    struct Cas
    {
        const char* texte;
        double reel;
        // The integer reading stops at the first character after the digits, so "1e3" is 1000 as a
        // real but 1 as an integer. Values out of range are held at the limits of int.
        int entier;
    } cas[] = {
        {"0.5", 0.5, 0},
        {"  -1.25", -1.25, -1},
        {"+3", 3.0, 3},
        {"1e3", 1000.0, 1},
        {"2.5E-1x", 0.25, 2},
        {".5", 0.5, 0},
        {"7.", 7.0, 7},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"-", 0.0, 0},
        {"1e", 1.0, 1},
        {"1,5", 1.0, 1},
        {"nan", 0.0, 0},
        {"inf", 0.0, 0},
        {"0x10", 0.0, 0},
        {"99999999999", 99999999999.0, 2147483647},
        {"-99999999999", -99999999999.0, -2147483647 - 1},
    };
    for (const Cas& c : cas)
    {
        EXPECT_DOUBLE_EQ(convertirReel(c.texte), c.reel) << c.texte;
        EXPECT_EQ(convertirEntier(c.texte), c.entier) << c.texte;
    }
    EXPECT_EQ(convertirReel("1e999"), HUGE_VAL);
    EXPECT_EQ(convertirReel("-1e999"), -HUGE_VAL);
    EXPECT_EQ(convertirReel("1e-999"), 0.0);
    // 400 zeros and then a 1 make 1e-401, below the smallest double of about 4.9e-324, so the
    // result is 0.
    EXPECT_EQ(convertirReel(("0." + std::string(400, '0') + "1").c_str()), 0.0);
}

TEST(LecteurJetons, TokenNumbersFromAFile)
{
    FichierTemporaire t("!LEVEL#0.75#!NUM_INSTANCE#07#-3");
    char cle[kTailleJeton + 1];
    float reel = -1.0f;
    int entier = -1;
    EXPECT_EQ(lireJeton(t.f, cle), 0);
    EXPECT_EQ(lireJetonReel(t.f, &reel), 0);
    EXPECT_EQ(reel, 0.75f);
    EXPECT_EQ(lireJeton(t.f, cle), 0);
    EXPECT_EQ(lireJetonEntier(t.f, &entier), 0);
    EXPECT_EQ(entier, 7);
    // The value directly follows another value, without a key. It ends with the file, so the call
    // returns 1 and still stores -3.
    EXPECT_EQ(lireJetonEntier(t.f, &entier), 1);
    EXPECT_EQ(entier, -3);
}

TEST(LecteurJetons, DeletedFileReadsAsRemovedAndIsGone)
{
    const std::string nom = ::testing::TempDir() + "tarvo-suppression";
    const char* chemin = nom.c_str();
    FILE* f = std::fopen(chemin, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("!NUM_INSTANCE#04#\n", f);
    // Closed before the deletion, since Windows normally refuses to delete a file that is still
    // open.
    std::fclose(f);
    EXPECT_TRUE(supprimerFichier(chemin));
    EXPECT_EQ(std::fopen(chemin, "rb"), nullptr);
}

} // namespace
