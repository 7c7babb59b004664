/*
 * Checks how part 0 spreads keys over its voices in poly mode: taking voices in turn, stealing,
 * handing voices back, and filtering by channel and key range. Most tests feed events to g one
 * block at a time through bloc or joue, then compare the gate, trigger, velocity and note outputs
 * of the voices. touches() counts keys held down and notes() counts sounding notes, so the two
 * drift apart once more than sixteen keys are held. Part 1 is used for the pedal, the bend and the
 * independence of the parts.
 */
#include "BancGestionVoix.h"

namespace
{
using GestionVoixPoly = BancGestionVoix;
// A velocity that is not checked.
const int X = -1;

TEST_F(GestionVoixPoly, RoundRobinGivesEachNewNoteTheNextVoice)
{
    // The last two numbers of a row are 1 when some voice has its gate open and when the block
    // brought a new attack. A row may leave out voices whose gate is closed, as voice 2 after its
    // release.
    joue({
        // Voices are taken in turn, starting after the last one used.
        {{on(60, 100)}, {{1, 1, 1, 100, 60}}, 1, 1},
        {{on(64, 90), on(67, 80)}, {{1, 1, 0, 100, 60}, {2, 1, 1, 90, 64}, {3, 1, 1, 80, 67}}, 1, 1},
        // A release drops the gate; the pitch stays for the release to sound.
        {{off(64)}, {{1, 1, 0, 100, 60}, {2, 0, 0, X, 64}, {3, 1, 0, 80, 67}}, 1, 0},
        // The freed voice is not reused before the turn comes back to it.
        {{on(72, 70)}, {{1, 1, 0, 100, 60}, {3, 1, 0, 80, 67}, {4, 1, 1, 70, 72}}, 1, 1},
        {{off(60), off(67), off(72)}, {}, 0, 0},
    });
    EXPECT_EQ(touches(), 0);
    EXPECT_EQ(notes(), 0);
}

TEST_F(GestionVoixPoly, SeventeenthNoteStealsTheVoiceAfterTheLastOne)
{
    std::vector<Evenement> seize;
    for (int k = 0; k < 16; ++k)
        seize.push_back(on(40 + k, 100));
    std::vector<VoixAttendue> tous;
    // Notes 40..54 land on voices 1..15, note 55 on voice 0.
    for (int k = 0; k < 16; ++k)
        tous.push_back({(k + 1) % 16, 1, 0, 100, static_cast<float>(40 + k)});
    // Entry k describes key 40 + k, which sits on voice k + 1, so index 0 below is voice 1 and
    // index 5 is voice 6. Triggers are 1 only in the block of the attack, hence the separate
    // copies with the trigger set and cleared.
    std::vector<VoixAttendue> premier = tous;
    for (VoixAttendue& a : premier)
        a.trigger = 1;

    std::vector<VoixAttendue> vole = tous;
    // Key 55 took voice 0 last, so the turn comes to voice 1 and key 56 takes it from key 40,
    // which stays held without a voice.
    vole[0] = {1, 1, 1, 50, 56};
    std::vector<VoixAttendue> voleTenu = vole;
    voleTenu[0].trigger = 0;

    // Releasing 45 (voice 6) hands that voice to 40, the lowest key without
    // one, with the note-off's velocity and no new attack.
    std::vector<VoixAttendue> rendu = voleTenu;
    rendu[5] = {6, 1, 0, 64, 40};

    std::vector<VoixAttendue> fini = rendu;
    // With no key left waiting, releasing 40 closes the gate of voice 6 and leaves its pitch in
    // place.
    fini[5] = {6, 0, 0, X, 40};

    joue({
        {seize, premier, 1, 1},
        {{on(56, 50)}, vole, 1, 1},
        {{}, voleTenu, 1, 0},
        {{off(45, 64)}, rendu, 1, 0},
        {{off(40)}, fini, 1, 0},
    });
    // Seventeen keys pressed less two released leaves 15 held. Of the sixteen voices only voice 6
    // went silent, because the release of 45 passed its voice on.
    EXPECT_EQ(touches(), 15);
    EXPECT_EQ(notes(), 15);
}

TEST_F(GestionVoixPoly, ReleasedKeysHandTheirVoicesToTheLowestWaitingKeys)
{
    std::vector<Evenement> ev;
    for (int k = 0; k < 16; ++k)
        ev.push_back(on(60 + k, 100));
    bloc(ev);
    // 58 takes voice 1 (from 60), 59 voice 2 (from 61).
    bloc({on(59, 100), on(58, 100)});
    // Events are handled in the order they are sent, not by pitch: 59 comes first and gets voice
    // 1, then 58 gets voice 2.
    EXPECT_EQ(noteVoix(1), 59.0f);
    EXPECT_EQ(noteVoix(2), 58.0f);
    EXPECT_EQ(touches(), 18);
    EXPECT_EQ(notes(), 16);

    // 60 and 61 wait. Releasing 70 (voice 11) gives it to 60, then 71
    // (voice 12) to 61, lowest first.
    bloc({off(70)},
         [&]
         {
             EXPECT_EQ(noteVoix(11), 60.0f);
             // A handover keeps the gate open and gives no trigger, so the envelopes carry on
             // while the pitch changes.
             EXPECT_EQ(trigger[11]->fdata[0], 0.0f);
             EXPECT_EQ(gate[11]->fdata[0], 1.0f);
         });
    bloc({off(71)}, [&] { EXPECT_EQ(noteVoix(12), 61.0f); });
    // Two of the 18 keys were released, but both voices passed to waiting keys, so the number of
    // sounding notes has not moved.
    EXPECT_EQ(touches(), 16);
    EXPECT_EQ(notes(), 16);

    // Nothing waits any more: the next release silences its voice.
    bloc({off(75)}, [&] { EXPECT_EQ(gate[0]->fdata[0], 0.0f); });
    EXPECT_EQ(touches(), 15);
    EXPECT_EQ(notes(), 15);
}

TEST_F(GestionVoixPoly, RepeatedNoteOnsAndNoteOffsChangeNothing)
{
    // A note-on for a key already held is dropped whole: velocity stays 100, not 20 or 30, and no
    // new trigger comes.
    joue({
        {{on(60, 100), on(60, 20)}, {{1, 1, 1, 100, 60}}, 1, 1},
        {{on(60, 30)}, {{1, 1, 0, 100, 60}}, 1, 0},
        {{off(60)}, {{1, 0, 0, X, 60}}, 0, 0},
        // The window's keyboard and MIDI both send the note-off.
        {{off(60), off(61)}, {{1, 0, 0, X, 60}}, 0, 0},
    });
    // The doubled note-on was not counted as a second key, and the surplus note-offs did not pull
    // the counters below zero.
    EXPECT_EQ(touches(), 0);
    EXPECT_EQ(notes(), 0);
}

TEST_F(GestionVoixPoly, DoubleNoteOffOfAStolenKeyKeepsTheOthersWaiting)
{
    std::vector<Evenement> ev;
    for (int k = 0; k < 18; ++k)
        ev.push_back(on(60 + k, 100));
    // Keys 76 and 77 find the voices full and take voices 1 and 2 from 60 and 61.
    bloc(ev);
    // 60 and 61 lost their voices. 61 is released twice; 60 still waits.
    bloc({off(61), off(61)});
    // Only the first release of 61 counts: 18 - 1 = 17. Neither release touches a voice, since 61
    // had none.
    EXPECT_EQ(touches(), 17);
    EXPECT_EQ(notes(), 16);
    bloc({off(70)},
         [&]
         {
             EXPECT_EQ(noteVoix(11), 60.0f);
             EXPECT_EQ(gate[11]->fdata[0], 1.0f);
         });
}

TEST_F(GestionVoixPoly, AllNotesOffSilencesEveryVoice)
{
    bloc({on(60), on(64), on(67)});
    // Silencing the voices does not restart the turn: after voices 1 to 3 the next key goes to
    // voice 4.
    joue({
        {{toutesOff()}, {{1, 0, 0, X, 60}, {2, 0, 0, X, 64}, {3, 0, 0, X, 67}}, 0, 0},
        {{on(50, 80)}, {{4, 1, 1, 80, 50}}, 1, 1},
    });
    EXPECT_EQ(touches(), 1);
    EXPECT_EQ(notes(), 1);
}

TEST_F(GestionVoixPoly, KeyRangeAndChannelFilterTheEvents)
{
    // Part 0 now listens to channel 3 and keys 40 to 80. The first event fails on its channel, the
    // next two fall just outside the range.
    g.setCanalEtTessiture(0, 40, 80, 3);
    g.evenementNote(60, 1, 100, 2);
    g.evenementNote(39, 1, 100, 3);
    g.evenementNote(81, 1, 100, 3);
    g.traite();
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ(gate[v]->fdata[0], 0.0f);
    g.finBloc();

    // Both ends of the range are included.
    g.evenementNote(40, 1, 100, 3);
    g.evenementNote(80, 1, 100, 3);
    g.traite();
    EXPECT_EQ(gate[1]->fdata[0], 1.0f);
    EXPECT_EQ(gate[2]->fdata[0], 1.0f);
    g.finBloc();

    // All notes off from another channel is ignored, from the part's is taken.
    g.evenementNote(-1, 0, 0, 5);
    EXPECT_EQ(touches(), 2);
    // A key of -1 with gate 0 means all notes off. The held keys drop to 0 and the gate reads 0
    // without another call to traite.
    g.evenementNote(-1, 0, 0, 3);
    EXPECT_EQ(touches(), 0);
    EXPECT_EQ(gate[1]->fdata[0], 0.0f);
}

TEST_F(GestionVoixPoly, PartOneHasNoVoicesAndIgnoresNotes)
{
    CAllocateurNotes& p1 = g.partie(1);
    const SortieDescripteur* bend1 = p1.acquiertSource(SortiePartie::PitchBend);
    const SortieDescripteur* pedale1 = p1.acquiertSource(SortiePartie::Pedale);
    ASSERT_NE(bend1, nullptr);
    ASSERT_NE(pedale1, nullptr);
    EXPECT_EQ(bend1->rate, CadenceSortie::ParBloc);

    g.setPedale(1, 4);
    g.setPitchBend(0.25f, 4);
    bloc({on(60), on(62)});
    EXPECT_EQ(AccesCAllocateurNotes::touchesEnfoncees(p1), 0);
    EXPECT_EQ(AccesCAllocateurNotes::notesJouees(p1), 0);
    EXPECT_EQ(touches(), 2);
    for (int j = 0; j < N; ++j)
        EXPECT_EQ(pedale1->fdata[j], 1.0f);
    // The bend moves gradually: already above 0 at the end of the first block, it must land
    // exactly on 0.25 after the 400 further blocks, not merely come near it.
    EXPECT_GT(bend1->fdata[N - 1], 0.0f);
    for (int i = 0; i < 400; ++i)
        bloc();
    EXPECT_EQ(bend1->fdata[0], 0.25f);

    // The pedal holds no notes.
    bloc({off(60), off(62)});
    EXPECT_EQ(notes(), 0);
    EXPECT_EQ(gate[1]->fdata[0], 0.0f);

    g.setPedale(0, 4);
    bloc();
    EXPECT_EQ(pedale1->fdata[0], 0.0f);
    g.setPedale(1, 4);
    bloc();
    EXPECT_EQ(pedale1->fdata[0], 1.0f);
    // Let go by its last holder, the output is cleared once.
    p1.relacheSource(SortiePartie::Pedale);
    bloc();
    EXPECT_EQ(pedale1->fdata[0], 0.0f);
}

TEST_F(GestionVoixPoly, PartOneModeChangesLeavePartZeroAlone)
{
    bloc({on(60)});
    // A mode change turns off the notes of the part it is made on, so key 60 on part 0 must keep
    // its gate and get no new trigger.
    g.setPolyphonie(1, ModeAllocation::Mono, 4);
    joue({{{}, {{1, 1, 0, 100, 60}}, 1, 0}});
    EXPECT_EQ(notes(), 1);
}

TEST_F(GestionVoixPoly, ASeventeenthVoiceIsNotAdded)
{
    // Sixteen calls are enough to fill part 1; the last one, with index 16 % 16 = 0, must leave
    // the count at 16. Part 0 is already full and takes neither 3 nor -1.
    for (int v = 0; v < 17; ++v)
        g.ajouteVoix(1, v % 16);
    EXPECT_EQ(AccesCAllocateurNotes::nombreVoix(g.partie(1)), 16);
    g.ajouteVoix(0, 3);
    g.ajouteVoix(-1, 3);
    EXPECT_EQ(AccesCAllocateurNotes::nombreVoix(g.partie(0)), 16);
}

TEST_F(GestionVoixPoly, PartChannelDecidesWhichBendAndPedalItTakes)
{
    CAllocateurNotes& p1 = g.partie(1);
    g.setCanalEtTessiture(1, 0, 127, 2);
    const SortieDescripteur* pedale1 = p1.acquiertSource(SortiePartie::Pedale);
    const SortieDescripteur* pedale0 = g.partie(0).acquiertSource(SortiePartie::Pedale);
    // Channel 5 reaches part 0, whose channel this test leaves alone, but not part 1, which is set
    // to channel 2.
    g.setPedale(1, 5);
    bloc();
    EXPECT_EQ(pedale0->fdata[0], 1.0f);
    EXPECT_EQ(pedale1->fdata[0], 0.0f);
    g.setPedale(1, 2);
    bloc();
    EXPECT_EQ(pedale1->fdata[0], 1.0f);
}

TEST_F(GestionVoixPoly, StillOutputsStayAtZero)
{
    const SortieDescripteur* a = g.partie(0).acquiertSource(SortiePartie::Lissee0);
    const SortieDescripteur* b = g.partie(0).acquiertSource(SortiePartie::Lissee2);
    const SortieDescripteur* valeur = g.acquiertSource(SortieGestion::Valeur, 0, 3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(valeur, nullptr);
    // Indices outside the known outputs or voices give a null pointer instead of a descriptor.
    EXPECT_EQ(g.partie(0).acquiertSource(4), nullptr);
    EXPECT_EQ(g.acquiertSource(10, 0, 0), nullptr);
    EXPECT_EQ(g.acquiertSource(SortieGestion::Porte, 0, 16), nullptr);
    bloc({on(60), on(61), on(62)});
    bloc({off(61)});
    for (int j = 0; j < N; ++j)
    {
        EXPECT_EQ(a->fdata[j], 0.0f);
        EXPECT_EQ(b->fdata[j], 0.0f);
        EXPECT_EQ(valeur->fdata[j], 0.0f);
    }
}

TEST(GestionVoixModes, PlayModeChoicesMapToAllocationModes)
{
    struct Cas
    {
        float choix;
        int mode;
        int count;
    };
    // Choices 1 to 4 give mode 3 with 1, 2, 4 or 8 voices. Anything else, including the fraction
    // 1.5 and negative values, falls back to mode 0 with one voice; fractions are not rounded.
    const Cas cas[] = {{0.0f, 0, 1}, {1.0f, 3, 1}, {2.0f, 3, 2}, {3.0f, 3, 4},
                       {4.0f, 3, 8}, {5.0f, 0, 1}, {1.5f, 0, 1}, {-1.0f, 0, 1}};
    for (const Cas& c : cas)
    {
        const CGestionVoix::Polyphonie p = CGestionVoix::polyphoniePourModeJeux(c.choix);
        EXPECT_EQ(p.mode, c.mode) << c.choix;
        EXPECT_EQ(p.count, c.count) << c.choix;
    }
}
} // namespace
