// The fitted correction tables of the second-order low-pass and the shelves:
// their shape and the rows they share with the product, and the responses
// the filter plays with them, measured with sines.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AccesCFiltre.h"
#include "OutilsReponse.h"
#include "dsp/blocks/CFiltre.h"
#include "dsp/blocks/TablesCorrectionFiltre.h"

using namespace outils;

namespace
{
int indice(const TableCorrection& t, int fi, int qi, int gi = 0)
{
    return (fi * t.nombreQ + qi) * std::max(t.nombreGains, 1) + gi;
}

int nombre(const TableCorrection& t)
{
    return t.nombreFrequences * t.nombreQ * std::max(t.nombreGains, 1);
}

struct Filtre
{
    CFiltre f;
    Filtre(float fs, int type, float frequency, float q, float gain)
    {
        EXPECT_EQ(f.prepare(fs, 44), 0);
        f.setType(type);
        f.setConceptionActive(1);
        f.setCorrection(1);
        f.setActif(1);
        f.setParametres(frequency, gain, q);
    }
};

// Analog second-order low-pass, levels below -80 dB taken as -80 dB.
double niveauPasseBas(double f, double fc, double q)
{
    const double r = f / fc;
    return std::max(dB(1.0 / std::abs(cplx(1.0 - r * r, r / q))), -80.0);
}
}

TEST(TablesAjustees, FormeEtBornes)
{
    const TableCorrection& b = TablePasseBas2;
    ASSERT_EQ(b.nombreFrequences, 24);
    ASSERT_EQ(b.nombreQ, 15);
    EXPECT_EQ(b.nombreGains, 0);
    for (int i = 0; i < nombre(b); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.longueurFir[i], 0);
        EXPECT_EQ(b.indiceLongueurSinc[i], 0);
        EXPECT_EQ(b.largeurFenetre[i], 0.0f);
        EXPECT_EQ(b.retardSinc[i], 0.5f);
        EXPECT_EQ(b.codeConception[i], 7);
        EXPECT_GE(b.parametres[0][i], 0.0f);
        EXPECT_LE(b.parametres[0][i], 18500.0f);
        // Never a flat or rising shelf: a low-pass keeps its fall.
        EXPECT_GE(b.parametres[1][i], -102.0f);
        EXPECT_LE(b.parametres[1][i], -0.3f);
        EXPECT_GE(b.parametres[2][i], 0.18f);
        EXPECT_LE(b.parametres[2][i], 0.46f);
        EXPECT_GE(b.parametres[3][i], 0.0f);
        EXPECT_LE(b.parametres[3][i], 40.0f);
    }

    const TableCorrection& p = TablePlateau;
    ASSERT_EQ(p.nombreFrequences, 21);
    ASSERT_EQ(p.nombreQ, 6);
    ASSERT_EQ(p.nombreGains, 31);
    for (int i = 0; i < nombre(p); ++i)
    {
        SCOPED_TRACE(i);
        const int fi = i / (6 * 31), gi = i % 31;
        const int fir = p.longueurFir[i];
        EXPECT_GE(fir, 0);
        EXPECT_LE(fir, 40);
        const int s = p.indiceLongueurSinc[i];
        EXPECT_TRUE(s == 0 || s == 10 || s == 11 || s == 12);
        const float w = p.largeurFenetre[i];
        EXPECT_TRUE(w == 0.0f || w == 0.5f || w == 0.65f || w == 0.8f);
        EXPECT_GE(p.retardSinc[i], 0.168f);
        EXPECT_LE(p.retardSinc[i], 0.832f);
        const int code = p.codeConception[i];
        EXPECT_TRUE(code == 6 || code == 1);
        // Off from 14 kHz up and from 4 kHz for the boosts (Q 2 from 7 kHz).
        const float f = p.axeFrequences[fi];
        const int qi = (i / 31) % 6;
        const bool eteint = f >= 14000.0f || (f >= 4000.0f && gi >= 15 && (qi != 5 || f >= 7000.0f));
        EXPECT_EQ(code == 1, eteint);
        // A shelf never loses its section without a kernel to carry it.
        if (code == 1)
        {
            EXPECT_GT(fir, 0);
        }
        EXPECT_EQ(p.parametres[3][i], 0.0f);
    }

    const TableCorrection& c = TableCloche;
    ASSERT_EQ(c.nombreFrequences, 21);
    ASSERT_EQ(c.nombreQ, 12);
    ASSERT_EQ(c.nombreGains, 31);
    for (int i = 0; i < nombre(c); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_LE(c.longueurFir[i], 50);
        EXPECT_LE(c.indiceLongueurSinc[i], 11);
        EXPECT_TRUE(c.codeConception[i] == 10 || c.codeConception[i] == 11 ||
                    c.codeConception[i] == 1);
        EXPECT_GE(c.parametres[1][i], 0.0f);
        EXPECT_LE(c.parametres[1][i], 13.98f);
        EXPECT_GE(c.parametres[3][i], 0.99f);
        EXPECT_LE(c.parametres[3][i], 1.0f);
    }
}

