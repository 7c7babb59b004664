// Samples no input should hold: NaN, infinities, huge and subnormal values
// from the host reach the built plug-in through our host in the middle of a
// played passage. The output stays finite throughout, and once the input is
// sound again the plug-in sounds as an instance that never saw them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "InstallationEssai.h"
#include "dsp/engine/CMoteurVocodeur.h"
#include "host/HoteVst.h"

namespace
{

// Both renderers play 60 + 24 + 250 = 334 blocks of 256 frames, about 1.9 s at 44.1 kHz. The
// faulty samples fill blocks 60 to 83 and the level is measured over blocks 254 to 333, which
// leaves 170 clean blocks, just under a second, for recovery. Keep kBlocsMesure below kBlocsApres,
// or the faulty blocks themselves would enter the measurement.
constexpr int kBloc = 256;
constexpr double kFrequence = 44100.0;
constexpr int kBlocsAvant = 60;
constexpr int kBlocsMauvais = 24;
constexpr int kBlocsApres = 250; // about a second and a half to recover
constexpr int kBlocsMesure = 80; // the last half second or so

using Remplissage = std::function<void(int bloc, int i, float propre, float& gauche, float& droite)>;

// What one pass through the host gives back. premierDefaut means something only when finie is
// false, and rmsFin stays 0 when loading fails.
struct Rendu
{
    bool finie = true;
    std::string premierDefaut;
    double rmsFin = 0.0;
};

// The same played passage every time: a buzz into both inputs, a chord held
// from the start, with `mauvais` deciding the samples of the middle blocks.
Rendu rendre(const Remplissage& mauvais)
{
    // A new host for each call, so nothing a previous case left in a plug-in instance can leak
    // into this one.
    HoteVst hote;
    Rendu r;
    if (!hote.charge(TARVO_PLUGIN) || !hote.demarre(kFrequence, kBloc))
    {
        r.finie = false;
        r.premierDefaut = "load: " + hote.erreur();
        return r;
    }
    std::vector<float> g(kBloc), d(kBloc), sg(kBloc), sd(kBloc);
    float* entrees[2] = {g.data(), d.data()};
    float* sorties[2] = {sg.data(), sd.data()};
    double somme = 0.0;
    long n = 0;
    const int total = kBlocsAvant + kBlocsMauvais + kBlocsApres;
    for (int b = 0; b < total; ++b)
    {
        for (int i = 0; i < kBloc; ++i)
        {
            // Counted from the start of the passage, not of the block, so the two sines run on
            // without a jump at block edges. The sum peaks below 0.6 * 1.4 = 0.84.
            const double t = static_cast<double>(b * kBloc + i);
            const float propre = 0.6f * static_cast<float>(std::sin(0.029 * t) + 0.4 * std::sin(0.21 * t));
            // Both channels get the clean sample first: a filler that leaves one of its references
            // alone keeps clean input there. The filler sees block numbers 0 to 23, counted from
            // the first faulty block.
            g[static_cast<size_t>(i)] = propre;
            d[static_cast<size_t>(i)] = propre;
            if (b >= kBlocsAvant && b < kBlocsAvant + kBlocsMauvais)
                mauvais(b - kBlocsAvant, i, propre, g[static_cast<size_t>(i)], d[static_cast<size_t>(i)]);
        }
        std::vector<EvenementMidi> evenements;
        // Note-ons on the first channel, sent once. No note-off follows, so the chord is still
        // held when the level is measured.
        if (b == 0)
            for (uint8_t note : {45, 57, 64, 69})
                evenements.push_back({0, {0x90, note, 110}});
        hote.traiteBloc(entrees, sorties, kBloc, evenements);
        // Stops looking after the first bad sample, so premierDefaut keeps the earliest one, but
        // the rendering itself goes on to the end.
        for (int i = 0; i < kBloc && r.finie; ++i)
        {
            if (!std::isfinite(sg[static_cast<size_t>(i)]) || !std::isfinite(sd[static_cast<size_t>(i)]))
            {
                r.finie = false;
                r.premierDefaut = "block " + std::to_string(b) + " sample " + std::to_string(i) + ": " +
                                  std::to_string(sg[static_cast<size_t>(i)]) + " / " +
                                  std::to_string(sd[static_cast<size_t>(i)]);
            }
        }
        if (b >= total - kBlocsMesure)
        {
            for (int i = 0; i < kBloc; ++i)
            {
                // Squared in double, because the square of a large float can exceed the float
                // range. Over the 80 blocks, n reaches 80 * 256 * 2 = 40960.
                somme += static_cast<double>(sg[static_cast<size_t>(i)]) * sg[static_cast<size_t>(i)] +
                         static_cast<double>(sd[static_cast<size_t>(i)]) * sd[static_cast<size_t>(i)];
                n += 2;
            }
        }
    }
    r.rmsFin = std::sqrt(somme / static_cast<double>(n));
    // The effect only asks the time once it processes: without it, the
    // presets were not found and the passage was never played.
    if (hote.nombreAppels(audioMasterGetTime) == 0)
    {
        // Replaces an earlier non-finite report, since a passage that was never played says
        // nothing about the samples.
        r.finie = false;
        r.premierDefaut = "the plug-in never got ready";
    }
    return r;
}

// Holds the install folder and the clean rendering, made once for the suite and compared with each
// case.
class EchantillonsAberrants : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        installation = new InstallationEssai("aberrants");
        // Has to come before the first rendering: the environment it sets is how the loaded
        // plug-in finds the folder and its presets.
        installation->publier();
        // The empty filler leaves the middle blocks clean, so this is the same passage with no
        // fault in it.
        reference = new Rendu(rendre([](int, int, float, float&, float&) {}));
    }
    static void TearDownTestSuite()
    {
        delete reference;
        delete installation;
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_CONFIG_DIRS");
    }
    static InstallationEssai* installation;
    static Rendu* reference;
};

