// No allocation, lock or file access on the audio thread: the plug-in runs
// with the trap armed on the thread that calls its audio callbacks, first as
// the built library through our host, then built into this program with its
// window's services driven from the interface thread. Any trapped call fails
// the test, which names its call site.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "HoteTempsReel.h"
#include "InstallationEssai.h"
#include "OrageMidi.h"
#include "PiegeAudio.h"
#include "ServicesFactices.h"
#include "effect/CNorva.h"
#include "host/HoteVst.h"

namespace
{

// A thread of its own for the audio callbacks, as hosts have: each task runs
// there while the caller waits, so the interface thread's calls fall between
// two blocks.
class FilAudioEssai
{
public:
    FilAudioEssai()
        : fil([this] { boucle(); })
    {
    }
    // Sets fin under verrou, so the loop cannot test its wait condition and fall asleep between
    // the change and the notification. No task can be pending here as long as executer() has
    // returned, because it returns after its task is done.
    ~FilAudioEssai()
    {
        {
            std::lock_guard<std::mutex> garde(verrou);
            fin = true;
        }
        signal.notify_all();
        fil.join();
    }
    // Stores a pointer to the caller's function, not a copy. That holds because the caller stays
    // blocked here until boucle() has run the task and put tache back to null. One caller at a
    // time: a second would overwrite tache.
    void executer(const std::function<void()>& travail)
    {
        std::unique_lock<std::mutex> garde(verrou);
        tache = &travail;
        signal.notify_all();
        // The wait releases verrou, which lets the loop take the task. The same condition variable
        // carries "work is ready" and "work is done", so both sides recheck their own predicate
        // after a wake-up.
        signal.wait(garde, [this] { return tache == nullptr; });
    }

private:
    void boucle()
    {
        std::unique_lock<std::mutex> garde(verrou);
        for (;;)
        {
            signal.wait(garde, [this] { return fin || tache != nullptr; });
            // A null task after the wait means that fin ended it. A task that is present runs
            // first, and fin is seen on the next turn.
            if (tache == nullptr)
                return;
            const std::function<void()>* t = tache;
            // The task runs without verrou held. The audio mark is set inside the tasks, around
            // the callbacks, so this loop's own locking and waiting stay outside the marked span.
            garde.unlock();
            (*t)();
            garde.lock();
            // Cleared after the task has returned, and under the lock: this is what executer()
            // waits for. Clearing it earlier would free the caller's locals while the task still
            // refers to them.
            tache = nullptr;
            signal.notify_all();
        }
    }

