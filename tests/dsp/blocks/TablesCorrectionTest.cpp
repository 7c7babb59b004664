#include <gtest/gtest.h>

#include <vector>

#include "AccesCFiltre.h"
#include "dsp/blocks/CFiltre.h"
#include "dsp/blocks/TablesCorrectionFiltre.h"

namespace
{
// A small table whose entries are linear in the point indices, so that the
// interpolated values can be worked out by hand.
struct Fixture
{
    std::vector<float> axeF, axeQ;
    int nG;
    std::vector<int> fir, sinc, code;
    std::vector<float> retard, fenetre, p0, p1, p2, p3;
    TableCorrection table{};

    Fixture(std::vector<float> f, std::vector<float> q, int gains)
        : axeF(f)
        , axeQ(q)
        , nG(gains)
    {
        const size_t n = axeF.size() * std::max<size_t>(axeQ.size(), 1) * std::max(nG, 1);
        fir.assign(n, 0);
        sinc.assign(n, 0);
        code.assign(n, 0);
        retard.assign(n, 0.5f);
        fenetre.assign(n, 0.0f);
        p0.assign(n, 0.0f);
        p1.assign(n, 0.0f);
        p2.assign(n, 0.0f);
        p3.assign(n, 0.0f);
    }
    int nQ() const { return static_cast<int>(std::max<size_t>(axeQ.size(), 1)); }
    int indice(int fi, int qi = 0, int gi = 0) const { return (fi * nQ() + qi) * std::max(nG, 1) + gi; }
    const TableCorrection* finalise()
    {
        table = TableCorrection{static_cast<int>(axeF.size()),
                                axeF.data(),
                                static_cast<int>(axeQ.size()),
                                axeQ.empty() ? nullptr : axeQ.data(),
                                nG,
                                fir.data(),
                                retard.data(),
                                sinc.data(),
                                fenetre.data(),
                                code.data(),
                                {p0.data(), p1.data(), p2.data(), p3.data()}};
        return &table;
    }
};

struct Filtre
{
    CFiltre f;
    TablesCorrectionFiltre tables{};
    explicit Filtre(float fs = 44100.0f)
    {
        EXPECT_EQ(f.prepare(fs, 44), 0);
        f.setCorrection(1);
        tables = tablesCorrectionFiltre;
        f.setTablesCorrection(&tables);
    }
};

Fixture deuxAxes()
{
    // Frequency 20, 1000, 5000 Hz; Q 0.5, 1, 2.
    Fixture x({20, 1000, 5000}, {0.5f, 1.0f, 2.0f}, 0);
    for (int fi = 0; fi < 3; ++fi)
        for (int qi = 0; qi < 3; ++qi)
        {
            const int i = x.indice(fi, qi);
            x.fir[i] = 10 + 2 * fi + qi;
            x.retard[i] = 0.1f * fi + 0.01f * qi;
            x.sinc[i] = fi + 2 * qi;
            x.fenetre[i] = 0.2f * fi;
            x.code[i] = 7;
            x.p0[i] = 1000.0f * (fi + 1) + 100.0f * qi;
            x.p1[i] = -10.0f * fi - qi;
            x.p2[i] = 0.3f + 0.01f * qi;
            x.p3[i] = 0.2f + 0.1f * fi;
        }
    return x;
}

Fixture troisAxes(int code = 6)
{
    // Frequency 20, 10000 Hz; Q 0.5, 2; 31 gains.
    Fixture x({20, 10000}, {0.5f, 2.0f}, 31);
    for (int fi = 0; fi < 2; ++fi)
        for (int qi = 0; qi < 2; ++qi)
            for (int gi = 0; gi < 31; ++gi)
            {
                const int i = x.indice(fi, qi, gi);
                x.fir[i] = 10 + gi;
                x.retard[i] = 0.01f * gi + 0.1f * qi;
                x.sinc[i] = 10;
                x.fenetre[i] = 0.5f;
                x.code[i] = code;
                x.p0[i] = 5000.0f + 100.0f * gi;
                x.p1[i] = 1.0f + qi;
                x.p2[i] = 2.0f * gi - 30.0f + 0.5f;
                x.p3[i] = 0.99f + 0.0001f * gi;
            }
    return x;
}
} // namespace

