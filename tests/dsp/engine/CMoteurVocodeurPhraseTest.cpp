#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AccesMoteur.h"
#include "OutilsVocodage.h"
#include "OutilsWav.h"

#ifndef _WIN32
#include <unistd.h>
#endif

// A phrase spoken by espeak-ng, vocoded with a held chord; the render is
// left in the build folder to be listened to. Skipped when espeak-ng is not
// installed.

#ifndef TARVO_DOSSIER_ESSAIS
#define TARVO_DOSSIER_ESSAIS "."
#endif

#ifndef _WIN32
namespace
{
// Envelope in dB of x in one band, in frames of 10 ms.
std::vector<double> enveloppeDb(const std::vector<float>& x, double f)
{
    auto e = vocodage::enveloppeBande(x, f, 2.0, 441);
    double haut = 1e-30;
    for (double v : e)
        haut = std::max(haut, v);
    for (double& v : e)
        v = 20.0 * std::log10(std::max(v, haut * 1e-3));
    return e;
}
} // namespace
#endif

TEST(MoteurPhrase, AVocodedPhraseFollowsTheSpeechEnvelopes)
{
#ifdef _WIN32
    GTEST_SKIP() << "espeak-ng is not used on Windows";
#else
    if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "espeak-ng is not installed";
    const std::string chemin = ::testing::TempDir() + "tarvo_phrase_" + std::to_string(getpid()) + ".wav";
    const std::string commande = "espeak-ng -w '" + chemin +
                                 "' -s 140 'The quick brown fox jumps over the lazy dog' "
                                 ">/dev/null 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    std::vector<float> brut;
    const int frequence = wav::lit(chemin, brut);
    std::remove(chemin.c_str());
    ASSERT_GT(frequence, 0);
    ASSERT_GT(brut.size(), static_cast<size_t>(frequence));

    // To 44.1 kHz by linear interpolation.
    const double pas = static_cast<double>(frequence) / vocodage::fs;
    std::vector<float> parole(static_cast<size_t>(static_cast<double>(brut.size()) / pas));
    for (size_t i = 0; i < parole.size(); ++i)
    {
        const double t = static_cast<double>(i) * pas;
        const size_t k = static_cast<size_t>(t);
        const double f = t - static_cast<double>(k);
        const float a = brut[k], b = k + 1 < brut.size() ? brut[k + 1] : 0.0f;
        parole[i] = static_cast<float>(0.5 * (a + (b - a) * f));
    }

    auto m = moteurPret();
    reglageVocodeur(*m);
    m->setStereo(0, 1);
    m->setPanoramique(0.2f, 0.8f);
    // A minor chord on the saw oscillator, with a little noise for the
    // consonants.
    porteurScie(*m, 0);
    m->setNiveauBruit(-18.0f, 0);
    for (int note : {57, 60, 64})
        m->ajouteNote(note, 1, 110);
    std::vector<float> droite;
    const auto gauche = rend(*m, parole, 44, &droite);
    EXPECT_TRUE(
        wav::ecrit(std::string(TARVO_DOSSIER_ESSAIS) + "/vocodeur_phrase.wav", gauche, droite, 44100));

    double somme = 0.0;
    const double bandes[] = {400.0, 800.0, 1600.0, 3200.0, 6000.0};
    for (double f : bandes)
    {
        const double r = vocodage::correlation(enveloppeDb(parole, f), enveloppeDb(gauche, f));
        EXPECT_GE(r, 0.7) << f;
        somme += r;
    }
    EXPECT_GE(somme / 5.0, 0.8);
#endif
}