    std::mutex verrou;
    std::condition_variable signal;
    const std::function<void()>* tache = nullptr;
    bool fin = false;
    // Declared last so that the mutex, the condition variable, tache and fin are initialised
    // before the thread starts to use them in boucle().
    std::thread fil;
};

// Speech-like input: a loud buzz with noise, both channels.
class SignalEssai
{
public:
    // taille is the capacity of both channels; remplir() does not check its n against it.
    explicit SignalEssai(int taille)
        : gauche(static_cast<size_t>(taille))
        , droite(static_cast<size_t>(taille))
    {
    }
    // phase runs on from call to call, so the sines continue across block edges whatever the block
    // sizes. The right channel is the left one negated, which keeps the two inputs distinct.
    void remplir(int n, float amplitude)
    {
        for (int i = 0; i < n; ++i)
        {
            const double t = static_cast<double>(phase++);
            const float v = amplitude * static_cast<float>(std::sin(0.031 * t) + 0.3 * std::sin(0.17 * t)) +
                            0.05f * amplitude * (alea.unite() - 0.5f);
            gauche[static_cast<size_t>(i)] = v;
            droite[static_cast<size_t>(i)] = -v;
        }
    }
    std::vector<float> gauche, droite;

private:
    long phase = 0;
    // A fixed seed gives the same noise on each run, so a failure can be reproduced.
    AleaEssai alea{7};
};

// The parameter indices and GUI tags that a window or host can set, and
// values across and beyond their ranges.
constexpr int kDernierTag = 260;
const float kValeurs[] = {0.0f, 0.37f, 1.0f, 2.0f, 3.0f, 7.0f, 0.5f};

// ---------------------------------------------------------------------------
// The trap itself

void* volatile gardien = nullptr;

TEST(PiegeAudio, CatchesEachKindOfCallAndNamesItsSite)
{
    piege::surveillerModule(nullptr);
    piege::effacer();
    std::mutex verrou;
    {
        // Nothing before the mark is the audio thread's.
        gardien = new std::vector<int>(10);
        delete static_cast<std::vector<int>*>(gardien);
    }
    EXPECT_EQ(piege::nombreCaptures(), 0u);
    {
        const GardeFilAudioEssai audio;
        // Storing through a volatile pointer keeps the compiler from dropping the allocation as
        // unused. The vector is deleted after the mark has ended, so that release does not count
        // as the audio thread's.
        gardien = new std::vector<int>(10);
        std::lock_guard<std::mutex> garde(verrou);
        // The free that the report must name has to come from these file calls: nothing else in
        // the marked scope releases memory.
        if (FILE* f = std::fopen("/dev/null", "rb"))
            std::fclose(f);
    }
    delete static_cast<std::vector<int>*>(gardien);
    // A lower bound, since one statement can allocate more than once: the vector object and its
    // buffer are two allocations.
    EXPECT_GE(piege::nombreSites(), 4u) << piege::rapport();
    const std::string rapport = piege::rapport();
    for (const char* attendu :
         {"malloc on the audio thread", "pthread_mutex_lock on the audio thread", "fopen on the audio thread",
          "free on the audio thread", "PiegeAudioTest.cpp:"})
        EXPECT_NE(rapport.find(attendu), std::string::npos) << attendu << "\n" << rapport;
    piege::effacer();
}

// ---------------------------------------------------------------------------
// The built plug-in through our host

AEffect* effetEnveloppe = nullptr;
// The effect's entries are plain function pointers with no room for extra state, so the originals
// are kept in globals, which SetUp fills again for each test.
AEffectProcessProc processOriginal = nullptr;
AEffectDispatcherProc dispatcherOriginal = nullptr;

// The mark lasts exactly as long as the plug-in's own processing call, so what the host does
// around it on the same thread is not counted.
void VST_APPEL processMarque(AEffect* e, float** entrees, float** sorties, int32_t n)
{
    const GardeFilAudioEssai audio;
    processOriginal(e, entrees, sorties, n);
}

// Marks the thread for effProcessEvents alone. The tests send other opcodes from the interface
// thread, where allocating and locking are allowed.
intptr_t VST_APPEL dispatcherMarque(AEffect* e, int32_t opcode, int32_t index, intptr_t valeur, void* ptr,
                                    float opt)
{
    if (opcode == effProcessEvents)
    {
        const GardeFilAudioEssai audio;
        return dispatcherOriginal(e, opcode, index, valeur, ptr, opt);
    }
    return dispatcherOriginal(e, opcode, index, valeur, ptr, opt);
}

// Runs the plug-in library behind wrapped entries: bloc() hands a task to the audio thread, the
// host calls the effect there, and the wrappers set the mark around the plug-in's code.
// Parameters, chunks and other dispatcher calls come from the test's thread between blocks.
class PiegeHote : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installation.publier();
        ASSERT_TRUE(hote.charge(TARVO_PLUGIN)) << hote.erreur();
        AEffect* e = hote.descripteur();
        // The host's view of the effect: its audio entries now mark the
        // calling thread; the plug-in itself never calls them.
        effetEnveloppe = e;
        // The originals must be saved before the entries are replaced, or the wrappers would call
        // themselves without end. The saved address also lies inside the library, which is how
        // surveillerModule() is told which module to watch.
        processOriginal = e->processReplacing;
        dispatcherOriginal = e->dispatcher;
        e->processReplacing = processMarque;
        e->dispatcher = dispatcherMarque;
        piege::surveillerModule(reinterpret_cast<const void*>(processOriginal));
        // Clears what loading may have recorded, so the final count covers the start and the
        // blocks that follow.
        piege::effacer();
        ASSERT_TRUE(hote.demarre(44100.0, kBloc));
    }
    void TearDown() override
    {
        hote.decharge();
        piege::surveillerModule(nullptr);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_CONFIG_DIRS");
    }

    // n must not exceed kBloc, the size of the signal and output buffers. Capturing by reference
    // is sound because executer() returns after the task has finished with these locals.
    void bloc(const std::vector<EvenementMidi>& evenements = {}, float amplitude = 0.5f, int n = kBloc)
    {
        signal.remplir(n, amplitude);
        float* entrees[2] = {signal.gauche.data(), signal.droite.data()};
        float* sorties[2] = {sortieG.data(), sortieD.data()};
        const std::function<void()> travail = [&] { hote.traiteBloc(entrees, sorties, n, evenements); };
        fil.executer(travail);
    }
    void blocs(int nombre)
    {
        for (int i = 0; i < nombre; ++i)
            bloc();
    }
    // Calls the descriptor directly on the test's thread. This entry is not wrapped, so the call
    // runs without the audio mark.
    void setParametre(int index, float valeur)
    {
        hote.descripteur()->setParameter(hote.descripteur(), index, valeur);
    }
    void verifierPiege()
    {
        // Without this check a plug-in that did no work would pass, since it would make no
        // forbidden call either. The capture count accumulates from SetUp, so one check at the end
        // covers the whole test.
        EXPECT_GT(hote.nombreAppels(audioMasterGetTime), 0u)
            << "the plug-in never got ready: the install folder's presets were not found";
        EXPECT_EQ(piege::nombreCaptures(), 0u) << piege::rapport();
    }

    static constexpr int kBloc = 512;
    // Declared before the host, so the installation is destroyed after it.
    InstallationEssai installation{"hote"};
    HoteVst hote;
    FilAudioEssai fil;
    SignalEssai signal{kBloc};
    std::vector<float> sortieG = std::vector<float>(kBloc), sortieD = std::vector<float>(kBloc);
};

