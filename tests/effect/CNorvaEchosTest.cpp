// Parameter changes and notes that arrive through the audio callbacks: their
// stored values, the held-note memory, and the hand-over of their editor
// echoes to the interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EtatInitial.h"
#include "HoteFactice.h"
#include "ListeEvenementsMidi.h"
#include "EnregistreurFenetre.h"
#include "ServicesFactices.h"
#include "effect/CNorva.h"
#include "gui/NorvaEdit.h"

namespace
{

using Appels = std::vector<std::string>;

// Ready to process, as a loaded preset leaves the effect.
class CNorvaPret : public CNorva
{
public:
    // Passing the fake host's static callback lets the effect be built as a real host would build
    // it, with its calls back landing in HoteFactice.
    CNorvaPret()
        : CNorva(&HoteFactice::rappel)
    {
        // Raised by hand because no preset library is found in these tests. An effect that is not
        // ready only writes silence, so the held-note and tempo tests would have nothing to look
        // at.
        pret = true;
    }
    void setModeFin(int mode) { modeFin = mode; }
};

// Records what reaches the window's controls and the thread it came on.
class ObservateurFil : public EnregistreurFenetre
{
public:
    // The base class logs the call as text and valeurs keeps the raw float. The two lists match
    // index by index only while no note is received and neither is cleared alone; the threaded
    // test relies on that.
    void recevoirValeur(int tag, float v) override
    {
        verifierFil();
        EnregistreurFenetre::recevoirValeur(tag, v);
        valeurs.push_back(v);
    }
    void recevoirNote(int tag, int n, int etat) override
    {
        verifierFil();
        EnregistreurFenetre::recevoirNote(tag, n, etat);
    }
    // It counts instead of asserting because a wrong call would come from another thread. The
    // counter is atomic for the same reason, and the test reads it at the end.
    void verifierFil()
    {
        if (std::this_thread::get_id() != filInterface)
            ++horsFil;
    }

    // Taken when the fixture is built, so the thread that runs the test plays the interface
    // thread.
    std::thread::id filInterface = std::this_thread::get_id();
    std::atomic<int> horsFil{0};
    std::vector<float> valeurs;
};

using ListeMidi = ListeEvenementsMidi;

// Member order matters: destruction runs backwards, so the observer goes before the effect it
// listens to, and the services go last.
class CNorvaEchos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake host is shared by all tests; without the reset, a tempo set by one test would
        // carry over into the next.
        HoteFactice::courant().reinitialiser();
        services.valeur = "/nonexistent-tarvo-folder/";
        effet = std::make_unique<CNorvaPret>();
        remplirEtatInitial(*effet->getEtat());
        ASSERT_TRUE(obs.ecouter(effet->getNorvaEdit())) << "the window did not open";
    }

    // The block is silent and its output is ignored. It is run for the work the effect does once
    // per block, such as updating the held notes or following the tempo.
    void traiter(int taille)
    {
        std::vector<float> g(static_cast<size_t>(taille), 0.0f), d = g, sg = g, sd = g;
        float* entrees[2] = {g.data(), d.data()};
        float* sorties[2] = {sg.data(), sd.data()};
        effet->processReplacing(entrees, sorties, taille);
    }
    // Entry i of the held-note memory; -1 marks an empty one.
    int note(int i) { return effet->getEtat()->entier(CEtatPreset::kPremiereNoteTenue + i); }
    int modifie() { return effet->getEtat()->entier(CEtatPreset::kMotModifie); }

    ServicesFactices services;
    std::unique_ptr<CNorvaPret> effet;
    ObservateurFil obs;
};