InstallationEssai* EchantillonsAberrants::installation = nullptr;
Rendu* EchantillonsAberrants::reference = nullptr;

// Shared by the case table and the list of cases played through the host, which are matched by
// text.
constexpr const char* kPlusGrands = "largest floats of both signs";

struct Cas
{
    const char* nom;
    Remplissage remplir;
};

// The lambdas capture the limits by value, so they stay valid after this function returns. In the
// last case the 24 faulty blocks split into three runs of eight: NaN for 0 to 7, infinity for 8 to
// 15, then large finite values.
std::vector<Cas> casAberrants()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float max = std::numeric_limits<float>::max();
    return {
        {"NaN in both inputs", [nan](int, int, float, float& g, float& d) { g = d = nan; }},
        {"NaN in the left input now and then",
         [nan](int, int i, float, float& g, float&)
         {
             // Hits i = 0, 13, ... 247, which is 20 samples in each block, while the right input
             // stays clean.
             if (i % 13 == 0)
                 g = nan;
         }},
        {"+Inf", [inf](int, int, float, float& g, float& d) { g = d = inf; }},
        {"-Inf in the right input", [inf](int, int, float, float&, float& d) { d = -inf; }},
        {"Inf of both signs in turn",
         [inf](int, int i, float, float& g, float& d) { g = d = (i % 2 ? inf : -inf); }},
        {kPlusGrands, [max](int, int i, float, float& g, float& d) { g = d = (i % 2 ? max : -max); }},
        {"huge", [](int, int, float propre, float& g, float& d) { g = d = propre * 1e30f; }},
        {"a single huge spike",
         [](int b, int i, float, float& g, float&)
         {
             // One sample in the whole passage: block 63 counted from the start, frame 17.
             if (b == 3 && i == 17)
                 g = 1e35f;
         }},
        {"subnormals", [](int, int i, float, float& g, float& d) { g = d = (i % 2 ? 1e-40f : -1e-41f); }},
        {"NaN then Inf then huge", [nan, inf](int b, int, float propre, float& g, float& d)
         { g = d = b < 8 ? nan : (b < 16 ? inf : propre * 1e25f); }},
    };
}

TEST_F(EchantillonsAberrants, OutputStaysFiniteAndThePluginRecovers)
{
    ASSERT_TRUE(reference->finie) << reference->premierDefaut;
    char rms[32];
    std::snprintf(rms, sizeof rms, "%.3g", reference->rmsFin);
    RecordProperty("reference_rms", rms);
    // Through the host, the cases that reach every guard of the effect's
    // path; the engine's own test below takes them all.
    const std::vector<std::string> parHote = {"NaN in both inputs", "Inf of both signs in turn", kPlusGrands,
                                              "huge", "NaN then Inf then huge"};
    for (const Cas& c : casAberrants())
    {
        // Skips without a message, so a case renamed in the table must be renamed in parHote too
        // or it no longer runs here.
        if (std::find(parHote.begin(), parHote.end(), c.nom) == parHote.end())
            continue;
        SCOPED_TRACE(c.nom);
        const Rendu r = rendre(c.remplir);
        EXPECT_TRUE(r.finie) << r.premierDefaut;
        // Working afterwards: as loud as the instance that never saw them.
        if (reference->rmsFin > 1e-6)
        {
            // A factor of three either way is about 9.5 dB. A NaN level fails both comparisons.
            EXPECT_GT(r.rmsFin, reference->rmsFin / 3.0);
            EXPECT_LT(r.rmsFin, reference->rmsFin * 3.0);
        }
        else
        {
            // With a silent reference the ratios above would fail even for an identical result (0
            // > 0 is false), so the case only has to be silent as well.
            EXPECT_LE(r.rmsFin, 1e-6);
        }
    }
}