TEST_F(PiegeHote, FirstBlocksAfterThePresetLoad)
{
    // Construction loaded slot 0; the audio thread is new to the plug-in.
    blocs(20);
    // Blocks of 1 and 43 frames, far shorter than the 512 given to demarre(), use the start of the
    // same buffers.
    bloc({}, 0.5f, 1);
    bloc({}, 0.5f, 43);
    verifierPiege();
}

TEST_F(PiegeHote, EveryParameterFromTheInterfaceThread)
{
    blocs(4);
    for (float v : kValeurs)
    {
        for (int index = 0; index <= kDernierTag; ++index)
        {
            setParametre(index, v);
            // Up to sixteen changes pile up between two blocks. Blocks fall at indices 0, 16, up
            // to 256; the changes for 257 to 260 wait for the four blocks after the loop.
            if (index % 16 == 0)
                bloc();
        }
        // Bypass goes on for 1, 2, 3 and 7 and off for 0, 0.37 and 0.5. As 0.5 is the last value,
        // the test ends with bypass off.
        hote.dispatche(effSetBypass, 0, v > 0.5f ? 1 : 0);
        hote.dispatche(effEditIdle);
        hote.dispatche(effVendorSpecific, codeQuatreCaracteres('s', 't', 'C', 'A'),
                       codeQuatreCaracteres('W', 'h', 'e', 'e'), nullptr, 1.0f);
        blocs(4);
    }
    verifierPiege();
}

