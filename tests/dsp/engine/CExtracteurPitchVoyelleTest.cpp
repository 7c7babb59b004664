#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "OutilsWav.h"
#include "dsp/engine/CExtracteurPitch.h"

#ifndef _WIN32
#include <unistd.h>
#endif

// A vowel spoken by espeak-ng, tracked against the test's own
// autocorrelation analysis of the same recording. Skipped when espeak-ng is
// not installed.

namespace
{
constexpr int N = 44;

// Fundamental of x[debut, debut + longueur) by normalised autocorrelation
// over 70..300 Hz, with the peak placed between lags by a parabola.
[[maybe_unused]] double fondamentale(const std::vector<float>& x, size_t debut, size_t longueur, double fs)
{
    const int minimum = static_cast<int>(fs / 300.0), maximum = static_cast<int>(fs / 70.0);
    std::vector<double> r(static_cast<size_t>(maximum + 2), 0.0);
    for (int lag = minimum - 1; lag <= maximum + 1; ++lag)
    {
        double c = 0.0, e0 = 0.0, e1 = 0.0;
        for (size_t i = debut; i + static_cast<size_t>(lag) < debut + longueur; ++i)
        {
            const double a = x[i], b = x[i + static_cast<size_t>(lag)];
            c += a * b;
            e0 += a * a;
            e1 += b * b;
        }
        r[static_cast<size_t>(lag)] = c / std::sqrt(e0 * e1 + 1e-30);
    }
    int meilleur = minimum;
    for (int lag = minimum; lag <= maximum; ++lag)
        if (r[static_cast<size_t>(lag)] > r[static_cast<size_t>(meilleur)])
            meilleur = lag;
    const double a = r[static_cast<size_t>(meilleur - 1)], b = r[static_cast<size_t>(meilleur)],
                 c = r[static_cast<size_t>(meilleur + 1)];
    const double denominateur = a - 2.0 * b + c;
    const double decalage = denominateur < 0.0 ? 0.5 * (a - c) / denominateur : 0.0;
    return fs / (meilleur + decalage);
}
} // namespace

TEST(ExtracteurPitchVoyelle, TracksASpokenVowel)
{
#ifdef _WIN32
    GTEST_SKIP() << "espeak-ng is not used on Windows";
#else
    if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "espeak-ng is not installed";
    const std::string chemin = ::testing::TempDir() + "tarvo_voyelle_" + std::to_string(getpid()) + ".wav";
    // A long open vowel at a raised pitch, spoken slowly.
    const std::string commande =
        "espeak-ng -w '" + chemin + "' -s 40 -p 75 '[[A::::::::::::::::::::::]]' >/dev/null 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    std::vector<float> echantillons;
    const int frequence = wav::lit(chemin, echantillons);
    std::remove(chemin.c_str());
    ASSERT_GT(frequence, 0);
    const double fs = frequence;
    ASSERT_GT(echantillons.size(), static_cast<size_t>(0.8 * fs));

    CExtracteurPitch p;
    ASSERT_EQ(p.prepare(static_cast<float>(fs), N), 0);
    p.setActif(1);
    const SortieDescripteur* sortie = p.acquiertSource();
    p.setLissage(30.0f);
    p.setLimites(50.0f, 1000.0f, 0);
    p.setGamme(1.0f, 3, 0);
    float signal[N];
    SortieDescripteur entree{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, signal, nullptr, 1.0f, 1.0f};
    p.connecteDestination(0, &entree, 1);
    p.setQuantiteModulation(1, 0, 0, 1.0f);

    // The vowel is loud from its start; the tracker comes down from its
    // initial 500 Hz within about half a second, and is compared with the
    // analysis from 0.6 s until the voice starts to fade.
    const size_t trame = static_cast<size_t>(0.04 * fs);
    int compares = 0;
    for (size_t debut = 0; debut + N <= echantillons.size(); debut += N)
    {
        for (int j = 0; j < N; ++j)
            signal[j] = echantillons[debut + static_cast<size_t>(j)];
        p.traite(0);
        const double t = static_cast<double>(debut + N) / fs;
        if (t < 0.6 || t > 0.8 || debut + N < trame)
            continue;
        const double f0 = fondamentale(echantillons, debut + N - trame, trame, fs);
        const double k = 261.62f * std::pow(1.059463094, 48.0 * sortie->fdata[0]);
        ASSERT_GT(f0, 90.0);
        ASSERT_LT(f0, 200.0);
        EXPECT_NEAR(k / f0, 1.0, 0.03) << "at " << t << " s: " << k << " Hz against " << f0;
        ++compares;
    }
    EXPECT_GT(compares, 50);
#endif
}