// The engine on its own, with its vocoder, speech and carrier layers all
// heard: the same passages, cut into its chunks.
double rendreMoteur(const Remplissage& mauvais, bool& finie, std::string& defaut)
{
    auto moteur = std::make_unique<CMoteurVocodeur>();
    moteur->prepare(static_cast<float>(kFrequence));
    moteur->setNiveauEntree(0.0f);
    moteur->setPorteEntree(-90.0f, -5.0f, -6.0f, 1.0f, 10.0f);
    moteur->setNiveauParole(-6.0f);
    moteur->setNiveauExcitation(-12.0f);
    moteur->setNiveauVocodeur(0.0f);
    moteur->setNiveauSortie(0.0f);
    for (int i = 0; i < CMoteurVocodeur::kNombreBandes; ++i)
        moteur->setNiveauBande(i, 0.0f);
    for (int note : {45, 57, 64})
        moteur->ajouteNote(note, 1, 110);

    // The buffers are sized once for the engine's own chunk, and no call to traite goes beyond it.
    const int morceau = moteur->getTailleBloc();
    std::vector<float> g(static_cast<size_t>(morceau)), d(g.size()), sg(g.size()), sd(g.size());
    const int total = kBlocsAvant + kBlocsMauvais + kBlocsApres;
    double somme = 0.0;
    long n = 0;
    // Reset on each call, so a failed case does not mark the next one.
    finie = true;
    for (int b = 0; b < total; ++b)
    {
        for (int debut = 0; debut < kBloc; debut += morceau)
        {
            // The last chunk takes what is left of the block: a chunk size of 100 would give 100,
            // 100 and 56.
            const int taille = std::min(morceau, kBloc - debut);
            for (int i = 0; i < taille; ++i)
            {
                const double t = static_cast<double>(b * kBloc + debut + i);
                const float propre =
                    0.6f * static_cast<float>(std::sin(0.029 * t) + 0.4 * std::sin(0.21 * t));
                g[static_cast<size_t>(i)] = d[static_cast<size_t>(i)] = propre;
                // Passes the position within the 256-frame block, not within the chunk, so a case
                // hits the same frames here as through the host, whatever the chunk size.
                if (b >= kBlocsAvant && b < kBlocsAvant + kBlocsMauvais)
                    mauvais(b - kBlocsAvant, debut + i, propre, g[static_cast<size_t>(i)],
                            d[static_cast<size_t>(i)]);
            }
            moteur->traite(g.data(), d.data(), sg.data(), sd.data(), taille, 2, 2);
            for (int i = 0; i < taille; ++i)
            {
                const float a = sg[static_cast<size_t>(i)], c = sd[static_cast<size_t>(i)];
                if (finie && (!std::isfinite(a) || !std::isfinite(c)))
                {
                    finie = false;
                    defaut = "block " + std::to_string(b) + " frame " + std::to_string(debut + i);
                }
                if (b >= total - kBlocsMesure)
                {
                    somme += static_cast<double>(a) * a + static_cast<double>(c) * c;
                    n += 2;
                }
            }
        }
    }
    moteur->libere();
    return std::sqrt(somme / static_cast<double>(n));
}

TEST(MoteurEchantillonsAberrants, OutputStaysFiniteAndTheEngineRecovers)
{
    bool finie = true;
    std::string defaut;
    const double reference = rendreMoteur([](int, int, float, float&, float&) {}, finie, defaut);
    ASSERT_TRUE(finie) << defaut;
    // Unlike the host test, silence is not accepted here: the ratio checks below need a reference
    // that sounds.
    ASSERT_GT(reference, 1e-4) << "the engine should sound with these settings";
    for (const Cas& c : casAberrants())
    {
        SCOPED_TRACE(c.nom);
        const double rms = rendreMoteur(c.remplir, finie, defaut);
        EXPECT_TRUE(finie) << defaut;
        EXPECT_GT(rms, reference / 3.0);
        EXPECT_LT(rms, reference * 3.0);
    }
}

} // namespace
