#include "BancGestionVoix.h"

namespace
{
// A velocity that is not checked.
const int X = -1;

using GestionVoixHauteur = BancGestionVoix;

TEST_F(GestionVoixHauteur, GlideMovesAFixedStepPerBlockAndLandsOnTheNote)
{
    g.setModeJeu(200.0f, 1, 0, 0, 0, -1);
    EXPECT_FLOAT_EQ(AccesCAllocateurNotes::pasGlissement(partie0()), 0.0635f);

    std::vector<float> h;
    bloc({on(67)}, [&] { h.push_back(noteVoix(1)); });
    for (int i = 0; i < 130; ++i)
        bloc({}, [&] { h.push_back(noteVoix(1)); });

    // The voice leaves 60, its pitch before any note.
    EXPECT_NEAR(h[0], 60.0635f, 1e-4f);
    int arrivee = -1;
    for (size_t i = 1; i < h.size(); ++i)
    {
        ASSERT_LE(h[i], 67.0f);
        if (h[i] == 67.0f && arrivee < 0)
            arrivee = static_cast<int>(i);
        if (arrivee < 0)
        {
            EXPECT_NEAR(h[i] - h[i - 1], 0.0635f, 2e-4f) << i;
        }
    }
    // 7 semitones at 0.0635 a block: the 111th block lands.
    EXPECT_EQ(arrivee, 110);
    EXPECT_EQ(h.back(), 67.0f);
}

TEST_F(GestionVoixHauteur, GlissandoStepsThroughWholeSemitones)
{
    g.setModeJeu(200.0f, 1, 0, 1, 0, -1);
    std::vector<float> h;
    std::vector<float> interne;
    bloc({on(67)}, [&] { h.push_back(noteVoix(1)); });
    for (int i = 0; i < 120; ++i)
        bloc({},
             [&]
             {
                 h.push_back(noteVoix(1));
                 interne.push_back(AccesCAllocateurNotes::hauteurSlot(partie0(), 1));
             });
    std::vector<float> paliers;
    for (size_t i = 0; i < h.size(); ++i)
    {
        ASSERT_NEAR(h[i], std::round(h[i]), 1e-4f) << i;
        if (paliers.empty() || paliers.back() != std::round(h[i]))
            paliers.push_back(std::round(h[i]));
    }
    EXPECT_EQ(paliers, (std::vector<float>{60, 61, 62, 63, 64, 65, 66, 67}));
    // Underneath, the glide itself moves smoothly.
    EXPECT_NEAR(interne[10] - interne[9], 0.0635f, 2e-4f);
    EXPECT_NE(interne[10], std::floor(interne[10]));
}

TEST_F(GestionVoixHauteur, ShortOrNoGlideJumpsAtOnce)
{
    for (float glide : {12.7f, 0.0f})
    {
        SCOPED_TRACE(glide);
        g.setModeJeu(glide, 1, 0, 1, 0, -1);
        EXPECT_EQ(AccesCAllocateurNotes::pasGlissement(partie0()), 1.0f);
        g.setPolyphonie(0, ModeAllocation::Mono, 1);
        joue({
            {{on(50)}, {{0, 1, 1, X, 50}}, 1, 1},
            {{on(40)}, {{0, 1, 1, X, 40}}, 1, 1},
        });
        g.setPolyphonie(0, ModeAllocation::Poly, 1);
    }
}

TEST_F(GestionVoixHauteur, BendFollowsLargeJumpsFastAndSmallChangesSlowly)
{
    struct Cas
    {
        float depart;
        float cible;
        float msAttendues;
    };
    const Cas cas[] = {{0.0f, 1.0f, 10.0f},
                       {0.0f, -0.8f, 10.0f},
                       {0.0f, 0.3f, 50.0f},
                       {0.6f, 0.2f, 50.0f},
                       {-1.0f, 1.0f, 10.0f}};
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(std::to_string(c.depart) + " -> " + std::to_string(c.cible));
        g.setPitchBend(c.depart, 0);
        for (int i = 0; i < 800; ++i)
            bloc();
        ASSERT_EQ(bend->fdata[N - 1], c.depart);

        g.setPitchBend(c.cible, 0);
        bloc();
        // The time constant, measured from the way the distance to the target
        // shrinks from sample to sample.
        const double d0 = c.cible - bend->fdata[0];
        const double d1 = c.cible - bend->fdata[N - 1];
        const double parEchantillon = std::log(d1 / d0) / (N - 1);
        const double ms = -1.0 / parEchantillon / 44.1;
        EXPECT_NEAR(ms, c.msAttendues, c.msAttendues * 0.01);
        EXPECT_LT(std::fabs(d1), std::fabs(c.cible - c.depart));
    }
}

TEST_F(GestionVoixHauteur, BendTimesHoldAtAnotherSampleRate)
{
    g.setFrequenceEchantillonnage(96000.0f);
    for (float cible : {1.0f, 0.3f})
    {
        g.setPitchBend(0.0f, 0);
        for (int i = 0; i < 2000; ++i)
            bloc();
        g.setPitchBend(cible, 0);
        bloc();
        const double d0 = cible - bend->fdata[0];
        const double d1 = cible - bend->fdata[N - 1];
        const double ms = -(N - 1) / std::log(d1 / d0) / 96.0;
        EXPECT_NEAR(ms, cible > 0.5f ? 10.0 : 50.0, 0.5) << cible;
    }
}

TEST_F(GestionVoixHauteur, BendSnapsOnceWithinATenThousandth)
{
    g.setPitchBend(0.25f, 0);
    for (int i = 0; i < 800; ++i)
        bloc();
    ASSERT_EQ(bend->fdata[0], 0.25f);
    g.setPitchBend(0.25005f, 0);
    bloc();
    for (int j = 0; j < N; ++j)
        EXPECT_EQ(bend->fdata[j], 0.25005f);
}