TEST(TablesCorrection, TwoAxesInterpolatedBilinearly)
{
    Fixture x = deuxAxes();
    Filtre F;
    F.tables.passeBas2 = x.finalise();
    // Halfway between 1000 and 5000 Hz and between Q 1 and 2.
    auto c = AccesCFiltre::corrige(F.f, 7, 3000.0f, 1.5f, 0.0f);
    EXPECT_EQ(c.firLength, 15); // (13 + 14 + 15 + 16) / 4 + 0.5, truncated
    EXPECT_NEAR(c.sincDelay, 0.165f, 1e-6);
    EXPECT_EQ(c.sincLength, 61); // the largest index of the four points, 6
    EXPECT_NEAR(c.taperWidth, 0.3f, 1e-6);
    EXPECT_EQ(c.design1xOn, 1);
    EXPECT_EQ(c.designCode1x, 7);
    EXPECT_NEAR(c.frequency, 2650.0f, 1e-3);
    EXPECT_NEAR(c.gain, -16.5f, 1e-5);
    EXPECT_NEAR(c.q2, 0.315f, 1e-6);
    EXPECT_NEAR(c.q, 0.35f, 1e-6);
    EXPECT_EQ(c.referenceCode, 5);
}

TEST(TablesCorrection, TwoAxesEdgesAndKeepingEntries)
{
    Fixture x = deuxAxes();
    // A kept frequency at one point stands for the frequency in use.
    x.p0[x.indice(2, 2)] = 0.0f;
    Filtre F;
    F.tables.passeBas2 = x.finalise();
    auto c = AccesCFiltre::corrige(F.f, 7, 3000.0f, 1.5f, 0.0f);
    EXPECT_NEAR(c.frequency, 2650.0f - 0.25f * 3200.0f + 0.25f * 3000.0f, 1e-3);

    // Below the first Q point: extrapolated from the first two.
    c = AccesCFiltre::corrige(F.f, 7, 3000.0f, 0.25f, 0.0f);
    EXPECT_NEAR(c.q2, 0.295f, 1e-6);
    EXPECT_NEAR(c.frequency, 2450.0f, 1e-3);
    // At and past the last Q point only the frequency axis interpolates.
    c = AccesCFiltre::corrige(F.f, 7, 3000.0f, 3.0f, 0.0f);
    EXPECT_NEAR(c.q2, 0.32f, 1e-6);
    EXPECT_EQ(c.firLength, 15); // (14 + 16) / 2 + 0.5, truncated
}

TEST(TablesCorrection, TwoAxesZeroKernelLengthAtTheBaseFrequency)
{
    Fixture x = deuxAxes();
    Filtre F;
    F.tables.passeBas2 = x.finalise();
    // A zero entry among the points at the base frequency: no kernel.
    x.fir[x.indice(1, 2)] = 0;
    EXPECT_EQ(AccesCFiltre::corrige(F.f, 7, 3000.0f, 1.5f, 0.0f).firLength, 0);
    // One at the next frequency point only weighs in.
    x.fir[x.indice(1, 2)] = 14;
    x.fir[x.indice(2, 1)] = 0;
    EXPECT_EQ(AccesCFiltre::corrige(F.f, 7, 3000.0f, 1.5f, 0.0f).firLength, 11);
    // The base entry itself.
    x.fir[x.indice(1, 1)] = -1;
    EXPECT_EQ(AccesCFiltre::corrige(F.f, 7, 3000.0f, 1.5f, 0.0f).firLength, 0);
}

TEST(TablesCorrection, TwoAxesSectionOffOnlyWhenAllAskForIt)
{
    Fixture x = deuxAxes();
    Filtre F;
    F.tables.passeBas2 = x.finalise();
    x.code[x.indice(1, 1)] = 1;
    x.code[x.indice(1, 2)] = 1;
    x.code[x.indice(2, 1)] = 1;
    EXPECT_EQ(AccesCFiltre::corrige(F.f, 7, 3000.0f, 1.5f, 0.0f).design1xOn, 1);
    x.code[x.indice(2, 2)] = 1;
    EXPECT_EQ(AccesCFiltre::corrige(F.f, 7, 3000.0f, 1.5f, 0.0f).design1xOn, 0);
}

TEST(TablesCorrection, FrequencyAxisFollowsTheRate)
{
    Fixture x = deuxAxes();
    Filtre F(96000.0f);
    F.tables.passeBas2 = x.finalise();
    const float r = 96000.0f / 44100.0f;
    auto c = AccesCFiltre::corrige(F.f, 7, 3000.0f * r, 1.5f, 0.0f);
    EXPECT_NEAR(c.sincDelay, 0.165f, 1e-5);
    EXPECT_NEAR(c.gain, -16.5f, 1e-4);
    // Below 20 Hz times the ratio: no table, no kernel, parameters as set.
    c = AccesCFiltre::corrige(F.f, 7, 40.0f, 1.5f, 2.0f);
    EXPECT_EQ(c.firLength, 0);
    EXPECT_EQ(c.frequency, 40.0f);
    EXPECT_EQ(c.q, 1.5f);
    EXPECT_EQ(c.gain, 2.0f);
}

