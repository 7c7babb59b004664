// The texts the editor shows: names, units, the display text of every tag,
// and the converters that read the effect's own state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "EtatInitial.h"
#include "HoteFactice.h"
#include "ServicesFactices.h"
#include "effect/CNorva.h"
#include "model/TablesConversion.h"

namespace
{

// Checks the strings and ratios the effect derives from its state. A test usually writes a float
// into a state word, asks the effect for the text of a tag and compares the result; others call
// the converters directly. The fixture builds a new effect for each test, over a fake host that is
// reset first. Names, units and texts come back through pointers, and the name and unit getters
// share one buffer, so a result must be compared or copied before the next call. The subclass
// exists to reach modeFin, which the converters read.
class CNorvaEssai : public CNorva
{
public:
    CNorvaEssai()
        : CNorva(&HoteFactice::rappel)
    {
    }
    void setModeFin(int mode) { modeFin = mode; }
};

class CNorvaTextes : public ::testing::Test
{
protected:
    // The host and the folder are set before the effect is built, so construction already sees the
    // test values. The state is filled last, over whatever the constructor left there: parameter
    // words at their table defaults, held notes at -1.
    void SetUp() override
    {
        HoteFactice::courant().reinitialiser();
        services.valeur = "/nonexistent-tarvo-folder/";
        effet = std::make_unique<CNorvaEssai>();
        remplirEtatInitial(etat());
    }

    CEtatPreset& etat() { return *effet->getEtat(); }
    // The text of `tag` with the parameter's word at `w`.
    std::string texteA(int tag, float w)
    {
        // Tags and state words are numbered separately, so motParametre has to translate. Tests
        // that write a word directly, such as 125 or 24, pass the word's number and not a tag.
        etat().setReel(motParametre(tag), w);
        // Returning std::string copies the characters, so the result survives later calls that
        // reuse the buffer.
        return effet->getTexteParametre(tag);
    }

