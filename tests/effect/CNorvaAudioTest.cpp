// The audio callback's schedule: engine chunks of at most 44 samples, queued
// MIDI handed over at chunk starts, the status-byte actions and the tempo.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "HoteFactice.h"
#include "ListeEvenementsMidi.h"
#include "EnregistreurFenetre.h"
#include "ServicesFactices.h"
#include "gui/NorvaEdit.h"
#include "effect/CNorva.h"

namespace
{

// Watches the chunks the callback cuts and the notes and parameters it sends,
// with the effect made ready as a loaded preset would make it.
class CNorvaSonde : public CNorva
{
public:
    CNorvaSonde()
        : CNorva(&HoteFactice::rappel)
    {
        pret = true;
    }

    struct Morceau
    {
        int debut;
        int taille;
        bool droiteEntree, droiteSortie;
    };
    struct Note
    {
        int morceau;
        int note;
        int velocite;
    };
    struct Parametre
    {
        int index;
        float valeur;
    };

    int jouerNote(int note, int velocite) override
    {
        notes.push_back({static_cast<int>(morceaux.size()), note, velocite});
        return CNorva::jouerNote(note, velocite);
    }
    void setParameter(int32_t index, float valeur) override
    {
        parametres.push_back({index, valeur});
        CNorva::setParameter(index, valeur);
    }

    void setModeFin(int mode) { modeFin = mode; }

    std::vector<Morceau> morceaux;
    std::vector<Note> notes;
    std::vector<Parametre> parametres;
    const float* base = nullptr;

protected:
    void traiterMorceau(const float* g, const float* d, float* sg, float* sd, int taille) override
    {
        morceaux.push_back({static_cast<int>(g - base), taille, d != nullptr, sd != nullptr});
        CNorva::traiterMorceau(g, d, sg, sd, taille);
    }
};

using ListeEvenements = ListeEvenementsMidi;

class CNorvaAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoteFactice::courant().reinitialiser();
        services.valeur = "/nonexistent-tarvo-folder/";
        effet = std::make_unique<CNorvaSonde>();
    }

    void traiter(int taille, bool stereo = true)
    {
        entreeG.assign(static_cast<size_t>(taille) + 1, 0.0f);
        entreeD = sortieG = sortieD = entreeG;
        float* entrees[2] = {entreeG.data(), stereo ? entreeD.data() : nullptr};
        float* sorties[2] = {sortieG.data(), stereo ? sortieD.data() : nullptr};
        effet->base = entreeG.data();
        effet->processReplacing(entrees, sorties, taille);
    }

    ServicesFactices services;
    std::unique_ptr<CNorvaSonde> effet;
    std::vector<float> entreeG, entreeD, sortieG, sortieD;
};

TEST_F(CNorvaAudio, ChunkScheduleAndEventHandOver)
{
    struct Cas
    {
        int taille;
        std::vector<int> positions;
        std::vector<int> morceaux;      // expected chunk lengths
        std::vector<int> morceauDeNote; // chunk before which each event goes
    } cas[] = {
        {100, {0, 1, 44, 45, 99}, {44, 44, 12}, {0, 1, 1, 2, 2}},
        {88, {0, 1, 44, 87}, {44, 44}, {0, 1, 1, 1}},
        {44, {0, 1, 43}, {44}, {0, 0, 0}},
        {1, {0, 5}, {1}, {0, 0}},
        {0, {0}, {}, {}},
        {45, {0, 44}, {44, 1}, {0, 1}},
        {133, {44, 88, 89, 132}, {44, 44, 44, 1}, {1, 2, 3, 3}},
    };
    for (const Cas& c : cas)
    {
        SetUp();
        ListeEvenements ev;
        for (size_t i = 0; i < c.positions.size(); ++i)
            ev.ajouter(c.positions[i], 0x90, static_cast<unsigned char>(60 + i), 100);
        effet->processEvents(ev.liste());
        traiter(c.taille);
        std::vector<int> tailles;
        int debut = 0;
        for (const auto& m : effet->morceaux)
        {
            tailles.push_back(m.taille);
            EXPECT_EQ(m.debut, debut) << "block " << c.taille;
            EXPECT_TRUE(m.droiteEntree && m.droiteSortie);
            debut += m.taille;
        }
        EXPECT_EQ(tailles, c.morceaux) << "block " << c.taille;
        std::vector<int> avant;
        for (const auto& n : effet->notes)
            avant.push_back(n.morceau);
        EXPECT_EQ(avant, c.morceauDeNote) << "block " << c.taille;
        for (size_t i = 0; i < effet->notes.size(); ++i)
            EXPECT_EQ(effet->notes[i].note, static_cast<int>(60 + i)) << "queue order kept";

        // The queue is emptied at the end of every block.
        effet->notes.clear();
        traiter(44);
        EXPECT_TRUE(effet->notes.empty());
    }
}

