#include "platform/gui/Polices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#ifdef TARVO_LIBERATION_SANS
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace
{
constexpr int kEm = 2048; // Arial's units per em

// Arial's published advance widths, in units of its 2048-unit em.
const std::map<char, int> kLargeursArial = {
    {' ', 569},  {'-', 682},  {'.', 569},  {':', 569},  {'%', 1821}, {'0', 1139}, {'1', 1139}, {'2', 1139},
    {'5', 1139}, {'A', 1366}, {'B', 1366}, {'C', 1479}, {'H', 1479}, {'I', 569},  {'L', 1139}, {'M', 1706},
    {'S', 1366}, {'T', 1251}, {'V', 1366}, {'W', 1933}, {'a', 1139}, {'c', 1024}, {'d', 1139}, {'e', 1139},
    {'f', 569},  {'i', 455},  {'l', 455},  {'m', 1706}, {'n', 1139}, {'o', 1139}, {'r', 682},  {'s', 1024},
    {'t', 569},  {'u', 1139}, {'v', 1024}, {'w', 1479}, {'z', 1024},
};

// Arial at an em of `taille` pixels: each glyph's width rounded to whole
// pixels, as the kit's glyphs advance.
int largeurArial(const std::string& texte, int taille)
{
    int somme = 0;
    for (char c : texte)
        somme += static_cast<int>(std::lround(double(kLargeursArial.at(c)) * taille / kEm));
    return somme;
}

const Glyphe& glyphe(const PoliceBitmap& police, unsigned char code)
{
    return police.glyphes[code - police.premier];
}

int largeurKit(const std::string& texte, const PoliceBitmap& police)
{
    int somme = 0;
    for (char c : texte)
        somme += glyphe(police, static_cast<unsigned char>(c)).avance;
    return somme;
}

const int kNumeros[] = {4, 6};
} // namespace

TEST(Polices, FontsFourAndSixAreArialElevenAndNineAndNoOtherNumberIsAFont)
{
    const PoliceBitmap* onze = policeKit(4);
    const PoliceBitmap* neuf = policeKit(6);
    ASSERT_NE(onze, nullptr);
    ASSERT_NE(neuf, nullptr);
    EXPECT_STREQ(onze->nom, "Arial");
    EXPECT_EQ(onze->taille, 11);
    EXPECT_STREQ(neuf->nom, "Arial");
    EXPECT_EQ(neuf->taille, 9);
    for (const PoliceBitmap* p : {onze, neuf})
    {
        EXPECT_EQ(p->premier, 32);
        EXPECT_EQ(p->nombre, 224);
    }
    for (int numero : {-1, 0, 1, 2, 3, 5, 7, 8, 100})
        EXPECT_EQ(policeKit(numero), nullptr) << numero;
}

TEST(Polices, StringsAdvanceByArialsWidthsAtTheFontsPixelSize)
{
    const char* textes[] = {"Tarvo Vocoder", "Cutoff 1250 Hz", "-12.5 dB", "Wave: Saw",
                            "100%",          "Mill Lines",     "ilil"};
    for (int numero : kNumeros)
        for (const char* texte : textes)
        {
            const PoliceBitmap& police = *policeKit(numero);
            EXPECT_EQ(largeurKit(texte, police), largeurArial(texte, police.taille))
                << "font " << numero << ": " << texte;
        }
    // The sizes are em heights: "Mill Lines" is 9+2+2+2+3+6+2+6+6+6 = 44
    // pixels wide at 11 pixels and 7+2+2+2+3+5+2+5+5+5 = 38 at 9 (an 's' of
    // 4.5 pixels rounds up).
    EXPECT_EQ(largeurKit("Mill Lines", *policeKit(4)), 44);
    EXPECT_EQ(largeurKit("Mill Lines", *policeKit(6)), 38);
}

TEST(Polices, GlyphMasksLieWithinTheirTableAndInkWhereLettersHaveIt)
{
    for (int numero : kNumeros)
    {
        SCOPED_TRACE(numero);
        const PoliceBitmap& police = *policeKit(numero);
        ASSERT_NE(police.glyphes, nullptr);
        ASSERT_NE(police.couverture, nullptr);
        for (int i = 0; i < police.nombre; ++i)
        {
            const Glyphe& g = police.glyphes[i];
            EXPECT_LE(size_t(g.debut) + size_t(g.largeur) * g.hauteur, police.tailleCouverture) << i;
            EXPECT_GE(g.avance, 0) << i;
        }
        EXPECT_GT(police.ascendante, 0);
        EXPECT_GT(police.descendante, 0);
        for (unsigned char vide : {0x20, 0xA0}) // space, no-break space
            EXPECT_EQ(glyphe(police, vide).largeur * glyphe(police, vide).hauteur, 0) << int(vide);
        // A capital stands on the baseline within the ascent; 'g' goes below
        // it within the descent; accented and code-page letters have ink.
        const Glyphe& a = glyphe(police, 'A');
        EXPECT_EQ(a.haut, a.hauteur);
        EXPECT_LE(a.haut, police.ascendante);
        const Glyphe& g = glyphe(police, 'g');
        EXPECT_LT(g.haut - g.hauteur, 0);
        EXPECT_GE(g.haut - g.hauteur, -police.descendante);
        for (int code : {int('A'), int('g'), 0xE9 /* e acute */, 0x80 /* euro sign */})
        {
            const Glyphe& avecEncre = glyphe(police, static_cast<unsigned char>(code));
            int encre = 0;
            for (int k = 0; k < avecEncre.largeur * avecEncre.hauteur; ++k)
                encre = std::max<int>(encre, police.couverture[avecEncre.debut + k]);
            EXPECT_GT(encre, 128) << code;
        }
    }
}

#ifdef TARVO_LIBERATION_SANS
// Every glyph's advance against Liberation Sans' own width for its
// character, read by FreeType from the font file.
TEST(Polices, EveryGlyphAdvancesByLiberationSansWidthRoundedToPixels)
{
    FT_Library bibliotheque = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&bibliotheque), 0);
    ASSERT_EQ(FT_New_Face(bibliotheque, TARVO_LIBERATION_SANS, 0, &face), 0);
    for (int numero : kNumeros)
    {
        const PoliceBitmap& police = *policeKit(numero);
        // Latin-1's letters and signs; 128..159 are the code page's own.
        for (int code = 32; code < 256; ++code)
        {
            if (code >= 127 && code < 160)
                continue;
            ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_NO_SCALE), 0);
            const long unites = face->glyph->metrics.horiAdvance;
            EXPECT_EQ(glyphe(police, static_cast<unsigned char>(code)).avance,
                      std::lround(double(unites) * police.taille / face->units_per_EM))
                << "font " << numero << ", code " << code;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(bibliotheque);
}
#endif
