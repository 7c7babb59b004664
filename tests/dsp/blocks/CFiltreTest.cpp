#include <gtest/gtest.h>

#include <cfenv>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "AccesCFiltre.h"
#include "OutilsReponse.h"
#include "dsp/blocks/CFiltre.h"

using namespace outils;

namespace
{
struct Reglage
{
    int type;
    float frequence, gain, q;
    int correction;
};

void regle(CFiltre& f, const Reglage& r)
{
    f.setType(r.type);
    f.setConceptionActive(1);
    f.setCorrection(r.correction);
    f.setActif(1);
    f.setParametres(r.frequence, r.gain, r.q);
}

void blocs(CFiltre& f, int nombre, float valeur = 0.0f, int n = 44)
{
    std::vector<float> b(static_cast<size_t>(n), valeur);
    for (int i = 0; i < nombre; ++i)
        f.traite(b.data(), b.data(), n);
}

// Expected response of each filter type with the correction off, from the
// analog prototypes mapped by the prewarped bilinear transform.
cplx attendu(int type, double f, double fc, double q, double gain, double fs)
{
    const cplx s = sBilineaire(f, fs);
    const double w = coinPrechauffe(fc, fs);
    const double g = std::pow(10.0, gain / 20.0);
    const double echelle = std::pow(10.0, 0.225);
    const double qb = type == 13 ? 1.0 : std::min(q, 1.0);
    const cplx lp1 = passeBas1(s, 2.0 * pi * fc);
    switch (type)
    {
    case 2:
        return passeHaut1Numerique(f, fc, fs);
    case 3:
        return passeHaut2(s, w, q);
    case 5:
        return passeHaut2(s, w, q) * passeHaut2(s, w, 0.707);
    case 6:
        return lp1;
    case 7:
        return passeBas2(s, w, q);
    case 8:
        return passeBas2(s, w, q) * lp1;
    case 9:
        return passeBas2(s, w, q) * passeBas2(s, w, 1.0);
    case 10:
        return plateauAigu(s, w * std::pow(g, 0.25), q, q, g);
    case 11:
        return plateauGrave(s, w * std::pow(g, -0.25), q, q, g);
    case 13:
        return lp1 * echelle * passeHaut1Numerique(f, fc, fs, echelle);
    case 14:
        return passeBas2(s, w, q) / q * passeHaut2(s, w, qb);
    case 15:
        return passeBas2(s, w, q) / q * lp1 * echelle * passeHaut2(s, w, qb) *
               passeHaut1Numerique(f, fc, fs, echelle) * std::pow(10.0, -0.6);
    case 16:
        return passeBas2(s, w, q) / q * passeBas2(s, w, 1.0) * passeHaut2(s, w, qb) * passeHaut2(s, w, qb);
    default:
        return cplx(1.0);
    }
}
} // namespace

// Sines through every filter type, correction off.
TEST(CFiltre, MeasuredResponseOfEveryType)
{
    for (float fs : {44100.0f, 96000.0f})
        for (int type : {2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16})
        {
            const float fc = 1000.0f, q = 2.0f, gain = 6.0f;
            for (double f : {300.0, 1000.0, 3000.0, 9000.0})
            {
                SCOPED_TRACE(testing::Message() << fs << " Hz, type " << type << " at " << f);
                CFiltre filtre;
                ASSERT_EQ(filtre.prepare(fs, 44), 0);
                regle(filtre, {type, fc, gain, q, 0});
                const double mesure_dB = dB(std::abs(mesure(filtre, f, fs)));
                const double attendu_dB = dB(std::abs(attendu(type, f, fc, q, gain, fs)));
                EXPECT_NEAR(mesure_dB, attendu_dB, 0.02);
            }
        }
}

// The bell is designed with a prescribed gain at half the rate: at and near
// its centre it is the analog bell.
TEST(CFiltre, MeasuredResponseOfTheBell)
{
    const double fs = 44100.0;
    for (float gain : {-12.0f, 9.0f})
    {
        CFiltre filtre;
        ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
        regle(filtre, {12, 1000.0f, gain, 1.5f, 0});
        const double g = std::pow(10.0, gain / 20.0);
        for (double f : {250.0, 700.0, 1000.0, 1500.0, 2500.0})
        {
            SCOPED_TRACE(testing::Message() << gain << " dB at " << f);
            const cplx cible = cloche(cplx(0.0, 2.0 * pi * f), 2.0 * pi * 1000.0, 1.5, g);
            EXPECT_NEAR(dB(std::abs(mesure(filtre, f, fs))), dB(std::abs(cible)), 0.1);
        }
    }
}

TEST(CFiltre, NeutralBellPassesTheSignalUnchanged)
{
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    regle(filtre, {12, 1000.0f, 0.0f, 1.0f, 1});
    blocs(filtre, 2, 0.25f);
    std::vector<float> in(44), out(44, 9.0f);
    for (int j = 0; j < 44; ++j)
        in[static_cast<size_t>(j)] = std::sin(0.3f * j) + 1e-3f * j;
    filtre.traite(in.data(), out.data(), 44);
    EXPECT_EQ(in, out);
}

