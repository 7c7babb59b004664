// The fitted correction tables of the second-order low-pass and the shelves:
// their shape and the rows they share with the product, and the responses
// the filter plays with them, measured with sines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
} // namespace

TEST(TablesAjustees, ShapeAndBounds)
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
        // Short kernels share one taper, so that the taps an interpolated
        // taper leaves flat do not jump between neighbours.
        if (fir > 0 && fir < 20)
        {
            EXPECT_EQ(w, 0.8f);
        }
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
        EXPECT_TRUE(c.codeConception[i] == 10 || c.codeConception[i] == 11 || c.codeConception[i] == 1);
        EXPECT_GE(c.parametres[1][i], 0.0f);
        EXPECT_LE(c.parametres[1][i], 13.98f);
        EXPECT_GE(c.parametres[3][i], 0.99f);
        EXPECT_LE(c.parametres[3][i], 1.0f);
    }
}

TEST(TablesAjustees, ProductRows)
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
TEST(TablesAjustees, SweepLosesNoShelfAndPutsNoPoleOutside)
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
                            SectionBiquad t =
                                AccesCFiltre::concoit(f, p.designCode1x, p.frequency, p.q, p.gain, 0, p.q2);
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
TEST(TablesAjustees, MeasuredResponses)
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
                for (const double v : ecoutes)
                {
                    const double mesure = std::max(dB(std::abs(outils::mesure(x.f, v, fs))), -80.0);
                    const double cible = niveauPasseBas(v, fc, q);
                    EXPECT_NEAR(mesure, cible, tolerance)
                        << "low-pass " << fc << " Hz Q " << q << " at " << v;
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
                        EXPECT_NEAR(mesure, cible, tolerance)
                            << "shelf " << fc << " Hz Q " << q << " " << g << " dB at " << v;
                    }
                }
    }
}

// The tabulated corners move with the rate like the axes: at 96 kHz a
// setting r times higher reads the same point and gets a corner r times
// higher, so the response is the 44.1 kHz one stretched.
TEST(TablesAjustees, CornersFollowTheRate)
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
    for (const Cas c :
         {Cas{6, 1000.0f, 0.7f, 0.0f}, Cas{6, 7300.0f, 0.7f, 0.0f}, Cas{7, 9000.0f, 0.5f, 0.0f},
          Cas{7, 2500.0f, 0.1f, 0.0f}, Cas{10, 5000.0f, 1.0f, -12.0f}, Cas{11, 12000.0f, 0.7f, 6.0f}})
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

namespace
{
// Measures the filter at many frequencies in one run: a sum of tones that
// all fit a whole number of times into one analysis window of fs/20
// samples (20 Hz apart), played until the filter has settled, then analysed
// over one window, where each tone's complex gain comes out free of the
// others.
class Multiton
{
public:
    explicit Multiton(float fs)
        : n(static_cast<int>(std::lround(fs / 20.0f)))
    {
        std::vector<int> bins;
        // Log-spaced up to 10 kHz, every 500 Hz above.
        for (int i = 0; i < 32; ++i)
            bins.push_back(static_cast<int>(std::lround(std::pow(500.0, i / 31.0))));
        for (int k = 525; k <= 1000; k += 25)
            bins.push_back(k);
        std::sort(bins.begin(), bins.end());
        bins.erase(std::unique(bins.begin(), bins.end()), bins.end());
        const int k = static_cast<int>(bins.size());
        periode.assign(static_cast<size_t>(n), 0.0f);
        for (int t = 0; t < k; ++t)
        {
            // Schroeder phases keep the sum's peaks low.
            const double phase = pi * t * t / k;
            tons.push_back({20.0 * bins[static_cast<size_t>(t)], phase});
            for (int j = 0; j < n; ++j)
                periode[static_cast<size_t>(j)] += static_cast<float>(
                    amplitude * std::sin(2.0 * pi * bins[static_cast<size_t>(t)] * j / n + phase));
        }
    }

    std::vector<double> frequences() const
    {
        std::vector<double> f;
        for (const Ton& t : tons)
            f.push_back(t.frequence);
        return f;
    }