TEST_F(CNorvaEchos, BendAndWheelWaitForTheInterfaceThread)
{
    ListeMidi ev;
    // A bend is 14 bits, low seven first: 0x40 * 128 + 0 = 8192, and 8192 / 16384 gives 0.5. The
    // wheel is divided by 127 instead, so 127 gives exactly 1.
    ev.ajouter(0, 0xE0, 0x00, 0x40); // bend centre
    ev.ajouter(3, 0xB0, 1, 127);     // wheel full
    effet->processEvents(ev.liste());
    EXPECT_EQ(effet->getParameter(98), 0.5f);
    EXPECT_EQ(effet->getParameter(99), 1.0f);
    EXPECT_EQ(modifie(), 0) << "MIDI is no user gesture";

    EXPECT_TRUE(obs.appels.empty()) << "no editor call from the audio thread";
    EXPECT_EQ(effet->getEchosEnAttente(), 2u);
    effet->livrerEchos();
    EXPECT_EQ(obs.appels, (Appels{"valeur 98 0.5", "valeur 99 1"}));
    EXPECT_EQ(effet->getEchosEnAttente(), 0u);

    // A second delivery must bring nothing, which shows that the first one emptied the ring and
    // did not just read it.
    obs.appels.clear();
    effet->livrerEchos();
    EXPECT_TRUE(obs.appels.empty());

    // Outside the callbacks the echo goes straight to the editor.
    effet->setParameter(98, 0.25f);
    EXPECT_EQ(obs.appels, (Appels{"valeur 98 0.25"}));
    EXPECT_EQ(effet->getEchosEnAttente(), 0u);
}

TEST_F(CNorvaEchos, MidiDuringADragIsNoUserChange)
{
    // The interface thread is inside a gesture when the bend and wheel arrive.
    effet->setChangementExterne(0);
    ListeMidi ev;
    // The highest bend is 127 * 128 + 127 = 16383, so the stored value stops just short of 1.
    ev.ajouter(0, 0xE0, 0x7F, 0x7F);
    ev.ajouter(0, 0xB0, 1, 64);
    effet->processEvents(ev.liste());
    effet->setChangementExterne(1);
    EXPECT_EQ(effet->getParameter(98), 16383.0f / 16384.0f);
    EXPECT_EQ(effet->getParameter(99), 64.0f / 127.0f);
    EXPECT_EQ(modifie(), 0);
}

TEST_F(CNorvaEchos, HeldNotesThroughTheCallback)
{
    effet->setModeFin(0x04); // right button: the keyboard latch
    ListeMidi ev;
    ev.ajouter(0, 0x90, 64, 90);
    ev.ajouter(10, 0x90, 64, 90);
    effet->processEvents(ev.liste());
    traiter(64);
    // The same note played twice takes two entries, not one.
    EXPECT_EQ(note(0), 64);
    EXPECT_EQ(note(1), 64);
    EXPECT_EQ(note(2), -1);
    EXPECT_EQ(modifie(), 1);
    EXPECT_TRUE(obs.appels.empty());
    effet->livrerEchos();
    // Each note-on has its echo, but 185 comes only once, with the first change to the memory.
    EXPECT_EQ(obs.appels, (Appels{"note 223 64 1", "valeur 185 0", "note 223 64 1"}));

    // One note off clears both entries; an all-notes-off leaves the memory.
    effet->setModeFin(0);
    // Both words return to 0 so that the note-off has to raise the modified mark and the 185 echo
    // again by itself.
    effet->getEtat()->setEntier(CEtatPreset::kMotModifie, 0);
    effet->getEtat()->setEntier(CEtatPreset::kMotModifieAnnonce, 0);
    obs.appels.clear();
    ListeMidi off;
    off.ajouter(0, 0x80, 64, 0);
    effet->processEvents(off.liste());
    traiter(44);
    EXPECT_EQ(note(0), -1);
    EXPECT_EQ(note(1), -1);
    EXPECT_EQ(modifie(), 1);
    effet->livrerEchos();
    EXPECT_EQ(obs.appels, (Appels{"note 223 64 0", "valeur 185 0"}));

    effet->getEtat()->setEntier(CEtatPreset::kMotModifie, 0);
    effet->getEtat()->setEntier(CEtatPreset::kMotModifieAnnonce, 0);
    obs.appels.clear();
    ListeMidi tout;
    // Controller 124 is a MIDI channel mode message that also means all notes off.
    tout.ajouter(0, 0xB0, 124, 0);
    effet->processEvents(tout.liste());
    traiter(44);
    EXPECT_EQ(modifie(), 0) << "all notes off with an empty memory";
    effet->livrerEchos();
    // The keyboard is still told, with -1 in place of a key number, even though the memory had
    // nothing to clear.
    EXPECT_EQ(obs.appels, (Appels{"note 223 -1 0"}));

    // A note played on the window's keyboard shows at once.
    obs.appels.clear();
    effet->jouerNote(60, 100);
    EXPECT_EQ(obs.appels, (Appels{"note 223 60 1"}));
}