TEST(TablesAjustees, LignesDuProduit)
{
    const TableCorrection& b = TablePasseBas2;
    // 1000 Hz.
    const float f1000[4] = {80, 400, 800, 1000}, g1000[4] = {-68, -56, -54, -54};
    const float q21000[4] = {0.18f, 0.30f, 0.40f, 0.41f}, q1000[4] = {0.16f, 0.12f, 0.12f, 0.30f};
    for (int qi = 0; qi < 15; ++qi)
    {
        SCOPED_TRACE(qi);
        const int i = indice(b, 4, qi);
        if (qi < 4)
        {
            EXPECT_EQ(b.parametres[0][i], f1000[qi]);
            EXPECT_EQ(b.parametres[1][i], g1000[qi]);
            EXPECT_EQ(b.parametres[2][i], q21000[qi]);
            EXPECT_EQ(b.parametres[3][i], q1000[qi]);
        }
        else
        {
            EXPECT_EQ(b.parametres[0][i], 0.0f);
            EXPECT_EQ(b.parametres[1][i], -54.0f);
            EXPECT_TRUE(b.parametres[2][i] == 0.40f || b.parametres[2][i] == 0.41f);
            EXPECT_EQ(b.parametres[3][i], 0.0f);
        }
    }
    // 9000 Hz.
    const float f9000[8] = {600, 1300, 2500, 6000, 8600, 7000, 8000, 8800};
    const float g9000[8] = {-48, -34, -28, -19.5f, -17, -16, -16, -14};
    const float q9000[15] = {0.15f, 0.31f, 0.31f, 0.39f, 0.43f, 0.61f, 0.76f, 1.5f,
                             3.0f,  4.2f,  6.2f,  9.0f,  14.0f, 22.0f, 28.0f};
    for (int qi = 0; qi < 15; ++qi)
    {
        SCOPED_TRACE(qi);
        const int i = indice(b, 12, qi);
        EXPECT_EQ(b.parametres[0][i], qi < 8 ? f9000[qi] : 0.0f);
        EXPECT_EQ(b.parametres[1][i], qi < 8 ? g9000[qi] : -14.0f);
        EXPECT_EQ(b.parametres[3][i], q9000[qi]);
    }

    const TableCorrection& p = TablePlateau;
    // 12 kHz, Q 1, every 6 dB.
    const int fir[11] = {22, 20, 17, 14, 11, 10, 11, 14, 17, 20, 22};
    const float retard[11] = {0.282f, 0.500f, 0.396f, 0.428f, 0.462f, 0.500f,
                              0.538f, 0.578f, 0.624f, 0.672f, 0.718f};
    for (int k = 0; k < 11; ++k)
    {
        SCOPED_TRACE(k);
        const int i = indice(p, 14, 3, 3 * k);
        EXPECT_EQ(p.longueurFir[i], fir[k]);
        EXPECT_EQ(p.retardSinc[i], retard[k]);
        EXPECT_EQ(p.indiceLongueurSinc[i], 11);
        EXPECT_EQ(p.largeurFenetre[i], 0.8f);
        EXPECT_EQ(p.codeConception[i], k < 5 ? 6 : 1);
    }
    // 1000 Hz: no kernel, the plain shelf everywhere.
    for (int qi = 0; qi < 6; ++qi)
        for (int gi = 0; gi < 31; ++gi)
        {
            const int i = indice(p, 6, qi, gi);
            EXPECT_EQ(p.longueurFir[i], 0);
            EXPECT_EQ(p.codeConception[i], 6);
        }
}

// On and off the points, over the settings the controls reach: no shelf
// vanishes, no low-pass turns into a flat shelf, every pole stays inside.
TEST(TablesAjustees, BalayageSansShelfPerduNiPoleDehors)
{
    for (const float fs : {44100.0f, 96000.0f})
    {
        CFiltre f;
        ASSERT_EQ(f.prepare(fs, 44), 0);
        f.setCorrection(1);
        const float r = fs / 44100.0f;
        int vus = 0;
        for (int k = 0; k <= 60; ++k)
        {
            const float frequence = r * 20.0f * std::pow(1000.0f, k / 60.0f);
            for (int j = 0; j <= 12; ++j)
            {
                const float qBas = 0.05f * std::pow(80.0f, j / 12.0f);
                SCOPED_TRACE(testing::Message() << fs << " Hz, " << frequence << " Hz, Q " << qBas);
                auto c = AccesCFiltre::corrige(f, 7, frequence, qBas, 0.0f);
                EXPECT_EQ(c.design1xOn, 1);
                EXPECT_EQ(c.designCode1x, 7);
                EXPECT_LT(c.gain, -0.25f);
                EXPECT_EQ(c.firLength, 0);
                SectionBiquad s = AccesCFiltre::concoit(f, c.designCode1x, c.frequency, c.q, c.gain, 0, c.q2);
                EXPECT_TRUE(stable(s.a1, s.a2));

                const float qPlateau = 0.25f + 0.16f * j;
                for (int g = -31; g <= 31; g += 1)
                {
                    const float gain = g * 0.97f;
                    if (gain == 0.0f)
                        continue;
                    for (const int type : {10, 11})
                    {
                        auto p = AccesCFiltre::corrige(f, type, frequence, qPlateau, gain);
                        ASSERT_FALSE(p.design1xOn == 0 && p.firLength <= 0)
                            << type << " " << qPlateau << " " << gain;
                        if (p.design1xOn)
                        {
                            SectionBiquad t = AccesCFiltre::concoit(f, p.designCode1x, p.frequency,
                                                                    p.q, p.gain, 0, p.q2);
                            ASSERT_TRUE(stable(t.a1, t.a2)) << type << " " << qPlateau << " " << gain;
                        }
                        ++vus;
                    }
                }
            }
        }
        EXPECT_GT(vus, 90000);
    }
}

