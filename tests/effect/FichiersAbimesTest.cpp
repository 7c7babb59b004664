// Damaged user files: empty, cut short, binary garbage, very long, over-long
// tokens, extreme numbers. Reading them never crashes or hangs and changes
// nothing but what their well-formed lines say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DossierReglages.h"
#include "model/TableParametres.h"
#include "presets/TableMotsCles.h"

namespace
{

constexpr int kPremiereOption = CEtatPreset::kPremierMotOptions;

// Reproducible bytes: the engine's output is fixed by the standard.
std::string octets(uint32_t graine, size_t n, const std::string& alphabet = "")
{
    std::mt19937 g(graine);
    std::string r(n, '\0');
    for (char& c : r)
    {
        const uint32_t x = g();
        c = alphabet.empty() ? static_cast<char>(x & 0xFF) : alphabet[x % alphabet.size()];
    }
    return r;
}

// Garbage of several kinds, none of it spelling a key.
std::vector<std::string> dechets()
{
    std::vector<std::string> r;
    for (uint32_t graine = 1; graine <= 4; ++graine)
        r.push_back(octets(graine, 16384));
    r.push_back(octets(5, 16384, "#!\r\n"));
    r.push_back(octets(6, 16384, "ab#!\r\n0.5e-+ \t"));
    r.push_back(octets(7, 16384, std::string("x#\0\n", 4)));
    std::string longs;
    for (int i = 0; i < 200; ++i)
        longs += std::string(33 + static_cast<size_t>(i) * 7 % 300, static_cast<char>('a' + i % 26)) +
                 (i % 3 ? "#" : "\n");
    r.push_back(longs);
    r.push_back("#1e99999#-1e-99999#nan#inf#-inf#99999999999999999999#0x1p3#1e#.#-#"
                "1111111111111111111111111111111111111111111111111#");
    return r;
}

std::string ligne(const std::string& cle, const std::string& valeur)
{
    return "!" + cle + "#" + valeur + "#\n";
}

class FichiersAbimes : public DossierReglages
{
protected:
    void SetUp() override
    {
        DossierReglages::SetUp();
        construire();
        for (int i = -2; i < 200; ++i)
            usine.push_back(effet->getValeurDefaut(i));
    }

    // Every default is the factory value or one that a line of the file
    // gave its key; the words no keyword names are as the factory left them.
    void verifierDefauts(const std::map<int, std::set<float>>& permis, const std::string& cas)
    {
        for (int i = -2; i < 200; ++i)
        {
            const float v = effet->getValeurDefaut(i);
            ASSERT_TRUE(std::isfinite(v)) << cas << " index " << i;
            if (v == usine[static_cast<size_t>(i + 2)])
                continue;
            auto p = permis.find(i);
            EXPECT_TRUE(p != permis.end() && p->second.count(v)) << cas << " index " << i << " " << v;
        }
        const CEtatPreset& d = effet->getEtatDefaut();
        for (int k = 0; k < CEtatPreset::kTailleMatrice; ++k)
            ASSERT_EQ(d.reel(CEtatPreset::kPremierMotMatrice + k), (k / 20 == k % 20) ? 1.0f : 0.0f) << cas;
        for (int k = 0; k < CEtatPreset::kNombreNotesTenues; ++k)
            ASSERT_EQ(d.entier(CEtatPreset::kPremiereNoteTenue + k), -1) << cas;
    }

    void lireInitSettings(const std::string& contenu)
    {
        ecrire("InitSettings", contenu);
        effet->lireInitSettings();
    }

    std::vector<float> lireOptions(const std::string& contenu)
    {
        for (int i = 0; i < CEtatPreset::kNombreOptions; ++i)
            effet->getEtat()->setReel(kPremiereOption + i, 0.5f);
        ecrire("options", contenu);
        effet->lireOptions();
        std::vector<float> r;
        for (int i = 0; i < CEtatPreset::kNombreOptions; ++i)
            r.push_back(effet->getEtat()->reel(kPremiereOption + i));
        return r;
    }

