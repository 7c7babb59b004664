// The keyword table: every parameter keyword is found, exactly and only as a
// whole token, and values that are not finite never reach a word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "model/CEtatPreset.h"
#include "model/TableParametres.h"
#include "presets/LecteurJetons.h"
#include "presets/TableMotsCles.h"

namespace
{

// Every word, as bits, so that any change shows.
bool memesMots(const CEtatPreset& a, const CEtatPreset& b)
{
    for (int m = 0; m < CEtatPreset::kNombreMots; ++m)
        if (a.entier(m) != b.entier(m))
            return false;
    return true;
}

void copier(const CEtatPreset& source, CEtatPreset& destination)
{
    for (int m = 0; m < CEtatPreset::kNombreMots; ++m)
        destination.setEntier(m, source.entier(m));
}

TEST(TableMotsCles, EveryParameterKeywordSetsItsOwnWordOnly)
{
    ASSERT_EQ(nombreMotsCles(), 167);
    std::set<std::string> vus;
    std::set<int> mots;
    for (int i = 0; i < kNombreParametres; ++i)
    {
        const DescriptionParametre* d = descriptionParametre(i);
        if (!d->motCle)
            continue;
        SCOPED_TRACE(d->motCle);
        // A key longer than a token could never be read back.
        EXPECT_LE(std::strlen(d->motCle), static_cast<size_t>(kTailleJeton));
        EXPECT_TRUE(vus.insert(d->motCle).second);
        EXPECT_TRUE(mots.insert(d->mot).second);
        EXPECT_EQ(motDuMotCle(d->motCle), d->mot);

        CEtatPreset etat;
        EXPECT_EQ(appliquerMotCle(etat, d->motCle, 0.375f), 1);
        for (int m = 0; m < CEtatPreset::kNombreMots; ++m)
            EXPECT_EQ(etat.reel(m), m == d->mot ? 0.375f : 0.0f) << "word " << m;
    }
    // The pitch bend and the options have no keyword.
    EXPECT_EQ(mots.count(649), 0u);
    for (int m = 741; m <= 748; ++m)
        EXPECT_EQ(mots.count(m), 0u) << m;
}

TEST(TableMotsCles, WordsOrderDiffersFromIndexOrder)
{
    CEtatPreset etat;
    EXPECT_EQ(appliquerMotCle(etat, "FREQUENCE_PASSE_HAUT", 0.25f), 1);
    EXPECT_EQ(appliquerMotCle(etat, "FREQUENCE_PASSE_BAS", 0.75f), 1);
    EXPECT_EQ(etat.reel(740), 0.25f);
    EXPECT_EQ(etat.reel(739), 0.75f);
    EXPECT_EQ(motDuMotCle("AFFECT_VELOCITE"), 654);
    EXPECT_EQ(motDuMotCle("AFFECT_FOOT_EXP"), 655);
}

TEST(TableMotsCles, OnlyTheWholeTokenMatches)
{
    const char* const autres[] = {
        "volume_general",
        "VOLUME_GENERAL ",
        " VOLUME_GENERAL",
        "VOLUME_GENERA",
        "VOLUME_GENERALX",
        "",
        "removed",
        "MATRICE_SWITCH",
        "DSP_SAVE",
        "INCR_WHEEL",
        "NUM_INSTANCE",
        // Before the first and after the last keyword in byte order.
        "A",
        "\x01",
        "zzzz",
        "\xff\xff",
    };
    CEtatPreset etat, avant;
    for (const char* t : autres)
    {
        EXPECT_EQ(motDuMotCle(t), -1) << t;
        EXPECT_EQ(appliquerMotCle(etat, t, 0.5f), 0) << t;
    }
    EXPECT_EQ(motDuMotCle(nullptr), -1);
    EXPECT_EQ(appliquerMotCle(etat, nullptr, 0.5f), 0);
    EXPECT_TRUE(memesMots(etat, avant));
}

TEST(TableMotsCles, ValuesThatAreNotFiniteLeaveTheWord)
{
    CEtatPreset etat;
    etat.setReel(1, 0.625f);
    CEtatPreset avant;
    copier(etat, avant);
    const float refusees[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    for (float v : refusees)
    {
        EXPECT_EQ(appliquerMotCle(etat, "VOLUME_GENERAL", v), 1);
        EXPECT_TRUE(memesMots(etat, avant)) << v;
    }
    // Any finite value is the file's business, out of 0..1 or not.
    EXPECT_EQ(appliquerMotCle(etat, "VOLUME_GENERAL", -3.0e38f), 1);
    EXPECT_EQ(etat.reel(1), -3.0e38f);
}

} // namespace