// With the correction, a first-order high-pass at 8 kHz follows the design
// made at four times the rate far better than the plain design does.
TEST(CFiltre, CorrectedFirstOrderHighPassFollowsTheOversampledReference)
{
    const double fs = 44100.0;
    CFiltre corrige, simple;
    ASSERT_EQ(corrige.prepare(44100.0f, 44), 0);
    ASSERT_EQ(simple.prepare(44100.0f, 44), 0);
    regle(corrige, {2, 8000.0f, 0.0f, 0.7f, 1});
    regle(simple, {2, 8000.0f, 0.0f, 0.7f, 0});
    double ecartSimple = 0.0;
    for (double f : {1000.0, 2000.0, 5000.0, 8000.0, 12000.0, 16000.0, 20000.0})
    {
        SCOPED_TRACE(f);
        const double reference = dB(std::abs(passeHaut1Numerique(f, 8000.0, 4 * fs)));
        EXPECT_NEAR(dB(std::abs(mesure(corrige, f, fs))), reference, 0.15);
        ecartSimple = std::max(ecartSimple, std::fabs(dB(std::abs(mesure(simple, f, fs))) - reference));
    }
    EXPECT_GT(ecartSimple, 0.5);
    EXPECT_EQ(AccesCFiltre::firEnUsage(corrige), 10);
    EXPECT_EQ(AccesCFiltre::sectionsAOn(corrige), 0); // from 6 kHz the FIR carries it all
    EXPECT_EQ(AccesCFiltre::firEnUsage(simple), 0);
}

TEST(CFiltre, CorrectedFirstOrderHighPassAcrossFrequencies)
{
    struct Cas
    {
        float frequence;
        int fir;
        int sectionsA;
    };
    const double fs = 44100.0;
    for (const Cas& c : {Cas{500.0f, 0, 1}, Cas{1000.0f, 2, 1}, Cas{1500.0f, 4, 1}, Cas{3000.0f, 5, 1},
                         Cas{6000.0f, 10, 0}, Cas{15000.0f, 10, 0}, Cas{19.0f, 0, 1}})
    {
        SCOPED_TRACE(c.frequence);
        CFiltre filtre, simple;
        ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
        ASSERT_EQ(simple.prepare(44100.0f, 44), 0);
        regle(filtre, {2, c.frequence, 0.0f, 0.7f, 1});
        regle(simple, {2, c.frequence, 0.0f, 0.7f, 0});
        blocs(filtre, 4);
        EXPECT_EQ(AccesCFiltre::firEnUsage(filtre), c.fir);
        EXPECT_EQ(AccesCFiltre::sectionsAOn(filtre), c.sectionsA);
        // Never further from the design at four times the rate than the
        // plain design is.
        for (double f : {2000.0, 10000.0, 20000.0})
        {
            const double reference = dB(std::abs(passeHaut1Numerique(f, c.frequence, 4 * fs)));
            EXPECT_LE(std::fabs(dB(std::abs(mesure(filtre, f, fs))) - reference),
                      std::fabs(dB(std::abs(mesure(simple, f, fs))) - reference) + 0.01);
        }
        // A slot A switched off glides to the identity and then stops.
        EXPECT_EQ(AccesCFiltre::sectionsAActive(filtre), c.sectionsA);
    }
}

// A peaking filter above 20 kHz at 44.1 kHz is carried by the FIR alone,
// built from its reference bell designed at four times the rate.
TEST(CFiltre, HighBellByTheKernelAlone)
{
    const double fs = 44100.0;
    struct Cas
    {
        float gain;
        double tolerance;
    };
    for (const Cas& c :
         {Cas{-10.0f, 0.6}, Cas{-2.0f, 0.4}, Cas{2.0f, 0.15}, Cas{10.0f, 0.15}, Cas{20.0f, 0.25}})
    {
        SCOPED_TRACE(c.gain);
        CFiltre filtre, aide;
        ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
        ASSERT_EQ(aide.prepare(44100.0f, 44), 0);
        regle(filtre, {12, 21000.0f, c.gain, 2.0f, 1});
        aide.setCorrection(1);
        const auto r = AccesCFiltre::corrige(aide, 12, 21000.0f, 2.0f, c.gain);
        const SectionBiquad reference = AccesCFiltre::concoitSurechantillonne(aide, 10, r.referenceFrequency,
                                                                              r.referenceQ, r.referenceGain);
        for (double f : {1000.0, 5000.0, 10000.0, 15000.0, 20000.0})
        {
            SCOPED_TRACE(f);
            const double attendu_dB = dB(std::abs(reponseSection(reference, f, 4 * fs)) * r.outputScale);
            EXPECT_NEAR(dB(std::abs(mesure(filtre, f, fs))), attendu_dB, c.tolerance);
        }
        EXPECT_EQ(AccesCFiltre::sectionsAActive(filtre), 0);
        EXPECT_EQ(AccesCFiltre::firEnUsage(filtre), r.firLength);
    }
}