// Sines through the filter at three rates: the voice low-pass follows its
// analog target and the shelves their reference designed at four times the
// rate, on the table points and between them.
TEST(TablesAjustees, ReponsesMesurees)
{
    const double tolerance = 1.5;
    for (const float fs : {44100.0f, 48000.0f, 96000.0f})
    {
        SCOPED_TRACE(fs);
        std::vector<double> ecoutes;
        for (const double v : {100.0, 1000.0, 4000.0, 9000.0, 14000.0, 17500.0, 20000.0})
            ecoutes.push_back(v);

        // Low-pass settings: corners on and between the points, Qs over the
        // control's range above its lowest value.
        for (const float fc : {200.0f, 1000.0f, 2500.0f, 6000.0f, 8500.0f, 12500.0f, 17000.0f, 20000.0f})
            for (const float q : {0.1f, 0.7f, 1.5f, 3.0f})
            {
                Filtre x(fs, 7, fc, q, 0.0f);
                // Resonant corners at the top of the band need a second Q
                // below the table's least and a gain above 0 dB: there the
                // fit stops a little short.
                const double toleranceCoin = (fc >= 19000.0f && q > 1.0f) ? 2.0 : tolerance;
                for (const double v : ecoutes)
                {
                    const double mesure = std::max(dB(std::abs(outils::mesure(x.f, v, fs))), -80.0);
                    const double cible = niveauPasseBas(v, fc, q);
                    EXPECT_NEAR(mesure, cible, toleranceCoin) << "low-pass " << fc << " Hz Q " << q << " at " << v;
                    ASSERT_FALSE(std::isnan(mesure));
                }
            }

        // Shelves.
        CFiltre reference;
        ASSERT_EQ(reference.prepare(fs, 44), 0);
        for (const float fc : {1700.0f, 5000.0f, 8500.0f, 12000.0f, 16000.0f, 20000.0f})
            for (const float q : {0.3f, 0.85f, 2.0f})
                for (const float g : {-30.0f, -11.0f, 3.0f, 24.0f})
                {
                    Filtre x(fs, 10, fc, q, g);
                    const SectionBiquad s = AccesCFiltre::concoitSurechantillonne(reference, 6, fc, q, g);
                    for (const double v : ecoutes)
                    {
                        const double mesure = dB(std::abs(outils::mesure(x.f, v, fs)));
                        const double cible = dB(std::abs(reponseSection(s, v, 4.0 * fs)));
                        EXPECT_NEAR(mesure, cible, tolerance) << "shelf " << fc << " Hz Q " << q << " "
                                                              << g << " dB at " << v;
                    }
                }
    }
}

// The tabulated corners move with the rate like the axes: at 96 kHz a
// setting r times higher reads the same point and gets a corner r times
// higher, so the response is the 44.1 kHz one stretched.
TEST(TablesAjustees, CoinsSuiventLeRythme)
{
    CFiltre a, b;
    ASSERT_EQ(a.prepare(44100.0f, 44), 0);
    ASSERT_EQ(b.prepare(96000.0f, 44), 0);
    a.setCorrection(1);
    b.setCorrection(1);
    const float r = 96000.0f / 44100.0f;
    struct Cas
    {
        int type;
        float frequence, q, gain;
    };
    for (const Cas c : {Cas{6, 1000.0f, 0.7f, 0.0f}, Cas{6, 7300.0f, 0.7f, 0.0f}, Cas{7, 9000.0f, 0.5f, 0.0f},
                        Cas{7, 2500.0f, 0.1f, 0.0f}, Cas{10, 5000.0f, 1.0f, -12.0f},
                        Cas{11, 12000.0f, 0.7f, 6.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.frequence);
        const auto x = AccesCFiltre::corrige(a, c.type, c.frequence, c.q, c.gain);
        const auto y = AccesCFiltre::corrige(b, c.type, c.frequence * r, c.q, c.gain);
        EXPECT_NEAR(y.frequency, x.frequency * r, 1e-3f * x.frequency * r);
        EXPECT_NEAR(y.gain, x.gain, 1e-3f * std::fabs(x.gain) + 1e-5f);
        EXPECT_NEAR(y.q, x.q, 1e-4f * x.q);
        EXPECT_EQ(y.firLength, x.firLength);
    }
}