TEST(TablesCorrection, WithoutCorrectionNoTableIsRead)
{
    Fixture x = deuxAxes();
    Filtre F;
    F.tables.passeBas2 = x.finalise();
    F.f.setCorrection(0);
    auto c = AccesCFiltre::corrige(F.f, 7, 3000.0f, 1.5f, 0.0f);
    EXPECT_EQ(c.firLength, 0);
    EXPECT_EQ(c.frequency, 3000.0f);
    EXPECT_EQ(c.designCode1x, 5);
}

TEST(TablesCorrection, ThreeAxesHighShelf)
{
    Fixture x = troisAxes();
    Filtre F;
    F.tables.plateau = x.finalise();
    const float f = 20.0f + 0.5f * 9980.0f;
    auto c = AccesCFiltre::corrige(F.f, 10, f, 1.25f, 3.0f);
    EXPECT_EQ(c.firLength, 27);
    EXPECT_NEAR(c.sincDelay, 0.215f, 1e-6);
    EXPECT_EQ(c.sincLength, 101);
    EXPECT_NEAR(c.taperWidth, 0.5f, 1e-6);
    EXPECT_NEAR(c.frequency, 6650.0f, 1e-2);
    EXPECT_NEAR(c.q, 1.5f, 1e-6);
    EXPECT_EQ(c.q2, c.q);
    EXPECT_NEAR(c.gain, 3.5f, 1e-5);
    EXPECT_EQ(c.outputScale, 1.0f);
    EXPECT_EQ(c.designCode1x, 6);
    EXPECT_EQ(c.referenceCode, 6);
    EXPECT_EQ(c.design1xOn, 1);

    // The gain offset of the shelves: just below a point counts as the point.
    c = AccesCFiltre::corrige(F.f, 10, f, 1.25f, 3.9995f);
    EXPECT_NEAR(c.gain, 2.0f * (3.9995f / 2.0f + 15.0f) - 30.0f + 0.5f, 1e-4);
    EXPECT_EQ(c.firLength, 27); // 10 + 17 - 0.00025 + 0.5

    // Beyond +-30 dB the end points, without interpolation.
    c = AccesCFiltre::corrige(F.f, 10, f, 1.25f, 40.0f);
    EXPECT_NEAR(c.gain, 30.5f, 1e-5);
    EXPECT_EQ(c.firLength, 40);
    c = AccesCFiltre::corrige(F.f, 10, f, 1.25f, -31.0f);
    EXPECT_NEAR(c.gain, -29.5f, 1e-5);
    EXPECT_EQ(c.firLength, 10);
}

TEST(TablesCorrection, ThreeAxesLowShelfReadsTheOppositeGain)
{
    Fixture x = troisAxes();
    Filtre F;
    F.tables.plateau = x.finalise();
    const float f = 20.0f + 0.5f * 9980.0f;
    auto c = AccesCFiltre::corrige(F.f, 11, f, 1.25f, -3.0f);
    EXPECT_EQ(c.firLength, 27);
    EXPECT_NEAR(c.sincDelay, 0.215f, 1e-6);
    EXPECT_NEAR(c.frequency, 6650.0f, 1e-2);
    EXPECT_EQ(c.gain, -3.0f);
    EXPECT_EQ(c.designCode1x, 8);
    EXPECT_EQ(c.referenceCode, 8);
    EXPECT_EQ(c.referenceGain, -3.0f);
}