    std::vector<float> usine;
};

const std::vector<float> kOptionsInchangees(7, 0.5f);

TEST_F(FichiersAbimes, EmptyAndGarbageChangeNothing)
{
    std::vector<std::string> cas = dechets();
    cas.push_back("");
    // A file deleted the plug-in's way but still there.
    cas.push_back("!removed#");
    for (size_t k = 0; k < cas.size(); ++k)
    {
        lireInitSettings(cas[k]);
        verifierDefauts({}, "garbage " + std::to_string(k));
        EXPECT_EQ(lireOptions(cas[k]), kOptionsInchangees) << "garbage " << k;
    }
}

TEST_F(FichiersAbimes, WellFormedLinesAmongGarbage)
{
    for (const std::string& d : dechets())
    {
        const std::string fichier = d + "\n" + ligne("VOLUME_GENERAL", "0.25") + d + "\n" +
                                    ligne("LEVEL_BANDE3", "0.125") + ligne("INCR_WHEEL", "2") + d + "\r\n" +
                                    ligne("POP_UP_ACTIVE", "0") + d;
        // Garbage shifts the pairing of keys and values, so a line of the
        // user defaults may be lost, but nothing else may appear.
        lireInitSettings(fichier);
        verifierDefauts({{0, {0.25f}}, {29, {0.125f}}}, "mixed");
        // The options reader goes token by token: every line counts.
        std::vector<float> attendus = kOptionsInchangees;
        attendus[745 - kPremiereOption] = 2.0f;
        attendus[746 - kPremiereOption] = 0.0f;
        EXPECT_EQ(lireOptions(fichier), attendus);
    }
}

TEST_F(FichiersAbimes, FilesCutShortKeepWhatWasRead)
{
    // A complete user defaults file with a value of its own for every key.
    std::string complet;
    std::map<int, std::set<float>> permis;
    for (int i = 0; i < kNombreParametres; ++i)
    {
        const DescriptionParametre* d = descriptionParametre(i);
        if (!d->motCle)
            continue;
        const float v = 0.001f * static_cast<float>(i + 1);
        complet += ligne(d->motCle, std::to_string(v));
        permis[i].insert(static_cast<float>(std::strtod(std::to_string(v).c_str(), nullptr)));
    }
    for (size_t n = 0; n <= complet.size(); n += 5)
    {
        const std::string coupe = complet.substr(0, n);
        lireInitSettings(coupe);
        // The line that the cut falls into may give a shortened number.
        std::map<int, std::set<float>> permisCoupe = permis;
        const size_t debut = coupe.rfind('!');
        if (debut != std::string::npos)
        {
            const std::string reste = coupe.substr(debut + 1);
            const size_t diese = reste.find('#');
            if (diese != std::string::npos)
            {
                const int mot = motDuMotCle(reste.substr(0, diese).c_str());
                const std::string nombre = reste.substr(diese + 1);
                for (int i = 0; i < kNombreParametres; ++i)
                    if (motParametre(i) == mot && !nombre.empty())
                        permisCoupe[i].insert(static_cast<float>(std::strtod(nombre.c_str(), nullptr)));
            }
        }
        verifierDefauts(permisCoupe, "cut at " + std::to_string(n));
        // Every line before the cut was taken.
        const size_t fin = coupe.rfind('\n');
        if (fin != std::string::npos && fin > 0)
        {
            const std::string derniere = coupe.substr(coupe.rfind('!', fin) + 1);
            const int mot = motDuMotCle(derniere.substr(0, derniere.find('#')).c_str());
            const float attendu =
                static_cast<float>(std::strtod(derniere.substr(derniere.find('#') + 1).c_str(), nullptr));
            EXPECT_EQ(effet->getEtatDefaut().reel(mot), attendu) << "cut at " << n;
        }
    }

    effet->getEtat()->setReel(745, 2.0f);
    effet->getEtat()->setReel(748, 1.0f);
    ASSERT_EQ(effet->sauverOptions(), 1);
    const std::string options = lire("options");
    for (size_t n = 0; n <= options.size(); ++n)
    {
        const std::vector<float> lus = lireOptions(options.substr(0, n));
        for (float v : lus)
            EXPECT_TRUE(std::isfinite(v)) << "cut at " << n;
    }
    const std::vector<float> complets = lireOptions(options);
    EXPECT_EQ(complets, (std::vector<float>{0, 0, 0, 2, 1, 1, 1}));
}

TEST_F(FichiersAbimes, ATenMegabyteFileIsReadWithoutHarm)
{
    const size_t dixMo = 10u << 20;
    // 327680 tokens of 32 letters: an even count, so the line after them
    // pairs as key and value.
    lireInitSettings(std::string(dixMo, 'a') + "\n" + ligne("VOLUME_GENERAL", "0.25"));
    EXPECT_EQ(effet->getValeurDefaut(0), 0.25f);
    verifierDefauts({{0, {0.25f}}}, "ten megabytes of letters");

    // Markers only: no token at all until the last line.
    std::vector<float> attendus = kOptionsInchangees;
    attendus[745 - kPremiereOption] = 1.0f;
    EXPECT_EQ(lireOptions(octets(9, dixMo, "#!\r\n") + ligne("INCR_WHEEL", "1")), attendus);
}

TEST_F(FichiersAbimes, OverlongTokensAndExtremeNumbers)
{
    const std::string quarante(40, '1');
    // A 40-digit value is read as its first 32 digits; the 8 after them
    // make a token of their own.
    lireOptions("");
    EXPECT_EQ(lireOptions(ligne("RAFRAICHISSEMENT_VUMETRE", quarante))[6],
              static_cast<float>(std::strtod(std::string(32, '1').c_str(), nullptr)));
    // A key glued to more letters is no key, nor are its pieces.
    EXPECT_EQ(lireOptions(ligne("INCR_WHEELINCR_WHEELINCR_WHEELINCR_WHEEL", "1") +
                          ligne(std::string(31, 'x') + "DSP_SAVE", "1")),
              kOptionsInchangees);
    // Out of range: infinity is refused, a vanishing number is zero.
    std::vector<float> attendus = kOptionsInchangees;
    attendus[748 - kPremiereOption] = 0.0f;
    EXPECT_EQ(lireOptions(ligne("INCR_WHEEL", "1e99999") + ligne("RAFRAICHISSEMENT_VUMETRE", "-1e-99999")),
              attendus);
    // A double that is no float is refused too.
    EXPECT_EQ(lireOptions(ligne("INCR_WHEEL", "1e300")), kOptionsInchangees);

    lireInitSettings(ligne("VOLUME_GENERAL", "1e99999") + ligne("LEVEL_OSCILLATEUR1", "-1e300") +
                     ligne("WIDTH_OSCILLATEUR1", "nan") + ligne("PWM_OSCILLATEUR1", "-1e-99999"));
    // "nan" is not a number: it reads as 0, as any word would.
    verifierDefauts({{3, {0.0f}}, {4, {-0.0f}}}, "extreme");
    EXPECT_EQ(effet->getValeurDefaut(0), 0.5f);
    EXPECT_EQ(effet->getValeurDefaut(2), 0.5f);
}

} // namespace