TEST_F(CNorvaEchos, TempoReapplicationIsEchoedLater)
{
    // With the tempo changed, the block copies word 125 into parameter 132 and word 133 into 134.
    // It runs in the audio callback, so both echoes wait.
    effet->getEtat()->setReel(125, 0.25f);
    effet->getEtat()->setReel(133, 0.75f);
    HoteFactice::courant().temps.tempo = 99.0;
    traiter(44);
    EXPECT_EQ(effet->getParameter(132), 0.25f);
    EXPECT_TRUE(obs.appels.empty());
    effet->livrerEchos();
    EXPECT_EQ(obs.appels, (Appels{"valeur 132 0.25", "valeur 134 0.75"}));
}

TEST_F(CNorvaEchos, FullRingDropsTheNewestAndCountsThem)
{
    ListeMidi ev;
    // Must stay above kCapacite, or nothing would be dropped and the subtraction below would make
    // no sense. The loop sends k itself as the bend: 599 goes out as low 87, high 4, and 4 * 128 +
    // 87 = 599.
    const int n = 600;
    for (int k = 0; k < n; ++k)
        ev.ajouter(0, 0xE0, k & 0x7F, k >> 7);
    effet->processEvents(ev.liste());
    EXPECT_EQ(effet->getEchosEnAttente(), CAnneauEchos::kCapacite);
    EXPECT_EQ(effet->getEchosPerdus(), n - CAnneauEchos::kCapacite);
    // The value itself is never lost: only its display lags.
    EXPECT_EQ(effet->getParameter(98), static_cast<float>(n - 1) / 16384.0f);
    effet->livrerEchos();
    // What remains are the oldest echoes, 0 to kCapacite - 1, in order of arrival.
    ASSERT_EQ(obs.valeurs.size(), CAnneauEchos::kCapacite);
    for (size_t k = 0; k < obs.valeurs.size(); ++k)
        EXPECT_EQ(obs.valeurs[k], static_cast<float>(k) / 16384.0f) << k;
    // Delivering frees the ring for the next echoes.
    obs.valeurs.clear();
    ListeMidi une;
    une.ajouter(0, 0xE0, 0, 0x40);
    effet->processEvents(une.liste());
    effet->livrerEchos();
    EXPECT_EQ(obs.valeurs, (std::vector<float>{0.5f}));
}

TEST_F(CNorvaEchos, AudioThreadNeverCallsTheEditor)
{
    // The host's audio thread sends bends while the interface thread drains
    // the echoes and makes changes of its own.
    const int total = 16000;
    std::atomic<bool> fini{false};
    std::thread audio(
        [&]
        {
            ListeMidi ev;
            for (int k = 0; k < total; ++k)
            {
                ev.midi.clear();
                // The total of 16000 stays under 16384, so every bend is a new, larger value. The
                // strict order check at the end depends on it.
                ev.ajouter(0, 0xE0, k & 0x7F, (k >> 7) & 0x7F);
                effet->processEvents(ev.liste());
            }
            fini = true;
        });
    int propres = 0;
    while (!fini)
    {
        effet->livrerEchos();
        // A change made on this thread is echoed directly, so each turn adds exactly one call that
        // is not a bend.
        effet->setParameter(3, 0.5f);
        ++propres;
    }
    audio.join();
    // Takes the echoes queued between the loop's last delivery and the end of the audio thread.
    effet->livrerEchos();

    EXPECT_EQ(obs.horsFil, 0);
    std::vector<float> bends;
    size_t autres = 0;
    for (size_t i = 0; i < obs.appels.size(); ++i)
    {
        // If the text is not a value call, tag stays 0 and the entry is counted among the others,
        // which breaks the equality with propres.
        int tag = 0;
        std::sscanf(obs.appels[i].c_str(), "valeur %d", &tag);
        if (tag == 98)
            bends.push_back(obs.valeurs[i]);
        else
            ++autres;
    }
    EXPECT_EQ(autres, static_cast<size_t>(propres));
    // Each bend is either delivered or counted as lost, however the two threads interleave.
    EXPECT_EQ(bends.size() + effet->getEchosPerdus(), static_cast<size_t>(total));
    // Gaps are allowed where the ring was full; a repeated or swapped echo is not.
    for (size_t i = 1; i < bends.size(); ++i)
        ASSERT_LT(bends[i - 1], bends[i]) << "echoes keep their order";
    EXPECT_EQ(effet->getParameter(98), static_cast<float>(total - 1) / 16384.0f);
}

} // namespace
