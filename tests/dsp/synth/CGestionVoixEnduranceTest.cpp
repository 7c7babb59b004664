/*
 * Feeds a long random stream of notes, mode changes, bends and pedal moves to the voice manager
 * and, after each event and each block, checks its counters against its key table, slots and
 * gates. The checks hold for whatever state the stream reaches, so no expected sequence is needed.
 * At the end it switches the drone off, sends all notes off and expects silence with every key up.
 */
#include <random>

#include "BancGestionVoix.h"

namespace
{
using GestionVoixEndurance = BancGestionVoix;
using A = AccesCAllocateurNotes;

// What must hold after every event, whatever came before.
void verifieCoherence(const CAllocateurNotes& p, const SortieDescripteur* const* gate,
                      const SortieDescripteur* globalGate)
{
    // Recounts the keys from the table, so a press or release counted twice or missed shows up at
    // once.
    int enfoncees = 0;
    for (int k = 0; k < 128; ++k)
        if (A::toucheEnfoncee(p, k))
            ++enfoncees;
    ASSERT_EQ(A::touchesEnfoncees(p), enfoncees);

    const int jouees = A::notesJouees(p);
    ASSERT_GE(jouees, 0);
    ASSERT_LE(jouees, enfoncees);

    int tenus = 0;
    for (int s = 0; s < 16; ++s)
    {
        const int n = A::noteSlot(p, s);
        // Zero or less marks an empty slot.
        if (n <= 0)
            continue;
        ++tenus;
        // Only the drone holds a note whose key is up, and only in silence.
        if (jouees > 0)
        {
            ASSERT_TRUE(A::toucheEnfoncee(p, n)) << "slot " << s << " note " << n;
        }
        else
        {
            ASSERT_EQ(s, 0);
        }
    }
    if (A::mode(p) == ModeAllocation::Poly)
    {
        if (jouees > 0)
        {
            // Each sounding note has exactly one slot; a note left in two slots would break this.
            ASSERT_EQ(tenus, jouees);
        }
        // This also runs between an event and the next traite, so slot and gate must change
        // together.
        for (int s = 0; s < 16; ++s)
            ASSERT_EQ(gate[s]->fdata[0], A::noteSlot(p, s) > 0 ? 1.0f : 0.0f) << "voice " << s;
    }
    else
    {
        // Outside Poly at most one note sounds however many keys are down, and it sits in slot 0.
        ASSERT_LE(jouees, 1);
        if (jouees == 1)
        {
            ASSERT_GT(A::noteSlot(p, 0), 0);
        }
    }
    ASSERT_EQ(globalGate->fdata[0], jouees > 0 ? 1.0f : 0.0f);
}

TEST_F(GestionVoixEndurance, RandomMidiNeverLosesTrackAndAllNotesOffSilencesEverything)
{
    // The fixed seed lets a failing event number come up again when the same build is rerun.
    std::mt19937 alea(20261218u);
    auto tirage = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
    const float glides[] = {0.0f, 12.7f, 30.0f, 200.0f, 5000.0f};

    const int evenements = 20000;
    int dansBloc = 0;
    for (int i = 0; i < evenements; ++i)
    {
        const int r = tirage(100);
        if (r < 86)
        {
            // A narrow range of keys, more presses than releases: notes
            // collide, repeat and steal.
            const int note = 30 + tirage(36);
            const int onOff = tirage(100) < 58 ? 1 : 0;
            g.evenementNote(note, onOff, 1 + tirage(127), tirage(3) - 1);
        }
        else if (r < 87)
        {
            g.evenementNote(-1, 0, 0, 0);
        }
        else if (r < 89)
        {
            const CGestionVoix::Polyphonie p =
                CGestionVoix::polyphoniePourModeJeux(static_cast<float>(tirage(6)));
            g.setPolyphonie(0, p.mode, p.count);
        }
        else if (r < 92)
        {
            g.setModeJeu(glides[tirage(5)], tirage(2), tirage(2), tirage(2), tirage(2), -1);
        }
        else if (r < 95)
        {
            g.setPitchBend(static_cast<float>(tirage(201) - 100) / 100.0f, 0);
        }
        else
        {
            g.setPedale(tirage(2), 0);
        }
        // An ASSERT inside the helper only leaves the helper, so this wrapper is needed to stop
        // the test at the first bad event.
        ASSERT_NO_FATAL_FAILURE(verifieCoherence(g.partie(0), gate, globalGate)) << "event " << i;

        // The limit is drawn again at each event, so a block runs after one to six events.
        if (++dansBloc >= 1 + tirage(6))
        {
            dansBloc = 0;
            g.traite();
            ASSERT_NO_FATAL_FAILURE(verifieCoherence(g.partie(0), gate, globalGate))
                << "block after event " << i;
            for (int v = 0; v < 16; ++v)
            {
                ASSERT_TRUE(std::isfinite(pitch[0][v]->fdata[0]));
                ASSERT_GE(velocity[v]->fdata[0], 0.0f);
                ASSERT_LE(velocity[v]->fdata[0], 1.0f);
            }
            g.finBloc();
        }
    }

    // With the drone left on, all notes off would start it again and its gate would not be 0. The
    // empty block lets the change take effect first.
    g.setModeJeu(0.0f, 0, 0, 0, 0, -1);
    bloc();
    bloc({toutesOff()},
         [&]
         {
             for (int v = 0; v < 16; ++v)
             {
                 for (int j = 0; j < N; ++j)
                     EXPECT_EQ(gate[v]->fdata[j], 0.0f) << "voice " << v;
             }
             EXPECT_EQ(globalGate->fdata[0], 0.0f);
         });
    EXPECT_EQ(touches(), 0);
    EXPECT_EQ(notes(), 0);
    for (int k = 0; k < 128; ++k)
        EXPECT_FALSE(A::toucheEnfoncee(g.partie(0), k));
}
} // namespace
