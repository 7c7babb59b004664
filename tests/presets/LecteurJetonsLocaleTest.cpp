// The number conversions of the token reader under a process locale whose
// decimal separator is a comma: files keep their point.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LocaleVirgule.h"
#include "presets/LecteurJetons.h"

namespace
{

FILE* fichierAvec(const std::string& contenu)
{
    FILE* f = std::tmpfile();
    if (f)
    {
        std::fwrite(contenu.data(), 1, contenu.size(), f);
        std::rewind(f);
    }
    return f;
}

TEST(LecteurJetonsLocale, PointIsTheSeparatorUnderACommaLocale)
{
    LocaleVirgule locale;
    if (!locale.active)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // The locale really is in force: the C conversion now stops at the point.
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0);

    FILE* f = fichierAvec("!A#1.5#!B#2.5e-1#!C#1,5#!D#-3x#!E#0.9#!F#-0.125");
    ASSERT_NE(f, nullptr);
    char cle[kTailleJeton + 1];
    float reel = 0.0f;
    int entier = 0;
    EXPECT_EQ(lireJeton(f, cle), 0);
    EXPECT_EQ(lireJetonReel(f, &reel), 0);
    EXPECT_EQ(reel, 1.5f);
    EXPECT_EQ(lireJeton(f, cle), 0);
    EXPECT_EQ(lireJetonReel(f, &reel), 0);
    EXPECT_EQ(reel, 0.25f);
    EXPECT_EQ(lireJeton(f, cle), 0);
    EXPECT_EQ(lireJetonReel(f, &reel), 0);
    EXPECT_EQ(reel, 1.0f);
    EXPECT_EQ(lireJeton(f, cle), 0);
    EXPECT_EQ(lireJetonEntier(f, &entier), 0);
    EXPECT_EQ(entier, -3);
    EXPECT_EQ(lireJeton(f, cle), 0);
    EXPECT_EQ(lireJetonEntier(f, &entier), 0);
    EXPECT_EQ(entier, 0);
    EXPECT_EQ(lireJeton(f, cle), 0);
    EXPECT_EQ(lireJetonReel(f, &reel), 1);
    EXPECT_EQ(reel, -0.125f);
    std::fclose(f);

    EXPECT_EQ(convertirReel("1.5"), 1.5);
    EXPECT_EQ(convertirReel("  +6.25E+1"), 62.5);
    // The conversion left the process's locale as it found it.
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
}

} // namespace