    // Declared before effet, so it is destroyed after it and outlives the effect.
    ServicesFactices services;
    std::unique_ptr<CNorvaEssai> effet;
};

// Trailing spaces belong to the expected names. The last check compares two pointers with
// EXPECT_EQ, so the address must match, not the characters.
TEST_F(CNorvaTextes, ParametersHaveTheirNames)
{
    EXPECT_STREQ(effet->getNomParametre(0), "Output Level");
    EXPECT_STREQ(effet->getNomParametre(59), "Pitch Low Freq ");
    EXPECT_STREQ(effet->getNomParametre(147), "Vco2 Wave Form ");
    EXPECT_STREQ(effet->getNomParametre(177), "Vco2 Fine Tune");
    // Numbers without a name, 200 and -1 among them, must give an empty string; a null pointer
    // would fail EXPECT_STREQ.
    for (int i : {143, 152, 157, 160, 165, 167, 173, 175, 178, 179, 200, -1})
        EXPECT_STREQ(effet->getNomParametre(i), "") << i;
    // The text lands in the shared buffer.
    EXPECT_EQ(effet->getNomParametre(1), effet->getUniteParametre(1));
}

TEST_F(CNorvaTextes, ParametersHaveTheirUnits)
{
    struct Cas
    {
        int index;
        const char* unite;
    } cas[] = {{0, "dB"}, {1, "semi-tone"}, {3, "%"},   {7, "Hz"},  {8, ""},   {53, "mS"}, {86, "ms"},
               {66, ""},  {100, ""},        {176, "%"}, {177, "%"}, {178, ""}, {200, ""},  {-2, ""}};
    for (const Cas& c : cas)
        EXPECT_STREQ(effet->getUniteParametre(c.index), c.unite) << c.index;

    // An LFO rate is in Hz only while its tempo sync is off.
    etat().setReel(125, 0.5f);
    EXPECT_STREQ(effet->getUniteParametre(76), "Hz");
    // The limit is at 0.5, which itself counts as sync off; 0.49 is already sync on and the unit
    // disappears. Tag 81 depends in the same way on a different word, 133.
    etat().setReel(125, 0.49f);
    EXPECT_STREQ(effet->getUniteParametre(76), "");
    etat().setReel(133, 1.0f);
    EXPECT_STREQ(effet->getUniteParametre(81), "Hz");
    etat().setReel(133, 0.0f);
    EXPECT_STREQ(effet->getUniteParametre(81), "");
}

TEST_F(CNorvaTextes, ValuesReadAsTheirTexts)
{
    // Values sit on both sides of the switching points. For tag 103, 0.3333333f and 0.33333334f
    // are neighbouring floats just below and just above one third, hence On and Off. Tag 127
    // changes at the quarters, and the limit belongs to the upper choice: 0.24 is Cal, 0.25 is
    // Off. Tag 66 shows the distance from the centre: (0.5 - 0.25) / 0.5 gives L:50.00%.
    struct Cas
    {
        int tag;
        float w;
        const char* texte;
    } cas[] = {
        {0, 0.0f, "-inf"},
        {0, 0.5f, "0.00"},
        {27, 1.0f, "12.00"},
        {69, 0.0001f, "-99.94"},
        {3, 0.25f, "25.00"},
        {99, 1.0f, "100.00"},
        {19, 0.25f, "-50.00"},
        {19, 1.0f, "100.00"},
        {7, 0.5f, "7000.00"},
        {9, 0.4f, "3.00"},
        {9, 0.0f, "-30.00"},
        {51, 0.5f, "0.00"},
        {53, 1.0f, "3000.00"},
        {54, 0.0f, "10.00"},
        {55, 0.2f, "0.50"},
        {56, 0.1f, "1.00 mS"},
        {57, 0.5f, "30.00"},
        {61, 0.0f, "0.01"},
        {74, 1.0f, "20.00"},
        {75, 0.0f, "0.70"},
        {78, 0.0f, "0.01"},
        {86, 1.0f, "5000.00"},
        {93, 0.0f, "-30.00"},
        {94, 1.0f, "15000.00"},
        {95, 0.0f, "-12.00"},
        {100, 1.0f, "15000.00 Hz"},
        {101, 0.0f, "0.01 Hz"},
        {60, 0.0f, "G1  +(100.00 Hz)"},
        {59, 1.0f, "B4  +(1000.00 Hz)"},
        {1, 0.45f, "-1.00"},
        {10, 0.49f, "0.00"},
        {58, 1.0f, "12.00"},
        {176, 0.5f, "+0 %"},
        {177, 0.0f, "-100 %"},
        {110, 0.6f, "8"},
        {137, 0.0f, "Low"},
        {66, 0.25f, "L:50.00%"},
        {73, 0.5f, " C "},
        {102, 0.49f, "Off"},
        {102, 0.5f, "On"},
        {103, 0.0f, "On"},
        {103, 0.3333333f, "On"},
        {103, 0.33333334f, "Off"},
        {112, 0.6666666f, "Off"},
        {121, 0.6666667f, "Gate"},
        {104, 0.0f, "Cal"},
        {113, 0.5f, "Off"},
        {104, 1.0f, "Var"},
        {105, 0.0f, "trans"},
        {114, 0.5f, "Off"},
        {105, 0.9f, "keyb"},
        {108, 0.0f, "On"},
        {117, 0.5f, "Low"},
        {108, 0.7f, "Off"},
        {111, 0.0f, "LowPass"},
        {120, 0.5f, "Off"},
        {122, 0.9f, "HighShelf"},
        {106, 0.0f, "On"},
        {166, 1.0f, "Off"},
        {142, 0.5f, "Off"},
        {107, 0.49f, "Poly"},
        {118, 0.5f, "Mono"},
        {130, 0.2f, "Stereo"},
        {131, 0.5f, "Mono"},
        {127, 0.24f, "Cal"},
        {127, 0.25f, "Off"},
        {127, 0.5f, "Var"},
        {127, 0.75f, "Keyb"},
        {129, 0.0f, "Mix Output"},
        {129, 0.3f, "Vocoder"},
        {129, 0.6f, "Excitation"},
        {129, 0.8f, "Speech"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(texteA(c.tag, c.w), c.texte) << "tag " << c.tag << " at " << c.w;
}

TEST_F(CNorvaTextes, EveryParameterHasANameAndAText)
{
    // No word is written here, so the texts come from the default state. Tags 0 to 142 must have
    // no gap.
    for (int i = 0; i <= 142; ++i)
    {
        EXPECT_STRNE(effet->getNomParametre(i), "") << i;
        EXPECT_STRNE(effet->getTexteParametre(i), "") << i;
    }
    for (int i :
         {143, 144, 152, 158, 159, 165, 167, 172, 173, 174, 175, 178, 179, 183, 192, 205, 207, 208, 300, -1})
        EXPECT_STREQ(effet->getTexteParametre(i), "") << i;
}

TEST_F(CNorvaTextes, FactoryTextsOfTheFrequencyTags)
{
    struct Cas
    {
        int tag;
        const char* texte;
    } cas[] = {{59, "G0  +(50.00 Hz)"}, {60, "B4  +(999.75 Hz)"}, {100, "10003.00 Hz"}, {101, "205.60 Hz"},
               {7, "7000.00"},          {16, "7000.00"},          {21, "7000.00"},      {61, "10.00"},
               {94, "5000.00"}};
    // Read without texteA: the expected texts depend on the table defaults, and changing a default
    // means changing them here.
    for (const Cas& c : cas)
        EXPECT_STREQ(effet->getTexteParametre(c.tag), c.texte) << c.tag;
}

TEST_F(CNorvaTextes, WordsFromABadFileGiveBoundedTexts)
{
    // A file can leave any float in a word: every text stays defined and
    // within the shared buffer.
    const float extremes[] = {std::nanf(""), INFINITY, -INFINITY, 1e30f, -1e30f, 1e-40f};
    for (float x : extremes)
    {
        // Word 0 and the words from kPremiereNoteTenue to 738 are left alone; held notes are
        // stored there as integers, not floats.
        for (int m = 1; m < CEtatPreset::kPremiereNoteTenue; ++m)
            etat().setReel(m, x);
        for (int m = 739; m < CEtatPreset::kNombreMots; ++m)
            etat().setReel(m, x);
        for (int tag = -5; tag <= 300; ++tag)
        {
            // A length below 256 leaves room for the terminator in 256 bytes.
            EXPECT_LT(std::strlen(effet->getTexteParametre(tag)), 256u) << tag;
            EXPECT_LT(std::strlen(effet->getUniteParametre(tag)), 256u) << tag;
        }
        char t[64];
        effet->demiTons(x, t, sizeof t, 0);
        effet->textePourcent(x, t, sizeof t);
        // The result must be finite even when x is NaN or infinite.
        EXPECT_TRUE(std::isfinite(effet->valeurQualite(x)));
    }
}

TEST_F(CNorvaTextes, LfoRateFollowsTheTempoSync)
{
    // texteA writes only the tag's own word, so the sync setting holds for the next three calls.
    // Division does not give way to multiplication at the middle: 0.45 already reads as tempo *
    // 01.
    etat().setReel(125, 0.0f);
    EXPECT_EQ(texteA(76, 0.9f), "tempo * 08 ");
    EXPECT_EQ(texteA(76, 0.1f), "tempo / 07 ");
    EXPECT_EQ(texteA(76, 1.0f), "tempo * 09 ");
    etat().setReel(125, 0.5f);
    EXPECT_EQ(texteA(76, 1.0f), "50.00");
    EXPECT_EQ(texteA(76, 0.0f), "0.00");
    // Word 125 still says sync off for tag 76, which shows that tag 81 follows 133 alone.
    etat().setReel(133, 0.2f);
    EXPECT_EQ(texteA(81, 0.45f), "tempo * 01 ");
    EXPECT_EQ(texteA(81, 0.0f), "tempo / 08 ");
}

TEST_F(CNorvaTextes, SwitchTextReadsItsOwnWordOnly)
{
    // Word 16 is set to 1 and then to 0 while tag 106 goes through its own word; its text must not
    // follow word 16.
    etat().setReel(16, 1.0f);
    EXPECT_EQ(texteA(106, 0.0f), "On");
    EXPECT_EQ(texteA(106, 1.0f), "Off");
    etat().setReel(16, 0.0f);
    EXPECT_EQ(texteA(106, 1.0f), "Off");
}

TEST_F(CNorvaTextes, ResonanceFollowsTheFilterType)
{
    // Low-pass below 1/3 of the type control, its own scale; the others above.
    struct Cas
    {
        // tag goes through motParametre, while motType is already a word number and is written
        // directly.
        int tag, motType;
    } cas[] = {{8, 24}, {17, 46}, {22, 53}};
    for (const Cas& c : cas)
    {
        etat().setReel(c.motType, 0.0f);
        EXPECT_EQ(texteA(c.tag, 0.0f), "0.05") << c.tag;
        EXPECT_EQ(texteA(c.tag, 1.0f), "3.99") << c.tag;
        // The largest float below one third still uses the low-pass scale, which ends at 3.99; the
        // next float up switches to the scale from 0.30 to 2.00.
        etat().setReel(c.motType, 0.3333333f);
        EXPECT_EQ(texteA(c.tag, 1.0f), "3.99") << c.tag;
        etat().setReel(c.motType, 0.33333334f);
        EXPECT_EQ(texteA(c.tag, 1.0f), "2.00") << c.tag;
        etat().setReel(c.motType, 0.9f);
        EXPECT_EQ(texteA(c.tag, 0.0f), "0.30") << c.tag;
    }
}

TEST_F(CNorvaTextes, SemitonesInFineMode)
{
    // The control spans 24 semitones around 0.5, so 0.49 is -0.24. Outside fine mode the fraction
    // is cut off, giving 0.00; bit 0x08 keeps it.
    EXPECT_EQ(texteA(1, 0.49f), "0.00");
    effet->setModeFin(0x08);
    EXPECT_EQ(texteA(1, 0.49f), "-0.24");
    EXPECT_EQ(texteA(58, 0.45f), "-1.20");
    effet->setModeFin(0);
    EXPECT_EQ(texteA(58, 0.45f), "-1.00");
    // 0.53 is 0.72 semitones and still reads 0.00: the value is truncated toward zero, where
    // rounding would give 1.00.
    EXPECT_EQ(texteA(10, 0.53f), "0.00");
}

TEST_F(CNorvaTextes, PresetInformationAndVersion)
{
    // Without a preset library the working list is empty: whatever the
    // state record's information says, the selection shows "-".
    CInfoPreset info;
    std::snprintf(info.nom, sizeof info.nom, "Robot Choir");
    std::snprintf(info.banque, sizeof info.banque, "Voices");
    info.usine = 1;
    info.numero = 7;
    etat().ecrireInfo(info);

    for (int tag = 184; tag <= 191; ++tag)
        EXPECT_STREQ(effet->getTexteParametre(tag), "-") << tag;
    etat().setEntier(CEtatPreset::kMotModifie, 1);
    EXPECT_STREQ(effet->getTexteParametre(185), "-*");
    EXPECT_STREQ(effet->getTexteParametre(206), "V1.10 (May 31 2007) Generic");

    CInfoPreset relu;
    // Reading the record back proves that the information was stored, so the "-" above does not
    // come from a lost write.
    etat().lireInfo(relu);
    EXPECT_STREQ(relu.nom, "Robot Choir");
    EXPECT_EQ(relu.usine, 1);
    EXPECT_EQ(relu.numero, 7);
}

TEST_F(CNorvaTextes, TunesReadInSemitones)
{
    char t[32];
    struct Cas
    {
        float x;
        // A non-zero externe keeps the fraction just as mode 8 does: 0.49 gives -0.24 with either.
        int fin, externe;
        const char* texte;
        double demiTons;
    } cas[] = {
        {0.49f, 0, 0, "0.00", 0.0},   {0.49f, 8, 0, "-0.24", -0.24}, {0.49f, 0, 1, "-0.24", -0.24},
        {0.45f, 0, 0, "-1.00", -1.0}, {1.0f, 0, 0, "12.00", 12.0},   {0.0f, 0, 0, "-12.00", -12.0},
        {0.5f, 4, 0, "0.00", 0.0},    {0.51f, 0, 0, "0.00", 0.0},
    };
    for (const Cas& c : cas)
    {
        effet->setModeFin(c.fin);
        const float r = effet->demiTons(c.x, t, sizeof t, c.externe);
        EXPECT_STREQ(t, c.texte) << c.x;
        // The return value is the frequency ratio of the semitones shown, 2^(n/12), so it is
        // truncated along with the text: 0.45 gives the ratio for -1, not -1.2.
        EXPECT_NEAR(r, std::pow(2.0, c.demiTons / 12.0), 1e-5) << c.x;
    }
    effet->setModeFin(0);
    EXPECT_EQ(effet->demiTons(1.0f, t, sizeof t, 0), 2.0f);
    // A null buffer of size 0 is accepted when only the ratio is wanted.
    EXPECT_EQ(effet->demiTons(0.5f, nullptr, 0, 0), 1.0f);
}

TEST_F(CNorvaTextes, FineTunesReadAsRatios)
{
    char t[32];
    // One semitone up, the ratio at full scale. Between the centre and either end the ratio is
    // linear, not exponential: 0.75 gives (1 + r) / 2, about 1.0297. At 0.502 the text drops the
    // 0.4 % and shows +0 %, but the ratio keeps it.
    const double r = std::pow(2.0, 1.0 / 12.0);
    struct Cas
    {
        float x;
        const char* texte;
        double rapport;
    } cas[] = {{0.5f, "+0 %", 1.0},
               {0.0f, "-100 %", 1.0 / r},
               {1.0f, "+100 %", r},
               {0.25f, "-50 %", (1.0 + 1.0 / r) / 2.0},
               {0.75f, "+50 %", (1.0 + r) / 2.0},
               {0.502f, "+0 %", 1.0 + 0.004 * (r - 1.0)}};
    for (const Cas& c : cas)
    {
        const float v = effet->textePourcent(c.x, t, sizeof t);
        EXPECT_STREQ(t, c.texte) << c.x;
        EXPECT_NEAR(v, c.rapport, 1e-6) << c.x;
    }
    EXPECT_EQ(effet->textePourcent(0.5f, t, sizeof t), 1.0f);
    // Far outside 0..1 the text stays bounded and defined.
    effet->textePourcent(1e30f, t, sizeof t);
    EXPECT_STREQ(t, "+1000000 %");
}

TEST_F(CNorvaTextes, BandQualityFollowsLayoutAndFiltering)
{
    struct Cas
    {
        float bandes, filtrage, x, qualite;
    } cas[] = {{0.0f, 0.0f, 0.0f, 13.0f}, {0.0f, 1.0f, 0.0f, 12.0f}, {0.0f, 2.0f, 0.0f, 8.0f},
               {0.0f, 5.0f, 0.7f, 16.5f}, {0.0f, 0.0f, 0.4f, 14.5f}, {1.0f, 0.0f, 0.0f, 15.0f},
               {1.0f, 1.0f, 1.0f, 21.0f}, {1.0f, 2.0f, 0.3f, 13.0f}, {1.0f, 0.5f, 0.4f, 15.0f},
               {0.5f, 0.0f, 0.0f, 13.0f}, {2.0f, 1.0f, 0.5f, 17.0f}};
    for (const Cas& c : cas)
    {
        // valeurQualite receives only x and takes the layout and filtering from these two words,
        // so both must be written first. With layout 0 and x at 0, filtering 0, 1 and 2 give 13,
        // 12 and 8; layout 0.5 still counts as 0, while 1 raises the first to 15.
        etat().setReel(CEtatPreset::kMotNombreBandes, c.bandes);
        etat().setReel(CEtatPreset::kMotChoixFiltrage, c.filtrage);
        EXPECT_FLOAT_EQ(effet->valeurQualite(c.x), c.qualite) << c.bandes << " " << c.filtrage << " " << c.x;
    }
}

} // namespace
