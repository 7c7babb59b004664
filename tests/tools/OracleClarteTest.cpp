// The ideal vocoder gives back the speech when the speech is its own
// carrier, and with a saw keeps the saw's pitch while the measure hears the
// words in it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/tools/ParoleEssai.h"
#include "tools/MesureClarte.h"
#include "tools/OracleClarte.h"

namespace
{

using paroleEssai::kFs;
using paroleEssai::phrase;

// The pitch of a stretch of signal, from the highest peak of its
// autocorrelation between 88 and 220 Hz, refined between its neighbours.
double pitch(const std::vector<float>& s, size_t debut, size_t longueur)
{
    const int lagMin = static_cast<int>(kFs / 220.0), lagMax = static_cast<int>(kFs / 88.0);
    std::vector<double> r(static_cast<size_t>(lagMax + 2), 0.0);
    for (int l = lagMin - 1; l <= lagMax + 1; ++l)
        for (size_t i = debut; i < debut + longueur; ++i)
            r[static_cast<size_t>(l)] += static_cast<double>(s[i]) * s[i + static_cast<size_t>(l)];
    int meilleur = lagMin;
    for (int l = lagMin; l <= lagMax; ++l)
        if (r[static_cast<size_t>(l)] > r[static_cast<size_t>(meilleur)])
            meilleur = l;
    const double a = r[static_cast<size_t>(meilleur - 1)], b = r[static_cast<size_t>(meilleur)],
                 c = r[static_cast<size_t>(meilleur + 1)];
    const double decalage = 0.5 * (a - c) / (a - 2.0 * b + c);
    return kFs / (meilleur + decalage);
}

TEST(OracleClarte, TheSpeechAsItsOwnCarrierComesBackWhole)
{
    const std::vector<float> parole = phrase(4.0);
    const MesureClarte mesure;
    // The measure's bands, and the plug-in's default bank of 100 Hz to 10 kHz.
    const OracleClarte oracles[] = {OracleClarte(MesureClarte::kNombreBandes, MesureClarte::kFrequenceMin,
                                                 MesureClarte::kFrequenceMax, false),
                                    OracleClarte(22, 100.0, 10000.0, false)};
    for (const OracleClarte& oracle : oracles)
    {
        const MesureClarte::Resultat r = mesure.mesure(parole, oracle.synthese(parole, parole));
        EXPECT_GT(r.forme, 0.99);
        EXPECT_GT(r.temps, 0.99);
    }
}

TEST(OracleClarte, ASawCarrierKeepsItsPitchAndCarriesTheWordsWithoutDelay)
{
    const std::vector<float> parole = phrase(4.0);
    const MesureClarte mesure;
    const OracleClarte oracle(MesureClarte::kNombreBandes, MesureClarte::kFrequenceMin,
                              MesureClarte::kFrequenceMax, false);
    const std::vector<float> scie = OracleClarte::scies({110.0}, parole.size());
    const std::vector<float> y = oracle.synthese(parole, scie);

    // The middle of the first syllable, where the speech's own pitch is
    // near 135 Hz.
    const size_t debut = static_cast<size_t>(0.1 * kFs), longueur = 4096;
    EXPECT_GT(std::fabs(pitch(parole, debut, longueur) - 110.0), 15.0);
    EXPECT_NEAR(pitch(y, debut, longueur), 110.0, 1.0);

    const MesureClarte::Resultat r = mesure.mesure(parole, y);
    const MesureClarte::Resultat seule = mesure.mesure(parole, scie);
    EXPECT_GT(r.forme, seule.forme + 0.1);
    EXPECT_GT(r.temps, 0.95);
    EXPECT_EQ(r.retard, 0);
    // Ten milliseconds later is one frame late.
    EXPECT_EQ(mesure.mesure(parole, OracleClarte::retarde(y, 441)).retard, 1);
}

} // namespace
