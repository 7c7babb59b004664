// The parameter table: its rows, keywords, words, names and defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "model/CEtatPreset.h"
#include "model/TableParametres.h"

namespace
{

// The expected pairs are written out apart from the table under test, so a keyword renamed there,
// or moved to another word, no longer agrees with this list.
struct MotCle
{
    // Looked up by content once turned into a std::string, so case and each character count.
    const char* cle;
    int mot;
};

// Every keyword of the preset and defaults files with the word it sets.
const MotCle kMotsCles[] = {
    {"VOLUME_GENERAL", 1},
    {"COARSE_TUNE_OSCILLATEUR1", 4},
    {"LEVEL_OSCILLATEUR1", 6},
    {"WIDTH_OSCILLATEUR1", 7},
    {"PWM_OSCILLATEUR1", 8},
    {"FM_OSCILLATEUR1", 9},
    {"SUIVI_TRACKER_OSCILLATEUR1", 13},
    {"FREQ_FILTRE_OSCILLATEUR1", 21},
    {"RES_FILTRE_OSCILLATEUR1", 22},
    {"GAIN_FILTRE_OSCILLATEUR1", 23},
    {"COARSE_TUNE_OSCILLATEUR2", 26},
    {"LEVEL_OSCILLATEUR2", 28},
    {"WIDTH_OSCILLATEUR2", 29},
    {"PWM_OSCILLATEUR2", 30},
    {"FM_OSCILLATEUR2", 31},
    {"SUIVI_TRACKER_OSCILLATEUR2", 35},
    {"FREQ_FILTRE_OSCILLATEUR2", 43},
    {"RES_FILTRE_OSCILLATEUR2", 44},
    {"GAIN_FILTRE_OSCILLATEUR2", 45},
    {"COULEUR_NOISE", 47},
    {"LEVEL_NOISE", 48},
    {"FREQ_FILTRE_NOISE", 50},
    {"RES_FILTRE_NOISE", 51},
    {"GAIN_FILTRE_NOISE", 52},
    {"LEVEL_VOIE", 60},
    {"LEVEL_EXCITATION", 61},
    {"LEVEL_VOCODEUR", 62},
    {"LEVEL_BANDE1", 63},
    {"LEVEL_BANDE2", 64},
    {"LEVEL_BANDE3", 65},
    {"LEVEL_BANDE4", 66},
    {"LEVEL_BANDE5", 67},
    {"LEVEL_BANDE6", 68},
    {"LEVEL_BANDE7", 69},
    {"LEVEL_BANDE8", 70},
    {"LEVEL_BANDE9", 71},
    {"LEVEL_BANDE10", 72},
    {"LEVEL_BANDE11", 73},
    {"LEVEL_BANDE12", 74},
    {"LEVEL_BANDE13", 75},
    {"LEVEL_BANDE14", 76},
    {"LEVEL_BANDE15", 77},
    {"LEVEL_BANDE16", 78},
    {"LEVEL_BANDE17", 79},
    {"LEVEL_BANDE18", 80},
    {"LEVEL_BANDE19", 81},
    {"LEVEL_BANDE20", 82},
    {"LEVEL_BANDE21", 83},
    {"LEVEL_BANDE22", 84},
    {"LEVEL_ENTREE_VOIE", 59},
    {"LEVEL_GATE_ENTREE", 58},
    {"OPENING_GATE_ENTREE", 56},
    {"CLOSING_GATE_ENTREE", 57},
    {"ATTAQUE_GATE_ENTREE", 55},
    {"RELEASE_GATE_ENTREE", 54},
    {"SLEW", 85},
    {"PENTE_SLEW", 86},
    {"PITCH_QUALITY", 93},
    {"PITCH_SET_ZERO", 94},
    {"PITCH_LOW_FREQ", 98},
    {"PITCH_HIGH_FREQ", 99},
    {"SHIFT_FREQUENCY", 101},
    {"SHIFT_PITCH", 102},
    {"SHIFT_OUTPUT_STEREO", 107},
    {"SHIFT_DRY_WET", 108},
    {"SHIFT_GAIN_UP", 109},
    {"SHIFT_PAN_UP", 110},
    {"SHIFT_GAIN_DOWN", 111},
    {"SHIFT_PAN_DOWN", 112},
    {"SHIFT_GAIN_DRY", 113},
    {"SHIFT_PAN_DRY", 114},
    {"DETUNE", 115},
    {"PAN_LEFT", 116},
    {"PAN_RIGHT", 117},
    {"PENTE_RESONNANCE", 118},
    {"RESONNANCE", 119},
    {"LFO1_FREQ", 120},
    {"LFO1_PITCH", 121},
    {"LFO1_DELAY", 122},
    {"LFO1_FADE_DELAY", 123},
    {"LFO1_WIDTH", 127},
    {"LFO2_FREQ", 128},
    {"LFO2_PITCH", 129},
    {"LFO2_DELAY", 130},
    {"LFO2_FADE_DELAY", 131},
    {"LFO2_WIDTH", 135},
    {"ENV_VCA_ATTAQUE", 136},
    {"ENV_VCA_DECAY", 137},
    {"ENV_VCA_SUSTAIN", 138},
    {"ENV_VCA_RELEASE", 139},
    {"VOISEMENT_ATTAQUE", 149},
    {"VOISEMENT_RELEASE", 150},
    {"VOISEMENT_SEUIL_ABS", 151},
    {"VOISEMENT_SEUIL", 152},
    {"VOISEMENT_FREQUENCE", 154},
    {"VOISEMENT_OPENING", 155},
    {"VOISEMENT_CLOSING", 156},
    {"GLIDE", 657},
    {"MOLETTE", 650},
    {"FREQUENCE_PASSE_HAUT", 740},
    {"FREQUENCE_PASSE_BAS", 739},
    {"ACTIF_GENERAL", 2},
    {"ON_OFF_VOICE_OSCILLATEUR1", 10},
    {"CAL_OFF_VAR_OSCILLATEUR1", 11},
    {"KEYB_OFF_OSCILLATEUR1", 12},
    {"PWM_ON_OSCILLATEUR1", 15},
    {"PWM_MONO_OSCILLATEUR1", 16},
    {"FM_ON_OSCILLATEUR1", 18},
    {"FM_MONO_OSCILLATEUR1", 19},
    {"RANGE_OSCILLATEUR1", 20},
    {"TYPE_FILTRE_OSCILLATEUR1", 24},
    {"ON_OFF_VOICE_OSCILLATEUR2", 32},
    {"CAL_OFF_VAR_OSCILLATEUR2", 33},
    {"KEYB_OFF_OSCILLATEUR2", 34},
    {"PWM_ON_OSCILLATEUR2", 37},
    {"PWM_MONO_OSCILLATEUR2", 38},
    {"FM_ON_OSCILLATEUR2", 40},
    {"FM_MONO_OSCILLATEUR2", 41},
    {"RANGE_OSCILLATEUR2", 42},
    {"TYPE_FILTRE_OSCILLATEUR2", 46},
    {"ON_OFF_UNVOICE_NOISE", 49},
    {"TYPE_FILTRE_NOISE", 53},
    {"FREEZE_ON_OFF", 87},
    {"FREEZE_SELECT_FILTRE", 88},
    {"FREEZE_SELECT_PITCH", 89},
    {"FREEZE_SELECT_VUV", 90},
    {"SHIFT_FM_SELECT", 103},
    {"SHIFT_ON_OFF", 104},
    {"SHIFT_SELECT", 106},
    {"ANALYSE_STEREO", 160},
    {"SYNTHESE_STEREO", 161},
    {"LFO1_SYNCHRO", 125},
    {"LFO1_KEYB_TRIGG", 126},
    {"LFO2_SYNCHRO", 133},
    {"LFO2_KEYB_TRIGG", 134},
    {"PITCH_SNAP_FREQ", 95},
    {"PITCH_RANGE", 96},
    {"LEGATO_ON", 659},
    {"PORTAMENTO_ON", 658},
    {"GLISSENDO_ON", 660},
    {"C4_DEFAUT_ON", 661},
    {"PITCH_VOICE_ONLY", 97},
    {"WAVE_OSCILLATEUR1", 5},
    {"PWM_SOURCE_OSCILLATEUR1", 14},
    {"FM_SOURCE_OSCILLATEUR1", 17},
    {"WAVE_OSCILLATEUR2", 27},
    {"PWM_SOURCE_OSCILLATEUR2", 36},
    {"FM_SOURCE_OSCILLATEUR2", 39},
    {"LFO1_WAVE", 124},
    {"LFO2_WAVE", 132},
    {"MODE_JEUX", 656},
    {"AFFECT_FOOT_SWITCH", 651},
    {"AFFECT_MOLETTE", 652},
    {"AFFECT_AFTER_TOUCH", 653},
    {"AFFECT_FOOT_EXP", 655},
    {"AFFECT_VELOCITE", 654},
    {"VOISEMENT_SELECT_PASSE_HAUT", 158},
    {"VOISEMENT_TYPE_FILTRE", 159},
    {"FREEZE_SOURCE_INTERNAL", 91},
    {"FREEZE_SOURCE_MIDI", 92},
    {"CHOIX_DETECTION_NIVEAU", 648},
    {"CHOIX_FILTRAGE", 646},
    {"CHOIX_NBR_BANDES", 647},
    {"CHOIX_DETECTION_VOICE", 157},
    {"CHOIX_DETECTION_PITCH_TRACK", 100},
    {"FINE_TUNE_OSCILLATEUR1", 3},
    {"FINE_TUNE_OSCILLATEUR2", 25},
};

// The comparison works in both directions. The first loop gathers the keywords of the table in a
// map, the second finds each expected pair in it. Since both sides hold 167 keywords, one that is
// added to the table alone fails on the count, and one that is renamed fails on the lookup.
TEST(TableParametres, KeywordsAndTheirWords)
{
    ASSERT_EQ(kNombreParametres, 179);
    // 167 is the 179 rows less the three indices without a parameter (143, 173, 178), the pitch
    // bend at 98 and the eight rows 158 to 165. A new row with a keyword changes this number,
    // kNombreParametres and the list above together.
    ASSERT_EQ(std::size(kMotsCles), 167u);
    std::map<std::string, int> dansLaTable;
    for (int i = 0; i < kNombreParametres; ++i)
    {
        const DescriptionParametre* d = descriptionParametre(i);
        // ASSERT rather than EXPECT: the next lines read through the pointer, so a missing row has
        // to end the test here.
        ASSERT_NE(d, nullptr) << i;
        if (d->motCle)
        {
            // emplace() leaves the map alone when the keyword is already present and returns false
            // in second. The map then keeps the first word, and the duplicate also shows in the
            // size check below.
            EXPECT_TRUE(dansLaTable.emplace(d->motCle, d->mot).second) << "keyword used twice: " << d->motCle;
            // A negative word means "no word", so a row that can be named in a file must have a
            // real one to write to.
            EXPECT_GE(d->mot, 0) << d->motCle;
        }
    }
    EXPECT_EQ(dansLaTable.size(), 167u);
    for (const MotCle& m : kMotsCles)
    {
        auto it = dansLaTable.find(m.cle);
        // Stops before it->second would read through end().
        ASSERT_NE(it, dansLaTable.end()) << m.cle;
        EXPECT_EQ(it->second, m.mot) << m.cle;
    }
    // Keywords are whole upper-case words: nothing to confuse with a lower-case line.
    EXPECT_EQ(dansLaTable.count("volume_general"), 0u);
}

// Two properties are needed together: no two indices share a word, and the words in use are
// exactly the expected ones. Otherwise setting one parameter could overwrite another, or a word of
// the record could belong to no parameter.
TEST(TableParametres, WordsOfTheRecord)
{
    std::set<int> utilises;
    for (int i = 0; i < kNombreParametres; ++i)
    {
        // Indices 143, 173 and 178 give -1 and drop out here, which leaves 176 words for the 179
        // indices.
        const int mot = motParametre(i);
        if (mot < 0)
            continue;
        EXPECT_TRUE(utilises.insert(mot).second) << "word shared, index " << i;
    }
    // Words 1..161 but the unused ones, the choices 646..661 and 739..748.
    std::set<int> attendus;
    // 161 words less 105, the nine from 140 to 148, and 153 make 150.
    for (int m = 1; m <= 161; ++m)
        if (m != 105 && !(m >= 140 && m <= 148) && m != 153)
            attendus.insert(m);
    // Both ends are included, which gives 16 words here and 10 in the next loop: 150 + 16 + 10 =
    // 176.
    for (int m = 646; m <= 661; ++m)
        attendus.insert(m);
    for (int m = 739; m <= 748; ++m)
        attendus.insert(m);
    // Set equality reports a word that is missing as well as one that is not expected, but it
    // can't tell which index holds which word.
    EXPECT_EQ(utilises, attendus);

    // The orders that differ from the index order.
    struct Cas
    {
        // These pairs catch what the set comparison lets through: two indices that exchange their
        // words. Indices 100 and 101, for instance, hold 740 and 739, so the higher index has the
        // lower word.
        int index, mot;
    } cas[] = {{49, 59},   {50, 58},   {51, 56},   {52, 57},   {53, 55},   {54, 54},   {100, 740},
               {101, 739}, {153, 651}, {154, 652}, {155, 653}, {156, 655}, {157, 654}, {138, 659},
               {139, 658}, {140, 660}, {141, 661}, {168, 91},  {169, 92},  {170, 648}, {171, 646},
               {172, 647}, {158, 741}, {159, 742}, {165, 748}, {98, 649},  {99, 650}};
    for (const Cas& c : cas)
        EXPECT_EQ(motParametre(c.index), c.mot) << c.index;
    // Ties the table to the constants used for the same record. With the pairs above, they must be
    // 740, 739, 741 and 742, so a constant and its row can only move together.
    EXPECT_EQ(motParametre(100), CEtatPreset::kMotFrequencePasseHaut);
    EXPECT_EQ(motParametre(101), CEtatPreset::kMotFrequencePasseBas);
    EXPECT_EQ(motParametre(158), CEtatPreset::kMotAB);
    EXPECT_EQ(motParametre(159), CEtatPreset::kPremierMotOptions);
}

// Two kinds of absence are kept apart. An unused index inside 0 to 178 still has a row, with empty
// strings and a word of -1, while an index outside the range has no row at all. motParametre()
// answers -1 for both, so only descriptionParametre() can tell them apart.
TEST(TableParametres, IndicesWithoutAParameterHaveNoWordNameOrKeyword)
{
    for (int i : {143, 173, 178})
    {
        const DescriptionParametre* d = descriptionParametre(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->mot, -1) << i;
        EXPECT_STREQ(d->nom, "") << i;
        EXPECT_STREQ(d->unite, "") << i;
        EXPECT_EQ(d->motCle, nullptr) << i;
        EXPECT_EQ(d->typeDefaut, TypeDefaut::aucun) << i;
    }
    // -1 and 179 are the nearest indices on either side of the valid range.
    EXPECT_EQ(descriptionParametre(-1), nullptr);
    EXPECT_EQ(descriptionParametre(179), nullptr);
    EXPECT_EQ(motParametre(-1), -1);
    EXPECT_EQ(motParametre(500), -1);
    // The pitch bend has a word but no keyword: no file can set it.
    EXPECT_EQ(descriptionParametre(98)->motCle, nullptr);
    // These rows do have words (158 has 741, 165 has 748), but no keyword, and their default is of
    // another kind than the factory one.
    for (int i = 158; i <= 165; ++i)
    {
        EXPECT_EQ(descriptionParametre(i)->motCle, nullptr) << i;
        EXPECT_EQ(descriptionParametre(i)->typeDefaut, TypeDefaut::reinitialisation) << i;
    }
}

TEST(TableParametres, NamesKeepTheirTrailingBlank)
{
    // Indices, not words. A name gaining or losing its final blank must be matched by a change
    // here.
    const std::set<int> avecBlanc = {59, 60, 71, 72, 73, 74, 75, 100, 101, 142, 147};
    int nommes = 0;
    for (int i = 0; i < kNombreParametres; ++i)
    {
        const char* nom = descriptionParametre(i)->nom;
        const size_t n = std::strlen(nom);
        // An empty name has no last character: with n at 0, nom[n - 1] would read before the
        // string.
        if (n == 0)
            continue;
        ++nommes;
        // Compares two booleans, so a blank that is missing and a blank that should not be there
        // both fail.
        EXPECT_EQ(nom[n - 1] == ' ', avecBlanc.count(i) == 1) << i << " \"" << nom << "\"";
    }
    // 0..142 but 143, 144..151 and 166, 176, 177.
    EXPECT_EQ(nommes, 143 + 8 + 3);
    // These strings are compared byte for byte, spelling, case and blanks included. "mS" at 53 and
    // "ms" at 86 are therefore two different units to this test.
    EXPECT_STREQ(descriptionParametre(147)->nom, "Vco2 Wave Form ");
    EXPECT_STREQ(descriptionParametre(144)->nom, "Vco1 Wave Form");
    EXPECT_STREQ(descriptionParametre(25)->nom, "Exitation Output Level");
    EXPECT_STREQ(descriptionParametre(140)->nom, "Glissendo On/Off");
    EXPECT_STREQ(descriptionParametre(53)->unite, "mS");
    EXPECT_STREQ(descriptionParametre(86)->unite, "ms");
}

// The defaults are compared exactly, without a tolerance. That works because each expected value
// is a float literal with no arithmetic behind it; a default obtained by calculation could differ
// in its last bit.
TEST(TableParametres, FactoryDefaultsAreThoseOfTheTable)
{
    struct Cas
    {
        int index;
        float defaut;
    } cas[] = {{112, 0.5f},  {103, 1.0f},     {177, 0.55f},  {176, 0.5f}, {60, 0.21425f},
               {59, 0.625f}, {100, 0.85725f}, {101, 0.783f}, {86, 0.05f}, {89, 0.2f},
               {127, 0.2f},  {110, 0.6f},     {163, 1.0f},   {164, 1.0f}, {165, 0.0f},
               {88, 1.0f},   {102, 1.0f},     {166, 1.0f},   {0, 0.5f},   {55, 0.0f}};
    for (const Cas& c : cas)
        EXPECT_EQ(descriptionParametre(c.index)->defaut, c.defaut) << c.index;
    // Each comparison adds 0 or 1. The 168 factory rows, the eight of type reinitialisation and
    // the three of type aucun account for the 179 rows.
    int usine = 0;
    for (int i = 0; i < kNombreParametres; ++i)
        usine += descriptionParametre(i)->typeDefaut == TypeDefaut::usine;
    // Every keyword's parameter, and the pitch bend's centre.
    EXPECT_EQ(usine, 168);
}

} // namespace
