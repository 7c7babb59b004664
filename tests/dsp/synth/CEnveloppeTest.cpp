/*
 * Drives an envelope block by block from test sources and checks the stage it returns and the
 * samples it writes. A small bench owns the envelope and its gate, trigger and hold sources; a
 * test sets the times, writes a source value, then runs a block, which is when the envelope sees
 * the change. The exact tests recompute the curve with their own one-pole recurrence and compare
 * every sample. Others write markers into the output buffer to tell whether a block touched it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SourceEssai.h"
#include "dsp/synth/CEnveloppe.h"

namespace
{
constexpr float fs = 44100.0f;
constexpr int bloc = 44;

// One-pole coefficient for a time constant in milliseconds: 1 ms is 44.1 samples, giving about
// 0.0224. The mix of float and double matters, because the traces are compared for exact equality.
float coef(float ms)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(ms) * (fs * 0.001f))));
}

// Only the gate is connected from the start. A test that needs the trigger or the hold connects it
// itself, since a connected trigger changes what starts the envelope.
struct Banc
{
    CEnveloppe env;
    SourceEssai porte;
    SourceEssai declenchement;
    SourceEssai maintien;
    const float* sortie = nullptr;

    Banc()
    {
        // EXPECT is used because the ASSERT macros return from the function and cannot be used in
        // a constructor.
        EXPECT_EQ(env.prepare(fs, bloc), 0);
        // This is the bench's single acquire of the output, so one relacheSource call drops the
        // last user. The pointer is kept and reread after each block.
        sortie = env.acquiertSource()->fdata;
        env.connecteDestination(CEnveloppe::entreePorte, porte.sortie());
    }

    // Runs one block and appends its samples to trace.
    int bloc1(std::vector<float>* trace = nullptr)
    {
        const int etape = env.metAJour();
        if (trace)
            trace->insert(trace->end(), sortie, sortie + bloc);
        return etape;
    }

    // Runs until the envelope sits at its sustain level.
    void jusquAuMaintien(int blocs = 40)
    {
        // The default 40 blocks last about 40 ms. No stage is checked here, so a test with longer
        // times has to pass a larger count.
        for (int i = 0; i < blocs; ++i)
            bloc1();
    }
};
} // namespace

// The block that sees the gate rise already reports Attaque but still writes zeros. The curve
// begins with the first sample of the block after it.
TEST(CEnveloppe, StartFromStoppedHoldsOneBlockThenAttacksSampleExact)
{
    Banc b;
    b.env.setAttaque(1.0f);
    b.env.setDecroissance(50.0f);
    b.env.setMaintien(0.5f);
    EXPECT_EQ(b.env.metAJour(), CEnveloppe::Arrete);
    b.porte.ecrit(1.0f);
    std::vector<float> depart;
    EXPECT_EQ(b.bloc1(&depart), CEnveloppe::Attaque);
    for (float v : depart)
        EXPECT_EQ(v, 0.0f);

    std::vector<float> trace;
    for (int i = 0; i < 5; ++i)
        b.bloc1(&trace);

    // Independent recurrence: attack toward 1.05, then decay toward S - 0.2.
    const float ca = coef(1.0f);
    // The recurrence keeps its level in double and rounds to float only for the comparison, as
    // rounding at each step would drift from the expected samples.
    const float cd = coef(50.0f);
    double x = 0.0;
    int croisement = -1;
    for (size_t j = 0; j < trace.size(); ++j)
    {
        if (croisement < 0)
        {
            x = x + (1.05f - x) * ca;
            // Aiming at 1.05 lets the curve cross 0.999 in finite time: 44.1 x ln(1.05 / 0.051) is
            // about 133.4, so the 134th sample crosses and is set to exactly 1.
            if (x > 1.0f - 0.001f)
            {
                x = 1.0;
                croisement = static_cast<int>(j);
            }
        }
        else
        {
            x = x + (static_cast<double>(0.5f - 0.2f) - x) * cd;
        }
        ASSERT_EQ(trace[j], static_cast<float>(x)) << "sample " << j;
    }
    // The 134th sample of the attack is the first at the peak.
    EXPECT_EQ(croisement, 133);
    EXPECT_EQ(trace[133], 1.0f);
    EXPECT_LT(trace[132], 0.999f);
}

// The release aims at -0.2 and ends once the level falls under 0.001. From 1 with a 10 ms constant
// that takes 441 x ln(1.2 / 0.201), about 787.97 samples, hence 788.
TEST(CEnveloppe, ReleaseFromPeakTakes788SamplesThenWritesZerosOnce)
{
    Banc b;
    b.env.setAttaque(0.1f);
    b.env.setMaintien(1.0f);
    b.env.setRelachement(10.0f);
    b.porte.ecrit(1.0f);
    b.jusquAuMaintien(100);
    EXPECT_EQ(b.env.getEtape(), CEnveloppe::ApprocheMaintien);
    const double depart = b.env.getNiveau();
    EXPECT_NEAR(depart, 1.0, 1e-9);

    b.porte.ecrit(0.0f);
    std::vector<float> trace;
    int etape = 0;
    // 788 samples fill just under 18 blocks, so the limit of 20 is enough and still ends the loop
    // if Fini never comes.
    for (int i = 0; i < 20 && etape != CEnveloppe::Fini; ++i)
        etape = b.bloc1(&trace);
    ASSERT_EQ(etape, CEnveloppe::Fini);
    size_t premierZero = 0;
    while (premierZero < trace.size() && trace[premierZero] != 0.0f)
        ++premierZero;
    // premierZero is an index from 0, so the first zero is sample number premierZero + 1.
    EXPECT_EQ(premierZero + 1, 788u);
    const float cr = coef(10.0f);
    double x = depart;
    for (size_t j = 0; j < premierZero; ++j)
    {
        x = x + (static_cast<double>(0.0f - 0.2f) - x) * cr;
        ASSERT_EQ(trace[j], static_cast<float>(x));
    }
    for (size_t j = premierZero; j < trace.size(); ++j)
        EXPECT_EQ(trace[j], 0.0f);

    // The next block writes the floor once; later blocks leave the buffer.
    float* sortie = const_cast<float*>(b.sortie);
    // A marker in the buffer shows whether the block writes: it is wiped by the first finished
    // block and survives the second.
    sortie[5] = 0.25f;
    EXPECT_EQ(b.bloc1(), CEnveloppe::Fini);
    EXPECT_EQ(sortie[5], 0.0f);
    sortie[5] = 0.25f;
    EXPECT_EQ(b.bloc1(), CEnveloppe::Fini);
    EXPECT_EQ(sortie[5], 0.25f);
}

TEST(CEnveloppe, ThresholdsAreStrict)
{
    {
        // Starting needs a gate above 0.4 and releasing needs one below 0.1. Each limit is tried
        // at its exact value first, which must change nothing, then just past it.
        Banc b;
        b.env.setMaintien(0.8f);
        b.env.setRelachement(50.0f);
        b.porte.ecrit(0.4f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(b.bloc1(), CEnveloppe::Arrete);
        b.porte.ecrit(0.41f);
        EXPECT_EQ(b.bloc1(), CEnveloppe::Attaque);
        b.porte.ecrit(0.1f);
        EXPECT_NE(b.bloc1(), CEnveloppe::Relachement);
        b.porte.ecrit(0.09f);
        EXPECT_EQ(b.bloc1(), CEnveloppe::Relachement);
    }
    {
        // With a trigger connected the gate alone never starts the envelope.
        Banc b;
        b.env.connecteDestination(CEnveloppe::entreeDeclenchement, b.declenchement.sortie());
        b.porte.ecrit(1.0f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(b.bloc1(), CEnveloppe::Arrete);
        b.declenchement.ecrit(0.4f);
        EXPECT_EQ(b.bloc1(), CEnveloppe::Arrete);
        b.declenchement.ecrit(1.0f);
        EXPECT_EQ(b.bloc1(), CEnveloppe::Attaque);
    }
}

// The connected trigger starts the envelope and the low gate releases it within the same call, so
// the caller sees Fini and never Attaque.
TEST(CEnveloppe, TriggerWithLowGateStartsAndReleasesInOneBlock)
{
    Banc b;
    b.env.connecteDestination(CEnveloppe::entreeDeclenchement, b.declenchement.sortie());
    b.declenchement.ecrit(1.0f);
    b.porte.ecrit(0.0f);
    // Released from the current level 0: finished at once.
    EXPECT_EQ(b.bloc1(), CEnveloppe::Fini);
}

TEST(CEnveloppe, RunningEnvelopeIgnoresNewStartsAndRestartsFromItsLevelAfterRelease)
{
    Banc b;
    b.env.connecteDestination(CEnveloppe::entreeDeclenchement, b.declenchement.sortie());
    // At 20 ms the peak is about 2670 samples away, some 60 blocks, so the few blocks run here all
    // stay inside the attack.
    b.env.setAttaque(20.0f);
    b.porte.ecrit(1.0f);
    b.declenchement.ecrit(1.0f);
    b.bloc1();
    b.bloc1();
    b.bloc1();
    const double niveau = b.env.getNiveau();
    EXPECT_GT(niveau, 0.0);
    // Still started: the trigger staying high changes nothing.
    b.bloc1();
    EXPECT_GT(b.env.getNiveau(), niveau);
    EXPECT_EQ(b.env.getEtape(), CEnveloppe::Attaque);
    // Released then started again: the attack goes on from the current level.
    b.porte.ecrit(0.0f);
    // The trigger goes low along with the gate, so that raising both again is a new start.
    b.declenchement.ecrit(0.0f);
    b.bloc1();
    const double relache = b.env.getNiveau();
    b.porte.ecrit(1.0f);
    b.declenchement.ecrit(1.0f);
    EXPECT_EQ(b.bloc1(), CEnveloppe::Attaque);
    // Unlike a start from Arrete, there is no block of zeros: the very first sample is already
    // above the level left by the release.
    EXPECT_GT(b.sortie[0], static_cast<float>(relache));
}

// An attack below 0.1 ms and a release below 10 ms must give the same samples as those limits.
TEST(CEnveloppe, TimesBelowTheirFloorsBehaveAsTheFloors)
{
    auto trace = [](float attaque, float relachement)
    {
        Banc b;
        b.env.setAttaque(attaque);
        b.env.setDecroissance(5.0f);
        b.env.setMaintien(0.6f);
        b.env.setRelachement(relachement);
        std::vector<float> t;
        b.porte.ecrit(1.0f);
        for (int i = 0; i < 6; ++i)
            b.bloc1(&t);
        b.porte.ecrit(0.0f);
        for (int i = 0; i < 30; ++i)
            b.bloc1(&t);
        return t;
    };
    EXPECT_EQ(trace(0.0f, 5.0f), trace(0.1f, 10.0f));
    // Guards the comparison above: a small change of attack over the floor has to show in the
    // trace.
    EXPECT_NE(trace(0.2f, 10.0f), trace(0.1f, 10.0f));
}

// While the hold is high, a note whose gate has dropped stays in Relachement, but its level goes
// to the sustain value instead of falling to zero.
TEST(CEnveloppe, HoldKeepsReleasedNoteAtSustainUntilItDrops)
{
    struct Cas
    {
        const char* nom;
        int blocsAvantRelache; // the level is at sustain or still decaying
        bool maintienAvant;    // hold high before the gate drops
    };
    const Cas cas[] = {
        {"released at sustain", 60, true},
        {"released during decay", 2, true},
        {"hold raised after release", 60, false},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        Banc b;
        b.env.connecteDestination(CEnveloppe::entreeMaintien, b.maintien.sortie());
        b.env.setAttaque(0.5f);
        b.env.setDecroissance(30.0f);
        b.env.setMaintien(0.5f);
        b.env.setRelachement(20.0f);
        b.porte.ecrit(1.0f);
        b.maintien.ecrit(c.maintienAvant ? 1.0f : 0.0f);
        for (int i = 0; i < c.blocsAvantRelache; ++i)
            b.bloc1();
        b.porte.ecrit(0.0f);
        if (!c.maintienAvant)
        {
            // One block of release takes the level from 0.5 to about 0.47 before the hold rises,
            // so the held level has to climb back to the sustain value.
            b.bloc1();
            b.maintien.ecrit(1.0f);
        }
        // Held: never the sustain stage, the level settles at S.
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(b.bloc1(), CEnveloppe::Relachement) << "block " << i;
        EXPECT_NEAR(b.sortie[bloc - 1], 0.5f, 1e-6f);
        // The hold drops: the note releases and finishes.
        b.maintien.ecrit(0.0f);
        int etape = 0;
        int blocs = 0;
        while (etape != CEnveloppe::Fini && blocs < 200)
        {
            etape = b.bloc1();
            ++blocs;
        }
        EXPECT_EQ(etape, CEnveloppe::Fini);
        // About 20 ms x ln(0.7 / 0.2 ... 0.001) from 0.5: well under 200 ms.
        EXPECT_LT(blocs, 60);
    }
}

// With the hold high, the envelope reaches Relachement although the gate never falls. Dropping the
// hold then lets it run to Fini, and the gate still being on does not keep the note.
TEST(CEnveloppe, HoldDuringDecayReleasesWhenItDropsEvenWithGateOn)
{
    Banc b;
    b.env.connecteDestination(CEnveloppe::entreeMaintien, b.maintien.sortie());
    b.env.setAttaque(0.5f);
    b.env.setDecroissance(30.0f);
    b.env.setMaintien(0.5f);
    b.porte.ecrit(1.0f);
    b.maintien.ecrit(1.0f);
    b.jusquAuMaintien(60);
    EXPECT_EQ(b.env.getEtape(), CEnveloppe::Relachement);
    EXPECT_NEAR(b.env.getNiveau(), 0.5, 1e-6);
    b.maintien.ecrit(0.0f);
    int etape = 0;
    for (int i = 0; i < 100 && etape != CEnveloppe::Fini; ++i)
        etape = b.bloc1();
    EXPECT_EQ(etape, CEnveloppe::Fini);
}

TEST(CEnveloppe, SustainOfOneSettlesWithoutDecay)
{
    Banc b;
    b.env.setAttaque(0.1f);
    b.env.setDecroissance(1000.0f);
    b.env.setMaintien(1.0f);
    b.porte.ecrit(1.0f);
    b.bloc1();
    b.bloc1();
    // The first block is silent and the second reaches the peak after 14 samples. The third must
    // already be settled, although the decay time is a full second.
    EXPECT_EQ(b.bloc1(), CEnveloppe::ApprocheMaintien);
    EXPECT_NEAR(b.sortie[bloc - 1], 1.0f, 1e-5f);
}

TEST(CEnveloppe, LastReleaseWritesZerosOnceAndStops)
{
    Banc b;
    b.porte.ecrit(1.0f);
    b.env.setMaintien(0.7f);
    b.jusquAuMaintien();
    // Shows the buffer holds signal first, so the zeros checked below really come from the release
    // of the output.
    EXPECT_GT(b.sortie[0], 0.5f);
    b.env.relacheSource();
    // The gate is still high here: losing the last user stops the envelope by itself.
    EXPECT_EQ(b.bloc1(), CEnveloppe::Arrete);
    for (int j = 0; j < bloc; ++j)
        EXPECT_EQ(b.sortie[j], 0.0f);
    float* sortie = const_cast<float*>(b.sortie);
    sortie[0] = 0.3f;
    EXPECT_EQ(b.bloc1(), CEnveloppe::Arrete);
    EXPECT_EQ(sortie[0], 0.3f);
}

TEST(CEnveloppe, SustainThatIsNotFiniteIsIgnored)
{
    Banc b;
    b.env.setMaintien(0.5f);
    // The earlier 0.5 must survive. If the NaN were taken, it would spread through the level and
    // the final comparison would fail.
    b.env.setMaintien(NAN);
    b.porte.ecrit(1.0f);
    b.jusquAuMaintien();
    EXPECT_NEAR(b.sortie[bloc - 1], 0.5f, 1e-5f);
}
