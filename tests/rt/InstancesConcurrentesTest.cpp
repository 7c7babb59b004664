// Several instances in one process, each on a thread of its own, as a
// multi-core host runs them: eight threads each create instances through
// the exported entry, set rate and block size, resume, play notes over
// noise, change the rate while suspended, and close them, over and over.
// Everything the instances share in the process (the knob mode, the sine
// table, the synthesizer's generators, the instance counters and numbers)
// is met from every thread at once. Built with the thread sanitizer, any data
// race fails the run; in every build each sample stays finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "OrageMidi.h"
#include "host/BibliothequeDynamique.h"
#include "platform/vst/VstAbi.h"

namespace
{

#if defined(__SANITIZE_THREAD__)
constexpr int kCycles = 2;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int kCycles = 2;
#else
constexpr int kCycles = 3;
#endif
#else
constexpr int kCycles = 3;
#endif

constexpr int kFils = 8;
// Instances alive at once on one thread, played in turn.
constexpr int kInstancesParFil = 2;
// Long enough for the chord to be heard through the vocoder.
constexpr double kSecondesParPhase = 0.15;
constexpr double kFrequences[] = {44100.0, 48000.0, 32000.0, 96000.0};
constexpr int32_t kBlocs[] = {64, 256, 441, 512};

typedef AEffect*(VST_APPEL* PointEntree)(audioMasterCallback);

// The host side of every instance: no lock, no allocation; each thread has
// its own time information, advanced by the instance it is playing.
thread_local VstTimeInfo tempsDuFil{};

intptr_t VST_APPEL rappel(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        return reinterpret_cast<intptr_t>(&tempsDuFil);
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (ptr)
            std::strcpy(static_cast<char*>(ptr), "Tarvo");
        return 1;
    case audioMasterWantMidi:
    case audioMasterAutomate:
    case audioMasterUpdateDisplay:
        return 1;
    default:
        return 0;
    }
}

intptr_t dispatche(AEffect* e, int32_t opcode, int32_t index = 0, intptr_t valeur = 0, float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, valeur, nullptr, opt);
}

struct Bilan
{
    std::atomic<int> instances{0};
    std::atomic<int> refusees{0};
    std::atomic<long> echantillons{0};
    std::atomic<long> nonFinis{0};
    std::atomic<int> sonores{0};
};

// One instance as its thread drives it, with buffers of the largest block.
class InstanceJouee
{
public:
    explicit InstanceJouee(AEffect* effet)
        : e(effet)
    {
    }

    void preparer(double frequence, int32_t taille)
    {
        bloc = taille;
        dispatche(e, effSetSampleRate, 0, 0, static_cast<float>(frequence));
        dispatche(e, effSetBlockSize, 0, taille);
        tempsDuFil = VstTimeInfo{};
        tempsDuFil.sampleRate = frequence;
        tempsDuFil.tempo = 120.0;
        tempsDuFil.flags = kVstTransportPlaying | kVstTempoValid;
    }

    // A chord held over noise, with a note changed now and then.
    void jouer(AleaEssai& alea, Bilan& bilan)
    {
        float* entrees[2] = {entreeG.data(), entreeD.data()};
        float* sorties[2] = {sortieG.data(), sortieD.data()};
        float crete = 0.0f;
        const int blocs = static_cast<int>(kSecondesParPhase * tempsDuFil.sampleRate) / bloc + 1;
        for (int b = 0; b < blocs; ++b)
        {
            midi.vider();
            if (b == 0)
            {
                for (uint8_t note : {48, 55, 60, 64})
                    midi.ajouter(0, 0x90, note, 100);
            }
            else if (alea.entre(0, 3) == 0)
            {
                const uint8_t note = static_cast<uint8_t>(alea.entre(40, 90));
                midi.ajouter(alea.entre(0, bloc - 1), 0x90, note, 90);
                midi.ajouter(alea.entre(0, bloc - 1), 0x80, note, 0);
            }
            e->dispatcher(e, effProcessEvents, 0, 0, midi.evenements(), 0.0f);
            for (int i = 0; i < bloc; ++i)
            {
                entreeG[static_cast<size_t>(i)] = 0.5f * (alea.unite() - 0.5f);
                entreeD[static_cast<size_t>(i)] = 0.5f * (alea.unite() - 0.5f);
            }
            e->processReplacing(e, entrees, sorties, bloc);
            tempsDuFil.samplePos += bloc;
            long nonFinis = 0;
            for (int i = 0; i < bloc; ++i)
            {
                for (float v : {sortieG[static_cast<size_t>(i)], sortieD[static_cast<size_t>(i)]})
                {
                    if (!std::isfinite(v))
                        ++nonFinis;
                    else
                        crete = std::max(crete, std::fabs(v));
                }
            }
            bilan.nonFinis.fetch_add(nonFinis, std::memory_order_relaxed);
            bilan.echantillons.fetch_add(2L * bloc, std::memory_order_relaxed);
        }
        if (crete > 1e-4f)
            bilan.sonores.fetch_add(1, std::memory_order_relaxed);
    }

