// The clarity measure scores a perfect copy 1, a carrier that ignores the
// speech near 0, and a late or smeared copy clearly lower: it can neither
// flatter a preset nor miss a lag.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/tools/ParoleEssai.h"
#include "tools/MesureClarte.h"

namespace
{

using paroleEssai::Alea;
using paroleEssai::kFs;
using paroleEssai::kPi;
using paroleEssai::phrase;

std::vector<float> scie(double hz, size_t n)
{
    std::vector<float> s(n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        s[i] = static_cast<float>(0.5 * (2.0 * phase - 1.0));
        phase += hz / kFs;
        phase -= std::floor(phase);
    }
    return s;
}

// y[n] = x * a decaying noise tail: a room far too reverberant to speak in.
std::vector<float> etalee(const std::vector<float>& x, double t60)
{
    const size_t longueur = static_cast<size_t>(t60 * kFs);
    std::vector<double> queue(longueur);
    Alea alea;
    for (size_t k = 0; k < longueur; ++k)
        queue[k] =
            alea.suivant() * std::pow(10.0, -3.0 * static_cast<double>(k) / static_cast<double>(longueur));
    queue[0] = 1.0;
    // Sparse taps are enough for a smear: one in 16.
    std::vector<float> y(x.size(), 0.0f);
    for (size_t k = 0; k < longueur; k += 16)
        for (size_t i = k; i < x.size(); ++i)
            y[i] += static_cast<float>(0.25 * queue[k] * x[i - k]);
    return y;
}

// The speech every comparison starts from, and the measure.
struct Banc
{
    const MesureClarte mesure;
    const std::vector<float> parole = phrase(6.0);
};

TEST(MesureClarte, AnIdenticalCopyScoresOneAtAnyLevel)
{
    const Banc banc;
    const MesureClarte& mesure = banc.mesure;
    const std::vector<float>& parole = banc.parole;
    for (float gain : {1.0f, 0.01f})
    {
        std::vector<float> y = parole;
        for (float& v : y)
            v *= gain;
        const MesureClarte::Resultat r = mesure.mesure(parole, y);
        EXPECT_NEAR(r.forme, 1.0, 1e-9) << gain;
        EXPECT_NEAR(r.temps, 1.0, 1e-9) << gain;
        // The shape is judged on the voiced frames only: most of the
        // syllables, none of the gaps.
        EXPECT_GT(r.tramesRetenues, r.trames / 3);
        EXPECT_LT(r.tramesRetenues, r.trames * 3 / 4);
    }
}

TEST(MesureClarte, ASawCarrierAloneScoresNearZeroOnTiming)
{
    const Banc banc;
    const MesureClarte& mesure = banc.mesure;
    const std::vector<float>& parole = banc.parole;
    const MesureClarte::Resultat r = mesure.mesure(parole, scie(110.0, parole.size()));
    EXPECT_LT(std::fabs(r.temps), 0.1);
    // Speech and a saw both fall with frequency, so the shape is not 0; it
    // stays far from what a vocoder must reach.
    EXPECT_LT(r.forme, 0.75);
}

TEST(MesureClarte, ALateOrSmearedCopyScoresClearlyLower)
{
    const Banc banc;
    const MesureClarte& mesure = banc.mesure;
    const std::vector<float>& parole = banc.parole;
    const size_t retard = static_cast<size_t>(0.04 * kFs); // 40 ms late
    std::vector<float> tardive(parole.size(), 0.0f);
    for (size_t i = retard; i < parole.size(); ++i)
        tardive[i] = parole[i - retard];
    const MesureClarte::Resultat late = mesure.mesure(parole, tardive);
    EXPECT_LT(late.temps, 0.8);
    EXPECT_LT(late.forme, 0.9);

    const MesureClarte::Resultat smeared = mesure.mesure(parole, etalee(parole, 0.8));
    EXPECT_LT(smeared.temps, 0.75);
    EXPECT_LT(smeared.forme, 0.9);
}

// The band analysis, checked against where a tone's frequency lies: its
// loudest band is the one whose edges hold it, and the level falls away
// from there.
TEST(MesureClarte, ATonesLoudestBandIsTheBandHoldingItsFrequency)
{
    const MesureClarte mesure;
    EXPECT_DOUBLE_EQ(MesureClarte::bord(0), 150.0);
    EXPECT_NEAR(MesureClarte::bord(MesureClarte::kNombreBandes), 8000.0, 1e-9);
    for (int bande : {0, 5, 11, 17, 21})
    {
        const double hz = std::sqrt(MesureClarte::bord(bande) * MesureClarte::bord(bande + 1));
        std::vector<float> ton(static_cast<size_t>(0.2 * kFs));
        for (size_t i = 0; i < ton.size(); ++i)
            ton[i] = static_cast<float>(0.5 * std::sin(2.0 * kPi * hz * i / kFs));
        const MesureClarte::Analyse a = mesure.analyse(ton, false);
        const MesureClarte::Profil& p = a.profils[a.profils.size() / 2];
        int loudest = 0;
        for (int b = 1; b < MesureClarte::kNombreBandes; ++b)
            if (p[static_cast<size_t>(b)] > p[static_cast<size_t>(loudest)])
                loudest = b;
        EXPECT_EQ(loudest, bande) << hz << " Hz";
        if (bande + 3 < MesureClarte::kNombreBandes)
        {
            EXPECT_LT(p[static_cast<size_t>(bande + 3)], p[static_cast<size_t>(bande)] - 30.0) << hz << " Hz";
        }
    }
}

TEST(MesureClarte, PulsesAreVoicedAndNoiseIsNot)
{
    const MesureClarte mesure;
    const size_t n = static_cast<size_t>(0.5 * kFs);
    std::vector<float> impulsions(n, 0.0f), bruit(n);
    for (size_t i = 0; i < n; i += static_cast<size_t>(kFs / 150.0))
        impulsions[i] = 0.5f;
    Alea alea;
    for (float& v : bruit)
        v = static_cast<float>(0.3 * alea.suivant());
    const MesureClarte::Analyse ai = mesure.analyse(impulsions, true);
    const MesureClarte::Analyse ab = mesure.analyse(bruit, true);
    int voiseesImpulsions = 0, voiseesBruit = 0;
    for (size_t t = 2; t + 2 < ai.voisees.size(); ++t)
    {
        voiseesImpulsions += ai.voisees[t] ? 1 : 0;
        voiseesBruit += ab.voisees[t] ? 1 : 0;
    }
    const int trames = static_cast<int>(ai.voisees.size()) - 4;
    EXPECT_EQ(voiseesImpulsions, trames);
    EXPECT_EQ(voiseesBruit, 0);
}

} // namespace
