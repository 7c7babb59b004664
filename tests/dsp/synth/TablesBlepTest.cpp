#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "dsp/synth/TablesBlep.h"

namespace
{
struct Proprietes
{
    const char* nom;
    const float* table;
    int longueur;
    int pointsParEchantillon;
    double croisement;
    double valeurFinale;
};

const Proprietes tables[] = {
    {"44k", TableBlep44k, 16384, 512, 16.32, 1.0015},
    {"48k", TableBlep48k, 34950, 1024, 16.34, 1.0153},
    {"haut", TableBlepHaut, 40400, 2048, 8.61, 1.0117},
};

double croisement(const float* t, int n, int P)
{
    for (int k = 1; k < n; ++k)
        if (t[k - 1] < 0.5f && t[k] >= 0.5f)
            return (k - 1 + (0.5 - t[k - 1]) / (static_cast<double>(t[k]) - t[k - 1])) / P;
    return -1.0;
}

// Level, in dB against DC, of the step's derivative at a frequency given as
// a fraction of the output rate.
double reponseDb(const float* t, int n, int P, double f)
{
    std::complex<double> somme = 0.0;
    double precedent = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const double d = t[k] - precedent;
        precedent = t[k];
        somme += d * std::polar(1.0, -2.0 * M_PI * f * k / P);
    }
    return 20.0 * std::log10(std::abs(somme) / t[n - 1]);
}
} // namespace

TEST(TablesBlep, StepShapes)
{
    for (const Proprietes& p : tables)
    {
        SCOPED_TRACE(p.nom);
        EXPECT_EQ(p.longueur % 2, 0);
        EXPECT_NEAR(croisement(p.table, p.longueur, p.pointsParEchantillon), p.croisement, 0.005);
        EXPECT_NEAR(p.table[p.longueur - 1], p.valeurFinale, 1e-4);
        EXPECT_NEAR(p.table[0], 0.0, 1e-3);
        const auto mm = std::minmax_element(p.table, p.table + p.longueur);
        // A windowed-sinc step rings a little below 0 before the step and
        // above its final value after it.
        EXPECT_LT(*mm.first, -0.03f);
        EXPECT_GT(*mm.first, -0.1f);
        EXPECT_GT(*mm.second, p.valeurFinale + 0.02);
        EXPECT_LT(*mm.second, p.valeurFinale + 0.1);
    }
}

TEST(TablesBlep, ResponseOfTheLowRateTable)
{
    const float* t = TableBlep44k;
    EXPECT_NEAR(reponseDb(t, 16384, 512, 0.41), -3.0, 1.0);
    EXPECT_LT(reponseDb(t, 16384, 512, 0.48), -24.0);
    EXPECT_LT(reponseDb(t, 16384, 512, 0.5), -39.0);
    // The pass band is flat.
    EXPECT_NEAR(reponseDb(t, 16384, 512, 0.2), 0.0, 0.2);
}
