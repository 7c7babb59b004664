#include "BancGestionVoix.h"

namespace
{
// A velocity that is not checked.
const int X = -1;

class GestionVoixMono : public BancGestionVoix
{
protected:
    void SetUp() override
    {
        BancGestionVoix::SetUp();
        g.setPolyphonie(0, ModeAllocation::Mono, 1);
    }

    // Voices 0..n-1 all showing the same thing.
    static std::vector<VoixAttendue> unisson(int n, int gate, int trigger, int velocity, float note)
    {
        std::vector<VoixAttendue> r;
        for (int v = 0; v < n; ++v)
            r.push_back({v, gate, trigger, velocity, note});
        return r;
    }
};

TEST_F(GestionVoixMono, LowestKeySoundsAndReleasedKeysHandOverWithoutAttack)
{
    joue({
        {{on(60, 100)}, {{0, 1, 1, 100, 60}}, 1, 1},
        // A higher key waits.
        {{on(64, 90)}, {{0, 1, 0, 100, 60}}, 1, 0},
        // Releasing the sounding key moves the voice to the waiting one, with
        // the note-off's velocity and no trigger.
        {{off(60, 70)}, {{0, 1, 0, 70, 64}}, 1, 0},
        // A lower key takes over with a new attack.
        {{on(57, 80)}, {{0, 1, 1, 80, 57}}, 1, 1},
        // A note-off velocity of 0 leaves the velocity output as it was.
        {{off(57, 0)}, {{0, 1, 0, 80, 64}}, 1, 0},
        {{off(64)}, {{0, 0, 0, X, 64}}, 0, 0},
    });
    EXPECT_EQ(touches(), 0);
    EXPECT_EQ(notes(), 0);
}

TEST_F(GestionVoixMono, WaitingKeysComeBackLowestFirst)
{
    joue({
        {{on(60), on(67), on(64)}, {{0, 1, 1, 100, 60}}, 1, 1},
        {{off(60)}, {{0, 1, 0, X, 64}}, 1, 0},
        {{off(64)}, {{0, 1, 0, X, 67}}, 1, 0},
        // A key that was never pressed changes nothing.
        {{off(72)}, {{0, 1, 0, X, 67}}, 1, 0},
        {{off(67)}, {{0, 0, 0, X, 67}}, 0, 0},
    });
}

TEST_F(GestionVoixMono, DoubleNoteOffNeverLosesAWaitingKey)
{
    joue({
        {{on(60), on(64), on(67)}, {{0, 1, 1, 100, 60}}, 1, 1},
        {{off(60)}, {{0, 1, 0, X, 64}}, 1, 0},
        // The same release again, as from the window's keyboard and MIDI.
        {{off(60)}, {{0, 1, 0, X, 64}}, 1, 0},
        {{off(64), off(64)}, {{0, 1, 0, X, 67}}, 1, 0},
        {{off(67), off(67)}, {{0, 0, 0, X, 67}}, 0, 0},
    });
    EXPECT_EQ(touches(), 0);
    EXPECT_EQ(notes(), 0);
}

TEST_F(GestionVoixMono, EveryNoteSoundsFromSilence)
{
    for (int legato = 0; legato < 2; ++legato)
        for (int note : {1, 40, 126, 127})
        {
            SCOPED_TRACE("legato " + std::to_string(legato) + " note " + std::to_string(note));
            g.setModeJeu(0.0f, 0, legato, 0, 0, -1);
            joue({
                {{on(note, 90)}, {{0, 1, 1, 90, static_cast<float>(note)}}, 1, 1},
                {{off(note)}, {{0, 0, 0, X, static_cast<float>(note)}}, 0, 0},
            });
            EXPECT_EQ(touches(), 0);
            EXPECT_EQ(notes(), 0);
        }
}

TEST_F(GestionVoixMono, LegatoChangesNotesWithoutAttack)
{
    g.setModeJeu(0.0f, 0, 1, 0, 0, -1);
    joue({
        // From silence the envelopes start even with legato.
        {{on(60, 100)}, {{0, 1, 1, 100, 60}}, 1, 1},
        {{on(55, 90)}, {{0, 1, 0, 90, 55}}, 1, 0},
        {{off(55)}, {{0, 1, 0, X, 60}}, 1, 0},
        {{on(50, 80)}, {{0, 1, 0, 80, 50}}, 1, 0},
        {{off(50), off(60)}, {{0, 0, 0, X, 50}}, 0, 0},
    });
}

TEST_F(GestionVoixMono, LegatoFromSilenceJumpsWhilePortamentoAloneGlides)
{
    // Glide of 200 ms: 127 / 2000 semitones per block.
    const float pas = 0.0635f;

    g.setModeJeu(200.0f, 1, 1, 0, 0, -1);
    bloc({on(72)},
         [&]
         {
             EXPECT_EQ(trigger[0]->fdata[0], 1.0f);
             EXPECT_NEAR(noteVoix(0), 72.0f, 1e-4f);
         });
    // A lower key while sounding: no attack, the pitch glides down.
    bloc({on(67)},
         [&]
         {
             EXPECT_EQ(trigger[0]->fdata[0], 0.0f);
             EXPECT_NEAR(noteVoix(0), 72.0f - pas, 1e-4f);
         });
    bloc({}, [&] { EXPECT_NEAR(noteVoix(0), 72.0f - 2.0f * pas, 1e-4f); });
    bloc({toutesOff()});

    // Portamento without legato: from silence the pitch leaves the old one.
    g.setModeJeu(200.0f, 1, 0, 0, 0, -1);
    const float depart = AccesCAllocateurNotes::hauteurSlot(g.partie(0), 0);
    bloc({on(80)},
         [&]
         {
             EXPECT_EQ(trigger[0]->fdata[0], 1.0f);
             EXPECT_NEAR(noteVoix(0), depart + pas, 1e-4f);
         });
    // A lower key retriggers and turns the glide around.
    bloc({on(60)},
         [&]
         {
             EXPECT_EQ(trigger[0]->fdata[0], 1.0f);
             EXPECT_NEAR(noteVoix(0), depart, 1e-4f);
         });
}

TEST_F(GestionVoixMono, UnisonForcesItsVoicesAndReleasesThemWhenReduced)
{
    for (int n : {2, 4, 8})
    {
        SCOPED_TRACE("unison " + std::to_string(n));
        g.setPolyphonie(0, ModeAllocation::Mono, n);
        for (int c = 0; c < 2; ++c)
            for (int v = 0; v < 16; ++v)
                EXPECT_EQ(voix[c][v].forcee, v < n ? 1 : 0) << c << " " << v;
        joue({
            {{on(60, 100)}, unisson(n, 1, 1, 100, 60), 1, 1},
            {{on(64)}, unisson(n, 1, 0, 100, 60), 1, 0},
            {{off(60, 50)}, unisson(n, 1, 0, 50, 64), 1, 0},
            {{off(64)}, unisson(n, 0, 0, X, 64), 0, 0},
        });
    }

    // From 8 down to 4 while a note sounds: voices 4..7 are released and let
    // go, 0..3 keep sounding.
    g.setPolyphonie(0, ModeAllocation::Mono, 8);
    bloc({on(62)});
    g.setPolyphonie(0, ModeAllocation::Mono, 4);
    for (int c = 0; c < 2; ++c)
        for (int v = 0; v < 16; ++v)
            EXPECT_EQ(voix[c][v].forcee, v < 4 ? 1 : 0);
    std::vector<VoixAttendue> quatre = unisson(4, 1, 0, 100, 62);
    for (int v = 4; v < 8; ++v)
        quatre.push_back({v, 0, 0, X, 62});
    joue({{{}, quatre, 1, 0}});
    EXPECT_EQ(notes(), 1);
    EXPECT_EQ(touches(), 1);
    joue({{{off(62)}, {}, 0, 0}});

    // Back to poly: nothing is forced any more.
    g.setPolyphonie(0, ModeAllocation::Poly, 1);
    for (int c = 0; c < 2; ++c)
        for (int v = 0; v < 16; ++v)
            EXPECT_EQ(voix[c][v].forcee, 0);
}

TEST_F(GestionVoixMono, ModeChangesTurnEveryNoteOff)
{
    bloc({on(60), on(64)});
    g.setPolyphonie(0, ModeAllocation::Poly, 1);
    EXPECT_EQ(touches(), 0);
    EXPECT_EQ(notes(), 0);
    joue({
        {{}, {{0, 0, 0, X, 60}}, 0, 0},
        {{on(70), on(71)}, {{1, 1, 1, X, 70}, {2, 1, 1, X, 71}}, 1, 1},
    });
    g.setPolyphonie(0, ModeAllocation::Mono, 2);
    joue({
        {{}, {}, 0, 0},
        {{on(50)}, unisson(2, 1, 1, X, 50), 1, 1},
    });
    // The same mode again with the same count changes nothing.
    g.setPolyphonie(0, ModeAllocation::Mono, 2);
    joue({{{}, unisson(2, 1, 0, X, 50), 1, 0}});
    EXPECT_EQ(touches(), 1);
}
} // namespace