// With the correction the first-order low-pass becomes the tabulated high
// shelf, interpolated between table points, and never gets a FIR.
TEST(CFiltre, CorrectedFirstOrderLowPassBecomesAShelf)
{
    const double fs = 44100.0;
    struct Cas
    {
        float frequence;
        double coin, gain, q2, q;
    };
    for (const Cas& c : {Cas{1000.0f, 5000, -27, 0.43, 0.18}, Cas{1500.0f, 7500, -24, 0.415, 0.17},
                         Cas{20000.0f, 15000, -3.2, 0.41, 0.40}})
    {
        SCOPED_TRACE(c.frequence);
        CFiltre filtre;
        ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
        regle(filtre, {6, c.frequence, 0.0f, 0.7f, 1});
        const double g = std::pow(10.0, c.gain / 20.0);
        for (double f : {200.0, 1000.0, 4000.0, 12000.0, 20000.0})
        {
            const cplx h = plateauAigu(sBilineaire(f, fs), coinPrechauffe(c.coin, fs), c.q, c.q2, g);
            EXPECT_NEAR(dB(std::abs(mesure(filtre, f, fs))), dB(std::abs(h)), 0.02);
        }
        EXPECT_EQ(AccesCFiltre::firEnUsage(filtre), 0);
    }
}

// The design sequence: without FIR the first block installs its targets and
// slot A glides in from the identity at once.
TEST(CFiltre, FirstBlockDesignsAndInstalls)
{
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 0);
    EXPECT_EQ(AccesCFiltre::sectionsAOn(filtre), 0);
    regle(filtre, {7, 2000.0f, 0.0f, 0.7f, 0});
    blocs(filtre, 1, 1.0f);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 11);
    EXPECT_EQ(AccesCFiltre::sectionsAOn(filtre), 1);
    const auto c = AccesCFiltre::courant(filtre, 0);
    const auto t = AccesCFiltre::cible(filtre, 0);
    EXPECT_NE(c.a1, 0.0);
    EXPECT_NE(c.a1, t.a1);

    // Equal settings do not restart the design.
    regle(filtre, {7, 2000.0f, 0.0f, 0.7f, 0});
    filtre.setType(7);
    filtre.setParametres(2000.0f, 0.0f, 0.7f);
    // (setCorrection restarts it on purpose; only the setters that compare
    // are called from here on.)
    blocs(filtre, 1);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 11);
    filtre.setType(7);
    filtre.setParametres(2000.0f, 0.0f, 0.7f);
    blocs(filtre, 1);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 11);
    filtre.setParametres(2000.5f, 0.0f, 0.7f);
    blocs(filtre, 1);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 11);
}

TEST(CFiltre, SecondSectionAtQOneGivesBackTheGivenQ)
{
    for (int type : {8, 9, 16})
    {
        SCOPED_TRACE(type);
        CFiltre filtre;
        ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
        regle(filtre, {type, 1500.0f, 0.0f, 3.0f, 0});
        blocs(filtre, 2);
        EXPECT_EQ(AccesCFiltre::qEnUsage(filtre), 3.0f);
        filtre.setParametres(1500.0f, 0.0f, 3.0f);
        blocs(filtre, 1);
        EXPECT_EQ(AccesCFiltre::etatConception(filtre), 11);
        EXPECT_EQ(AccesCFiltre::secondesSections(filtre), 1);
    }
}

// Coefficients glide per sample with a 2 ms time constant and snap once the
// summed distance is within 0.001; a small change snaps at once.
TEST(CFiltre, CoefficientsGlideOrJump)
{
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    regle(filtre, {7, 2000.0f, 0.0f, 0.7f, 0});
    blocs(filtre, 200);
    auto distance = [&](int section)
    {
        const auto c = AccesCFiltre::courant(filtre, section);
        const auto t = AccesCFiltre::cible(filtre, section);
        return std::fabs(c.a1 - t.a1) + std::fabs(c.a2 - t.a2) + std::fabs(c.b0 - t.b0) +
               std::fabs(c.b1 - t.b1) + std::fabs(c.b2 - t.b2);
    };
    EXPECT_EQ(distance(0), 0.0);

    // A change whose coefficients move less than 0.001 in all: no glide.
    filtre.setParametres(2000.05f, 0.0f, 0.7f);
    blocs(filtre, 1);
    EXPECT_EQ(distance(0), 0.0);

    // A large change glides: the distance shrinks by (1 - k) per sample and
    // the snap comes at the first block that starts within 0.001.
    filtre.setParametres(8000.0f, 0.0f, 0.7f);
    blocs(filtre, 1);
    const double k = AccesCFiltre::coefficientGlissement(filtre);
    EXPECT_NEAR(k, 1.0 - std::exp(-1.0 / (2.0 * 44.1)), 1e-7);
    const double d1 = distance(0);
    ASSERT_GT(d1, 0.001);
    int attendus = 0;
    for (double d = d1; d > 0.001; d *= std::pow(1.0 - k, 44))
        ++attendus;
    int n = 0;
    while (distance(0) > 0.0 && n < 100)
    {
        blocs(filtre, 1);
        ++n;
    }
    // The gliding blocks, then the one that snaps.
    EXPECT_EQ(n, attendus + 1);
}

