#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AccesMoteur.h"
#include "OutilsVocodage.h"

// The engine vocodes: measured from its audio, with the vocoder layer alone
// and the coloured noise as the carrier.

namespace
{
using namespace vocodage;

struct Entree
{
    const char* nom;
    std::vector<float> signal;
};

std::vector<Entree> entreesParlees()
{
    const size_t n = 44100;
    return {
        {"bruit 500 Hz", bruitBande(500.0, n, 11, 0.2)},
        {"bruit 1,5 kHz", bruitBande(1500.0, n, 12, 0.2)},
        {"bruit 4 kHz", bruitBande(4000.0, n, 13, 0.2)},
        {"voyelle 120 Hz", voyelle(120.0, {{700.0, 1.0}, {1200.0, 0.3}}, n, 0.2)},
    };
}
} // namespace

TEST(MoteurVocodage, TheSpectralEnvelopeFollowsTheInput)
{
    const auto entrees = entreesParlees();
    std::vector<std::vector<double>> profilsEntree, profilsSortie;
    for (const Entree& e : entrees)
    {
        auto m = moteurPret();
        reglageVocodeur(*m);
        porteurBruit(*m);
        const auto y = rend(*m, e.signal);
        profilsEntree.push_back(profil(e.signal, 20000));
        profilsSortie.push_back(profil(y, 20000));
    }
    for (size_t i = 0; i < entrees.size(); ++i)
    {
        const double r = correlation(profilsEntree[i], profilsSortie[i]);
        EXPECT_GE(r, 0.8) << entrees[i].nom;
        EXPECT_LE(std::abs(pic(profilsEntree[i]) - pic(profilsSortie[i])), 1) << entrees[i].nom;
        // The control: another input's profile matches this output less;
        // the three noise bands, far apart, stay below the bar.
        for (size_t j = 0; j < entrees.size(); ++j)
            if (j != i)
            {
                const double autre = correlation(profilsEntree[j], profilsSortie[i]);
                EXPECT_LT(autre, r) << entrees[i].nom << " / " << entrees[j].nom;
                if (i < 3 && j < 3)
                {
                    EXPECT_LT(autre, 0.8) << entrees[i].nom << " / " << entrees[j].nom;
                }
            }
    }
}

TEST(MoteurVocodage, TheOutputChangesBandWithinTheSlewTime)
{
    // 300 ms of noise at 500 Hz, then 300 ms at 3 kHz.
    constexpr size_t moitie = 13230;
    auto x = bruitBande(500.0, moitie, 21, 0.2);
    const auto b = bruitBande(3000.0, moitie, 22, 0.2);
    x.insert(x.end(), b.begin(), b.end());
    const float glissementMs = 5.0f;
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurBruit(*m);
    m->setGlissementBandes(glissementMs, 11, 0.0f);
    const auto y = rend(*m, x);

    constexpr size_t fenetre = 44; // 1 ms
    const auto bas = enveloppeBande(y, 500.0, 3.0, fenetre);
    const auto haut = enveloppeBande(y, 3000.0, 3.0, fenetre);
    const size_t bascule = moitie / fenetre;
    // Before the switch the low band rules, well after it the high one.
    EXPECT_GT(bas[bascule - 20], 10.0 * haut[bascule - 20]);
    size_t k = bascule;
    while (k < haut.size() && haut[k] < bas[k])
        ++k;
    const double delaiMs = static_cast<double>(k - bascule) * 1.0;
    EXPECT_LE(delaiMs, glissementMs + 10.0);
    EXPECT_GT(haut[bascule + 40], 10.0 * bas[bascule + 40]);
}