TEST(TablesCorrection, ThreeAxesCodes)
{
    const float f = 20.0f + 0.5f * 9980.0f;
    {
        // Any participating point that switches the plain design off does.
        Fixture x = troisAxes();
        x.code[x.indice(0, 1, 17)] = 1;
        Filtre F;
        F.tables.plateau = x.finalise();
        EXPECT_EQ(AccesCFiltre::corrige(F.f, 10, f, 1.25f, 3.0f).design1xOn, 0);
        EXPECT_EQ(AccesCFiltre::corrige(F.f, 10, f, 1.25f, -9.0f).design1xOn, 1);
        // A low shelf keeps its own code unless the section is off.
        EXPECT_EQ(AccesCFiltre::corrige(F.f, 11, f, 1.25f, -3.0f).designCode1x, 8);
    }
    {
        // A code shared by every point replaces the type's; mixed codes do not.
        Fixture x = troisAxes(7);
        Filtre F;
        F.tables.plateau = x.finalise();
        EXPECT_EQ(AccesCFiltre::corrige(F.f, 10, f, 1.25f, 3.0f).designCode1x, 7);
        x.code[x.indice(1, 0, 16)] = 9;
        EXPECT_EQ(AccesCFiltre::corrige(F.f, 10, f, 1.25f, 3.0f).designCode1x, 6);
    }
    {
        // Every point at 1: the section is off and the code is 1.
        Fixture x = troisAxes(1);
        Filtre F;
        F.tables.plateau = x.finalise();
        auto c = AccesCFiltre::corrige(F.f, 11, f, 1.25f, -3.0f);
        EXPECT_EQ(c.design1xOn, 0);
        EXPECT_EQ(c.designCode1x, 1);
    }
}

TEST(TablesCorrection, ThreeAxesBell)
{
    Fixture x = troisAxes(11);
    for (int& v : x.fir)
        v += 40; // up to 70 taps asked for: 50 at most
    Filtre F;
    F.tables.cloche = x.finalise();
    const float f = 20.0f + 0.5f * 9980.0f;
    // The peaking offset is smaller: just below a point stays below it.
    auto c = AccesCFiltre::corrige(F.f, 12, f, 1.25f, 3.9995f);
    EXPECT_NEAR(c.sincDelay, 0.01f * 16.99975f + 0.05f, 1e-5);
    EXPECT_NEAR(c.outputScale, 0.99f + 0.0001f * 16.99975f, 1e-6);
    EXPECT_EQ(c.designCode1x, 11);
    EXPECT_EQ(c.referenceCode, 10);
    EXPECT_EQ(c.firLength, 50);
    c = AccesCFiltre::corrige(F.f, 12, f, 1.25f, -20.0f);
    EXPECT_EQ(c.firLength, 50);
    x.fir.assign(x.fir.size(), 20);
    EXPECT_EQ(AccesCFiltre::corrige(F.f, 12, f, 1.25f, -20.0f).firLength, 20);
}

// Above 20 kHz (at 44.1 kHz) the peaking filter takes the high rows, and the
// FIR carries the whole bell.
TEST(TablesCorrection, HighBellRows)
{
    Filtre F;
    struct Cas
    {
        float gain;
        int fir;
        float retard, echelle, frequence, q, gainReference;
    };
    const Cas cas[] = {
        {-5.0f, 44, 0.39500001f, 1.0169700f, 30000.0f, 10.0f, -31.0f},
        {-3.5f, 44, 0.42097500f, 1.0173235f, 27500.0f, 11.0f, -27.0f},
        {1.0f, 24, 0.525575f, 1.0f, 50000.0f, 0.35f, 5.0f},
        {-0.00525f, 34, 0.49999738f, 1.0f, 39500.0f, 5.41625f, 0.0f},
        {15.0f, 24, 0.55510002f, 1.0f, 30000.0f, 0.875f, 30.0f},
        {25.0f, 24, 0.55510002f, 1.0f, 30000.0f, 0.875f, 30.0f},
        {-18.0f, 44, 0.479f, 0.9999253f, 22000.0f, 3.2f, -41.2f},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.gain);
        auto r = AccesCFiltre::corrige(F.f, 12, 21000.0f, 2.0f, c.gain);
        EXPECT_EQ(r.firLength, c.fir);
        EXPECT_NEAR(r.sincDelay, c.retard, 2e-5);
        EXPECT_NEAR(r.outputScale, c.echelle, 2e-5);
        EXPECT_NEAR(r.referenceFrequency, c.frequence, 0.05f);
        EXPECT_NEAR(r.referenceQ, c.q, 1e-3);
        EXPECT_NEAR(r.referenceGain, c.gainReference, 1e-3);
        EXPECT_EQ(r.referenceCode, 10);
        EXPECT_EQ(r.designCode1x, 10);
        EXPECT_EQ(r.design1xOn, 0);
        EXPECT_EQ(r.sincLength, 301);
        EXPECT_EQ(r.taperWidth, 0.8f);
        EXPECT_EQ(r.frequency, r.referenceFrequency);
    }
    // Deep cuts keep a reference bell with a positive Q.
    EXPECT_GT(AccesCFiltre::corrige(F.f, 12, 21000.0f, 2.0f, -30.0f).referenceQ, 0.0f);
}
