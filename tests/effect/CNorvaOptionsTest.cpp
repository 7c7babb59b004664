// The options file: its exact text, the values written, tolerant reading,
// the round trip of every option, and failures to write.
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <string>

#include "DossierReglages.h"
#include "LocaleVirgule.h"

namespace
{

constexpr int kDspSave = 742;
constexpr int kSaveInProject = 743;
constexpr int kGainOutOn = 744;
constexpr int kIncrWheel = 745;
constexpr int kPopUp = 746;
constexpr int kNomPopUp = 747;
constexpr int kVumetre = 748;

// The file after a reset; the exponent of the two float lines may have two
// or three digits depending on the C runtime.
const char* const kApresReinitialisation = "!DSP_SAVE#0#\n"
                                           "!GAIN_OUT_ON#0#\n"
                                           "!POP_UP_ACTIVE#1#\n"
                                           "!NOM_POP_UP_ACTIVE#1#\n"
                                           "!INCR_WHEEL#0\\.000000e\\+0{2,3}#\n"
                                           "!RAFRAICHISSEMENT_VUMETRE#0\\.000000e\\+0{2,3}#\n"
                                           "!SAVE_IN_PROJECT#0#\n";

class Options : public DossierReglages
{
protected:
    float mot(int m) { return effet->getEtat()->reel(m); }
    void setMot(int m, float v) { effet->getEtat()->setReel(m, v); }
    void setOptions(const float (&v)[7])
    {
        for (int i = 0; i < 7; ++i)
            setMot(kDspSave + i, v[i]);
    }
    std::vector<float> options()
    {
        std::vector<float> r;
        for (int m = kDspSave; m <= kVumetre; ++m)
            r.push_back(mot(m));
        return r;
    }
};

TEST_F(Options, ExactTextAfterTheReset)
{
    construire();
    EXPECT_EQ(effet->sauverOptions(), 1);
    const std::string texte = lire("options");
    EXPECT_TRUE(std::regex_match(texte, std::regex(kApresReinitialisation))) << texte;
}

TEST_F(Options, TextUnderACommaLocale)
{
    LocaleVirgule locale;
    if (!locale.active)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    construire();
    setMot(kIncrWheel, 1.5f);
    EXPECT_EQ(effet->sauverOptions(), 1);
    const std::string texte = lire("options");
    EXPECT_NE(texte.find("!INCR_WHEEL#1.500000e+0"), std::string::npos) << texte;
    setMot(kIncrWheel, 0.0f);
    effet->lireOptions();
    EXPECT_EQ(mot(kIncrWheel), 1.5f);
}

TEST_F(Options, TheOptionValuesAreWrittenAsFlagsAndNumbers)
{
    construire();
    setOptions({0.5f, 1.0f, 1.9f, 1.5f, 0.7f, -0.5f, 2.0f});
    EXPECT_EQ(effet->sauverOptions(), 1);
    std::string texte = lire("options");
    // At least one half is on; the others are truncated toward zero; the
    // host-project switch is never kept.
    EXPECT_NE(texte.find("!DSP_SAVE#1#\n"), std::string::npos) << texte;
    EXPECT_NE(texte.find("!GAIN_OUT_ON#1#\n"), std::string::npos) << texte;
    EXPECT_NE(texte.find("!POP_UP_ACTIVE#0#\n"), std::string::npos) << texte;
    EXPECT_NE(texte.find("!NOM_POP_UP_ACTIVE#0#\n"), std::string::npos) << texte;
    EXPECT_NE(texte.find("!INCR_WHEEL#1.500000e+0"), std::string::npos) << texte;
    EXPECT_NE(texte.find("!RAFRAICHISSEMENT_VUMETRE#2.000000e+0"), std::string::npos) << texte;
    EXPECT_NE(texte.find("!SAVE_IN_PROJECT#0#\n"), std::string::npos) << texte;

    // Words far outside the int range are written at its ends.
    setOptions({0.0f, 0.0f, 1.0e30f, 0.0f, -1.0e30f, 3.0e9f, 0.0f});
    EXPECT_EQ(effet->sauverOptions(), 1);
    texte = lire("options");
    EXPECT_NE(texte.find("!GAIN_OUT_ON#2147483647#\n"), std::string::npos) << texte;
    EXPECT_NE(texte.find("!POP_UP_ACTIVE#-2147483648#\n"), std::string::npos) << texte;
    EXPECT_NE(texte.find("!NOM_POP_UP_ACTIVE#2147483647#\n"), std::string::npos) << texte;
}

TEST_F(Options, EveryOptionComesBack)
{
    construire();
    const float jeux[][7] = {
        {1, 1, 1, 2, 0, 0, 2},
        {0, 0, 0, 1, 1, 1, 1},
        {1, 0, 1, 0.25f, 1, 0, 1.5f},
    };
    for (const auto& jeu : jeux)
    {
        setOptions(jeu);
        ASSERT_EQ(effet->sauverOptions(), 1);
        setOptions({7, 7, 7, 7, 7, 7, 7});
        effet->lireOptions();
        std::vector<float> attendus(jeu, jeu + 7);
        // Saving in the host's project is switched off by a save and a read.
        attendus[kSaveInProject - kDspSave] = 0.0f;
        EXPECT_EQ(options(), attendus);
    }
}

TEST_F(Options, ReadingToleratesOrderSeparatorsAndOtherKeys)
{
    construire();
    const std::string fichiers[] = {
        // Reverse order, other keys between, CR before LF, three-digit exponents.
        "!SAVE_IN_PROJECT#1#\r\n!VOLUME_GENERAL#0.3#\r\n!RAFRAICHISSEMENT_VUMETRE#2.000000e+000#\r\n"
        "!INCR_WHEEL#1.000000e+000#\r\n!UNKNOWN#5#\r\n!NOM_POP_UP_ACTIVE#0#\r\n"
        "!POP_UP_ACTIVE#0#\r\n!GAIN_OUT_ON#1#\r\n!DSP_SAVE#1#\r\n",
        // One line only, no final line feed, blanks before the numbers.
        "#\n\n!DSP_SAVE# 1#!SAVE_IN_PROJECT#1#!GAIN_OUT_ON#1#!POP_UP_ACTIVE#0#"
        "!NOM_POP_UP_ACTIVE#0#!INCR_WHEEL# 1#!RAFRAICHISSEMENT_VUMETRE#2",
    };
    for (const std::string& f : fichiers)
    {
        ecrire("options", f);
        setOptions({0, 0, 0, 0, 1, 1, 0});
        effet->lireOptions();
        EXPECT_EQ(options(), (std::vector<float>{1, 1, 1, 1, 0, 0, 2})) << f;
    }
}

TEST_F(Options, WordsNotNamedKeepTheirValues)
{
    construire();
    setOptions({1, 1, 1, 2, 0, 0, 2});
    ecrire("options", "!INCR_WHEEL#1#\n");
    effet->lireOptions();
    EXPECT_EQ(options(), (std::vector<float>{1, 1, 1, 1, 0, 0, 2}));

    // A missing file changes nothing.
    std::filesystem::remove(dossier / "options");
    effet->lireOptions();
    EXPECT_EQ(options(), (std::vector<float>{1, 1, 1, 1, 0, 0, 2}));
}

// Reads the pop-up switches the effect keeps beside the option words.
class CNorvaPopUp : public CNorva
{
public:
    CNorvaPopUp()
        : CNorva(&HoteFactice::rappel, false)
    {
    }
    int actif() const { return popUpActif; }
    int nomActif() const { return nomPopUpActif; }
};

TEST_F(Options, ReadingSetsTheWordsOnlyNotThePopUpSwitches)
{
    CNorvaPopUp e;
    ecrire("options", "!POP_UP_ACTIVE#0#\n!NOM_POP_UP_ACTIVE#0#\n");
    e.lireOptions();
    EXPECT_EQ(e.getParameter(163), 0.0f);
    EXPECT_EQ(e.getParameter(164), 0.0f);
    // The pop-up stays as it was until the parameters are next set.
    EXPECT_EQ(e.actif(), 1);
    EXPECT_EQ(e.nomActif(), 1);
}

TEST_F(Options, ValuesAFileMayHold)
{
    construire();
    struct Cas
    {
        const char* fichier;
        int mot;
        float attendu;
    } cas[] = {
        {"!INCR_WHEEL#1.5#", kIncrWheel, 1.5f},
        {"!INCR_WHEEL#abc#", kIncrWheel, 0.0f},
        {"!DSP_SAVE#0.9#", kDspSave, 0.0f},
        {"!DSP_SAVE#99999999999#", kDspSave, static_cast<float>(INT_MAX)},
        {"!GAIN_OUT_ON#-99999999999#", kGainOutOn, static_cast<float>(INT_MIN)},
        // Not finite, or a line cut before its value: the word is kept.
        {"!INCR_WHEEL#1e999#", kIncrWheel, 0.5f},
        {"!RAFRAICHISSEMENT_VUMETRE#-1e400#", kVumetre, 0.5f},
        {"!INCR_WHEEL#", kIncrWheel, 0.5f},
        {"!INCR_WHEEL", kIncrWheel, 0.5f},
        {"!POP_UP_ACTIVE#\n\n", kPopUp, 0.5f},
    };
    for (const Cas& c : cas)
    {
        setOptions({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
        ecrire("options", c.fichier);
        effet->lireOptions();
        for (int m = kDspSave; m <= kVumetre; ++m)
            EXPECT_EQ(mot(m), m == c.mot ? c.attendu : 0.5f) << c.fichier << " word " << m;
    }
    // A clamped integer is written back as the end of the range.
    setOptions({0, 0, 0, 0, 0, 0, 0});
    ecrire("options", "!POP_UP_ACTIVE#99999999999#");
    effet->lireOptions();
    ASSERT_EQ(effet->sauverOptions(), 1);
    EXPECT_NE(lire("options").find("!POP_UP_ACTIVE#2147483647#\n"), std::string::npos);
}

TEST_F(Options, FailedWritesAreReported)
{
    construire();
    // A folder in the file's place: it cannot be created.
    std::filesystem::create_directory(dossier / "options");
    EXPECT_EQ(effet->sauverOptions(), 0);
    std::filesystem::remove(dossier / "options");
#if defined(__linux__)
    // A file that opens but whose writes fail, as on a full disk.
    std::filesystem::create_symlink("/dev/full", dossier / "options");
    EXPECT_EQ(effet->sauverOptions(), 0);
    std::filesystem::remove(dossier / "options");
#endif
    EXPECT_EQ(effet->sauverOptions(), 1);
}

} // namespace