TEST_F(PiegeHote, ProjectChunksFromTheInterfaceThread)
{
    // The host saves and reopens the project while audio runs: every
    // parameter of an accepted chunk reaches the engine on the audio thread.
    blocs(4);
    std::vector<uint8_t> chunk;
    ASSERT_TRUE(hote.litChunk(chunk)) << hote.erreur();
    for (int i = 0; i < 8; ++i)
    {
        // The shift by i gives each parameter another value in each round: index 5 gets
        // kValeurs[5], 7.0, in round 0 and kValeurs[1], 0.37, in round 3.
        for (int index = 0; index < 60; ++index)
            setParametre(index, kValeurs[(index + i) % (sizeof kValeurs / sizeof kValeurs[0])]);
        bloc();
        ASSERT_TRUE(hote.chargeChunk(chunk)) << hote.erreur();
        blocs(2);
        // A chunk one byte short must be refused. The block after it checks that the refusal
        // leaves nothing behind that would make the audio thread call something forbidden.
        std::vector<uint8_t> coupe(chunk.begin(), chunk.end() - 1);
        EXPECT_FALSE(hote.chargeChunk(coupe));
        bloc();
        // Saves again after the refused chunk, so the next round loads a state written in this
        // one.
        ASSERT_TRUE(hote.litChunk(chunk)) << hote.erreur();
    }
    verifierPiege();
}

TEST_F(PiegeHote, MidiStormsBendAndWheel)
{
    AleaEssai alea(1234);
    blocs(2);
    for (int i = 0; i < 60; ++i)
        bloc(orage(alea, i % 3 == 0 ? 300 : 40, kBloc));
    // A chord held with the pedal, bent and modulated along, then let go.
    std::vector<EvenementMidi> accord;
    for (uint8_t note : {48, 55, 60, 64, 67, 72})
        accord.push_back({0, {0x90, note, 100}});
    // Controller 64 is the sustain pedal, here pressed in the same block as the chord.
    accord.push_back({0, {0xB0, 64, 127}});
    bloc(accord);
    for (int i = 0; i < 40; ++i)
    {
        // The bend is a 14-bit value sent as two 7-bit halves, low half first. The mask wraps it:
        // i = 21 gives 17031, which becomes 647, sent as 7 then 5.
        const uint16_t bend = static_cast<uint16_t>((i * 811) & 0x3FFF);
        bloc({{0, {0xE0, static_cast<uint8_t>(bend & 0x7F), static_cast<uint8_t>(bend >> 7)}},
              {static_cast<int64_t>(i * 11 % kBloc), {0xB0, 1, static_cast<uint8_t>(i * 3 % 128)}}});
    }
    // The pedal is released before "all notes off" (123), because MIDI lets a held pedal sustain
    // notes past that message. The offsets 0, 5 and 9 keep this order inside the block.
    bloc({{0, {0xB0, 64, 0}}, {5, {0xB0, 123, 0}}, {9, {0xB0, 124, 0}}});
    blocs(10);
    verifierPiege();
}

TEST_F(PiegeHote, TempoChangesStayOffTheForbiddenCalls)
{
    // Zero, negative and NaN tempos come before a plain 97, so ordinary processing is also checked
    // after the bad values.
    const double tempos[] = {120.0,  60.0, 61.5, 200.0, 350.0,
                             1000.0, 0.5,  0.0,  -10.0, std::numeric_limits<double>::quiet_NaN(),
                             97.0};
    for (double t : tempos)
    {
        hote.fixeTempo(t);
        blocs(3);
    }
    hote.fixeDrapeauxTemps(0);
    blocs(2);
    hote.fixeTempsDisponible(false);
    blocs(2);
    hote.fixeTempsDisponible(true);
    hote.fixeDrapeauxTemps(HoteVst::kDrapeauxTempsParDefaut);
    blocs(2);
    verifierPiege();
}

TEST_F(PiegeHote, SampleRateChangeWhileSuspended)
{
    blocs(4);
    for (double f : {96000.0, 22050.0, 192000.0, 8000.0, 44100.0})
    {
        hote.arrete();
        hote.dispatche(effSetSampleRate, 0, 0, nullptr, static_cast<float>(f));
        ASSERT_TRUE(hote.demarre(f, f > 100000.0 ? 256 : kBloc));
        blocs(6);
    }
    verifierPiege();
}

