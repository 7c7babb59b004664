// Cost of the voices' filter modules: 96 modules (32 voices of three) at a
// shelf setting whose table point carries a kernel, one 44-sample block
// each, as a fraction of the block's real-time duration.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/CModuleFiltre.h"

namespace
{
// Feeds one buffer of noise to 96 CModuleFiltre objects and measures the wall time they take
// together to process it block after block. Each module is prepared, tuned, connected to the
// shared source and activated, then runs 200 blocks before the clock starts. The benchmark's
// argument sets the gain, the one setting that differs between runs.
constexpr float rythmeModules = 44100.0f;
constexpr int blocModules = 44;
constexpr int nombreModules = 96;

void ModulesFiltreAvecNoyau(benchmark::State& state)
{
    // 12 kHz, Q 1, -12 dB: a 14-tap kernel.
    std::vector<float> source(blocModules);
    uint32_t graine = 5;
    for (float& x : source)
    {
        graine = graine * 1664525u + 1013904223u;
        x = static_cast<float>(graine >> 8) / 16777216.0f - 0.5f;
    }
    // Every module is connected to this descriptor, which points into source, so both must outlive
    // the processing and source must not be resized.
    SortieDescripteur d{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, source.data(), nullptr, 1.0f, 1.0f};
    std::unique_ptr<CModuleFiltre[]> modules(new CModuleFiltre[nombreModules]);
    for (int i = 0; i < nombreModules; ++i)
    {
        CModuleFiltre& m = modules[i];
        if (m.prepare(rythmeModules, blocModules) != 0)
        {
            state.SkipWithError("prepare failed");
            return;
        }
        m.setFiltre(12000.0f, 1.0f, static_cast<float>(state.range(0)), 1);
        m.connecteDestination(0, &d, 1);
        // The leading 1 is the connection number given as the last argument of connecteDestination
        // above; the two must agree for the amount to apply to that connection.
        m.setQuantiteModulation(1, 0, 0, 1.0f);
        m.acquiertSource();
        m.setVoixActive(1);
    }
    for (int k = 0; k < 200; ++k)
        for (int i = 0; i < nombreModules; ++i)
            modules[i].traite();

    const auto debut = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int i = 0; i < nombreModules; ++i)
        {
            modules[i].traite();
            benchmark::DoNotOptimize(modules[i].getSortie());
        }
        benchmark::ClobberMemory();
    }
    const double ecoule = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    // Counts one block per iteration, not one per module, so the fraction covers all 96 together:
    // a result of 0.48 means 0.005 per module.
    const double audio = static_cast<double>(state.iterations()) * blocModules / rythmeModules;
    state.counters["fraction_temps_reel"] = audio > 0.0 ? ecoule / audio : 0.0;
}
BENCHMARK(ModulesFiltreAvecNoyau)->Arg(-12)->Arg(-30)->ArgName("gain_dB");
} // namespace
