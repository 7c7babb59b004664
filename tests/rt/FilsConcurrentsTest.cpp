// The host's two threads at once on one effect: the audio thread renders
// with MIDI while the interface thread changes parameters, loads presets and
// project chunks, plays the window's keyboard and runs the idle tick, as a
// host and an open window do. Built with the thread sanitizer, any data race
// fails the run; in every build the output stays finite, a chord played
// afterwards is heard and all notes off leaves silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "HoteTempsReel.h"
#include "InstallationEssai.h"
#include "OrageMidi.h"
#include "ServicesFactices.h"
#include "effect/CNorva.h"

namespace
{

#if defined(__SANITIZE_THREAD__)
constexpr auto kDuree = std::chrono::milliseconds(3000);
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr auto kDuree = std::chrono::milliseconds(3000);
#else
constexpr auto kDuree = std::chrono::milliseconds(600);
#endif
#else
constexpr auto kDuree = std::chrono::milliseconds(600);
#endif

constexpr int kBloc = 256;
constexpr double kFrequence = 44100.0;
// The three layers' output levels.
constexpr int kNiveauParole = 24;
constexpr int kNiveauExcitation = 25;
constexpr int kNiveauVocodeur = 26;
// The input gate's level and attack time.
constexpr int kNiveauPorte = 50;
constexpr int kAttaquePorte = 53;

class FilsConcurrents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        services.valeur = installation.valeurRegistre();
        effet = std::make_unique<CNorva>(&HoteTempsReel::rappel);
        ASSERT_TRUE(effet->estPret());
        AEffect* e = effet->getAeffect();
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kFrequence));
        e->dispatcher(e, effSetBlockSize, 0, kBloc, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    }
    void TearDown() override
    {
        if (effet)
        {
            AEffect* e = effet->getAeffect();
            e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
        }
        effet.reset();
    }

    // One block on the calling thread, which is then the audio thread; the
    // peak of its output, or NaN when a sample is not finite.
    float bloc(ListeMidiFixe& midi, float amplitude, long& phase)
    {
        AEffect* e = effet->getAeffect();
        for (int i = 0; i < kBloc; ++i, ++phase)
        {
            const float v = amplitude * static_cast<float>(std::sin(0.031 * static_cast<double>(phase)) +
                                                           0.3 * std::sin(0.17 * static_cast<double>(phase)));
            entreeG[static_cast<size_t>(i)] = v;
            entreeD[static_cast<size_t>(i)] = 0.5f * v;
        }
        float* entrees[2] = {entreeG.data(), entreeD.data()};
        float* sorties[2] = {sortieG.data(), sortieD.data()};
        HoteTempsReel::courant().preparerBloc(kFrequence);
        if (midi.nombre() > 0)
            e->dispatcher(e, effProcessEvents, 0, 0, midi.evenements(), 0.0f);
        e->processReplacing(e, entrees, sorties, kBloc);
        HoteTempsReel::courant().avancer(kBloc);
        midi.vider();
        float crete = 0.0f;
        for (int i = 0; i < kBloc; ++i)
        {
            const float g = sortieG[static_cast<size_t>(i)];
            const float d = sortieD[static_cast<size_t>(i)];
            if (!std::isfinite(g) || !std::isfinite(d))
                return std::nanf("");
            crete = std::max(crete, std::max(std::fabs(g), std::fabs(d)));
        }
        return crete;
    }

    // From the known state: only the vocoder layer heard. With speech coming
    // in, a held chord is heard, and none sounds once all notes are off.
    void entendreAccordPuisSilence(ListeMidiFixe& midi, long& phase)
    {
        effet->setParametre(kNiveauParole, 0.0f);
        effet->setParametre(kNiveauExcitation, 0.0f);
        effet->setParametre(kNiveauVocodeur, 0.9f);
        // The test presets leave the input gate at its default, which opens
        // only at full scale: with its level at the bottom it opens on the
        // first sample of speech and stays open, so the speech reaches the
        // analysis whatever glide a storm left the gate in.
        effet->setParametre(kNiveauPorte, 0.0f);
        effet->setParametre(kAttaquePorte, 0.0f);
        for (uint8_t note : {45, 57, 64})
            midi.ajouter(0, 0x90, note, 110);
        float crete = 0.0f;
        for (int b = 0; b < static_cast<int>(0.5 * kFrequence) / kBloc; ++b)
            crete = std::max(crete, bloc(midi, 0.4f, phase));
        ASSERT_GT(crete, 1e-3f) << "a held chord should be heard through the vocoder";

        // All notes off on every channel, the pedals up; the speech goes on.
        for (uint8_t canal = 0; canal < 16; ++canal)
        {
            midi.ajouter(0, static_cast<uint8_t>(0xB0 | canal), 64, 0);
            midi.ajouter(0, static_cast<uint8_t>(0xB0 | canal), 123, 0);
            midi.ajouter(0, static_cast<uint8_t>(0xB0 | canal), 124, 0);
        }
        crete = 0.0f;
        const int blocsFin = static_cast<int>(3.0 * kFrequence) / kBloc;
        for (int b = 0; b < blocsFin; ++b)
        {
            const float c = bloc(midi, 0.4f, phase);
            ASSERT_FALSE(std::isnan(c)) << "block " << b;
            if (b >= blocsFin - static_cast<int>(0.5 * kFrequence) / kBloc)
                crete = std::max(crete, c);
            effet->rafraichirInterface();
            effet->livrerEchos();
        }
        EXPECT_LT(crete, 1e-4f) << "a note still sounds after all notes off";
    }

    InstallationEssai installation{"fils"};
    ServicesFactices services;
    std::unique_ptr<CNorva> effet;
    std::vector<float> entreeG = std::vector<float>(kBloc), entreeD = std::vector<float>(kBloc);
    std::vector<float> sortieG = std::vector<float>(kBloc), sortieD = std::vector<float>(kBloc);
};

