/*
 * Feeds constant or sine sources into a CMixeurVca and compares its output with a model written
 * out in the tests. Inputs 4 and up carry audio buses, inputs 0 and 1 scale the first two of them,
 * and input 3 scales the sum, which then passes a DC blocker. Banc prepares the mixer, acquires
 * its output and switches it on. The last test covers CNoeudModulation, whose output has no buffer
 * and which the mixer refuses as a source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SourceEssai.h"
#include "dsp/synth/CMixeurVca.h"
#include "dsp/synth/CNoeudModulation.h"

namespace
{
constexpr float fs = 44100.0f;
constexpr int bloc = 44;

struct Banc
{
    CMixeurVca mix;
    const float* sortie = nullptr;

    explicit Banc(float taux = fs)
    {
        EXPECT_EQ(mix.prepare(taux, bloc), 0);
        // Acquired once here; the tests read this same buffer after each traite.
        sortie = mix.acquiertSource()->fdata;
        mix.setActive(1);
    }
};

// Gain of the mixer on a sine of frequency f, measured once it settled.
double gainSinus(float taux, double f)
{
    Banc b(taux);
    SourceEssai audio(CadenceSortie::ParEchantillon);
    b.mix.connecteDestination(4, audio.sortie(), 1);
    b.mix.setQuantiteModulation(1, 4, 0, 1.0f);
    // The phase runs on across blocks, so the sine has no jumps that would add to the peak.
    double phase = 0.0;
    double crete = 0.0;
    const int blocs = static_cast<int>(taux * 3.0 / bloc);
    for (int i = 0; i < blocs; ++i)
    {
        for (int j = 0; j < bloc; ++j)
        {
            audio.valeurs[j] = static_cast<float>(std::sin(phase));
            phase += 2.0 * M_PI * f / taux;
        }
        b.mix.traite();
        // The gains glide up from 0 and the DC blocker needs time to settle, so only the second
        // half of the 3 s counts.
        if (i > blocs / 2)
            for (int j = 0; j < bloc; ++j)
                crete = std::fmax(crete, std::fabs(b.sortie[j]));
    }
    return crete;
}
} // namespace

TEST(CMixeurVca, DcBlockerCornerNear29HzAtAnyRate)
{
    for (float taux : {44100.0f, 96000.0f})
    {
        SCOPED_TRACE(taux);
        // A first-order high-pass has a gain of sqrt(0.5) at its corner. At 3 Hz, about a tenth of
        // the corner, it lets through about 0.10, under the limit of 0.12.
        EXPECT_NEAR(gainSinus(taux, 29.3), std::sqrt(0.5), 0.02);
        EXPECT_NEAR(gainSinus(taux, 2000.0), 1.0, 0.005);
        EXPECT_LT(gainSinus(taux, 3.0), 0.12);
    }
}

TEST(CMixeurVca, GainGroupsScaleTheirBusesAndTheMaster)
{
    Banc b;
    SourceEssai bus0(CadenceSortie::ParEchantillon);
    SourceEssai bus1(CadenceSortie::ParEchantillon);
    SourceEssai enveloppe;                               // per block
    SourceEssai audioMod(CadenceSortie::ParEchantillon); // per sample
    SourceEssai maitre;
    bus0.ecrit(1.0f);
    bus1.ecrit(1.0f);
    enveloppe.ecrit(0.8f);
    audioMod.ecrit(0.5f);
    maitre.ecrit(0.5f);
    b.mix.connecteDestination(4, bus0.sortie(), 1);
    b.mix.setQuantiteModulation(1, 4, 0, 1.0f);
    b.mix.connecteDestination(5, bus1.sortie(), 2);
    b.mix.setQuantiteModulation(2, 5, 0, 1.0f);
    // Group 0: 0.5 x 0.8 per block, times 2 x 0.5 per sample.
    b.mix.connecteDestination(0, enveloppe.sortie(), 6);
    b.mix.setQuantiteModulation(6, 0, 0, 0.5f);
    b.mix.connecteDestination(0, audioMod.sortie(), 7);
    b.mix.setQuantiteModulation(7, 0, 0, 2.0f);
    // Group 1: only an entry of amount 0, which counts as a factor of 1.
    b.mix.connecteDestination(1, enveloppe.sortie(), 6);
    // Master: 0.5 per block, through the 2 ms glide.
    b.mix.connecteDestination(3, maitre.sortie(), 8);
    b.mix.setQuantiteModulation(8, 3, 0, 1.0f);

    // Group and master gains glide with 2 ms, bus amounts with 10 ms, both per sample and both
    // starting from 0.
    const float kg = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * 44.1)));
    const float kq = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * 44.1)));
    float g0 = 0.0f, g1 = 0.0f, gm = 0.0f, q0 = 0.0f, q1 = 0.0f, dc = 0.0f;
    // Pole of the DC blocker. Its corner is 80 x ln(10) / (2 pi), about 29.3 Hz, whatever the
    // rate.
    const float a = static_cast<float>(std::pow(10.0, -80.0 / 44100.0));
    for (int i = 0; i < 200; ++i)
    {
        b.mix.traite();
        // Decided once per block: an amount within 0.0001 of its target at the start of the block
        // jumps to it, otherwise it glides for the whole block.
        const bool glisseQ0 = std::fabs(q0 - 1.0f) > 0.0001f;
        const bool glisseQ1 = std::fabs(q1 - 1.0f) > 0.0001f;
        for (int j = 0; j < bloc; ++j)
        {
            g0 = g0 + (0.4f - g0) * kg;
            g1 = g1 + (1.0f - g1) * kg;
            gm = gm + (0.5f - gm) * kg;
            q0 = glisseQ0 ? q0 + (1.0f - q0) * kq : 1.0f;
            q1 = glisseQ1 ? q1 + (1.0f - q1) * kq : 1.0f;
            // The 1.0 is group 0's per-sample factor, 2 x 0.5, applied after the glide; only the
            // per-block part, 0.5 x 0.8 = 0.4, is smoothed.
            const float y = (q0 * (1.0f * g0)) + q1 * g1;
            const float v = y * gm;
            // dc is a low-pass of the mix and the output is what remains. Once settled, v is (0.4
            // + 1) x 0.5 = 0.7 and the output decays towards 0.
            dc = (1.0f - a) * v + a * dc;
            ASSERT_NEAR(b.sortie[j], v - dc, 2e-6f) << "block " << i << " sample " << j;
        }
    }
}

TEST(CMixeurVca, InactiveMixerClearsOncePerAcquisition)
{
    Banc b;
    SourceEssai bus0(CadenceSortie::ParEchantillon);
    bus0.ecrit(1.0f);
    b.mix.connecteDestination(4, bus0.sortie(), 1);
    b.mix.setQuantiteModulation(1, 4, 0, 1.0f);
    for (int i = 0; i < 3; ++i)
        b.mix.traite();
    EXPECT_NE(b.sortie[0], 0.0f);
    b.mix.setActive(0);
    b.mix.traite();
    EXPECT_EQ(b.sortie[0], 0.0f);
    float* s = const_cast<float*>(b.sortie);
    // A mark in the mixer's own buffer: if it survives the next block, the inactive mixer has not
    // written there again.
    s[0] = 0.7f;
    b.mix.traite();
    EXPECT_EQ(s[0], 0.7f);
}

TEST(CMixeurVca, EmptyMixerOutputsSilenceAndListsHoldFour)
{
    Banc b;
    b.mix.traite();
    for (int j = 0; j < bloc; ++j)
        EXPECT_EQ(b.sortie[j], 0.0f);
    SourceEssai s[5];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.mix.connecteDestination(6, s[i].sortie(), i), 0);
    EXPECT_EQ(b.mix.connecteDestination(6, s[4].sortie(), 4), 1);
    EXPECT_NE(b.mix.connecteDestination(0, nullptr, 9), 0);
    // Input 6 exists and takes four sources, while 7 is outside the range and is refused.
    EXPECT_NE(b.mix.connecteDestination(7, s[0].sortie(), 9), 0);
}

TEST(CNoeudModulation, ListsAndOutputWithoutBuffer)
{
    CNoeudModulation noeud;
    SourceEssai s[5];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(noeud.connecteDestination(1, s[i].sortie(), i), 0);
    EXPECT_EQ(noeud.connecteDestination(1, s[4].sortie(), 4), 1);
    noeud.deconnecteDestination(1, 2);
    // Removing connection 2 frees one place on input 1 only; the inputs keep separate lists.
    EXPECT_EQ(noeud.nombreEntrees(1), 3);
    EXPECT_EQ(noeud.nombreEntrees(0), 0);
    SortieDescripteur* d = noeud.acquiertSource();
    ASSERT_NE(d, nullptr);
    // Acquiring marks the node as used and returns a descriptor, but one without data.
    EXPECT_EQ(d->fdata, nullptr);
    EXPECT_TRUE(noeud.estUtilise());
    noeud.relacheSource();
    EXPECT_FALSE(noeud.estUtilise());
    // Nothing can read the node's output.
    CMixeurVca mix;
    mix.prepare(fs, bloc);
    EXPECT_NE(mix.connecteDestination(4, d, 4), 0);
}
