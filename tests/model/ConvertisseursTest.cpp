// The breakpoint tables, their reading and inverse, and the display converters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "model/Convertisseurs.h"
#include "model/TablesConversion.h"

namespace
{

// Used as parameter values to pin down what the readers do when comparisons fail or a scaled
// position has no integer index.
const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(Convertisseurs, TablesReadWithStraightLinesBetweenPoints)
{
    // An 11-entry table has 10 segments, so x = 0.5 falls on entry 5 and x = 0.05 halfway along
    // the first segment: between -100 and -36 that is -68. These readings must be exact, hence
    // EXPECT_EQ.
    EXPECT_EQ(interpoleTable(0.5f, tableDecibels, 11), 0.0f);
    EXPECT_EQ(interpoleTable(0.05f, tableDecibels, 11), -68.0f);
    EXPECT_EQ(interpoleTable(0.0f, tableDecibels, 11), -100.0f);
    // Positions above 1 or below 0 read the last or the first entry; nothing is extrapolated.
    EXPECT_EQ(interpoleTable(1.2f, tableFrequencesHautes, 15), 15000.0f);
    EXPECT_EQ(interpoleTable(1.0f, tableFrequencesBasses, 17), 1000.0f);
    EXPECT_EQ(interpoleTable(-3.0f, tableFrequencesBasses, 17), 0.01f);
    // Halfway between two points is halfway between their values.
    EXPECT_FLOAT_EQ(interpoleTable(0.35f, tableFrequenceFiltre, 11), 3500.0f);
    // Values that are not numbers read an end entry, never a wild index.
    EXPECT_EQ(interpoleTable(kNan, tableDecibels, 11), -100.0f);
    EXPECT_EQ(interpoleTable(kInf, tableDecibels, 11), 12.0f);
    EXPECT_EQ(interpoleTable(-kInf, tableDecibels, 11), -100.0f);
    // The largest float below 1 stays inside the last segment.
    EXPECT_FLOAT_EQ(interpoleTable(std::nextafter(1.0f, 0.0f), tableDecibels, 11), 12.0f);
}

TEST(Convertisseurs, TheInverseFindsThePositionOfAValue)
{
    EXPECT_EQ(interpoleInverse(50.0f, tableFrequencesHautes, 15), 0.0f);
    // 15 entries make 14 segments of 1/14 each. 1/20 is 0.7 of a segment, so 440 lies 70 % of the
    // way from entry 1 to entry 2.
    EXPECT_NEAR(interpoleInverse(440.0f, tableFrequencesHautes, 15), 1.0 / 14 + 1.0 / 20, 1e-7);
    EXPECT_FLOAT_EQ(interpoleInverse(1000.0f, tableFrequencesHautes, 15), 3.0f / 14.0f);
    EXPECT_EQ(interpoleInverse(15000.0f, tableFrequencesHautes, 15), 1.0f);
    // Values outside the table give the nearest end, so the result stays within 0 to 1. Both 50
    // and 100 give 0, since 100 is the first entry.
    EXPECT_EQ(interpoleInverse(20000.0f, tableFrequencesHautes, 15), 1.0f);
    EXPECT_EQ(interpoleInverse(100.0f, tableFrequencesHautes, 15), 0.0f);
    // The same end as a NaN position gives in the forward reading.
    EXPECT_EQ(interpoleInverse(kNan, tableFrequencesHautes, 15), 0.0f);
}

TEST(Convertisseurs, RoundTripOverEveryRisingTable)
{
    // The name is carried along for the failure messages, since one loop checks all the tables.
    struct Table
    {
        const char* nom;
        const float* valeurs;
        int n;
    };
// Builds a row from the table's identifier alone: #t gives its name as text and tailleTable its
// length, so name, data and count cannot disagree.
#define TABLE(t)                                                                                             \
    {                                                                                                        \
#t, t, tailleTable(t)                                                                                \
    }
    const Table tables[] = {
        TABLE(tableFrequenceFiltre),
        TABLE(tableDecibels),
        TABLE(tableSeuils),
        TABLE(tableSeuilNiveau),
        TABLE(tableOuvertureFermeture),
        TABLE(tableAttaqueGate),
        TABLE(tableRelachementGate),
        TABLE(tableSlew),
        TABLE(tablePenteSlew),
        TABLE(tableQualitePitch),
        TABLE(tableFrequencesBasses),
        TABLE(tableFrequencesHautes),
        TABLE(tablePenteQualite),
        TABLE(tableQualite),
        TABLE(tableFrequenceLfo),
        TABLE(tableDelaiLfo),
        TABLE(tableEnveloppe),
        TABLE(tableLargeur),
        TABLE(tableResonancePasseBas),
        TABLE(tableResonance),
    };
#undef TABLE
    for (const Table& t : tables)
    {
        // Checked before the inverse, which needs it: two equal neighbours would make a flat
        // segment where one value belongs to many positions. ASSERT ends the test at the first
        // such pair.
        for (int i = 1; i < t.n; ++i)
            ASSERT_LT(t.valeurs[i - 1], t.valeurs[i]) << t.nom << " rises strictly";
        // 1001 positions, both ends included. The tolerance absorbs the float rounding of reading
        // forward and then back.
        for (int j = 0; j <= 1000; ++j)
        {
            const float x = static_cast<float>(j) / 1000.0f;
            const float v = interpoleTable(x, t.valeurs, t.n);
            EXPECT_NEAR(interpoleInverse(v, t.valeurs, t.n), x, 2e-6) << t.nom << " at " << x;
        }
    }
    // The filter gain table turns back at its centre: it has no inverse.
    EXPECT_GT(tableGainFiltre[4], tableGainFiltre[5]);
}

TEST(Convertisseurs, TheNoteTableHoldsEqualTemperedNotes)
{
    // The index is the MIDI note number, with 69 as A at 440 Hz. Entries below 12 are placeholders
    // of 0.1 Hz named " _  ", and index 12 is the first real note.
    struct Cas
    {
        int i;
        float frequence;
        const char* nom;
    } cas[] = {{0, 0.1f, " _  "},           {11, 0.1f, " _  "},      {12, 16.35f, "C-1 "},
               {31, 49.0f - 0.01f, "G0  "}, {19, 24.5f, "G-1 "},     {60, 261.62f, "C3  "},
               {69, 440.0f, "A3  "},        {108, 4186.01f, "C7  "}, {110, 4698.64f, "D7  "},
               {115, 6271.93f, "G7  "},     {120, 8372.02f, "C8  "}, {143, 31608.53f, "B9  "}};
    for (const Cas& c : cas)
    {
        EXPECT_EQ(tableFrequencesNotes[c.i], c.frequence) << c.i;
        EXPECT_STREQ(tableNomsNotes[c.i], c.nom) << c.i;
    }
    // Every frequency is within a hundredth of the tempered scale.
    for (int i = 12; i < kNombreNotes; ++i)
    {
        // Each semitone multiplies the frequency by the twelfth root of 2, so i = 81 gives 880.
        // The loop starts at 12 because the placeholders are not on the scale.
        const double f = 440.0 * std::pow(2.0, (i - 69) / 12.0);
        // The first term allows for entries cut or rounded to two decimals. The second covers
        // float precision, which is coarser at the top: near 31608 Hz it adds about 0.003.
        EXPECT_NEAR(tableFrequencesNotes[i], f, 0.0101 + f * 1e-7) << i;
        // texteFrequence prints the name right before the sign or the bracket, so the padding to
        // four characters is what separates them.
        EXPECT_EQ(std::strlen(tableNomsNotes[i]), 4u) << i;
    }
}

TEST(Convertisseurs, TheLowerValueIsTheGreatestEntryNotAbove)
{
    // "Not above" has a small tolerance: 439.995 still finds 440 and 16.34 finds 16.35, while
    // 439.9 falls to entry 68. Among equal entries the last wins, so 10 gives index 11. Inputs
    // below the table and NaN give entry 0, infinity the last.
    struct Cas
    {
        float x;
        int index;
    } cas[] = {{440.0f, 69}, {439.995f, 69},  {439.9f, 68}, {0.05f, 0}, {10.0f, 11},
               {16.34f, 12}, {40000.0f, 143}, {-1.0f, 0},   {kNan, 0},  {kInf, 143}};
    for (const Cas& c : cas)
    {
        // A value that no search can return, so the check fails if the function leaves the index
        // unwritten.
        int i = -7;
        const float v = valeurInferieure(c.x, tableFrequencesNotes, kNombreNotes, &i);
        EXPECT_EQ(i, c.index) << c.x;
        EXPECT_EQ(v, tableFrequencesNotes[c.index]) << c.x;
    }
}

TEST(Convertisseurs, TempoRatiosDivideThenMultiply)
{
    // The range is cut into sixteenths. Steps 0 to 6 give -8 to -2, then the numbering jumps to 1:
    // x = 0.4374 is step 6 and gives -2, x = 0.4375 is step 7 and gives 1, x = 0.5 gives 2. Inputs
    // out of range take the end ratios, -8 and 9.
    struct Cas
    {
        float x;
        int r;
    } cas[] = {{-1.0f, -8},   {0.0f, -8},   {0.0624f, -8}, {0.0625f, -7}, {0.1f, -7},   {0.25f, -4},
               {0.4374f, -2}, {0.4375f, 1}, {0.4999f, 1},  {0.5f, 2},     {0.5625f, 3}, {0.9f, 8},
               {0.9374f, 8},  {0.9375f, 9}, {1.0f, 9},     {5.0f, 9}};
    for (const Cas& c : cas)
        EXPECT_EQ(rapportTempo(c.x), c.r) << c.x;
    // Sweeps the range to show that the jump leaves no gap: 0 is not a ratio, and -1 would say the
    // same as 1.
    for (int i = 0; i <= 1000; ++i)
    {
        const int r = rapportTempo(i / 1000.0f);
        EXPECT_TRUE(r != 0 && r != -1) << i;
    }
}

TEST(Convertisseurs, OscillatorRangesReadAsTheirSteps)
{
    // Six equal steps, the whole part of 6x, held within 0 to 5: x = 0.6 gives 3.6 and so step 3,
    // and x = 1 gives 6, held at 5. The pairs around 1/6 and 5/6 are neighbouring values on either
    // side of a boundary.
    struct Cas
    {
        float x;
        const char* texte;
        int pas;
    } cas[] = {{0.0f, "Low", 0},     {0.1666666f, "Low", 0}, {0.16666667f, "32", 1}, {0.33333334f, "16", 2},
               {0.5f, "8", 3},       {0.6f, "8", 3},         {0.6666667f, "4", 4},   {0.8333333f, "2", 5},
               {0.8333332f, "4", 4}, {1.0f, "2", 5},         {-2.0f, "Low", 0}};
    for (const Cas& c : cas)
    {
        char t[16];
        EXPECT_EQ(texteGammeVco(c.x, t, sizeof t), c.pas) << c.x;
        EXPECT_STREQ(t, c.texte) << c.x;
    }
    // Without a buffer the step is still returned, so a caller can ask for the number alone.
    EXPECT_EQ(texteGammeVco(0.6f, nullptr, 0), 3);
}

TEST(Convertisseurs, BalancesReadAsTheirSides)
{
    // The percentage is the distance from the centre times 200: 0.6 gives 0.1 * 200 = 20 to the
    // right. The centre and both ends have fixed texts without a number. Out-of-range input is not
    // clamped, so -1 reads as 300 %.
    struct Cas
    {
        float x;
        const char* texte;
    } cas[] = {{0.25f, "L:50.00%"}, {0.5f, " C "},      {0.0f, "L "},        {1.0f, "R "},
               {0.75f, "R:50.00%"}, {0.6f, "R:20.00%"}, {0.499f, "L:0.20%"}, {-1.0f, "L:300.00%"}};
    for (const Cas& c : cas)
    {
        char t[32];
        texteBalance(c.x, t, sizeof t);
        EXPECT_STREQ(t, c.texte) << c.x;
    }
}

TEST(Convertisseurs, LevelsReadInDecibels)
{
    // The returned value is the exact table reading and the text is rounded to two decimals. For
    // 0.0001 the reading is -100 + 0.001 * 64 = -99.936, shown as -99.94. Zero shows "-inf"
    // although it returns -100, a finite number that callers can compute with.
    struct Cas
    {
        float x;
        const char* texte;
        float db;
    } cas[] = {{0.0f, "-inf", -100.0f}, {0.0001f, "-99.94", -99.936f}, {0.5f, "0.00", 0.0f},
               {1.0f, "12.00", 12.0f},  {0.05f, "-68.00", -68.0f},     {0.45f, "-1.50", -1.5f},
               {2.0f, "12.00", 12.0f}};
    for (const Cas& c : cas)
    {
        char t[32];
        EXPECT_FLOAT_EQ(texteDecibels(c.x, t, sizeof t), c.db) << c.x;
        EXPECT_STREQ(t, c.texte) << c.x;
    }
}

TEST(Convertisseurs, FrequenciesReadWithTheirNotes)
{
    // The nearer note is named, and the sign tells on which side of it the frequency lies. 445 is
    // closer to 440 than to 466.16, so it reads "A3  +"; 455 is closer to the upper note and reads
    // "Bb3 -". A match has no sign, and beyond the table the last note is kept. Mode 0 prints the
    // frequency alone.
    struct Cas
    {
        float f;
        int modeNote;
        const char* texte;
    } cas[] = {
        {440.0f, 1, "A3  (440.00 Hz)"},
        {445.0f, 1, "A3  +(445.00 Hz)"},
        {455.0f, 1, "Bb3 -(455.00 Hz)"},
        {10.0f, 1, "C-1 -(10.00 Hz)"},
        {0.05f, 1, " _  (0.05 Hz)"},
        {100.0f, 1, "G1  +(100.00 Hz)"},
        {261.62f, 1, "C3  (261.62 Hz)"},
        {32000.0f, 1, "B9  +(32000.00 Hz)"},
        {40000.0f, 1, "B9  +(40000.00 Hz)"},
        {440.0f, 0, "440.00 Hz"},
        {0.01f, 0, "0.01 Hz"},
    };
    for (const Cas& c : cas)
    {
        char t[64];
        texteFrequence(c.f, c.modeNote, t, sizeof t);
        EXPECT_STREQ(t, c.texte) << c.f;
    }
    texteFrequence(440.0f, 1, nullptr, 64); // nothing, and no crash
    // A short buffer keeps the start of the text, terminated.
    char court[6];
    // Filled with a visible character so that a missing terminator cannot be hidden by zeros
    // already in the buffer. Six bytes hold five characters and the terminator.
    std::memset(court, 'x', sizeof court);
    texteFrequence(445.0f, 1, court, sizeof court);
    EXPECT_STREQ(court, "A3  +");
}

TEST(Convertisseurs, ResonanceFollowsTheFilterType)
{
    // Both types pass through 0.7 at the centre but have different ends. The curves are bent: a
    // straight line would give 1.15 at the centre for type 1 and 2.02 for type 0.
    EXPECT_FLOAT_EQ(valeurResonance(0.0f, 1), 0.3f);
    EXPECT_FLOAT_EQ(valeurResonance(0.5f, 1), 0.7f);
    EXPECT_FLOAT_EQ(valeurResonance(1.0f, 1), 2.0f);
    EXPECT_FLOAT_EQ(valeurResonance(0.0f, 0), 0.05f);
    EXPECT_FLOAT_EQ(valeurResonance(1.0f, 0), 3.99f);
    EXPECT_FLOAT_EQ(valeurResonance(0.5f, 0), 0.7f);
}

} // namespace