TEST_F(CNorvaAudio, MonoBuffersReachTheEngineAsAbsent)
{
    traiter(50, false);
    ASSERT_EQ(effet->morceaux.size(), 2u);
    EXPECT_FALSE(effet->morceaux[0].droiteEntree);
    EXPECT_FALSE(effet->morceaux[0].droiteSortie);
    EXPECT_EQ(effet->getNombreSorties(), 1);
    EXPECT_EQ(effet->getNombreEntrees(), 1);
    VstPinProperties pin{};
    EXPECT_FALSE(effet->getOutputProperties(1, &pin)) << "pin 1 is gone with one output buffer";
    EXPECT_TRUE(effet->getOutputProperties(0, &pin));
}

TEST_F(CNorvaAudio, QueueKeeps127EventsPerBlock)
{
    ListeEvenements ev;
    for (int i = 0; i < 130; ++i)
        ev.ajouter(0, 0x90, static_cast<unsigned char>(i % 100 + 21), 90);
    effet->processEvents(ev.liste());
    traiter(64);
    ASSERT_EQ(effet->notes.size(), 127u);
    EXPECT_EQ(effet->notes.back().note, 126 % 100 + 21);
}

TEST_F(CNorvaAudio, StatusBytesDecideWhatAnEventDoes)
{
    ListeEvenements ev;
    ev.ajouter(0, 0x91, 60, 100); // note on, any channel
    ev.ajouter(1, 0x90, 61, 0);   // velocity 0: a note off
    ev.ajouter(2, 0x82, 62, 77);  // note off keeps no velocity
    ev.ajouter(3, 0xB0, 123, 0);  // all sound off: nothing
    for (int c = 124; c <= 127; ++c)
        ev.ajouter(4, 0xB0, static_cast<unsigned char>(c), 0);
    ev.ajouter(5, 0xA0, 60, 10); // aftertouch, program, pressure, system: nothing
    ev.ajouter(5, 0xC0, 3, 0);
    ev.ajouter(5, 0xD0, 30, 0);
    ev.ajouter(5, 0xF0, 0, 0);
    ev.ajouter(5, 0xF8, 0, 0);
    ev.ajouter(6, 0xE0, 0x00, 0x40); // bend centre
    ev.ajouter(6, 0xB3, 1, 127);     // wheel full
    ev.ajouter(7, 0xB0, 64, 127);    // sustain: straight to the engine
    ev.ajouter(8, 0x90, 0xBC, 0xFF); // data bytes are masked to 7 bits
    VstEvent autre{};
    autre.type = kVstSysExType;
    VstEvents* liste = ev.liste();
    effet->processEvents(liste);
    VstEvents seul{};
    seul.numEvents = 1;
    seul.events[0] = &autre;
    effet->processEvents(&seul);
    effet->processEvents(nullptr);

    traiter(44);
    struct Attendu
    {
        int note, velocite;
    } attendus[] = {{60, 100}, {61, 0}, {62, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {0x3C, 0x7F}};
    ASSERT_EQ(effet->notes.size(), std::size(attendus));
    for (size_t i = 0; i < std::size(attendus); ++i)
    {
        EXPECT_EQ(effet->notes[i].note, attendus[i].note) << i;
        EXPECT_EQ(effet->notes[i].velocite, attendus[i].velocite) << i;
    }
    // Bend and wheel act at once, before any chunk; the values are exact.
    std::vector<std::pair<int, float>> recus;
    for (const auto& p : effet->parametres)
        if (p.index == 98 || p.index == 99)
            recus.emplace_back(p.index, p.valeur);
    ASSERT_EQ(recus.size(), 2u);
    EXPECT_EQ(recus[0].first, 98);
    EXPECT_EQ(recus[0].second, 0.5f);
    EXPECT_EQ(recus[1].first, 99);
    EXPECT_EQ(recus[1].second, 1.0f);
}

TEST_F(CNorvaAudio, BendAndWheelReachTheirExtremes)
{
    ListeEvenements ev;
    ev.ajouter(0, 0xE0, 0, 0);
    ev.ajouter(0, 0xE0, 0x7F, 0x7F);
    ev.ajouter(0, 0xB0, 1, 0);
    effet->processEvents(ev.liste());
    ASSERT_EQ(effet->parametres.size(), 3u);
    EXPECT_EQ(effet->parametres[0].valeur, 0.0f);
    EXPECT_EQ(effet->parametres[1].valeur, 16383.0f / 16384.0f);
    EXPECT_EQ(effet->parametres[2].valeur, 0.0f);
}

TEST_F(CNorvaAudio, HostTempoIsClampedAndReappliesTheSyncedRates)
{
    HoteFactice& hote = HoteFactice::courant();
    struct Cas
    {
        double hote;
        int drapeaux;
        double tempo;
        size_t reapplications;
    } cas[] = {
        {120.0, kVstTempoValid, 120.0, 0}, // unchanged: nothing re-applied
        {140.0, kVstTempoValid, 140.0, 2}, // 132 then 134
        {140.0, kVstTempoValid, 140.0, 0},
        {400.0, kVstTempoValid, 350.0, 2},
        {400.0, kVstTempoValid, 350.0, 2}, // compared with the clamped value: again
        {0.5, kVstTempoValid, 1.0, 2},
        {90.0, 0, 1.0, 0}, // tempo not valid: ignored
        {std::numeric_limits<double>::quiet_NaN(), kVstTempoValid, 1.0, 0},
    };
    for (const Cas& c : cas)
    {
        hote.temps.tempo = c.hote;
        hote.temps.flags = c.drapeaux;
        effet->parametres.clear();
        traiter(10);
        EXPECT_EQ(effet->getTempo(), c.tempo) << c.hote;
        ASSERT_EQ(effet->parametres.size(), c.reapplications) << c.hote;
        if (c.reapplications == 2)
        {
            EXPECT_EQ(effet->parametres[0].index, 132);
            EXPECT_EQ(effet->parametres[1].index, 134);
        }
    }
    // The time request asks for tempo, position and transport.
    bool demande = false;
    for (const AppelHote& a : hote.appels)
        if (a.opcode == audioMasterGetTime)
            demande = a.value == 0x602;
    EXPECT_TRUE(demande);
    hote.avecTemps = false;
    traiter(10);
    EXPECT_EQ(effet->getTempo(), 1.0);
}

TEST_F(CNorvaAudio, HeldNoteMemoryLatch)
{
    // Reset the held notes to empty, as the reset of the state record does.
    CEtatPreset& etat = *effet->getEtat();
    for (int i = 0; i < CEtatPreset::kNombreNotesTenues; ++i)
        etat.setEntier(CEtatPreset::kPremiereNoteTenue + i, -1);

    // All notes off with an empty memory does not mark the preset modified.
    EXPECT_EQ(effet->traiterNote(-1, 0, 0), 0);
    EXPECT_EQ(etat.entier(CEtatPreset::kMotModifie), 0);

    // Without the latch a note on is not held.
    EXPECT_EQ(effet->jouerNote(60, 100), 0);
    EXPECT_EQ(etat.entier(CEtatPreset::kPremiereNoteTenue), -1);

    EnregistreurFenetre obs;
    ASSERT_TRUE(obs.ecouter(effet->getNorvaEdit()));
    effet->setModeFin(0x08); // Shift at the last mouse report
    // The same key twice is stored twice; each answers 1 (held).
    EXPECT_EQ(effet->jouerNote(64, 90), 1);
    EXPECT_EQ(effet->jouerNote(64, 90), 1);
    EXPECT_EQ(etat.entier(CEtatPreset::kPremiereNoteTenue), 64);
    EXPECT_EQ(etat.entier(CEtatPreset::kPremiereNoteTenue + 1), 64);
    EXPECT_EQ(etat.entier(CEtatPreset::kMotModifie), 1);
    EXPECT_EQ(etat.entier(CEtatPreset::kMotModifieAnnonce), 1);
    // The modified mark is announced once, after the first key.
    std::vector<std::string> attendus = {"note 223 64 1", "valeur 185 0", "note 223 64 1"};
    EXPECT_EQ(obs.appels, attendus);

    // A full memory keeps its ten entries and answers 0 for the note it could not hold.
    for (int n = 70; n < 78; ++n)
        effet->jouerNote(n, 90);
    EXPECT_EQ(effet->jouerNote(99, 90), 0);
    EXPECT_EQ(etat.entier(CEtatPreset::kPremiereNoteTenue + 9), 77);

    // One note off clears both entries of the key.
    effet->setModeFin(0);
    etat.setEntier(CEtatPreset::kMotModifie, 0);
    etat.setEntier(CEtatPreset::kMotModifieAnnonce, 0);
    obs.appels.clear();
    EXPECT_EQ(effet->jouerNote(64, 0), 0);
    EXPECT_EQ(etat.entier(CEtatPreset::kPremiereNoteTenue), -1);
    EXPECT_EQ(etat.entier(CEtatPreset::kPremiereNoteTenue + 1), -1);
    EXPECT_EQ(etat.entier(CEtatPreset::kMotModifie), 1);
    attendus = {"note 223 64 0", "valeur 185 0"};
    EXPECT_EQ(obs.appels, attendus);
    // A note off for a key that is not held changes nothing.
    obs.appels.clear();
    etat.setEntier(CEtatPreset::kMotModifie, 0);
    etat.setEntier(CEtatPreset::kMotModifieAnnonce, 0);
    effet->jouerNote(50, 0);
    EXPECT_EQ(etat.entier(CEtatPreset::kMotModifie), 0);
}

} // namespace
