// The default state: the factory defaults and the reset at construction,
// the copies between the default block and the state record, one
// parameter's default, and the "InitSettings" file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "DossierReglages.h"
#include "LocaleVirgule.h"
#include "model/TableParametres.h"
#include "presets/LecteurJetons.h"
#include "presets/TableMotsCles.h"

namespace
{

// The tests reach a matrix cell or a held note by adding its offset to one of these first words.
// Matrix offsets run to kTailleMatrice - 1, note offsets to kNombreNotesTenues - 1.
constexpr int kMatrice = CEtatPreset::kPremierMotMatrice;
constexpr int kNotes = CEtatPreset::kPremiereNoteTenue;

// nombre counts words of four bytes each. The returned string stops at the first zero byte, so the
// text read must end inside the buffer.
std::string texte(const CEtatPreset& e, int premier, int nombre)
{
    std::vector<char> t(4 * static_cast<size_t>(nombre));
    e.lireTexte(premier, nombre, t.data());
    return t.data();
}

// The indices whose default the block keeps, the pitch bend included.
std::vector<int> indicesAvecDefaut()
{
    // The indices come out in ascending order, and DefaultsIntoTheRecord relies on it by deriving
    // each test value from the position in this list. Index 98, the pitch bend, is among them and
    // needs its own expected value.
    std::vector<int> r;
    for (int i = 0; i < kNombreParametres; ++i)
        if (descriptionParametre(i)->typeDefaut == TypeDefaut::usine)
            r.push_back(i);
    return r;
}

// Reads past both ends of the parameter range on purpose, so a comparison also covers indices that
// have no default. As the loop starts at -2, the default of index i sits at position i + 2.
std::vector<float> defauts(CNorva& e)
{
    std::vector<float> r;
    for (int i = -2; i < 260; ++i)
        r.push_back(e.getValeurDefaut(i));
    return r;
}

// Words are compared as integers because float equality would call a NaN different from itself and
// would not tell 0.0 from -0.0.
std::vector<int32_t> mots(const CEtatPreset& e)
{
    std::vector<int32_t> r;
    for (int m = 0; m < CEtatPreset::kNombreMots; ++m)
        r.push_back(e.entier(m));
    return r;
}

// Values that a careless text form would not bring back exactly.
float valeurDifficile(int rang)
{
    // The list mixes fractions with no exact binary form, a number above 2^24, one near the top of
    // the float range, one below the smallest normal float and the negative smallest normal
    // itself.
    static const float valeurs[] = {
        0.1f, 1.0f / 3.0f, 0.21425f, 0.85725f,   16777217.0f,      3.4e38f, 1.0e-40f, -2.5f,
        0.0f, 1.0f,        0.55f,    123456.79f, -1.17549435e-38f, 7.0f,    0.999999f};
    const float v = valeurs[rang % (sizeof valeurs / sizeof valeurs[0])];
    // From rank 15 on the list repeats, shifted by rank / 1024 so that small values differ from
    // their first use. Rank 23 takes the 0.0 entry and gives 0.0224609375; the very large entries
    // absorb the shift.
    return rang < 15 ? v : v + 0.0009765625f * static_cast<float>(rang);
}

using Reglages = DossierReglages;

TEST_F(Reglages, ConstructionResetsTheRecord)
{
    // Instance number 7: the clock's first reading ends in 7.
    services.prochainAleatoire = 0;
    // This stores 1048582, one less than the reading wanted, 16 * 65536 + 7. It has to be set
    // before construire(), since the instance number is already fixed when that returns.
    services.horloge = 16 * 65536 + 7 - 1;
    CNorva& e = construire();
    ASSERT_EQ(e.getNumeroInstance(), 7);
    const CEtatPreset& s = *e.getEtat();

    EXPECT_EQ(s.reel(0), 1.0f);
    // Entry k belongs to word 741 + k, so the two ones are words 746 and 747.
    const float apres741[] = {0, 0, 0, 0, 0, 1, 1, 0};
    for (int m = 741; m <= 748; ++m)
        EXPECT_EQ(s.reel(m), apres741[m - 741]) << "word " << m;
    EXPECT_EQ(s.entier(CEtatPreset::kMotModifie), 0);
    EXPECT_EQ(s.entier(CEtatPreset::kMotModifieAnnonce), 0);
    // The instance number is written with two digits, 7 becoming 07, between the fixed name and
    // the final letter.
    EXPECT_EQ(texte(s, CEtatPreset::kPremierMotNomProgramme, CEtatPreset::kMotsNomProgramme),
              "Tarvo Vocoder07A");
    char nom[kVstMaxProgNameLen + 1] = {};
    e.getProgramName(nom);
    EXPECT_STREQ(nom, "Tarvo Vocoder07A");

    CInfoPreset info;
    s.lireInfo(info);
    for (const char* t :
         {info.nom, info.banque, info.auteur, info.projet, info.dateCreation, info.dateModification})
        EXPECT_STREQ(t, "default");
    EXPECT_EQ(info.usine, 0);
    EXPECT_EQ(info.numero, 0);

    EXPECT_EQ(e.getParameter(103), 1.0f);
    EXPECT_EQ(e.getParameter(112), 0.5f);
    EXPECT_EQ(e.getParameter(176), 0.5f);
    EXPECT_EQ(e.getParameter(177), 0.55f);
    EXPECT_EQ(e.getParameter(98), 0.5f);
    EXPECT_EQ(e.getParameter(207), 1.0f);
    EXPECT_EQ(e.getParameter(208), 0.0f);

    // The factory routing sends band k to band k in rows of 20.
    int uns = 0;
    for (int i = 0; i < CEtatPreset::kTailleMatrice; ++i)
    {
        const float v = s.reel(kMatrice + i);
        if (v == 1.0f)
        {
            ++uns;
            EXPECT_EQ(i / 20, i % 20) << "matrix word " << i;
        }
        else
        {
            EXPECT_EQ(v, 0.0f) << "matrix word " << i;
        }
    }
    // The loop allows a one only where row equals column, as at words 0, 21 and 399. From word 400
    // on the row is at least 20 and the column at most 19, so no one is allowed there. A count of
    // 20 then proves that no diagonal cell is missing.
    EXPECT_EQ(uns, 20);
    // MIDI notes run from 0 to 127, so -1 cannot be mistaken for a held note.
    for (int i = 0; i < CEtatPreset::kNombreNotesTenues; ++i)
        EXPECT_EQ(s.entier(kNotes + i), -1);

    // With no file the defaults are what the reset put in the record.
    for (int i : indicesAvecDefaut())
        EXPECT_EQ(e.getValeurDefaut(i), e.getParameter(i)) << "index " << i;
    // Parameter 123 counts as on below 0.5, as the lamp checks in CNorvaServicesTest.cpp show, so
    // a default of 1 means off.
    EXPECT_EQ(e.getValeurDefaut(123), 1.0f);
}

TEST_F(Reglages, OneParameterDefaultIsStoredAndRead)
{
    CNorva& e = construire();
    e.setValeurDefaut(0, 0.3f);
    EXPECT_EQ(e.getValeurDefaut(0), 0.3f);
    e.setValeurDefaut(100, 0.125f);
    EXPECT_EQ(e.getValeurDefaut(100), 0.125f);
    // Parameter 100 lives in word 740: an index is not a word number, and motParametre() gives the
    // mapping.
    EXPECT_EQ(e.getEtatDefaut().reel(740), 0.125f);

    // The snapshots are taken after the two accepted writes, so any later difference comes from a
    // call that had to be ignored. The record is compared too, because setting a default must not
    // change the current settings.
    const std::vector<float> avant = defauts(e);
    const std::vector<int32_t> blocAvant = mots(e.getEtatDefaut());
    const std::vector<int32_t> etatAvant = mots(*e.getEtat());
    // The pitch bend's default stays at the centre; indices without a
    // default and values that are not numbers are ignored.
    for (int i : {98, 143, 158, 159, 160, 165, 173, 178, 179, 300, -1})
        e.setValeurDefaut(i, 0.9f);
    // Index 0 does have a default, so only the check on the value can refuse these two calls; the
    // 0.3 stored above stays.
    e.setValeurDefaut(0, std::numeric_limits<float>::quiet_NaN());
    e.setValeurDefaut(0, std::numeric_limits<float>::infinity());
    EXPECT_EQ(defauts(e), avant);
    EXPECT_EQ(mots(e.getEtatDefaut()), blocAvant);
    EXPECT_EQ(mots(*e.getEtat()), etatAvant);

    EXPECT_EQ(e.getValeurDefaut(98), 0.5f);
    // Zero is also the answer for an index without a default or out of range, so a caller cannot
    // use it to find out whether a default exists.
    for (int i : {143, 158, 160, 163, 173, 178, 179, 1000, -1, -1000})
        EXPECT_EQ(e.getValeurDefaut(i), 0.0f) << "index " << i;
}

TEST_F(Reglages, DefaultsIntoTheRecord)
{
    CNorva& e = construire();
    CEtatPreset& s = *e.getEtat();
    const std::vector<int> indices = indicesAvecDefaut();
    // Each index gets a value of its own, 0.01 for the first and 0.02 for the second, so a default
    // copied to the wrong word shows up.
    for (size_t k = 0; k < indices.size(); ++k)
        e.setValeurDefaut(indices[k], 0.01f * static_cast<float>(k + 1));
    // The record drifts away meanwhile.
    for (int i : indices)
        s.setReel(motParametre(i), -1.0f);
    s.setEntier(CEtatPreset::kMotModifie, 1);
    s.setEntier(CEtatPreset::kMotModifieAnnonce, 1);
    // Offset 5 is row 0, column 5, where the factory value is 0, and offset 0 is on the diagonal,
    // where it is 1. Both are changed to see them restored.
    s.setReel(kMatrice + 5, 0.5f);
    s.setReel(kMatrice, 0.0f);
    s.setEntier(kNotes + 3, 64);
    for (int m : {105, 140, 148, 153, 672, 687, 741, 745})
        s.setReel(m, 0.77f);
    char nomAutre[] = "another name";
    s.ecrireTexte(CEtatPreset::kPremierMotNomProgramme, CEtatPreset::kMotsNomProgramme, nomAutre);
    CInfoPreset info;
    std::snprintf(info.nom, sizeof info.nom, "kept");
    s.ecrireInfo(info);

    e.appliquerInitSettings();

    for (size_t k = 0; k < indices.size(); ++k)
    {
        // The call for index 98 was ignored in the loop above, so its default is still the centre.
        const float attendu = indices[k] == 98 ? 0.5f : 0.01f * static_cast<float>(k + 1);
        EXPECT_EQ(e.getParameter(indices[k]), attendu) << "index " << indices[k];
    }
    EXPECT_EQ(s.entier(CEtatPreset::kMotModifie), 0);
    EXPECT_EQ(s.entier(CEtatPreset::kMotModifieAnnonce), 0);
    EXPECT_EQ(s.reel(kMatrice), 1.0f);
    EXPECT_EQ(s.reel(kMatrice + 5), 0.0f);
    EXPECT_EQ(s.entier(kNotes + 3), -1);
    // Words outside the default block are left alone.
    for (int m : {105, 140, 148, 153, 672, 687, 741, 745})
        EXPECT_EQ(s.reel(m), 0.77f) << "word " << m;
    s.lireInfo(info);
    EXPECT_STREQ(info.nom, "kept");
    char nom[kVstMaxProgNameLen + 1] = {};
    e.getProgramName(nom);
    // Unlike in the construction test, the clock is not set here, so the instance digits are
    // unknown and only the start and the last letter are compared.
    EXPECT_EQ(std::string(nom).rfind("Tarvo Vocoder", 0), 0u) << nom;
    EXPECT_EQ(nom[std::strlen(nom) - 1], 'A');
}

// Sets every keyword word of the record, the pitch bend, the matrix and the
// held notes to values of their own.
void changerEtat(CNorva& e)
{
    CEtatPreset& s = *e.getEtat();
    for (int i = 0; i < nombreMotsCles(); ++i)
        s.setReel(entreeMotCle(i).mot, valeurDifficile(i));
    // Word 649 holds the pitch bend. Moving it off centre lets the tests see that its default does
    // not follow the record.
    s.setReel(649, 0.9f);
    // The values go from 0 to 0.75 in eighths, all exact in a float. A period of 7 against rows of
    // 20 makes neighbouring rows differ.
    for (int i = 0; i < CEtatPreset::kTailleMatrice; ++i)
        s.setReel(kMatrice + i, static_cast<float>(i % 7) * 0.125f);
    for (int i = 0; i < CEtatPreset::kNombreNotesTenues; ++i)
        s.setEntier(kNotes + i, 60 + i);
}

TEST_F(Reglages, CurrentSettingsBecomeTheDefaultsAndSurviveTheNextStart)
{
    CNorva& e = construire();
    changerEtat(e);
    // One call does two things: it copies the record into the default block and writes the
    // InitSettings file. The checks below take them in that order.
    e.initSettingsDepuisCourant();

    for (int i : indicesAvecDefaut())
    {
        if (i == 98)
            continue;
        EXPECT_EQ(e.getValeurDefaut(i), e.getParameter(i)) << "index " << i;
    }
    EXPECT_EQ(e.getValeurDefaut(117), e.getParameter(117)); // word 40
    EXPECT_EQ(e.getValeurDefaut(98), 0.5f);
    const CEtatPreset& d = e.getEtatDefaut();
    for (int i = 0; i < CEtatPreset::kTailleMatrice; ++i)
        ASSERT_EQ(d.reel(kMatrice + i), static_cast<float>(i % 7) * 0.125f) << i;
    for (int i = 0; i < CEtatPreset::kNombreNotesTenues; ++i)
        EXPECT_EQ(d.entier(kNotes + i), 60 + i);

    // The file holds one entry line per keyword, which the next effect reads.
    const std::string fichier = lire("InitSettings");
    EXPECT_EQ(static_cast<int>(std::count(fichier.begin(), fichier.end(), '\n')), nombreMotsCles());
    EXPECT_EQ(fichier.find('\r'), std::string::npos);
    EXPECT_EQ(fichier.rfind("!VOLUME_GENERAL#", 0), 0u);
    // The expected values are collected before the next construire(), after which effet is the new
    // effect.
    const std::vector<float> attendus = defauts(e);

    construire();
    EXPECT_EQ(defauts(*effet), attendus);
    // The matrix and the held notes have no keyword: those start from the
    // factory pattern again.
    EXPECT_EQ(effet->getEtatDefaut().reel(kMatrice), 1.0f);
    EXPECT_EQ(effet->getEtatDefaut().entier(kNotes), -1);
    // The record keeps the reset's values until a preset load applies the
    // defaults.
    EXPECT_EQ(effet->getParameter(0), 0.5f);
    // The record goes from the factory 0.5 to 0.1, the value changerEtat() gave the first keyword,
    // which is the volume.
    effet->appliquerInitSettings();
    EXPECT_EQ(effet->getParameter(0), valeurDifficile(0));
}

TEST_F(Reglages, InitSettingsRoundTripUnderACommaLocale)
{
    // The object must outlive both the write and the second construction, as saving and parsing
    // each have to ignore the locale's comma.
    LocaleVirgule locale;
    if (!locale.active)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    CNorva& e = construire();
    changerEtat(e);
    e.initSettingsDepuisCourant();
    EXPECT_EQ(lire("InitSettings").find(','), std::string::npos);
    const std::vector<float> attendus = defauts(e);
    construire();
    EXPECT_EQ(defauts(*effet), attendus);
}

TEST_F(Reglages, InitSettingsFileSetsOnlyWhatItNames)
{
    CNorva& usine = construire();
    const std::vector<float> valeursUsine = defauts(usine);

    ecrire("InitSettings", "!VOLUME_GENERAL#0.25#\n");
    CNorva& e = construire();
    std::vector<float> attendus = valeursUsine;
    // Position 2 is index 0, because defauts() starts at -2.
    attendus[0 + 2] = 0.25f;
    EXPECT_EQ(defauts(e), attendus);

    // The first two keys fail on their case and on a trailing space. The remaining tokens pair as
    // MATRICE_SWITCH with FREQUENCE_PASSE_HAUT and 0.3 with removed, so no known key gets a
    // number.
    ecrire("InitSettings", "!volume_general#0.7#\r\n!VOLUME_GENERAL #0.7#\r\n!MATRICE_SWITCH#\r\n"
                           "!FREQUENCE_PASSE_HAUT#0.3#\r\n!removed#\r\n");
    construire();
    attendus = valeursUsine;
    // "MATRICE_SWITCH" took "FREQUENCE_PASSE_HAUT" as its value, and so on:
    // keys and values pair up in turn.
    EXPECT_EQ(defauts(*effet), attendus);

    ecrire("InitSettings", "!FREQUENCE_PASSE_HAUT#0.3#\r\n!FM_ON_OSCILLATEUR2#1#\r\n");
    construire();
    attendus[100 + 2] = 0.3f;
    attendus[117 + 2] = 1.0f;
    EXPECT_EQ(defauts(*effet), attendus);
}

TEST_F(Reglages, InitSettingsAreReadAgainFromFactoryValues)
{
    CNorva& e = construire();
    e.setValeurDefaut(1, 0.125f);
    ecrire("InitSettings", "!VOLUME_GENERAL#0.25#\n");
    // Reading starts by restoring the factory defaults, so the 0.125 set for index 1 is lost
    // although the file does not mention that parameter.
    e.lireInitSettings();
    EXPECT_EQ(e.getValeurDefaut(0), 0.25f);
    EXPECT_EQ(e.getValeurDefaut(1), 0.5f);
}

TEST_F(Reglages, OverlongInstallFolderUsesNoFile)
{
    // A real folder whose path is longer than 200 characters.
    std::filesystem::path cheminLong = dossier;
    // The loop ends above 210 characters, which leaves a margin over the limit of 200.
    while (cheminLong.generic_string().size() <= 210)
        cheminLong /= "sous-dossier-de-test";
    std::filesystem::create_directories(cheminLong);
    const std::string texteLong = cheminLong.generic_string() + "/";
    ASSERT_GT(texteLong.size(), 200u);
    services.valeur = texteLong;
    const std::string options = "!INCR_WHEEL#2#\n";
    const std::string init = "!VOLUME_GENERAL#0.25#\n";
    {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before the effect is built.
        std::ofstream(cheminLong / "options", std::ios::binary) << options;
        std::ofstream(cheminLong / "InitSettings", std::ios::binary) << init;
    }
    CNorva& e = construire();
    // Both files exist and hold valid entries, so factory values here prove that neither was read;
    // otherwise these would be 2 and 0.25.
    EXPECT_EQ(e.getParameter(162), 0.0f);
    EXPECT_EQ(e.getValeurDefaut(0), 0.5f);

    // Option word 745 gets 1 while the file says 2, so either a save or a read that went through
    // would be noticed.
    e.getEtat()->setReel(745, 1.0f);
    EXPECT_EQ(e.sauverOptions(), 0);
    e.initSettingsDepuisCourant();
    e.lireOptions();
    EXPECT_EQ(e.getParameter(162), 1.0f);
    auto contenu = [](const std::filesystem::path& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    };
    // A file that cannot be opened gives an empty string from contenu(), so equality shows that
    // both files are still there with their old bytes.
    EXPECT_EQ(contenu(cheminLong / "options"), options);
    EXPECT_EQ(contenu(cheminLong / "InitSettings"), init);
}

} // namespace