    // Complex gain of the filter at each tone.
    std::vector<cplx> mesure(CFiltre& f) const
    {
        std::vector<float> sortie(static_cast<size_t>(n));
        std::vector<float> bloc(44), out(44);
        std::vector<cplx> y(tons.size(), cplx(0.0));
        const int attente = 4 * n;
        for (int debut = 0; debut < attente + n; debut += 44)
        {
            const int m = std::min(44, attente + n - debut);
            for (int j = 0; j < m; ++j)
                bloc[static_cast<size_t>(j)] = periode[static_cast<size_t>((debut + j) % n)];
            f.traite(bloc.data(), out.data(), m);
            for (int j = 0; j < m; ++j)
                if (debut + j >= attente)
                    sortie[static_cast<size_t>(debut + j - attente)] = out[static_cast<size_t>(j)];
        }
        std::vector<cplx> h;
        for (const Ton& t : tons)
        {
            // The rotation is stepped by hand: complex products checked for
            // infinities would make this the slowest part of the test.
            const double w = -2.0 * pi * t.frequence / (20.0 * n);
            const double pc = std::cos(w), ps = std::sin(w);
            double rc = 1.0, rs = 0.0, sc = 0.0, ss = 0.0;
            for (int j = 0; j < n; ++j)
            {
                const double v = sortie[static_cast<size_t>(j)];
                sc += v * rc;
                ss += v * rs;
                const double c = rc * pc - rs * ps;
                rs = rc * ps + rs * pc;
                rc = c;
            }
            const cplx somme(sc, ss);
            // A sin(w j + phi) sums to A n e^(i phi) / (2 i) in its bin.
            h.push_back(somme / (amplitude * n * std::polar(1.0, t.phase) / cplx(0.0, 2.0)));
        }
        return h;
    }

private:
    struct Ton
    {
        double frequence, phase;
    };
    static constexpr double amplitude = 0.02;
    int n;
    std::vector<Ton> tons;
    std::vector<float> periode;
};

// Where the entries the product gives bound the fit, the error may exceed
// the general tolerance; each region says why. Frequencies are at 44.1 kHz.
struct Exception
{
    double fMin, fMax, qMin, qMax, gMin, gMax, tolerance;
};

double tolerancePour(const std::vector<Exception>& ex, double f, double q, double g)
{
    double t = 1.5;
    for (const Exception& e : ex)
        if (f >= e.fMin && f <= e.fMax && q > e.qMin && q < e.qMax && g > e.gMin && g < e.gMax)
            t = std::max(t, e.tolerance);
    return t;
}
} // namespace

