// Every factory preset, installed as the preset the plug-in loads when it is
// created, vocodes a speech-like phrase with a chord, and with eight notes
// held, into output that is finite, below full scale and clearly not silent;
// the presets made to be understood carry spoken words clearly.
#include <gtest/gtest.h>
#include "tests/commun/SuffixeProcessus.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/HoteVst.h"
#include "tools/MesureClarte.h"
#include "tools/ParoleSynthetique.h"
#include "tools/RenduPreset.h"

#if !defined(_WIN32)

namespace
{

constexpr double kFrequence = 44100.0;
constexpr double kPi = 3.14159265358979323846;

// On failure contenu is left as it was. An empty file still counts as read and gives an empty
// string.
bool lireFichier(const std::string& chemin, std::string& contenu)
{
    std::ifstream f(chemin, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream o;
    o << f.rdbuf();
    contenu = o.str();
    return true;
}

bool ecrireFichier(const std::string& chemin, const std::string& contenu)
{
    std::ofstream f(chemin, std::ios::binary);
    f << contenu;
    return static_cast<bool>(f);
}

// The value of "!KEY#value#" in an information file, or "" when absent.
std::string valeurCle(const std::string& contenu, const std::string& cle)
{
    // The '!' and '#' around the key stop it from matching inside a longer one. For USINE in
    // "!USINE#1#" the pattern is "!USINE#", and the value "1" starts right after it.
    const std::string motif = "!" + cle + "#";
    const size_t debut = contenu.find(motif);
    if (debut == std::string::npos)
        return "";
    const size_t valeur = debut + motif.size();
    // If the closing '#' is missing, the length becomes huge and substr clips it, so the value
    // runs to the end of the text.
    return contenu.substr(valeur, contenu.find('#', valeur) - valeur);
}

struct PresetUsine
{
    int slot;
    std::string info;
    std::string parametres;
};

std::vector<PresetUsine> presetsUsine()
{
    std::vector<PresetUsine> presets;
    // Stops at the first slot that lacks either of its two files. Presets after a gap are
    // therefore not seen, and each preset's slot equals its index in the vector.
    for (int slot = 0; slot < 104; ++slot)
    {
        char base[64];
        std::snprintf(base, sizeof base, "%s/preset%.4d", TARVO_PRESETS_USINE, slot);
        PresetUsine p{slot, "", ""};
        if (!lireFichier(std::string(base) + ".inf", p.info) ||
            !lireFichier(std::string(base) + ".prt", p.parametres))
            break;
        presets.push_back(p);
    }
    return presets;
}

// A spoken-like phrase: syllables of a glottal pulse train (its pitch
// wandering between 105 and 140 Hz) through two formant resonators that
// move from vowel to vowel, with a hiss between some of them. Deterministic.
std::vector<float> phrase(size_t trames)
{
    struct Voyelle
    {
        double f1, f2;
    };
    const Voyelle voyelles[] = {{730, 1090}, {300, 2300}, {570, 840}, {440, 1020}, {660, 1700}};
    std::vector<float> x(trames, 0.0f);
    double phase = 0.0;
    double y1[2] = {0, 0}, y2[2] = {0, 0};
    uint32_t alea = 12345u;
    double bruitPrecedent = 0.0;
    // 13230 samples, so the two-second phrase of 88200 samples holds six whole syllables and part
    // of a seventh.
    const size_t syllabe = static_cast<size_t>(0.3 * kFrequence);
    for (size_t i = 0; i < trames; ++i)
    {
        const size_t s = i / syllabe;
        const double t = static_cast<double>(i % syllabe) / syllabe;
        // A half sine over the first 70% of the syllable, at its highest at t = 0.35, then
        // nothing: the voice is silent in the last 30%, which is where the hiss goes.
        const double enveloppe = t < 0.7 ? std::sin(kPi * t / 0.7) : 0.0;
        const double f0 = 122.0 + 17.0 * std::sin(2.0 * kPi * 0.7 * i / kFrequence);
        // phase counts fractions of a pitch period, and a one-sample pulse is sent when it passes
        // 1, about every 361 samples at 122 Hz. Taking 1 off instead of resetting to 0 keeps the
        // remainder, so rounding to whole samples does not shift the pitch.
        phase += f0 / kFrequence;
        double source = 0.0;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            source = 1.0;
        }
        const Voyelle& v = voyelles[s % 5];
        double voix = 0.0;
        const double formants[2] = {v.f1, v.f2};
        for (int k = 0; k < 2; ++k)
        {
            // Two-pole resonator of about 80 Hz bandwidth.
            const double r = std::exp(-kPi * 80.0 / kFrequence);
            const double c = 2.0 * r * std::cos(2.0 * kPi * formants[k] / kFrequence);
            // r is about 0.994, below 1, so the ringing dies away. y1 and y2 are kept across
            // syllables: a new vowel changes the coefficients while the filter rings on.
            const double y = (1.0 - r) * source + c * y1[k] - r * r * y2[k];
            // y2 must take the old y1 before y1 is overwritten, or both delays would hold the same
            // sample.
            y2[k] = y1[k];
            y1[k] = y;
            voix += y * (k == 0 ? 1.0 : 0.5);
        }
        // Unsigned arithmetic wraps modulo 2^32, so the fixed seed gives the same noise on every
        // run. The upper 24 bits divided by 2^23, less 1, lie from -1 up to just below 1.
        alea = alea * 1664525u + 1013904223u;
        const double bruit = static_cast<double>(alea >> 8) / 8388608.0 - 1.0;
        const double souffle = bruit - bruitPrecedent; // a crude high-pass
        bruitPrecedent = bruit;
        // Only syllables 2, 5, 8 and so on hiss, and only in their silent tail.
        const double sifflement = (s % 3 == 2 && t >= 0.7) ? 0.15 * souffle : 0.0;
        x[i] = static_cast<float>(voix * enveloppe + sifflement);
    }
    float crete = 0.0f;
    for (float v : x)
        crete = std::fmax(crete, std::fabs(v));
    // Brings the peak to 0.7: a peak of 0.35 doubles every sample. This needs a peak above zero,
    // which the phrase has once its first pulse has sounded.
    for (float& v : x)
        v *= 0.7f / crete;
    return x;
}

// A four-note chord, and the eight notes a player's two hands hold at most.
const std::vector<uint8_t> kAccord = {48, 55, 60, 64};
const std::vector<uint8_t> kHuitNotes = {36, 43, 48, 52, 55, 60, 64, 67};

// Holds all the notes together from sample debut to sample fin, with velocity 100. Each note's on
// and off are pushed as a pair, so the list is not sorted by time.
std::vector<EvenementMidi> accord(const std::vector<uint8_t>& notes, size_t debut, size_t fin)
{
    std::vector<EvenementMidi> evenements;
    for (uint8_t note : notes)
    {
        evenements.push_back({static_cast<int64_t>(debut), {0x90, note, 100}});
        evenements.push_back({static_cast<int64_t>(fin), {0x80, note, 0}});
    }
    return evenements;
}

// An install folder holding one preset as slot 0, and a configuration folder
// that points the plug-in at it.
class InstallationTemporaire
{
public:
    // Must run before the plug-in is loaded, since the environment set here leads it to the
    // preset. The slot and the process suffix in the folder's name keep parallel test runs apart.
    InstallationTemporaire(const PresetUsine& p)
    {
        racine = ::testing::TempDir() + "tarvo-usine-" + std::to_string(p.slot) + suffixeProcessus();
        dossier = racine + "/install/";
        const std::string configuration = racine + "/config";
        const std::string cle = configuration + "/Quenor/Tarvo Vocoder";
        // Clears leftovers of an earlier run first. The quotes are needed because the
        // configuration path contains a space.
        std::system(("rm -rf '" + racine + "' && mkdir -p '" + dossier + "' '" + cle + "'").c_str());
        // The preset is written as slot 0 whatever its own slot, because that is the one loaded at
        // creation. pret turns false at the first write that fails, and the test checks it before
        // going on.
        pret = ecrireFichier(dossier + "preset0000.inf", p.info) &&
               ecrireFichier(dossier + "preset0000.prt", p.parametres) &&
               ecrireFichier(cle + "/InstallDirectory", dossier + "\n");
        // Copied into strings before setenv, which may invalidate what getenv returned. An unset
        // variable is kept as "" and put back as an empty one, which the XDG base directory rules
        // treat like unset.
        const char* maison = std::getenv("XDG_CONFIG_HOME");
        const char* dossiers = std::getenv("XDG_CONFIG_DIRS");
        ancienneMaison = maison ? maison : "";
        anciensDossiers = dossiers ? dossiers : "";
        ::setenv("XDG_CONFIG_HOME", configuration.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", configuration.c_str(), 1);
    }
    ~InstallationTemporaire()
    {
        ::setenv("XDG_CONFIG_HOME", ancienneMaison.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", anciensDossiers.c_str(), 1);
        std::system(("rm -rf '" + racine + "'").c_str());
    }
    bool pret = false;

private:
    std::string racine, dossier, ancienneMaison, anciensDossiers;
};

TEST(FactoryPresets, AtLeastSixteenInThreeBanksAllMarkedFactory)
{
    const std::vector<PresetUsine> presets = presetsUsine();
    ASSERT_GE(presets.size(), 16u);
    std::set<std::string> banques, noms;
    for (const PresetUsine& p : presets)
    {
        SCOPED_TRACE(p.slot);
        EXPECT_EQ(valeurCle(p.info, "USINE"), "1");
        EXPECT_FALSE(valeurCle(p.info, "NOM_AUTEUR").empty());
        EXPECT_FALSE(valeurCle(p.info, "DATE_CREATION").empty());
        const std::string nom = valeurCle(p.info, "NOM_PRESET");
        EXPECT_FALSE(nom.empty());
        EXPECT_LE(nom.size(), 31u);
        // insert reports false for a name already in the set, which is how a duplicate is caught.
        EXPECT_TRUE(noms.insert(nom).second) << "two presets named " << nom;
        banques.insert(valeurCle(p.info, "NOM_BANQUE"));
    }
    EXPECT_GE(banques.size(), 3u);
}

TEST(FactoryPresets, EachRendersThePhraseAudiblyAndBelowFullScale)
{
    const std::vector<PresetUsine> presets = presetsUsine();
    ASSERT_FALSE(presets.empty());
    const size_t trames = static_cast<size_t>(2.0 * kFrequence);
    const std::vector<float> entree = phrase(trames);
    for (const PresetUsine& p : presets)
        for (const std::vector<uint8_t>* notes : {&kAccord, &kHuitNotes})
        {
            const std::string nom = valeurCle(p.info, "NOM_PRESET");
            SCOPED_TRACE(nom + ", " + std::to_string(notes->size()) + " notes");
            // Declared before the host, so it is destroyed after it: the folder and the
            // environment stay in place for as long as the plug-in is loaded.
            InstallationTemporaire installation(p);
            ASSERT_TRUE(installation.pret);

            HoteVst hote;
            ASSERT_TRUE(hote.charge(TARVO_PLUGIN)) << hote.erreur();
            std::vector<std::vector<float>> sortie;
            // The notes are released at sample 79380 of 88200, so the last 0.2 seconds hold the
            // release.
            ASSERT_TRUE(hote.rend({entree}, trames, kFrequence, 512, accord(*notes, 0, trames - trames / 10),
                                  sortie));
            ASSERT_EQ(sortie.size(), 2u);

            bool fini = true;
            float crete = 0.0f;
            double somme = 0.0;
            for (const std::vector<float>& canal : sortie)
            {
                for (float v : canal)
                {
                    // Tracked apart from the peak because fmax ignores a NaN operand: a NaN sample
                    // would leave crete looking normal.
                    fini = fini && std::isfinite(v);
                    crete = std::fmax(crete, std::fabs(v));
                    somme += static_cast<double>(v) * v;
                }
            }
            // The mean covers the samples of both channels, hence the 2, which the check on
            // sortie's size above guarantees.
            const double rms = std::sqrt(somme / (2.0 * trames));
            EXPECT_TRUE(fini);
            EXPECT_LT(crete, 1.0f) << "peak " << 20.0 * std::log10(crete) << " dBFS";
            // A preset that did not load, or an effect left not ready, gives
            // silence; every preset speaks well above -45 dBFS.
            EXPECT_GT(rms, 0.0056) << "RMS " << 20.0 * std::log10(rms + 1e-30) << " dBFS";
            // The added 1e-30 keeps the logarithm finite on pure silence, which prints as -600
            // dBFS.
            std::printf("[ level    ] %-20s %zu notes: peak %6.2f dBFS, RMS %6.2f dBFS\n", nom.c_str(),
                        notes->size(), 20.0 * std::log10(crete + 1e-30), 20.0 * std::log10(rms + 1e-30));
        }
}

// The presets whose point is speech, on a phrase espeak-ng speaks with note
// 45 held, keep the clarity they were voiced for: the band profiles follow
// the vowels (shape) and the output's loudness follows the syllables
// (timing), each a little under what the bank gives on this phrase.
TEST(FactoryPresets, SpeechPresetsCarryTheWordsClearly)
{
    if (!ParoleSynthetique::disponible())
        GTEST_SKIP() << "espeak-ng is not installed";
    struct Attendu
    {
        const char* nom;
        double forme, temps;
    };
    const Attendu attendus[] = {
        {"Poly Vocoder", 0.77, 0.86},   {"String Choir", 0.74, 0.85},  {"Whisper", 0.73, 0.83},
        {"Pitch Follower", 0.76, 0.85}, {"Shifted Voice", 0.88, 0.97}, {"Breathy Choir", 0.78, 0.86},
        {"Clear Speech", 0.81, 0.91},   {"Classic Robot", 0.75, 0.85}, {"Square Talker", 0.75, 0.86},
    };
    const std::string travail = ::testing::TempDir() + "tarvo-clarte-" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + travail + "'").c_str()), 0);
    std::vector<float> parole;
    std::string erreur;
    ASSERT_TRUE(ParoleSynthetique::genere(ParoleSynthetique::enonces().front(), travail, parole, erreur))
        << erreur;
    const MesureClarte mesure;
    // The spoken phrase is analysed once, and each preset's output is then measured against that
    // same analysis.
    const MesureClarte::Analyse analyse = mesure.analyse(parole, true);

    RenduPreset rendu(TARVO_PLUGIN, travail);
    const std::vector<PresetUsine> presets = presetsUsine();
    for (const Attendu& a : attendus)
    {
        SCOPED_TRACE(a.nom);
        // Points into presets, which must not change while p is in use. A name the bank lacks
        // leaves it null and ends the test.
        const PresetUsine* p = nullptr;
        for (const PresetUsine& candidat : presets)
            if (valeurCle(candidat.info, "NOM_PRESET") == a.nom)
                p = &candidat;
        ASSERT_NE(p, nullptr);
        std::vector<std::vector<float>> sortie;
        ASSERT_TRUE(rendu.rend(p->info, p->parametres, parole, {45}, sortie, erreur)) << erreur;
        const MesureClarte::Resultat r = mesure.mesure(analyse, RenduPreset::mono(sortie));
        // These two do not stop the loop, so one weak preset still lets the following ones be
        // measured and printed.
        EXPECT_GE(r.forme, a.forme);
        EXPECT_GE(r.temps, a.temps);
        std::printf("[ clarity  ] %-20s shape %.3f, timing %.3f\n", a.nom, r.forme, r.temps);
    }
    std::system(("rm -rf '" + travail + "'").c_str());
}

} // namespace

#endif