// Slot B judges its glide by B0's b1 only (no second sections): a change
// that moves the poles but leaves b1 in place is applied at once.
TEST(CFiltre, SlotBGlidesOnItsMeasuredCoefficients)
{
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    regle(filtre, {14, 3000.0f, 0.0f, 0.5f, 0});
    blocs(filtre, 200);
    // The high-pass has b1 = -2 / (1 + K/Q + K^2), K = tan(pi f / fs): keep
    // that denominator while moving the corner to 4 kHz.
    const double k1 = std::tan(pi * 3000.0 / 44100.0), k2 = std::tan(pi * 4000.0 / 44100.0);
    const double d = 1.0 + k1 / 0.5 + k1 * k1;
    const float q = static_cast<float>(k2 / (d - 1.0 - k2 * k2));
    filtre.setParametres(4000.0f, 0.0f, q);
    const auto avant = AccesCFiltre::courant(filtre, 2);
    blocs(filtre, 1);
    const auto c = AccesCFiltre::courant(filtre, 2);
    const auto t = AccesCFiltre::cible(filtre, 2);
    EXPECT_GT(std::fabs(t.a1 - avant.a1), 0.01);
    EXPECT_LT(std::fabs(t.b1 - avant.b1), 0.001);
    EXPECT_EQ(c.a1, t.a1);
    EXPECT_EQ(c.a2, t.a2);
    // Slot A glides as usual.
    EXPECT_NE(AccesCFiltre::courant(filtre, 0).a1, AccesCFiltre::cible(filtre, 0).a1);
}

// The output gain of the third band-pass glides from 1 to 10^-0.6 and then
// sits exactly on it.
TEST(CFiltre, OutputGainGlidesThenSettles)
{
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    regle(filtre, {15, 1000.0f, 0.0f, 2.0f, 0});
    blocs(filtre, 1);
    const float cible = static_cast<float>(std::pow(10.0, -0.6));
    EXPECT_EQ(AccesCFiltre::gainSortieCible(filtre), cible);
    const double k = AccesCFiltre::coefficientGlissement(filtre);
    double attendu = 1.0 - (1.0 - cible) * (1.0 - std::pow(1.0 - k, 44));
    EXPECT_NEAR(AccesCFiltre::gainSortie(filtre), attendu, 1e-5);
    int blocsAttendus = 1;
    for (double e = (attendu - cible); e > 0.001; e *= std::pow(1.0 - k, 44))
        ++blocsAttendus;
    int n = 1;
    while (AccesCFiltre::gainSortie(filtre) != cible && n < 100)
    {
        blocs(filtre, 1);
        ++n;
    }
    EXPECT_EQ(n, blocsAttendus + 1);
    blocs(filtre, 3);
    EXPECT_EQ(AccesCFiltre::gainSortie(filtre), cible);
}

// A FIR design takes three blocks; the kernel fades in with the 2 ms time
// constant, and the next kernel waits until the fade has passed 0.99.
TEST(CFiltre, KernelCrossfade)
{
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    regle(filtre, {2, 8000.0f, 0.0f, 0.7f, 1});
    blocs(filtre, 1, 0.1f);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 2);
    EXPECT_EQ(AccesCFiltre::firEnUsage(filtre), 0);
    blocs(filtre, 1, 0.1f);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 6);
    blocs(filtre, 1, 0.1f);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 11);
    EXPECT_EQ(AccesCFiltre::firEnUsage(filtre), 10);
    const double k = AccesCFiltre::coefficientGlissement(filtre);
    EXPECT_NEAR(AccesCFiltre::fondu(filtre), 1.0 - std::pow(1.0 - k, 44), 1e-5);

    // A new kernel asked for during the fade waits in state 4.
    filtre.setParametres(9000.0f, 0.0f, 0.7f);
    blocs(filtre, 2, 0.1f);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 4);
    // The fade started with the block that installed the first kernel.
    const int blocsFondu = static_cast<int>(std::ceil(std::log(0.01) / std::log(1.0 - k) / 44.0));
    int blocsFaits = 3;
    while (AccesCFiltre::etatConception(filtre) == 4 && blocsFaits < 100)
    {
        const float avant = AccesCFiltre::fondu(filtre);
        blocs(filtre, 1, 0.1f);
        if (AccesCFiltre::etatConception(filtre) == 4)
        {
            EXPECT_LE(avant, 0.99f);
            ++blocsFaits;
        }
        else
        {
            EXPECT_GT(avant, 0.99f);
        }
    }
    EXPECT_EQ(blocsFaits, blocsFondu);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 6);
    blocs(filtre, 1, 0.1f);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 11);

    // Parameters that change every block never install a kernel.
    for (int i = 0; i < 20; ++i)
    {
        filtre.setParametres(10000.0f + i, 0.0f, 0.7f);
        blocs(filtre, 1, 0.1f);
        EXPECT_NE(AccesCFiltre::etatConception(filtre), 11);
    }
}