TEST_F(GestionVoixHauteur, BendReachesThePitchOutputsAndBothRoadsAddToFortyNine)
{
    bloc({on(60)});
    g.setPitchBend(1.0f, 0);
    for (int i = 0; i < 800; ++i)
        bloc();
    // One semitone inside the pitch output, 48 more through the bend output
    // at the same amount.
    EXPECT_NEAR(noteVoix(1), 61.0f, 1e-4f);
    const float semitons = 48.0f * pitch[0][1]->fdata[0] + 48.0f * bend->fdata[0];
    EXPECT_NEAR(semitons, 49.0f, 1e-3f);

    // A released voice keeps its pitch for its release.
    bloc({off(60)});
    g.setPitchBend(0.0f, 0);
    for (int i = 0; i < 800; ++i)
        bloc();
    EXPECT_NEAR(noteVoix(1), 61.0f, 1e-4f);
}

TEST_F(GestionVoixHauteur, BendMovesOnlyWhileItsOutputIsHeld)
{
    bloc({on(60)});
    g.partie(0).relacheSource(SortiePartie::PitchBend);
    bloc();
    g.setPitchBend(0.5f, 0);
    for (int i = 0; i < 200; ++i)
        bloc();
    EXPECT_NEAR(noteVoix(1), 60.0f, 1e-4f);
    for (int j = 0; j < N; ++j)
        EXPECT_EQ(bend->fdata[j], 0.0f);

    g.partie(0).acquiertSource(SortiePartie::PitchBend);
    for (int i = 0; i < 800; ++i)
        bloc();
    EXPECT_NEAR(noteVoix(1), 60.5f, 1e-4f);

    // Let go, the bend takes its target at once and the output is cleared.
    g.setPitchBend(-0.5f, 0);
    g.partie(0).relacheSource(SortiePartie::PitchBend);
    bloc();
    EXPECT_EQ(bend->fdata[0], 0.0f);
    EXPECT_NEAR(noteVoix(1), 59.5f, 1e-4f);

    // A bend that is not a number is ignored.
    g.partie(0).acquiertSource(SortiePartie::PitchBend);
    g.setPitchBend(NAN, 0);
    for (int i = 0; i < 100; ++i)
        bloc();
    EXPECT_NEAR(noteVoix(1), 59.5f, 1e-4f);
}

using GestionVoixDrone = BancGestionVoix;

TEST_F(GestionVoixDrone, SoundsWheneverNoKeyIsHeld)
{
    g.setModeJeu(0.0f, 0, 0, 0, 1, -1);
    joue({
        // It starts with the play-mode change; it counts as no note played.
        {{}, {{0, 1, 1, 60, 60}}, 0, 1},
        {{}, {{0, 1, 0, 60, 60}}, 0, 0},
        // The first note ends it.
        {{on(64, 100)}, {{1, 1, 1, 100, 64}}, 1, 1},
        {{on(67, 100)}, {{1, 1, 0, 100, 64}, {2, 1, 1, 100, 67}}, 1, 1},
        {{off(64)}, {{2, 1, 0, 100, 67}}, 1, 0},
        // The last note off brings it back.
        {{off(67)}, {{0, 1, 1, 60, 60}}, 0, 1},
        // A note-off for a key that is up does not restart it.
        {{off(67), off(60)}, {{0, 1, 0, 60, 60}}, 0, 0},
    });
    EXPECT_EQ(touches(), 0);
    EXPECT_EQ(notes(), 0);
}

TEST_F(GestionVoixDrone, AllNotesOffWithAndWithoutDrone)
{
    bloc({on(50), on(55), on(58)});
    joue({{{toutesOff()}, {}, 0, 0}});

    g.setModeJeu(0.0f, 0, 0, 0, 1, -1);
    bloc({on(50), on(55), on(58)});
    // Notes sounded when the switch came: the drone waits.
    EXPECT_EQ(gate[0]->fdata[0], 0.0f);
    joue({
        {{toutesOff()}, {{0, 1, 1, 60, 60}}, 0, 1},
    });
    EXPECT_EQ(touches(), 0);
    EXPECT_EQ(notes(), 0);

    // Drone switched off while it sounds: slot 0 stops at the next block.
    g.setModeJeu(0.0f, 0, 0, 0, 0, -1);
    joue({{{}, {}, 0, 0}});
}

TEST_F(GestionVoixDrone, EndsEvenWhenItsSwitchGoesOffInTheBlockOfANote)
{
    g.setModeJeu(0.0f, 0, 0, 0, 1, -1);
    bloc();
    ASSERT_EQ(gate[0]->fdata[0], 1.0f);
    g.setModeJeu(0.0f, 0, 0, 0, 0, -1);
    joue({
        {{on(70)}, {{1, 1, 1, X, 70}}, 1, 1},
        {{off(70)}, {}, 0, 0},
    });
}

TEST_F(GestionVoixDrone, MonoDroneSharesSlotZero)
{
    g.setPolyphonie(0, ModeAllocation::Mono, 1);
    g.setModeJeu(0.0f, 0, 0, 0, 1, -1);
    joue({
        {{}, {{0, 1, 1, 60, 60}}, 0, 1},
        {{on(52, 90)}, {{0, 1, 1, 90, 52}}, 1, 1},
        {{on(58, 90)}, {{0, 1, 0, 90, 52}}, 1, 0},
        {{off(52, 40)}, {{0, 1, 0, 40, 58}}, 1, 0},
        {{off(58)}, {{0, 1, 1, 60, 60}}, 0, 1},
    });
}
} // namespace
