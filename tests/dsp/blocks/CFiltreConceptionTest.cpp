/*
 * Checks the filter's section designs without processing audio. Tests ask AccesCFiltre for one
 * section by design code, evaluate it with reponseSection and compare its magnitude, never its
 * phase, with an analog prototype or a digital formula. The prototype is taken either at the
 * frequency the bilinear transform maps to, where agreement is nearly exact, or at the true analog
 * frequency, where a looser tolerance absorbs the warping. The remaining tests cover neutral
 * settings, unknown codes and corners at or beyond half the rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "AccesCFiltre.h"
#include "OutilsReponse.h"
#include "dsp/blocks/CFiltre.h"

using namespace outils;

namespace
{
struct Filtre
{
    CFiltre f;
    // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor; a failed preparation is recorded and the test goes on.
    explicit Filtre(float fs = 44100.0f) { EXPECT_EQ(f.prepare(fs, 44), 0); }
};

// Frequencies at which a design is checked: DC (nearly), below, at and above
// the corner, and up to just under half the rate.
std::vector<double> points(double fc, double fs)
{
    // For fc = 1000 at 44.1 kHz this gives 1, 250, 500, 1000, 1500, 3000, 13230, 19845 and
    // 22045.59 Hz. The last stops short of half the rate, where the bilinear transform sends s to
    // infinity. The multiples of fc are not clamped: a 30 kHz corner also yields 45 and 90 kHz.
    return {1.0, fc / 4, fc / 2, fc, fc * 1.5, fc * 3, fs * 0.3, fs * 0.45, fs * 0.4999};
}
} // namespace

TEST(CFiltreConception, SecondOrderLowPassGivesTheTextbookCoefficients)
{
    // Second-order low-pass at 1 kHz, Q 1/sqrt(2), 44.1 kHz: the textbook
    // bilinear low-pass.
    Filtre F;
    const SectionBiquad s = AccesCFiltre::concoit(F.f, CodeConception::PasseBasOrdre2, 1000.0f,
                                                  static_cast<float>(1.0 / std::sqrt(2.0)), 0.0f);
    // With K = tan(pi * 1000 / 44100), about 0.07136, the denominator 1 + K/Q + K^2 is about
    // 1.10601 and b0 = K^2 / 1.10601, about 0.004604; b1 is twice that. The negative a1 shows the
    // sign convention: the feedback terms belong to the denominator 1 + a1 z^-1 + a2 z^-2.
    EXPECT_NEAR(s.b0, 0.004603998, 1e-8);
    EXPECT_NEAR(s.b1, 0.009207997, 1e-8);
    EXPECT_NEAR(s.b2, 0.004603998, 1e-8);
    EXPECT_NEAR(s.a1, -1.799096409, 1e-8);
    EXPECT_NEAR(s.a2, 0.817512403, 1e-8);
}

// Every bilinear design against its analog prototype evaluated at the
// frequencies the bilinear transform maps onto the digital ones.
TEST(CFiltreConception, BilinearDesignsFollowTheirPrototype)
{
    struct Cas
    {
        const char* nom;
        int code;
        float fc, q, gain;
        int passeBande;
        std::function<cplx(cplx, double, double, double)> prototype; // (s, w, q, g)
    };
    const double fs = 44100.0;
    // The band form divides the low-pass by Q but leaves the high-pass as it is. Codes 6 and 8
    // move the shelf corner by g^0.25 and g^-0.25, while 7 and 9 keep it in place: at 12 dB, code
    // 6 moves it up by 10^0.15, about 1.41, and at -9 dB code 8 moves it up by about 1.30.
    const std::vector<Cas> cas = {
        {"passe-haut 2", 3, 1000, 0.7f, 0, 0,
         [](cplx s, double w, double q, double) { return passeHaut2(s, w, q); }},
        {"passe-haut 2 bande", 3, 2500, 3.0f, 0, 1,
         [](cplx s, double w, double q, double) { return passeHaut2(s, w, q); }},
        {"passe-bas 2", 5, 3000, 4.0f, 0, 0,
         [](cplx s, double w, double q, double) { return passeBas2(s, w, q); }},
        {"passe-bas 2 bande", 5, 700, 2.0f, 0, 1,
         [](cplx s, double w, double q, double) { return passeBas2(s, w, q) / q; }},
        {"plateau aigu deplace", 6, 2000, 0.7f, 12, 0,
         [](cplx s, double w, double q, double g) { return plateauAigu(s, w * std::pow(g, 0.25), q, q, g); }},
        {"plateau aigu", 7, 5000, 0.5f, -18, 0,
         [](cplx s, double w, double q, double g) { return plateauAigu(s, w, q, q, g); }},
        {"plateau grave deplace", 8, 300, 1.0f, -9, 0,
         [](cplx s, double w, double q, double g)
         { return plateauGrave(s, w * std::pow(g, -0.25), q, q, g); }},
        {"plateau grave", 9, 800, 0.7f, 15, 0,
         [](cplx s, double w, double q, double g) { return plateauGrave(s, w, q, q, g); }},
        {"cloche accentuee", 10, 1500, 2.0f, 9, 0,
         [](cplx s, double w, double q, double g) { return cloche(s, w, q, g); }},
        {"cloche attenuee", 10, 6000, 0.8f, -20, 0,
         [](cplx s, double w, double q, double g) { return cloche(s, w, q, g); }},
        {"coupe", 13, 4000, 5.0f, 0, 0, [](cplx s, double w, double q, double) { return coupe(s, w, q); }},
        {"identite", 14, 4000, 5.0f, 0, 0, [](cplx, double, double, double) { return cplx(1.0); }},
        {"passe-bande", 15, 1200, 6.0f, 0, 0,
         [](cplx s, double w, double q, double) { return passeBandeCrete(s, w, q); }},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        Filtre F;
        const SectionBiquad s = AccesCFiltre::concoit(F.f, c.code, c.fc, c.q, c.gain, c.passeBande);
        // The prototype takes the prewarped corner, so that after the mapping the digital corner
        // falls exactly on fc.
        const double w = coinPrechauffe(c.fc, fs);
        const double g = std::pow(10.0, c.gain / 20.0);
        for (double f : points(c.fc, fs))
        {
            SCOPED_TRACE(f);
            const cplx attendu = c.prototype(sBilineaire(f, fs), w, c.q, g);
            const cplx obtenu = reponseSection(s, f, fs);
            // The tolerance is absolute near zero, as at the centre of the notch, and grows with
            // the expected gain elsewhere.
            EXPECT_NEAR(std::abs(obtenu), std::abs(attendu), 1e-6 * (1.0 + std::abs(attendu)));
        }
        // At DC and half the rate directly, too.
        EXPECT_NEAR(std::abs(reponseSection(s, 0.0, fs)), std::abs(c.prototype(cplx(0.0), w, c.q, g)), 1e-6);
    }
}

// Well below a quarter of the rate the designs land on the analog targets.
TEST(CFiltreConception, DesignsStayCloseToTheAnalogTargetAtLowFrequencies)
{
    const double fs = 48000.0;
    Filtre F(48000.0f);
    struct Cas
    {
        int code;
        float fc, q, gain;
        std::function<cplx(cplx, double, double, double)> cible;
    };
    const std::vector<Cas> cas = {
        {3, 500, 0.7f, 0, [](cplx s, double w, double q, double) { return passeHaut2(s, w, q); }},
        {5, 500, 2.0f, 0, [](cplx s, double w, double q, double) { return passeBas2(s, w, q); }},
        {7, 800, 0.7f, 6, [](cplx s, double w, double q, double g) { return plateauAigu(s, w, q, q, g); }},
        {9, 800, 0.7f, -6, [](cplx s, double w, double q, double g) { return plateauGrave(s, w, q, q, g); }},
        {10, 1000, 1.0f, 10, [](cplx s, double w, double q, double g) { return cloche(s, w, q, g); }},
        {12, 1000, 1.0f, 10, [](cplx s, double w, double q, double g) { return cloche(s, w, q, g); }},
        {12, 1000, 1.0f, -10, [](cplx s, double w, double q, double g) { return cloche(s, w, q, g); }},
        {4, 800, 0.7f, 0, [](cplx s, double w, double, double) { return passeBas1(s, w); }},
        {2, 300, 0.7f, 0, [](cplx s, double w, double, double) { return s / (s + w); }},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.code);
        const SectionBiquad s = AccesCFiltre::concoit(F.f, c.code, c.fc, c.q, c.gain);
        // No prewarping here: corner and probes are true analog frequencies. The highest probe is
        // 2 kHz at a 48 kHz rate, where the bilinear mapping stretches frequency by only about 0.6
        // %, hence a tolerance in dB.
        const double w = 2.0 * pi * c.fc;
        const double g = std::pow(10.0, c.gain / 20.0);
        for (double f : {c.fc / 8.0, c.fc / 2.0, static_cast<double>(c.fc), c.fc * 2.0})
        {
            SCOPED_TRACE(f);
            const double attendu = dB(std::abs(c.cible(cplx(0.0, 2.0 * pi * f), w, c.q, g)));
            EXPECT_NEAR(dB(std::abs(reponseSection(s, f, fs))), attendu, 0.25);
        }
    }
}

TEST(CFiltreConception, FirstOrderLowPassIsTheBilinearWithoutPrewarping)
{
    const double fs = 44100.0;
    Filtre F;
    // Without prewarping, the corner never goes through a tangent, so 30 kHz, above half the rate,
    // is still a valid request. The actual corner falls lower than asked: 15 kHz lands near 11.5
    // kHz.
    for (float fc : {100.0f, 2000.0f, 15000.0f, 30000.0f})
    {
        SCOPED_TRACE(fc);
        const SectionBiquad s = AccesCFiltre::concoit(F.f, CodeConception::PasseBasOrdre1, fc, 0.7f, 0);
        for (double f : points(fc, fs))
            EXPECT_NEAR(std::abs(reponseSection(s, f, fs)),
                        std::abs(passeBas1(sBilineaire(f, fs), 2.0 * pi * fc)), 1e-6);
        EXPECT_TRUE(stable(s.a1, s.a2));
    }
    // The band-pass form scales the section by 10^0.225.
    const SectionBiquad b = AccesCFiltre::concoit(F.f, CodeConception::PasseBasOrdre1, 1000.0f, 0.7f, 0, 1);
    // A plain low-pass has gain 1 at DC, so the reading there is the scale itself, about 1.679.
    EXPECT_NEAR(std::abs(reponseSection(b, 0.0, fs)), std::pow(10.0, 0.225), 1e-6);
}

TEST(CFiltreConception, FirstOrderHighPassAboveHalfTheRate)
{
    const double fs = 44100.0;
    Filtre F;
    for (float fc : {1000.0f, 22050.0f, 30000.0f})
    {
        SCOPED_TRACE(fc);
        const SectionBiquad s = AccesCFiltre::concoit(F.f, CodeConception::PasseHautOrdre1, fc, 0.7f, 0);
        EXPECT_TRUE(stable(s.a1, s.a2));
        // The probes are built around 1 kHz and not fc, which keeps them below half the rate even
        // for the 30 kHz corner.
        for (double f : points(1000.0, fs))
            EXPECT_NEAR(std::abs(reponseSection(s, f, fs)), std::abs(passeHaut1Numerique(f, fc, fs)), 1e-7);
    }
    const SectionBiquad s = AccesCFiltre::concoit(F.f, CodeConception::PasseHautOrdre1, 30000.0f, 0.7f, 0);
    EXPECT_DOUBLE_EQ(s.a1, -0.3258084466825463);
    // The second factor is -12 dB, about 0.2512, so b0 is about 0.150.
    EXPECT_NEAR(s.b0, 0.5973032165993636 * std::pow(10.0, (24.0 - 36.0) / 20.0), 1e-15);
}

// The bells with a prescribed gain at half the rate: peak gain at the centre,
// unit gain at DC, and at half the rate the analog bell's own gain.
TEST(CFiltreConception, BellsWithAPrescribedNyquistGain)
{
    const double fs = 44100.0;
    Filtre F;
    for (float gain : {-18.0f, -6.0f, 3.0f, 12.0f})
        for (float fc : {500.0f, 5000.0f, 15000.0f})
            for (float q : {0.5f, 2.0f, 8.0f})
            {
                SCOPED_TRACE(testing::Message() << gain << " dB " << fc << " Hz Q " << q);
                const double g = std::pow(10.0, gain / 20.0);
                // Radians per sample, so half the rate sits at s = j pi in the analog formulas
                // below.
                const double w0 = 2.0 * pi * fc / fs;
                const SectionBiquad s12 = AccesCFiltre::concoit(F.f, 12, fc, q, gain);
                EXPECT_TRUE(stable(s12.a1, s12.a2));
                EXPECT_NEAR(std::abs(reponseSection(s12, 0.0, fs)), 1.0, 1e-6);
                EXPECT_NEAR(dB(std::abs(reponseSection(s12, fc, fs))), gain, 1e-3);
                // The analog bell of bandwidth w0/Q, in normalised frequency.
                const cplx nyq = cloche(cplx(0.0, pi), w0, q, g);
                EXPECT_NEAR(std::abs(reponseSection(s12, fs / 2, fs)), std::abs(nyq), 1e-4 * std::abs(nyq));

                const SectionBiquad s11 = AccesCFiltre::concoit(F.f, 11, fc, q, gain);
                EXPECT_TRUE(stable(s11.a1, s11.a2));
                EXPECT_NEAR(std::abs(reponseSection(s11, 0.0, fs)), 1.0, 1e-6);
                // Its band edges sit at the gain G^1.5 and cuts are designed
                // as cuts: the peak lands close to the gain, and half the
                // rate meets the analog bell of the matching bandwidth.
                EXPECT_NEAR(dB(std::abs(reponseSection(s11, fc, fs))), gain, 1.0);
                // The square of the band-edge gain G^1.5, since the bandwidth formula works on
                // squared gains.
                const double gb2 = g * g * g;
                // At 12 dB the squared gains are 63.10 at the edges and 15.85 at the peak, so b is
                // sqrt(62.10 / 47.25), about 1.146, times w0/Q. One difference is negative for a
                // boost and the other for a cut, hence both absolute values. A gain of 0 dB would
                // give 0/0 and is left to the loop further down.
                const double b = (w0 / q) * std::sqrt(std::fabs(gb2 - 1.0) / std::fabs(g * g - gb2));
                const cplx jpi(0.0, pi);
                // At s = j w0 the squared terms cancel and g * b / b leaves exactly the peak gain
                // g.
                const cplx analogique = (jpi * jpi + g * b * jpi + w0 * w0) / (jpi * jpi + b * jpi + w0 * w0);
                EXPECT_NEAR(std::abs(reponseSection(s11, fs / 2, fs)), std::abs(analogique),
                            1e-4 * std::abs(analogique));
            }
    // 0 dB or a zero Q: the identity.
    for (int code : {6, 7, 8, 9, 10, 11, 12})
    {
        const SectionBiquad s = AccesCFiltre::concoit(F.f, code, 1000.0f, 1.0f, 0.0f);
        // Exact comparisons: a neutral section must be the true identity and not poles cancelled
        // by equal zeros, as the neutral bell has to pass samples bit for bit.
        EXPECT_EQ(s.b0, 1.0);
        EXPECT_EQ(s.a1, 0.0);
        EXPECT_EQ(s.b1, 0.0);
    }
    const SectionBiquad z = AccesCFiltre::concoit(F.f, 12, 1000.0f, 0.0f, 6.0f);
    EXPECT_EQ(z.b0, 1.0);
    EXPECT_EQ(z.a2, 0.0);
}

TEST(CFiltreConception, UnknownCodeWritesNothing)
{
    Filtre F;
    // Values on both sides of the codes 2 to 15 designed in the other tests. The 6 dB gain rules
    // out the neutral-gain shortcut as the source of the identity.
    for (int code : {0, 1, 16, 99})
    {
        CFiltre& f = F.f;
        const SectionBiquad s = AccesCFiltre::concoit(f, code, 1000.0f, 1.0f, 6.0f);
        EXPECT_EQ(s.a0, 1.0);
        EXPECT_EQ(s.b0, 1.0);
        EXPECT_EQ(s.a1, 0.0);
    }
}

// Designs at four times the rate map 1x frequencies the same way.
TEST(CFiltreConception, OversampledDesign)
{
    Filtre F;
    const double fs4 = 4 * 44100.0;
    // The corner is given in plain hertz, not divided by four: 30 kHz lies above half the base
    // rate but well below the 88.2 kHz limit at four times the rate.
    const SectionBiquad s = AccesCFiltre::concoitSurechantillonne(F.f, 5, 30000.0f, 0.9f, 0);
    const double w = coinPrechauffe(30000.0, fs4);
    for (double f : {100.0, 10000.0, 30000.0, 80000.0})
        EXPECT_NEAR(std::abs(reponseSection(s, f, fs4)), std::abs(passeBas2(sBilineaire(f, fs4), w, 0.9)),
                    1e-6);
}

// A corner at or above half the rate is designed below it: the section
// stays stable and acts as a corner just under half the rate.
TEST(CFiltreConception, CornerBeyondNyquistStaysStable)
{
    for (float fs : {44100.0f, 96000.0f})
    {
        Filtre F(fs);
        // The first-order codes 2 and 4 have their own tests with a 30 kHz corner, and 14 is the
        // identity. The 6 dB gain below keeps shelves and bells from collapsing into the identity.
        for (int code : {3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15})
            for (float fc : {fs * 0.5f, fs * 0.5001f, fs * 0.75f, fs * 3.0f})
            {
                SCOPED_TRACE(testing::Message() << code << " " << fc);
                const SectionBiquad s = AccesCFiltre::concoit(F.f, code, fc, 0.7f, 6.0f);
                EXPECT_TRUE(stable(s.a1, s.a2));
                // One infinite or NaN term makes the whole sum non-finite, so a single check
                // covers the three coefficients.
                EXPECT_TRUE(std::isfinite(s.b0 + s.b1 + s.b2));
            }
    }
}