TEST(MoteurVocodage, TheNoiseCarrierGivesNoComb)
{
    // Broadband speech-like noise over the noise carrier: the output is
    // noise shaped by the bands, with no line at the multiples of any pitch.
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurBruit(*m);
    const auto x = bruitBlanc(4 * 44100, 31, 0.2);
    const auto y = rend(*m, x);

    // No periodicity between 2 and 20 ms.
    const size_t debut = 11025, fin = 88200;
    double e0 = 0.0;
    for (size_t i = debut; i < fin; ++i)
        e0 += static_cast<double>(y[i]) * y[i];
    ASSERT_GT(e0, 0.0);
    double maximum = 0.0;
    for (size_t lag = 88; lag <= 882; lag += 3)
    {
        double c = 0.0;
        for (size_t i = debut; i + lag < fin; ++i)
            c += static_cast<double>(y[i]) * y[i + lag];
        maximum = std::max(maximum, std::fabs(c) / e0);
    }
    EXPECT_LT(maximum, 0.1);

    // The multiples of 220 Hz hold no more power than the points between
    // them (averaged spectra of 2^13 samples, 5.4 Hz per bin).
    constexpr size_t n = 8192;
    std::vector<double> p(n / 2, 0.0);
    int segments = 0;
    for (size_t d = debut; d + n <= y.size(); d += n)
    {
        std::vector<float> s(y.begin() + static_cast<long>(d), y.begin() + static_cast<long>(d + n));
        const auto q = mesures::spectre(s, n);
        for (size_t k = 0; k < p.size(); ++k)
            p[k] += q[k];
        ++segments;
    }
    ASSERT_GT(segments, 10);
    double surHarmoniques = 0.0, entre = 0.0;
    for (int h = 2; h <= 30; ++h)
    {
        surHarmoniques += mesures::densiteBande(p, n, fs, 220.0 * h - 5.0, 220.0 * h + 5.0);
        entre += mesures::densiteBande(p, n, fs, 220.0 * h + 105.0, 220.0 * h + 115.0);
    }
    EXPECT_LT(std::fabs(10.0 * std::log10(surHarmoniques / entre)), 1.5);
}

TEST(MoteurVocodage, StereoAnalysisKeepsTheChannelsApart)
{
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurBruit(*m);
    m->setStereo(1, 0);
    const auto gauche = bruitBande(500.0, 44100, 41, 0.2);
    const auto droite = bruitBande(4000.0, 44100, 42, 0.2);
    std::vector<float> sortieDroite;
    const auto sortieGauche = rend(*m, gauche, 44, &sortieDroite, &droite);
    const auto pg = profil(sortieGauche, 20000), pd = profil(sortieDroite, 20000);
    EXPECT_LE(std::abs(pic(pg) - pic(profil(gauche, 20000))), 1);
    EXPECT_LE(std::abs(pic(pd) - pic(profil(droite, 20000))), 1);
    EXPECT_GE(correlation(pg, profil(gauche, 20000)), 0.8);
    EXPECT_GE(correlation(pd, profil(droite, 20000)), 0.8);

    // Without stereo analysis both outputs follow the sum.
    auto somme = moteurPret();
    reglageVocodeur(*somme);
    porteurBruit(*somme);
    const auto g2 = rend(*somme, gauche, 44, &sortieDroite, &droite);
    EXPECT_LT(correlation(profil(g2, 20000), profil(gauche, 20000)), 0.8);
}

TEST(MoteurVocodage, NoBandNoSound)
{
    // Every band level off: the vocoder layer is silent whatever the input.
    auto m = moteurPret();
    reglageVocodeur(*m);
    porteurBruit(*m);
    for (int i = 0; i < 22; ++i)
        m->setNiveauBande(i, -100.0f);
    const auto y = rend(*m, bruitBande(1000.0, 22050, 51, 0.5));
    double crete = 0.0;
    for (size_t i = 11025; i < y.size(); ++i)
        crete = std::max(crete, static_cast<double>(std::fabs(y[i])));
    EXPECT_LT(20.0 * std::log10(crete + 1e-30), -80.0);
}

// The band layouts differ in their slopes, not in their level: one band
// alone, a sine at its centre as the speech, is vocoded at about the level of
// the corrected fourth-order layout by the second- and third-order ones.
TEST(MoteurVocodage, EveryBandLayoutVocodesABandAtTheSameLevel)
{
    const int quatriemeOrdre = 9, autres[] = {7, 4};
    auto niveau = [](int code, int bande, float q)
    {
        auto m = moteurPret();
        reglageVocodeur(*m);
        porteurBruit(*m);
        m->setQualite(code, q, 0.0f, 0.0f);
        for (int i = 0; i < 22; ++i)
            m->setNiveauBande(i, i == bande ? 0.0f : -100.0f);
        const auto y = rend(*m, mesures::sinus(centres[bande - 1], fs, 44100, 0.1));
        double e = 0.0;
        for (size_t k = 22050; k < y.size(); ++k)
            e += static_cast<double>(y[k]) * y[k];
        return 10.0 * std::log10(e / 22050.0 + 1e-30);
    };
    for (int bande : {3, 10, 17})
        for (float q : {3.0f, 7.0f, 15.0f})
        {
            const double reference = niveau(quatriemeOrdre, bande, q);
            EXPECT_GT(reference, -40.0) << "band " << bande << ", Q " << q;
            for (int code : autres)
                EXPECT_NEAR(niveau(code, bande, q), reference, 3.0)
                    << "layout " << code << ", band " << bande << ", Q " << q;
        }
}