// Quiet-block rule on slot A: a piece whose first output is small (or
// negative) counts; one at or above 1e-20 resets; exactly 0 leaves the
// count; from the 21st quiet piece values that would turn denormal go.
TEST(CFiltre, QuietBlocksRule)
{
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    regle(filtre, {7, 2000.0f, 0.0f, 0.7f, 0});
    blocs(filtre, 400, 0.0f, 24);
    EXPECT_EQ(AccesCFiltre::compteurCalmeA(filtre), 0); // all zeros: unchanged

    // 24-sample blocks never straddle the ring's end: one piece per block.
    std::vector<float> b(24);
    for (int i = 1; i <= 25; ++i)
    {
        // A state just under the denormal range, and a silent input.
        AccesCFiltre::setEtatSectionA(filtre, 2e-39, 1e-39);
        std::fill(b.begin(), b.end(), 0.0f);
        filtre.traite(b.data(), b.data(), 24);
        if (i <= 20)
        {
            EXPECT_EQ(AccesCFiltre::compteurCalmeA(filtre), i);
            EXPECT_NE(b[0], 0.0f);
            EXPECT_NE(AccesCFiltre::y1SectionA(filtre), 0.0);
        }
        else
        {
            EXPECT_EQ(AccesCFiltre::compteurCalmeA(filtre), 20);
            for (float v : b)
                EXPECT_EQ(v, 0.0f);
            EXPECT_EQ(AccesCFiltre::y1SectionA(filtre), 0.0);
        }
    }

    // A loud negative first sample still counts as quiet and is left alone.
    std::vector<float> c(24);
    for (int j = 0; j < 24; ++j)
        c[static_cast<size_t>(j)] = -0.5f * std::cos(2.0f * static_cast<float>(pi) * j / 24.0f);
    std::vector<float> o(24);
    filtre.traite(c.data(), o.data(), 24);
    EXPECT_LT(o[0], 0.0f);
    EXPECT_EQ(AccesCFiltre::compteurCalmeA(filtre), 20);
    for (float v : o)
        EXPECT_TRUE(v == 0.0f || std::fabs(v) > 1e-37f);
    // A loud positive first sample resets the count.
    std::fill(c.begin(), c.end(), 0.5f);
    filtre.traite(c.data(), o.data(), 24);
    filtre.traite(c.data(), o.data(), 24);
    EXPECT_GT(o[0], 1e-20f);
    EXPECT_EQ(AccesCFiltre::compteurCalmeA(filtre), 0);
}