TEST_F(FilsConcurrents, AudioAndInterfaceThreadsTogether)
{
    std::atomic<bool> arret{false};
    std::atomic<int> blocsRendus{0};
    std::atomic<int> blocsNonFinis{0};
    ListeMidiFixe midi;
    long phase = 0;

    std::thread audio(
        [&]
        {
            AleaEssai alea(2024);
            while (!arret.load(std::memory_order_acquire))
            {
                const int n = alea.entre(0, 9) == 0 ? 200 : alea.entre(0, 12);
                for (int i = 0; i < n; ++i)
                {
                    const MessageMidi m = messageOrage(alea);
                    midi.ajouter(alea.entre(0, kBloc - 1), m.octets[0], m.octets[1], m.octets[2]);
                }
                if (std::isnan(bloc(midi, 0.4f, phase)))
                    blocsNonFinis.fetch_add(1);
                blocsRendus.fetch_add(1, std::memory_order_relaxed);
            }
        });

    // The interface thread: the window, its timer and the host's own calls.
    AleaEssai alea(77);
    AEffect* e = effet->getAeffect();
    const auto fin = std::chrono::steady_clock::now() + kDuree;
    int tours = 0;
    while (std::chrono::steady_clock::now() < fin || blocsRendus.load() < 50)
    {
        switch (alea.entre(0, 9))
        {
        case 0:
        case 1:
        case 2:
            effet->setParametre(alea.entre(0, 252),
                                alea.entre(0, 3) == 0 ? static_cast<float>(alea.entre(0, 7)) : alea.unite());
            break;
        case 3:
            e->setParameter(e, alea.entre(0, 178), alea.unite());
            break;
        case 4:
            if (tours % 8 == 0)
                effet->chargerPreset(alea.entre(0, InstallationEssai::kNombrePresets - 1));
            break;
        case 5:
        {
            const int note = alea.entre(36, 96);
            effet->etatSouris(alea.entre(0, 3) == 0 ? 0x0C : 0x01, 223);
            effet->jouerNote(note, 100);
            effet->jouerNote(note, 0);
            effet->etatSouris(0, -1);
            break;
        }
        case 6:
            if (tours % 4 == 0)
            {
                // The host saves its project and gives the state back.
                void* donnees = nullptr;
                const intptr_t n = e->dispatcher(e, effGetChunk, 0, 0, &donnees, 0.0f);
                std::vector<uint8_t> chunk(static_cast<const uint8_t*>(donnees),
                                           static_cast<const uint8_t*>(donnees) + n);
                e->dispatcher(e, effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data(), 0.0f);
                break;
            }
            HoteTempsReel::courant().tempo = 60.0 + alea.entre(0, 200);
            break;
        case 7:
            effet->setParametreAutomatise(alea.entre(0, 178), alea.unite());
            break;
        default:
            effet->rafraichirInterface();
            effet->livrerEchos();
            effet->getEtatLed(248);
            break;
        }
        ++tours;
    }
    // A known state again, so that nothing but a stuck note can sound.
    effet->chargerPreset(0);
    effet->etatSouris(0, -1);
    arret = true;
    audio.join();

    EXPECT_EQ(blocsNonFinis.load(), 0);
    EXPECT_GT(blocsRendus.load(), 0);

    entendreAccordPuisSilence(midi, phase);
}

// The closing check alone, from the known state with no storm before it:
// what it hears owes nothing to what a storm leaves behind.
TEST_F(FilsConcurrents, AChordAfterThePresetLoadIsHeardAndAllNotesOffSilencesIt)
{
    ListeMidiFixe midi;
    long phase = 0;
    effet->chargerPreset(0);
    entendreAccordPuisSilence(midi, phase);
}

} // namespace
