/*
 * Runs a CLfo block by block and checks its rate, delay and fade, retrigger, output ranges,
 * amplitude input and connection limits. Most tests go through Banc, which resets the shared
 * generator, takes the sine table and prepares the LFO; an output must be acquired before it is
 * read, and traite then moves the whole LFO on by one block. Periods are measured from the signal
 * itself by counting rising edges. The remaining tests look at the random spread that instances
 * draw from one shared sequence, also when two threads construct them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "SourceEssai.h"
#include "dsp/blocks/CTableSinus.h"
#include "dsp/synth/CLfo.h"

namespace
{
constexpr float fs = 44100.0f;
constexpr int bloc = 44;
constexpr double dureeBloc = bloc / 44100.0;

// The spread of an LFO comes from the shared generator: the same one
// whatever ran before.
struct RemiseGenerateur
{
    RemiseGenerateur() { CLfo::reinitialiseGenerateur(); }
};

struct Banc
{
    // Must stay declared before lfo: members are built in declaration order, and the generator has
    // to be reset before the CLfo constructor draws its value.
    RemiseGenerateur remise;
    CTableSinus sinus;
    CLfo lfo;
    // Null until acquiert is called for that index, so bloc1 may only be used on an acquired
    // output. The pointers are kept after a release, which lets a test look at the cleared buffer.
    const float* sorties[10] = {};

    Banc()
    {
        // The table is acquired before its descriptor goes to prepare, and is given back in the
        // destructor.
        sinus.acquiert();
        EXPECT_EQ(lfo.prepare(fs, CTableSinus::getDescripteur(), bloc), 0);
    }
    ~Banc() { sinus.relache(); }

    void acquiert(int sortie) { sorties[sortie] = lfo.acquiertSource(sortie)->fdata; }
    float bloc1(int sortie)
    {
        // Advances all outputs together, so two calls never read the same block. To compare
        // outputs within one block, call traite once and read sorties directly.
        lfo.traite();
        return sorties[sortie][0];
    }
};

// Average time between the rising edges of a per-block signal, over the
// given number of blocks: edges are where the value steps up past its mean.
double periodeFronts(Banc& b, int sortie, int blocs, double seuil)
{
    double premier = -1.0;
    double dernier = -1.0;
    int fronts = 0;
    float precedent = b.bloc1(sortie);
    for (int i = 1; i < blocs; ++i)
    {
        const float v = b.bloc1(sortie);
        // Only an upward crossing counts, so a high level that lasts many blocks gives one edge.
        if (precedent <= seuil && v > seuil)
        {
            if (premier < 0.0)
                premier = i * dureeBloc;
            dernier = i * dureeBloc;
            ++fronts;
        }
        precedent = v;
    }
    // Dividing the span from first to last edge by the number of periods spreads the one-block
    // timing error over the whole run. With fewer than two edges there is no period, and -1 is
    // returned.
    return fronts > 1 ? (dernier - premier) / (fronts - 1) : -1.0;
}
} // namespace

TEST(CLfo, InstancesDrawDifferentSpreadFromTheSharedMap)
{
    CLfo::reinitialiseGenerateur();
    CLfo a;
    CLfo b;
    // The first step from the seed 0.2 gives about 0.639, the second about 0.921. The product is
    // written in the same order as the map, to stay close to its rounding.
    const double x1 = 3.996 * 0.2 * (1.0 - 0.2);
    EXPECT_DOUBLE_EQ(a.getAleatoire(), x1);
    EXPECT_DOUBLE_EQ(b.getAleatoire(), 3.996 * x1 * (1.0 - x1));
    CLfo::reinitialiseGenerateur();
    CLfo c;
    EXPECT_EQ(c.getAleatoire(), a.getAleatoire());
}

TEST(CLfo, FreeAndSyncedPeriodsMeasuredFromTheOutputs)
{
    struct Cas
    {
        const char* nom;
        int synchro;
        float hz;
        float ratio;
        double frequenceRampe; // -1: from the spread
    };
    const Cas cas[] = {
        {"free 4 Hz", 0, 4.0f, 1.0f, -1.0},
        {"120 BPM ratio 1", 1, 0.0f, 1.0f, 2.0},
        {"120 BPM ratio -2", 1, 0.0f, -2.0f, 1.0},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        Banc b;
        // The synced cases carry 0 Hz and get a placeholder of 1 Hz; their expected rate depends
        // on tempo and ratio alone.
        b.lfo.setFrequence(c.hz > 0.0f ? c.hz : 1.0f, c.ratio);
        b.lfo.setSynchro(c.synchro, 120.0f);
        double attendue = c.frequenceRampe;
        if (attendue < 0.0)
            attendue = static_cast<float>(c.hz * 0.5f * (1.0 - 0.1 * b.lfo.getAleatoire()));
        b.acquiert(CLfo::sortieCarre);
        b.acquiert(CLfo::sortieSinus);
        const int blocs = static_cast<int>(60.0 / dureeBloc);
        // The tolerance follows from the block size: at 2 Hz, 60 s hold about 119 full periods, so
        // an error of one block (1 ms) shrinks to about 8.4 us, under the 10 us allowed.
        EXPECT_NEAR(periodeFronts(b, CLfo::sortieCarre, blocs, 0.0), 1.0 / attendue, 2e-5 / attendue);
        // The sine runs at twice the ramp rate.
        EXPECT_NEAR(periodeFronts(b, CLfo::sortieSinus, blocs, 0.0), 0.5 / attendue, 2e-5 / attendue);
    }
}

TEST(CLfo, PitchModulationBendsTheRateInSemitones)
{
    Banc b;
    SourceEssai mod;
    b.lfo.setSynchro(1, 120.0f);
    b.lfo.setFrequence(1.0f, 1.0f);
    EXPECT_EQ(b.lfo.connecteDestination(CLfo::entreeFrequence, mod.sortie(), 3), 0);
    // Source value 1 times amount 12 is an octave up: the 2 Hz ramp of 120 BPM becomes 4 Hz, a
    // period of 0.25 s.
    b.lfo.setQuantiteModulation(3, CLfo::entreeFrequence, 0, 12.0f);
    mod.ecrit(1.0f);
    b.acquiert(CLfo::sortieCarre);
    const int blocs = static_cast<int>(30.0 / dureeBloc);
    EXPECT_NEAR(periodeFronts(b, CLfo::sortieCarre, blocs, 0.0), 0.25, 1e-4);
}

TEST(CLfo, DelayAndFadeCountInBlocks)
{
    Banc b;
    SourceEssai porte;
    b.lfo.setForme(0, 0, 0, 0, 1);
    b.lfo.setDelai(100.0f, 50.0f);
    // 100 ms are 4410 samples, or 100.2 blocks of 44, counted as 100.
    EXPECT_EQ(b.lfo.getDelaiBlocs(), 100);
    b.lfo.connecteDeclencheur(CLfo::entreePorte, porte.sortie());
    b.acquiert(CLfo::sortieTriangle);
    // One block with the gate closed, so that the next one sees it open.
    b.bloc1(CLfo::sortieTriangle);
    porte.ecrit(1.0f);
    // The opening block still runs at full depth; the fade gain drops to 0
    // from the next block and waits out the delay.
    b.bloc1(CLfo::sortieTriangle);
    EXPECT_EQ(b.lfo.getGainFondu(), 0.0f);
    for (int i = 0; i < 100; ++i)
        ASSERT_FLOAT_EQ(b.bloc1(CLfo::sortieTriangle), 0.4f) << "block " << i;
    // One-pole step for a whole block with a time constant of 50 ms, about 0.0198.
    const float c = static_cast<float>(1.0 - std::exp(-44.0 / (50.0 * 44.1)));
    float g = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        // g moves before the first comparison because the last block of the delay has already
        // prepared the gain for the next one. After 200 steps it is about 0.9815, just over the
        // limit checked below.
        g = g + (1.0f - g) * c;
        ASSERT_EQ(b.lfo.getGainFondu(), g) << "block " << i;
        b.bloc1(CLfo::sortieTriangle);
    }
    EXPECT_GT(g, 0.98f);
    // Closing the gate gives full depth at once; opening it fades in again.
    porte.ecrit(0.0f);
    b.bloc1(CLfo::sortieTriangle);
    EXPECT_EQ(b.lfo.getGainFondu(), 1.0f);
    porte.ecrit(0.2f);
    b.bloc1(CLfo::sortieTriangle);
    // The step to 1.0 earlier brought the gain to 0 within one block; a level of 0.2 leaves it at
    // 1, so it does not count as an open gate.
    EXPECT_EQ(b.lfo.getGainFondu(), 1.0f);
}

TEST(CLfo, FadeAtZeroGivesTheRestingValues)
{
    Banc b;
    SourceEssai porte;
    b.lfo.setForme(1, 1, 0, 1, 1);
    b.lfo.setDelai(1000.0f, 10.0f);
    b.lfo.connecteDeclencheur(CLfo::entreePorte, porte.sortie());
    for (int s : {CLfo::sortieSinus, CLfo::sortieDentDeScie, CLfo::sortieCarre, CLfo::sortieTriangle})
        b.acquiert(s);
    porte.ecrit(1.0f);
    // Two blocks are needed: the one where the gate opens still has full depth, and the second is
    // the first with a gain of 0.
    b.lfo.traite();
    b.lfo.traite();
    EXPECT_EQ(b.sorties[CLfo::sortieSinus][0], 0.0f);
    EXPECT_EQ(b.sorties[CLfo::sortieDentDeScie][0], 0.0f);
    // The square rests at its low level, and the triangle at 0.4, the middle of its range from
    // -0.4 to 1.2.
    EXPECT_EQ(b.sorties[CLfo::sortieCarre][0], -1.0f);
    EXPECT_FLOAT_EQ(b.sorties[CLfo::sortieTriangle][0], 0.4f);
}

TEST(CLfo, RetriggerRestartsThePhases)
{
    Banc b;
    SourceEssai redeclenche;
    b.lfo.setFrequence(3.0f, 1.0f);
    b.lfo.connecteDeclencheur(CLfo::entreeRedeclenchement, redeclenche.sortie());
    b.acquiert(CLfo::sortieDentDeScie);
    b.acquiert(CLfo::sortieSinus);
    b.lfo.setForme(1, 1, 0, 0, 0);
    // Moves the phases well away from their start, so that a restart shows.
    for (int i = 0; i < 37; ++i)
        b.lfo.traite();
    redeclenche.ecrit(0.4f);
    b.lfo.traite();
    const float avant = b.sorties[CLfo::sortieDentDeScie][0];
    // A rise from 0.4 to 0.5 is enough to restart the phases.
    redeclenche.ecrit(0.5f);
    b.lfo.traite();
    const double r = b.lfo.getFrequenceEffective();
    const float dt = 44.0f / 44100.0f;
    EXPECT_NE(avant, b.sorties[CLfo::sortieDentDeScie][0]);
    // One block after the restart at +1 in the first segment (width 0.5).
    EXPECT_NEAR(b.sorties[CLfo::sortieDentDeScie][0], 1.0 - dt * 4.0 * r, 1e-6);
    EXPECT_NEAR(b.sorties[CLfo::sortieSinus][0], std::sin(2.0 * M_PI * 2.0 * r * dt), 1e-4);
}

TEST(CLfo, OutputsStayInRangeAtExtremeWidthsAndShortSegments)
{
    struct Cas
    {
        float largeur;
        float hz;
    };
    // At 40 Hz and a width of 0.01 the second segment lasts 0.3 ms, less
    // than a block.
    const Cas cas[] = {{0.0f, 40.0f}, {0.01f, 40.0f}, {0.3f, 7.0f}, {0.99f, 40.0f}, {1.0f, 3.0f}};
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.largeur);
        Banc b;
        b.lfo.setSynchro(1, 120.0f);
        // At 120 BPM a ratio of 1 gives 2 Hz, so half the wanted frequency serves as the ratio: 40
        // Hz needs 20. Syncing also keeps the spread out of the cycle count.
        b.lfo.setFrequence(1.0f, c.hz / 2.0f);
        b.lfo.setLargeur(c.largeur);
        b.lfo.setForme(0, 1, 0, 1, 1);
        for (int s : {CLfo::sortieDentDeScie, CLfo::sortieCarre, CLfo::sortieTriangle})
            b.acquiert(s);
        float triMin = 10.0f;
        float triMax = -10.0f;
        int cycles = 0;
        float precedent = 0.0f;
        const int blocs = static_cast<int>(10.0 / dureeBloc);
        for (int i = 0; i < blocs; ++i)
        {
            b.lfo.traite();
            const float scie = b.sorties[CLfo::sortieDentDeScie][0];
            const float tri = b.sorties[CLfo::sortieTriangle][0];
            const float carre = b.sorties[CLfo::sortieCarre][0];
            ASSERT_GE(scie, -1.0f);
            ASSERT_LE(scie, 1.0f);
            ASSERT_GE(tri, -0.4f - 1e-6f);
            ASSERT_LE(tri, 1.2f + 1e-6f);
            ASSERT_TRUE(carre == 1.0f || carre == -1.0f);
            triMin = std::fmin(triMin, tri);
            triMax = std::fmax(triMax, tri);
            // The saw climbs back once per cycle (and once more for the
            // second tooth).
            if (i > 0 && scie > precedent + 0.5f)
                ++cycles;
            precedent = scie;
        }
        // A constant output would pass the range checks above; these two make sure the triangle
        // really swings.
        EXPECT_LT(triMin, 0.0f);
        EXPECT_GT(triMax, 1.0f);
        // Only at these narrow widths does the count of climbs match the cycles: 10 s at 40 Hz
        // should give 400, with 2 allowed for the ends of the run.
        if (c.largeur <= 0.01f)
        {
            EXPECT_NEAR(cycles, 10.0 * c.hz, 2.0);
        }
    }
}

TEST(CLfo, AmplitudeInputAndSumOutput)
{
    Banc b;
    SourceEssai amplitude;
    b.lfo.setForme(0, 0, 0, 1, 0);
    b.acquiert(CLfo::sortieSomme);
    EXPECT_EQ(b.lfo.connecteDestination(CLfo::entreeAmplitude, amplitude.sortie(), 7), 0);
    amplitude.ecrit(1.0f);
    // Amount 0: the sum is exactly 0 and the depth is full at once.
    EXPECT_EQ(std::fabs(b.bloc1(CLfo::sortieSomme)), 1.0f);
    b.lfo.setQuantiteModulation(7, CLfo::entreeAmplitude, 0, 0.5f);
    const float c = static_cast<float>(1.0 - std::exp(-44.0 / (8.0 * 44.1)));
    float a = 1.0f;
    for (int i = 0; i < 40; ++i)
    {
        a = a + (0.5f - a) * c;
        const float v = b.bloc1(CLfo::sortieSomme);
        // The high level follows the smoothed amplitude a, the low level stays at -1. The first
        // step takes a from 1 to about 0.941 and the high level to about 0.883; it sinks towards 0
        // but not below, so -0.5 separates the two.
        const float attendu = v > -0.5f ? (a - 0.5f) * 2.0f : -1.0f;
        ASSERT_FLOAT_EQ(v, attendu);
    }
    // Last release: zeros once.
    b.lfo.relacheSource(CLfo::sortieSomme);
    b.lfo.traite();
    EXPECT_EQ(b.sorties[CLfo::sortieSomme][0], 0.0f);
}

TEST(CLfo, ListsHoldFourConnections)
{
    Banc b;
    SourceEssai s[5];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.lfo.connecteDestination(CLfo::entreeFrequence, s[i].sortie(), i), 0);
    // A fifth connection to the same input is refused with 1, and a null source is refused as
    // well.
    EXPECT_EQ(b.lfo.connecteDestination(CLfo::entreeFrequence, s[4].sortie(), 4), 1);
    EXPECT_NE(b.lfo.connecteDestination(CLfo::entreeFrequence, nullptr, 9), 0);
    EXPECT_EQ(b.lfo.acquiertSource(4), nullptr);
    EXPECT_EQ(b.lfo.acquiertSource(10), nullptr);
}

TEST(CLfo, ConcurrentConstructionsShareOneSequence)
{
    CLfo::reinitialiseGenerateur();
    constexpr int n = 400;
    std::vector<double> tires[2];
    auto construit = [](std::vector<double>* sortie)
    {
        for (int i = 0; i < n; ++i)
        {
            auto lfo = std::make_unique<CLfo>();
            // Each thread fills its own vector, so the generator is the only thing the two share.
            sortie->push_back(lfo->getAleatoire());
        }
    };
    std::thread a(construit, &tires[0]);
    std::thread b(construit, &tires[1]);
    a.join();
    b.join();
    std::vector<double> tous = tires[0];
    tous.insert(tous.end(), tires[1].begin(), tires[1].end());
    // How the threads interleave is not fixed, so both sequences are compared in sorted order. A
    // step lost or taken twice would still show as a difference.
    std::sort(tous.begin(), tous.end());
    // Each construction took its own step of the map: together they drew
    // exactly its first 2n values.
    std::vector<double> suite;
    double x = 0.2;
    for (int i = 0; i < 2 * n; ++i)
    {
        x = 3.996 * x * (1.0 - x);
        // Zero maps to itself and 1 maps to zero, so either would stall the sequence. The
        // comparison is exact, so this loop has to repeat the generator's arithmetic step for
        // step.
        if (x == 0.0)
            x = 1e-6;
        else if (x == 1.0)
            x = 0.999999;
        suite.push_back(x);
    }
    std::sort(suite.begin(), suite.end());
    EXPECT_EQ(tous, suite);
}