// What a quiet stage computes stays normal. The oracle is the processor's
// underflow flag, read around each call (no control setting is changed).
TEST(CFiltre, AQuietStageComputesNothingDenormal)
{
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    regle(filtre, {7, 2000.0f, 0.0f, 0.7f, 0});
    blocs(filtre, 400, 0.0f, 24);
    std::vector<float> b(24);
    auto sousPasse = [&]()
    {
        std::fill(b.begin(), b.end(), 0.0f);
        std::feclearexcept(FE_UNDERFLOW);
        filtre.traite(b.data(), b.data(), 24);
        return std::fetestexcept(FE_UNDERFLOW) != 0;
    };

    // A state far too small to reach the output: the pieces start at exactly
    // zero, and the state is cleared instead of decaying for ever below the
    // normal numbers.
    AccesCFiltre::setEtatSectionA(filtre, 1e-300, -1e-300);
    sousPasse();
    EXPECT_EQ(AccesCFiltre::y1SectionA(filtre), 0.0);
    EXPECT_EQ(AccesCFiltre::compteurCalmeA(filtre), 0);

    // Once 20 quiet pieces have gone by, a ring-down from just above the
    // denormal range ends at zero without a denormal result.
    for (int i = 0; i < 20; ++i)
    {
        AccesCFiltre::setEtatSectionA(filtre, 2e-39, 1e-39);
        sousPasse();
    }
    ASSERT_EQ(AccesCFiltre::compteurCalmeA(filtre), 20);
    AccesCFiltre::setEtatSectionA(filtre, 1e-36, -1e-36);
    EXPECT_FALSE(sousPasse());
    for (float v : b)
        EXPECT_TRUE(v == 0.0f || std::fabs(v) >= 1e-37f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(sousPasse());
    EXPECT_EQ(AccesCFiltre::y1SectionA(filtre), 0.0);
}

// Any chunking of the block gives the same output once the filter has
// settled, in place or not, and the ring positions wrap where they should.
TEST(CFiltre, RingSplitsEveryBlockLength)
{
    const int total = 2000;
    std::vector<float> bruit(total);
    uint32_t graine = 12345;
    for (float& v : bruit)
    {
        graine = graine * 1664525u + 1013904223u;
        v = static_cast<float>(graine >> 8) / 16777216.0f - 0.5f;
    }
    auto prepare = [](CFiltre& f)
    {
        ASSERT_EQ(f.prepare(44100.0f, 44), 0);
        regle(f, {2, 8000.0f, 0.0f, 0.7f, 1});
        blocs(f, 100, 0.0f);
    };
    CFiltre reference;
    prepare(reference);
    std::vector<float> attendu(total);
    for (int i = 0; i < total; i += 40)
        reference.traite(bruit.data() + i, attendu.data() + i, std::min(40, total - i));
    for (int n = 1; n <= 44; ++n)
    {
        SCOPED_TRACE(n);
        CFiltre filtre;
        prepare(filtre);
        std::vector<float> sortie(bruit);
        const bool surPlace = n % 2 == 0;
        std::vector<float> separe(total);
        for (int i = 0; i < total; i += n)
        {
            const int m = std::min(n, total - i);
            if (surPlace)
                filtre.traite(sortie.data() + i, sortie.data() + i, m);
            else
                filtre.traite(bruit.data() + i, separe.data() + i, m);
        }
        EXPECT_EQ(surPlace ? sortie : separe, attendu);
    }

    CFiltre f;
    prepare(f);
    EXPECT_EQ(AccesCFiltre::moitieAnneau(f), 96);
    const int avant = AccesCFiltre::ecritureAnneau(f);
    std::vector<float> b(static_cast<size_t>(96 - avant));
    f.traite(b.data(), b.data(), 96 - avant);
    EXPECT_EQ(AccesCFiltre::ecritureAnneau(f), 0);
}

// A NaN or an infinity in the input does not poison the filter.
TEST(CFiltre, RecoversAfterANonFiniteValue)
{
    for (float mauvais : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        for (int type : {2, 7, 12, 16})
        {
            SCOPED_TRACE(type);
            CFiltre filtre;
            ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
            regle(filtre, {type, 1000.0f, 6.0f, 1.0f, 1});
            blocs(filtre, 10, 0.1f);
            std::vector<float> b(44, 0.1f);
            b[7] = mauvais;
            filtre.traite(b.data(), b.data(), 44);
            for (int i = 0; i < 3; ++i)
                blocs(filtre, 1, 0.1f);
            const cplx h = mesure(filtre, 1000.0, 44100.0);
            EXPECT_TRUE(std::isfinite(std::abs(h)));
            EXPECT_GT(std::abs(h), 0.1);
        }
    // Non-finite parameters are never installed.
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    regle(filtre, {7, 1000.0f, 0.0f, 0.7f, 0});
    blocs(filtre, 10, 0.1f);
    filtre.setParametres(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.7f);
    std::vector<float> b(44, 0.1f);
    for (int i = 0; i < 5; ++i)
    {
        filtre.traite(b.data(), b.data(), 44);
        for (float v : b)
            ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(CFiltre, NewRateRedesigns)
{
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    regle(filtre, {7, 3000.0f, 0.0f, 2.0f, 0});
    blocs(filtre, 10, 0.1f);
    filtre.setFrequenceEchantillonnage(96000.0f);
    EXPECT_EQ(AccesCFiltre::etatConception(filtre), 0);
    for (double f : {1000.0, 3000.0, 20000.0})
        EXPECT_NEAR(dB(std::abs(mesure(filtre, f, 96000.0))),
                    dB(std::abs(attendu(7, f, 3000.0, 2.0, 0.0, 96000.0))), 0.02);
}

TEST(CFiltre, BoundedWindow)
{
    CFiltre filtre;
    ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
    EXPECT_EQ(AccesCFiltre::longueurSinc(filtre), 0);
    EXPECT_EQ(AccesCFiltre::retardSinc(filtre), 0.5f);
    filtre.setFenetre(1.5f, 80);
    EXPECT_EQ(AccesCFiltre::longueurSinc(filtre), 81);
    EXPECT_EQ(AccesCFiltre::retardSinc(filtre), 1.0f);
    filtre.setFenetre(-0.2f, 4);
    EXPECT_EQ(AccesCFiltre::longueurSinc(filtre), 5);
    EXPECT_EQ(AccesCFiltre::retardSinc(filtre), 0.0f);
    filtre.setFenetre(0.3f, 401);
    EXPECT_EQ(AccesCFiltre::longueurSinc(filtre), 0);
    // An empty call is allowed.
    filtre.traite(nullptr, nullptr, 0);
}

TEST(CFiltre, OutOfContractCallsDoNoHarm)
{
    // Unprepared: the signal passes.
    CFiltre brut;
    std::vector<float> in(100, 0.5f), out(100, 0.0f);
    brut.traite(in.data(), out.data(), 100);
    EXPECT_EQ(out, in);

    // Longer than the block size: processed in pieces, like split calls.
    CFiltre a, b;
    ASSERT_EQ(a.prepare(44100.0f, 44), 0);
    ASSERT_EQ(b.prepare(44100.0f, 44), 0);
    regle(a, {7, 2000.0f, 0.0f, 0.7f, 0});
    regle(b, {7, 2000.0f, 0.0f, 0.7f, 0});
    std::vector<float> x(300), ya(300), yb(300);
    for (int j = 0; j < 300; ++j)
        x[static_cast<size_t>(j)] = std::sin(0.05f * j);
    a.traite(x.data(), ya.data(), 300);
    for (int j = 0; j < 300; j += 44)
        b.traite(x.data() + j, yb.data() + j, std::min(44, 300 - j));
    EXPECT_EQ(ya, yb);
    a.libere();
    a.traite(x.data(), ya.data(), 44);
    EXPECT_EQ(ya[10], x[10]);
}

// The no-redesign type keeps the sections in place; as the first type of a
// freshly prepared filter it designs the last real type asked for.
TEST(CFiltre, NoRedesignKeepsTheSections)
{
    const double fs = 44100.0;
    {
        CFiltre filtre;
        ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
        regle(filtre, {5, 8000.0f, 0.0f, 0.8f, 0});
        regle(filtre, {4, 8000.0f, 0.0f, 0.8f, 0});
        for (double f : {2000.0, 8000.0, 15000.0})
            EXPECT_NEAR(dB(std::abs(mesure(filtre, f, fs))), dB(std::abs(attendu(5, f, 8000, 0.8, 0, fs))),
                        0.02);
        // Later changes under the no-redesign type leave the sections.
        filtre.setParametres(500.0f, 0.0f, 0.8f);
        EXPECT_NEAR(dB(std::abs(mesure(filtre, 2000.0, fs))),
                    dB(std::abs(attendu(5, 2000.0, 8000, 0.8, 0, fs))), 0.02);
    }
    {
        // With the correction on and nothing asked but the no-redesign type,
        // the filter is the prepared low-pass, corrected toward its analog
        // target, and builds no kernel.
        CFiltre filtre;
        ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
        regle(filtre, {4, 1000.0f, 0.0f, 0.7f, 1});
        for (double f : {300.0, 1000.0, 5000.0})
            EXPECT_NEAR(dB(std::abs(mesure(filtre, f, fs))),
                        dB(std::abs(passeBas2(cplx(0.0, 2.0 * pi * f), 2.0 * pi * 1000.0, 0.7))), 0.3);
        EXPECT_EQ(AccesCFiltre::firEnUsage(filtre), 0);
    }
    {
        CFiltre filtre;
        ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
        filtre.setConceptionActive(0);
        filtre.setCorrection(1);
        blocs(filtre, 5, 0.3f);
        EXPECT_EQ(AccesCFiltre::firEnUsage(filtre), 0);
        std::vector<float> b(44, 0.3f);
        filtre.traite(b.data(), b.data(), 44);
        for (float v : b)
            EXPECT_EQ(v, 0.3f);
    }
}

// Every type over frequency, Q and gain at three rates: no NaN and every
// section in use has its poles inside the unit circle.
TEST(CFiltre, StabilitySweep)
{
    std::vector<float> bruit(44);
    uint32_t graine = 99;
    for (float& v : bruit)
    {
        graine = graine * 1664525u + 1013904223u;
        v = static_cast<float>(graine >> 8) / 16777216.0f - 0.5f;
    }
    for (float fs : {44100.0f, 48000.0f, 96000.0f})
    {
        CFiltre filtre;
        ASSERT_EQ(filtre.prepare(fs, 44), 0);
        std::vector<float> frequences;
        for (double f = 20.0; f < fs / 2; f *= 1.6)
            frequences.push_back(static_cast<float>(f));
        for (float f : {fs * 0.45f, fs * 0.499f, fs * 0.4999f, fs * 0.5f, fs * 0.7f})
            frequences.push_back(f);
        for (int correction : {0, 1})
            for (int type = 2; type <= 16; ++type)
                for (float f : frequences)
                    for (float q : {0.05f, 0.7f, 4.0f, 40.0f})
                        for (float gain : {-30.0f, -3.0f, 0.0f, 12.0f, 30.0f})
                        {
                            regle(filtre, {type, f, gain, q, correction});
                            std::vector<float> b(bruit);
                            for (int i = 0; i < 3; ++i)
                            {
                                b = bruit;
                                filtre.traite(b.data(), b.data(), 44);
                            }
                            bool fini = true;
                            for (float v : b)
                                fini = fini && std::isfinite(v);
                            for (int s = 0; s < 4; ++s)
                            {
                                const auto c = AccesCFiltre::cible(filtre, s);
                                if (!stable(c.a1, c.a2) || !fini)
                                {
                                    ADD_FAILURE() << "fs " << fs << " type " << type << " f " << f << " Q "
                                                  << q << " gain " << gain << " correction " << correction
                                                  << " section " << s << ": a1 " << c.a1 << " a2 " << c.a2;
                                    return;
                                }
                            }
                        }
    }
}

// Two filters run together give, byte for byte, what each gives alone:
// bands of every order with and without correction, a change of setting
// half-way (a glide of both slots), pieces that the input ring cuts in two,
// in place, and a tail of silence that lets the quiet-stage rule act.
TEST(CFiltre, TwoFiltersTogetherGiveWhatEachGivesAlone)
{
    struct Cas
    {
        Reglage a, b;
        int morceau;
    };
    const Cas cas[] = {
        {{16, 500.0f, 0.0f, 4.0f, 0}, {16, 700.0f, 0.0f, 4.0f, 0}, 44},
        {{16, 3000.0f, 0.0f, 8.0f, 1}, {16, 9000.0f, 0.0f, 8.0f, 1}, 37},
        {{14, 200.0f, 0.0f, 2.0f, 1}, {14, 250.0f, 0.0f, 2.0f, 0}, 64},
        {{7, 1000.0f, 0.0f, 0.7f, 1}, {9, 1500.0f, 0.0f, 0.9f, 1}, 1},
        {{16, 800.0f, 0.0f, 4.0f, 0}, {10, 5000.0f, 6.0f, 0.7f, 1}, 44},
        // One section each, as the voices' filter modules run.
        {{7, 1000.0f, 0.0f, 0.7f, 1}, {7, 3000.0f, 0.0f, 0.9f, 1}, 44},
        {{2, 300.0f, 0.0f, 0.7f, 0}, {6, 2000.0f, 0.0f, 0.7f, 0}, 37},
        {{10, 2000.0f, 6.0f, 0.7f, 1}, {7, 3000.0f, 0.0f, 0.7f, 1}, 44},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(testing::Message()
                     << "types " << c.a.type << " and " << c.b.type << ", pieces of " << c.morceau);
        CFiltre seulA, seulB, ensembleA, ensembleB;
        for (CFiltre* f : {&seulA, &seulB, &ensembleA, &ensembleB})
            ASSERT_EQ(f->prepare(44100.0f, 64), 0);
        regle(seulA, c.a);
        regle(ensembleA, c.a);
        regle(seulB, c.b);
        regle(ensembleB, c.b);
        const int n = 44100;
        std::vector<float> x(static_cast<size_t>(n));
        uint32_t graine = 5;
        for (int i = 0; i < n; ++i)
        {
            graine = graine * 1664525u + 1013904223u;
            x[static_cast<size_t>(i)] =
                i < 3 * n / 4 ? static_cast<float>(graine >> 8) / 16777216.0f - 0.5f : 0.0f;
        }
        std::vector<float> yA(x.size()), yB(x.size()), zA(x), zB(x);
        for (int p = 0; p < n; p += c.morceau)
        {
            const int m = std::min(c.morceau, n - p);
            if (p >= n / 2 && p < n / 2 + c.morceau)
            {
                Reglage a = c.a, b = c.b;
                a.frequence *= 1.5f;
                b.q *= 0.5f;
                regle(seulA, a);
                regle(ensembleA, a);
                regle(seulB, b);
                regle(ensembleB, b);
            }
            const size_t d = static_cast<size_t>(p);
            seulA.traite(x.data() + d, yA.data() + d, m);
            seulB.traite(x.data() + d, yB.data() + d, m);
            CFiltre::traiteDeux(ensembleA, zA.data() + d, zA.data() + d, ensembleB, zB.data() + d,
                                zB.data() + d, m);
        }
        EXPECT_EQ(0, std::memcmp(yA.data(), zA.data(), yA.size() * sizeof(float)));
        EXPECT_EQ(0, std::memcmp(yB.data(), zB.data(), yB.size() * sizeof(float)));
        for (CFiltre* f : {&seulA, &seulB, &ensembleA, &ensembleB})
            f->libere();
    }
}

// A requested centre gain is what a sine at the centre measures, for every
// band-pass type, while the shape around the centre stays that of the type.
TEST(CFiltre, RequestedCentreGainIsMeasuredAtTheCentre)
{
    const double fs = 44100.0;
    for (int type : {13, 14, 15, 16})
        for (float q : {0.7f, 3.0f, 12.0f})
            for (float fc : {205.0f, 1161.0f, 7880.0f})
            {
                SCOPED_TRACE(testing::Message() << "type " << type << ", Q " << q << ", " << fc << " Hz");
                const float demande = 2.5f * q;
                CFiltre brut, normalise;
                ASSERT_EQ(brut.prepare(44100.0f, 44), 0);
                ASSERT_EQ(normalise.prepare(44100.0f, 44), 0);
                regle(brut, {type, fc, 0.0f, q, 0});
                regle(normalise, {type, fc, 0.0f, q, 0});
                normalise.setGainCentre(demande);
                EXPECT_NEAR(dB(std::abs(mesure(normalise, fc, fs))), dB(demande), 0.05);
                // One octave either side: the same fall from the centre.
                for (double f : {0.5 * fc, 1.5 * fc})
                {
                    const double chuteBrute =
                        dB(std::abs(mesure(brut, f, fs))) - dB(std::abs(mesure(brut, fc, fs)));
                    const double chute = dB(std::abs(mesure(normalise, f, fs))) - dB(demande);
                    EXPECT_NEAR(chute, chuteBrute, 0.05) << f << " Hz";
                }
            }
}

// Zero, a negative or a non-number gives the type its own scale back, and a
// type that is not a band-pass ignores the request.
TEST(CFiltre, CentreGainLeavesOtherTypesAndZeroAlone)
{
    const double fs = 44100.0;
    for (float demande : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        CFiltre filtre;
        ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
        regle(filtre, {15, 1000.0f, 0.0f, 4.0f, 0});
        filtre.setGainCentre(8.0f);
        blocs(filtre, 1);
        filtre.setGainCentre(demande);
        const double cible = dB(std::abs(attendu(15, 1000.0, 1000.0, 4.0, 0.0, fs)));
        EXPECT_NEAR(dB(std::abs(mesure(filtre, 1000.0, fs))), cible, 0.02) << demande;
    }
    for (int type : {3, 7, 9})
    {
        CFiltre filtre;
        ASSERT_EQ(filtre.prepare(44100.0f, 44), 0);
        regle(filtre, {type, 1000.0f, 0.0f, 2.0f, 0});
        filtre.setGainCentre(10.0f);
        const double cible = dB(std::abs(attendu(type, 1000.0, 1000.0, 2.0, 0.0, fs)));
        EXPECT_NEAR(dB(std::abs(mesure(filtre, 1000.0, fs))), cible, 0.02) << "type " << type;
    }
}