// Over a dense grid of the settings the controls reach, measured with
// tones through the filter at three rates: the voice low-pass within
// 1.5 dB of its analog target (levels below -80 dB taken as -80 dB) and the
// shelves within 1.5 dB of their reference designed at four times the rate,
// up to 20 kHz, except in the few cells listed.
TEST(TablesAjustees, DenseMeasuredResponses)
{
    const std::vector<Exception> exceptionsPasseBas = {
        // Between Q 0.1 and 0.3 the product's 9 kHz row drops the corner to
        // 2500 and 6000 Hz.
        {8000, 10000, 0.1, 0.3, -1, 1, 1.75},
        // Resonant corners near 8 kHz: the 9 kHz row retunes corner and Q
        // (Q 1.5 for Q 2, Q 3 for Q 4) where 8 kHz keeps them; and at the top
        // of the band the second Q stops at 0.18.
        {7000, 9000, 1.5, 40, -1, 1, 1.75},
        {19000, 20000, 2.0, 40, -1, 1, 1.75},
    };
    const std::vector<Exception> exceptionsPlateau = {
        // The product's row at 12 kHz, Q 1, -24 dB has the centred delay of
        // 0 dB where its neighbours at -30 and -18 dB have 0.28 and 0.40.
        // The point misses by 3.25 dB and its neighbours, fitted around it,
        // by up to 4.5 dB in the cells from 7 to 16 kHz.
        {6900, 16000, 0.6, 1.6, -27.01, -20.99, 5.0},
        // From 4 kHz up the boosts switch the plain shelf off, so the 3 kHz
        // kernel serves a kernel-only cell above and a corrected-shelf cell
        // below; broad steep boosts there miss by up to 2 dB.
        {2000, 3500, 0.0, 0.5, 19, 31, 2.0},
        // Narrow steep boosts below 12 kHz, where the plain shelf is off.
        {7000, 12000, 1.4, 2.1, 26, 31, 2.0},
    };
    // Log-spaced settings, and settings just short of the table's points,
    // where a cell's entries meet the next cell's (the entries combined by
    // rules rather than by weights change there).
    std::vector<double> frequencesPasseBas, frequencesPlateau;
    for (int k = 0; k <= 40; ++k)
        frequencesPasseBas.push_back(200.0 * std::pow(100.0, k / 40.0));
    for (int k = 0; k <= 30; ++k)
        frequencesPlateau.push_back(200.0 * std::pow(100.0, k / 30.0));
    for (const double f : {500.0, 1000.0, 2000.0, 3000.0, 5000.0, 7000.0, 9000.0, 10000.0, 12000.0, 14000.0,
                           16000.0, 18000.0, 20000.0})
        frequencesPasseBas.push_back(0.995 * f);
    for (const double f : {1400.0, 2000.0, 3000.0, 4000.0, 5000.0, 7000.0, 10000.0, 12000.0, 14000.0, 16000.0,
                           17000.0, 18000.0, 19000.0, 20000.0})
        frequencesPlateau.push_back(0.995 * f);
    std::sort(frequencesPasseBas.begin(), frequencesPasseBas.end());
    std::sort(frequencesPlateau.begin(), frequencesPlateau.end());
    std::vector<float> qPasseBas;
    for (int j = 0; j <= 10; ++j)
        qPasseBas.push_back(static_cast<float>(0.05 * std::pow(80.0, j / 10.0)));
    for (const float q : {0.098f, 0.29f, 0.49f, 0.69f, 0.98f, 1.96f, 3.9f})
        qPasseBas.push_back(q);
    const std::vector<float> qPlateau = {0.3f,  0.4f, 0.49f, 0.6f, 0.69f, 0.85f,
                                         0.99f, 1.2f, 1.39f, 1.7f, 1.99f};
    // Odd gains lie half way between the table's points.
    const std::vector<float> gainsPlateau = {-30, -27, -24, -21, -18, -13, -8, -3, -1,
                                             1,   3,   8,   13,  18,  21,  24, 27, 30};
    for (const float fs : {44100.0f, 48000.0f, 96000.0f})
    {
        SCOPED_TRACE(fs);
        const double r = fs / 44100.0;
        // The full grid at 44.1 kHz, a coarser one at the other rates.
        const int pas = fs == 44100.0f ? 1 : 3;
        const Multiton m(fs);
        const std::vector<double> ecoutes = m.frequences();
        double pire = 0.0;
        for (size_t k = 0; k < frequencesPasseBas.size(); k += static_cast<size_t>(pas))
        {
            const double fc44 = frequencesPasseBas[k];
            const float fc = static_cast<float>(fc44 * r);
            for (const float q : qPasseBas)
            {
                Filtre x(fs, 7, fc, q, 0.0f);
                const std::vector<cplx> h = m.mesure(x.f);
                const double tol = tolerancePour(exceptionsPasseBas, fc44, q, 0.0);
                for (size_t i = 0; i < h.size(); ++i)
                {
                    const double v = ecoutes[i];
                    if (v > 20000.0)
                        continue;
                    const double mesure = std::max(dB(std::abs(h[i])), -80.0);
                    const double e = std::fabs(mesure - niveauPasseBas(v, fc, q));
                    ASSERT_TRUE(std::isfinite(mesure));
                    EXPECT_LE(e, tol) << "low-pass " << fc << " Hz Q " << q << " at " << v << " Hz";
                    if (tol == 1.5)
                        pire = std::max(pire, e);
                }
            }
        }
        CFiltre reference;
        ASSERT_EQ(reference.prepare(fs, 44), 0);
        for (size_t k = 0; k < frequencesPlateau.size(); k += static_cast<size_t>(pas))
        {
            const double fc44 = frequencesPlateau[k];
            const float fc = static_cast<float>(fc44 * r);
            for (size_t j = 0; j < qPlateau.size(); j += static_cast<size_t>(pas == 1 ? 1 : 2))
            {
                const float q = qPlateau[j];
                for (const float g : gainsPlateau)
                {
                    Filtre x(fs, 10, fc, q, g);
                    const std::vector<cplx> h = m.mesure(x.f);
                    const SectionBiquad s = AccesCFiltre::concoitSurechantillonne(reference, 6, fc, q, g);
                    const double tol = tolerancePour(exceptionsPlateau, fc44, q, g);
                    for (size_t i = 0; i < h.size(); ++i)
                    {
                        const double v = ecoutes[i];
                        if (v > 20000.0)
                            continue;
                        const double mesure = dB(std::abs(h[i]));
                        const double e = std::fabs(mesure - dB(std::abs(reponseSection(s, v, 4.0 * fs))));
                        ASSERT_TRUE(std::isfinite(mesure));
                        EXPECT_LE(e, tol)
                            << "shelf " << fc << " Hz Q " << q << " " << g << " dB at " << v << " Hz";
                        if (tol == 1.5)
                            pire = std::max(pire, e);
                    }
                }
            }
        }
        std::printf("[ worst    ] %.0f Hz: %.2f dB outside the listed cells\n", fs, pire);
    }
}