TEST_F(PiegeHote, SampleRateChangeWhileRunning)
{
    // A host that changes the rate without stopping first: the new rate
    // waits for the audio thread, which applies it between two blocks.
    blocs(4);
    for (float f : {48000.0f, 96000.0f, 44100.0f})
    {
        hote.dispatche(effSetSampleRate, 0, 0, nullptr, f);
        blocs(4);
    }
    verifierPiege();
}

TEST_F(PiegeHote, BadSamplesAndOneChannel)
{
    blocs(2);
    // The last value, 1e-40, is subnormal: it lies below the smallest normal float, about
    // 1.18e-38.
    for (float mauvais : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::max(), 1e-40f})
    {
        // Refilled on each turn so that one bad value does not linger into the next. The block is
        // sent by hand because bloc() would refill the signal and erase the bad samples.
        signal.remplir(kBloc, 0.5f);
        // Every seventh sample from 0 to 511, which makes 74 bad samples, on the left channel
        // alone.
        for (int i = 0; i < kBloc; i += 7)
            signal.gauche[static_cast<size_t>(i)] = mauvais;
        float* entrees[2] = {signal.gauche.data(), signal.droite.data()};
        float* sorties[2] = {sortieG.data(), sortieD.data()};
        const std::function<void()> travail = [&] { hote.traiteBloc(entrees, sorties, kBloc); };
        fil.executer(travail);
    }
    // A mono host's buffers: the right pointers are null.
    float* entrees[2] = {signal.gauche.data(), nullptr};
    float* sorties[2] = {sortieG.data(), nullptr};
    // The four blocks run in one task, back to back. The left buffer still holds the 1e-40 samples
    // from the loop above.
    const std::function<void()> mono = [&]
    {
        for (int i = 0; i < 4; ++i)
            hote.traiteBloc(entrees, sorties, kBloc);
    };
    fil.executer(mono);
    blocs(2);
    verifierPiege();
}

// ---------------------------------------------------------------------------
// The effect built in, with its window's services

class PiegeFenetre : public ::testing::Test
{
protected:
    // Builds the effect directly, without a library to load. The registry value is set before the
    // constructor runs, and rate and block size are given before effMainsChanged switches
    // processing on. The trap is cleared last, so this setup does not count.
    void SetUp() override
    {
        services.valeur = installation.valeurRegistre();
        effet = std::make_unique<CNorva>(&HoteTempsReel::rappel);
        ASSERT_TRUE(effet->estPret());
        AEffect* e = effet->getAeffect();
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, effSetBlockSize, 0, kBloc, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        piege::surveillerModule(nullptr);
        piege::effacer();
    }
    void TearDown() override { effet.reset(); }

    // One block on the audio thread: the queued messages, then the audio.
    void bloc(float amplitude = 0.5f)
    {
        signal.remplir(kBloc, amplitude);
        const std::function<void()> travail = [&]
        {
            AEffect* e = effet->getAeffect();
            float* entrees[2] = {signal.gauche.data(), signal.droite.data()};
            float* sorties[2] = {sortieG.data(), sortieD.data()};
            // Done before the mark, so the host's preparation of the block is not charged to the
            // effect.
            HoteTempsReel::courant().preparerBloc(44100.0);
            // The mark lasts to the end of the task, so emptying the list and advancing the host's
            // time are watched too and must make no forbidden call themselves.
            const GardeFilAudioEssai audio;
            if (midi.nombre() > 0)
                e->dispatcher(e, effProcessEvents, 0, 0, midi.evenements(), 0.0f);
            e->processReplacing(e, entrees, sorties, kBloc);
            // Emptied after processReplacing because an effect may keep the event pointers until
            // its next process call. Without this the next block would send the same messages
            // again.
            midi.vider();
            HoteTempsReel::courant().avancer(kBloc);
        };
        fil.executer(travail);
    }
    void blocs(int n)
    {
        for (int i = 0; i < n; ++i)
            bloc();
    }
    void verifierPiege() { EXPECT_EQ(piege::nombreCaptures(), 0u) << piege::rapport(); }