    AEffect* e;

private:
    int32_t bloc = 0;
    ListeMidiFixe midi;
    std::vector<float> entreeG = std::vector<float>(512), entreeD = std::vector<float>(512);
    std::vector<float> sortieG = std::vector<float>(512), sortieD = std::vector<float>(512);
};

void fil(PointEntree entree, int numero, Bilan& bilan)
{
    AleaEssai alea(static_cast<uint32_t>(1000 + 37 * numero));
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        std::vector<std::unique_ptr<InstanceJouee>> instances;
        for (int i = 0; i < kInstancesParFil; ++i)
        {
            AEffect* e = entree(&rappel);
            if (!e)
            {
                bilan.refusees.fetch_add(1);
                continue;
            }
            bilan.instances.fetch_add(1);
            dispatche(e, effOpen);
            instances.push_back(std::make_unique<InstanceJouee>(e));
        }
        // Each instance resumed and played at one rate, suspended, given
        // another rate and block size, resumed and played again.
        for (int phase = 0; phase < 2; ++phase)
        {
            for (auto& instance : instances)
            {
                instance->preparer(kFrequences[alea.entre(0, 3)], kBlocs[alea.entre(0, 3)]);
                dispatche(instance->e, effMainsChanged, 0, 1);
                instance->jouer(alea, bilan);
                dispatche(instance->e, effMainsChanged, 0, 0);
            }
        }
        for (auto& instance : instances)
            dispatche(instance->e, effClose);
    }
}

// An install folder of the factory presets, published to the plug-ins of
// this process through the registry's stand-in.
class InstallationUsine
{
public:
    InstallationUsine()
    {
        namespace fs = std::filesystem;
        racine = fs::temp_directory_path() / ("tarvo-rt-instances-" + std::to_string(::getpid()));
        const fs::path dossier = racine / "install";
        const fs::path cle = racine / "config" / "Quenor" / "Tarvo Vocoder";
        fs::create_directories(dossier);
        fs::create_directories(cle);
        for (const fs::directory_entry& f : fs::directory_iterator(TARVO_PRESETS_USINE))
            if (f.path().filename().string().rfind("preset", 0) == 0)
                fs::copy_file(f.path(), dossier / f.path().filename());
        std::ofstream(cle / "InstallDirectory") << dossier.string() << "/\n";
        const std::string config = (racine / "config").string();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", config.c_str(), 1);
    }
    ~InstallationUsine()
    {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_CONFIG_DIRS");
        std::error_code ec;
        std::filesystem::remove_all(racine, ec);
    }
    InstallationUsine(const InstallationUsine&) = delete;
    InstallationUsine& operator=(const InstallationUsine&) = delete;

private:
    std::filesystem::path racine;
};

TEST(InstancesConcurrentes, EightThreadsCreatePlayAndCloseInstancesAtOnce)
{
    InstallationUsine installation;
    BibliothequeDynamique bibliotheque;
    ASSERT_TRUE(bibliotheque.ouvre(TARVO_PLUGIN)) << bibliotheque.erreur();
    auto entree = reinterpret_cast<PointEntree>(bibliotheque.symbole("VSTPluginMain"));
    ASSERT_NE(entree, nullptr);

    Bilan bilan;
    std::atomic<int> prets{0};
    std::vector<std::thread> fils;
    for (int n = 0; n < kFils; ++n)
    {
        fils.emplace_back(
            [&, n]
            {
                // Every thread starts at once, so that constructions meet.
                prets.fetch_add(1);
                while (prets.load() < kFils)
                    std::this_thread::yield();
                fil(entree, n, bilan);
            });
    }
    for (std::thread& f : fils)
        f.join();
    bibliotheque.ferme();

    const int attendues = kFils * kCycles * kInstancesParFil;
    EXPECT_EQ(bilan.refusees.load(), 0);
    EXPECT_EQ(bilan.instances.load(), attendues);
    EXPECT_GT(bilan.echantillons.load(), 0);
    EXPECT_EQ(bilan.nonFinis.load(), 0) << "of " << bilan.echantillons.load() << " samples";
    // The noise through the vocoder with a chord held: every played phase
    // of every instance is heard, so each one was ready and running.
    EXPECT_EQ(bilan.sonores.load(), 2 * attendues);
}

} // namespace
