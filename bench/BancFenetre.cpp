// Cost of the plug-in's window, drawn by its headless backend: opening it
// the first time in a process (the skin's images decoded, every control
// made and the whole window drawn), opening it again (the images cached),
// and the open window's idle with the meters at their fastest refresh, as
// a fraction of one core at a host's 30 idle calls a second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "effect/CNorva.h"
#include "gui/NorvaEdit.h"
#include "platform/gui/CFrame.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace
{

// The meters' refresh option (2.0: every second tick, the fastest).
constexpr int kMotRafraichissementVumetre = 748;
constexpr double kIdleParSeconde = 30.0;
constexpr int kTailleBlocHote = 1470; // 1/30 s at 44.1 kHz

intptr_t VST_APPEL hote(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// An install folder of its own, empty, named by a configuration folder of
// its own: the effect finds no presets and raises no alert.
void dossierVide()
{
#if !defined(_WIN32)
    static std::filesystem::path racine;
    if (!racine.empty())
        return;
    racine = std::filesystem::temp_directory_path() / ("tarvo-banc-fenetre-" + std::to_string(::getpid()));
    std::atexit(
        []
        {
            std::error_code ec;
            std::filesystem::remove_all(racine, ec);
        });
    const std::filesystem::path config = racine / "config" / "Quenor" / "Tarvo Vocoder";
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(racine / "installation");
    std::ofstream(config / "InstallDirectory") << (racine / "installation").string() << "/\n";
    ::setenv("XDG_CONFIG_HOME", (racine / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (racine / "config").c_str(), 1);
#endif
}

// An effect that processes even without presets, so the meters have audio
// to show.
class CNorvaBanc : public CNorva
{
public:
    CNorvaBanc()
        : CNorva((dossierVide(), &hote))
    {
        pret = true;
    }
};

double ms(std::chrono::steady_clock::time_point depuis)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - depuis).count();
}

// Opened as a host opens it, until the whole window is drawn once (a real
// window is drawn as it opens; the headless one on request).
void ouvrirEtDessiner(NorvaEdit& editeur)
{
    editeur.open(nullptr);
    if (CFrame* frame = editeur.getFrame())
    {
        frame->draw();
        benchmark::DoNotOptimize(frame->getSurface().pixels[1234]);
    }
}

// Each iteration a new effect whose editor is the process's only one: its
// skin images are decoded again, as at the first opening in a process.
void BM_FenetrePremiereOuverture(benchmark::State& state)
{
    double total = 0.0;
    for (auto _ : state)
    {
        auto effet = std::make_unique<CNorvaBanc>();
        const auto t0 = std::chrono::steady_clock::now();
        ouvrirEtDessiner(*effet->getNorvaEdit());
        total += ms(t0);
        effet->getNorvaEdit()->close();
    }
    state.counters["ms_par_ouverture"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FenetrePremiereOuverture)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_FenetreReouverture(benchmark::State& state)
{
    CNorvaBanc effet;
    NorvaEdit& editeur = *effet.getNorvaEdit();
    editeur.open(nullptr);
    editeur.close();
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        ouvrirEtDessiner(editeur);
        total += ms(t0);
        editeur.close();
    }
    state.counters["ms_par_ouverture"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FenetreReouverture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The host's audio between two idle calls is processed outside the timing;
// each idle then ticks (more than 2 ms have passed), refreshing the 22 band
// meters and the needle every second tick and the lamps every third, and
// the frame redraws what changed.
void BM_FenetreIdle(benchmark::State& state)
{
    CNorvaBanc effet;
    effet.getEtat()->setReel(kMotRafraichissementVumetre, 2.0f);
    NorvaEdit& editeur = *effet.getNorvaEdit();
    editeur.open(nullptr);
    editeur.idle();
    std::vector<float> entree(kTailleBlocHote), sortieG(kTailleBlocHote), sortieD(kTailleBlocHote);
    uint32_t graine = 1;
    double phase = 0.0;
    double total = 0.0;
    for (auto _ : state)
    {
        // A buzz that swells and fades, so the meters keep moving.
        const double enveloppe = 0.5 + 0.5 * std::sin(phase);
        phase += 0.7;
        for (float& x : entree)
        {
            graine = graine * 1664525u + 1013904223u;
            x = static_cast<float>(enveloppe * (static_cast<double>(graine >> 8) / 16777216.0 - 0.5));
        }
        float* entrees[2] = {entree.data(), entree.data()};
        float* sorties[2] = {sortieG.data(), sortieD.data()};
        effet.processReplacing(entrees, sorties, kTailleBlocHote);
        // The host's pause between idle calls, so every call ticks.
        const auto attente = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
        while (std::chrono::steady_clock::now() < attente)
        {
        }
        const auto t0 = std::chrono::steady_clock::now();
        editeur.idle();
        total += ms(t0);
    }
    editeur.close();
    const double msParIdle = total / static_cast<double>(state.iterations());
    state.counters["ms_par_idle"] = msParIdle;
    state.counters["fraction_coeur_idle"] = msParIdle * kIdleParSeconde / 1000.0;
}
BENCHMARK(BM_FenetreIdle)->Unit(benchmark::kMicrosecond)->Iterations(600)->UseRealTime();

} // namespace