    static constexpr int kBloc = 256;
    InstallationEssai installation{"fenetre"};
    ServicesFactices services;
    std::unique_ptr<CNorva> effet;
    FilAudioEssai fil;
    SignalEssai signal{kBloc};
    // Filled on the test's thread and emptied on the audio thread without a lock: executer() makes
    // the two take turns.
    ListeMidiFixe midi;
    std::vector<float> sortieG = std::vector<float>(kBloc), sortieD = std::vector<float>(kBloc);
};

TEST_F(PiegeFenetre, PresetLoadsFromTheWindow)
{
    blocs(4);
    for (int i = 0; i < InstallationEssai::kNombrePresets; ++i)
    {
        // Called while the audio thread is idle between tasks; the blocks that follow let the
        // audio side meet the newly loaded preset.
        effet->chargerPreset(i);
        blocs(3);
    }
    effet->chargerPresetBanque(1, 0);
    blocs(2);
    for (int mode = 0; mode < 4; ++mode)
    {
        effet->setModeTri(mode);
        bloc();
    }
    effet->basculerFactory();
    blocs(2);
    effet->basculerFactory();
    effet->initSettingsDepuisCourant();
    blocs(2);
    verifierPiege();
}

TEST_F(PiegeFenetre, EveryParameterKeyboardAndIdleTicks)
{
    AleaEssai alea(99);
    for (float v : kValeurs)
    {
        for (int index = 0; index <= kDernierTag; ++index)
        {
            effet->setParametre(index, v);
            if (index % 32 == 0)
            {
                // Sends the complement of the value just set, through the automation path: 0.37 is
                // followed by 0.63, and 7 by -6, again out of range.
                effet->setParametreAutomatise(index, 1.0f - v);
                bloc();
            }
        }
        // The window's keyboard, plain and latched, with the idle tick
        // running as the window's timer runs it.
        for (int t = 0; t < 24; ++t)
        {
            effet->etatSouris(t % 2 ? 0x0C : 0x01, 223);
            effet->jouerNote(48 + t, t % 3 ? 100 : 0);
            effet->rafraichirInterface();
            effet->livrerEchos();
            // Four notes and four idle ticks go by between two blocks, so the audio thread finds
            // several changes waiting at once.
            if (t % 4 == 0)
                bloc();
        }
        effet->etatSouris(0, -1);
        // A hundred ticks with no block between them: whatever they leave for the audio thread
        // accumulates until the three blocks below.
        for (int t = 0; t < 100; ++t)
        {
            effet->rafraichirInterface();
            effet->livrerEchos();
        }
        // The entries after the first four are zero. The size must match the count passed on the
        // next line.
        const float matrice[22] = {1.0f, alea.unite(), 0.0f, 1.0f};
        effet->setValeursMatrice(173, matrice, 22);
        blocs(3);
    }
    verifierPiege();
}

TEST_F(PiegeFenetre, MidiStormsAndTempo)
{
    AleaEssai alea(4321);
    for (int b = 0; b < 80; ++b)
    {
        // Sixteen of the eighty blocks carry 400 messages and the others 30, so a dense block is
        // followed by four lighter ones.
        const int n = b % 5 == 0 ? 400 : 30;
        for (int i = 0; i < n; ++i)
        {
            const MessageMidi m = messageOrage(alea);
            // Each offset is drawn on its own within the block, so messages are added in no time
            // order.
            midi.ajouter(alea.entre(0, kBloc - 1), m.octets[0], m.octets[1], m.octets[2]);
        }
        // The tempo climbs from 40 at block 0 to 740 at block 70. It is written between blocks,
        // while the audio thread waits.
        if (b % 10 == 0)
            HoteTempsReel::courant().tempo = 40.0 + 10.0 * b;
        bloc();
        if (b % 7 == 0)
        {
            effet->rafraichirInterface();
            effet->livrerEchos();
        }
    }
    midi.ajouter(0, 0xB0, 124, 0);
    blocs(4);
    // This host object is reached through a static accessor and is not a member of the fixture, so
    // the tempo is put back for the tests that run later.
    HoteTempsReel::courant().tempo = 120.0;
    verifierPiege();
}

} // namespace
