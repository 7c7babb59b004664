// Cost of the engine's noise generator, frequency shifter and pitch tracker
// per 44-sample block, as a fraction of the block's real-time duration.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/blocks/CTableSinus.h"
#include "dsp/engine/CDecaleurFrequence.h"
#include "dsp/engine/CExtracteurPitch.h"
#include "dsp/engine/CGenerateurBruit.h"

namespace
{
// Measures three engine modules one at a time, each processing one 44-sample block per iteration.
// Each benchmark prepares and configures its module and obtains the outputs it needs before the
// loop, then passes the finished iteration count to tempsReel for conversion into a fraction of
// real time. The shifter and the tracker also run unmeasured blocks first.
constexpr float rythme = 44100.0f;
constexpr int bloc = 44;
constexpr double pi = 3.14159265358979323846;

// Call it after the loop. The rate and invert flags together make the library report time divided
// by the value given, here the seconds of audio: 1000 iterations are 0.998 s, so 0.01 s of CPU
// time shows as about 0.01.
void tempsReel(benchmark::State& state)
{
    state.counters["fraction_temps_reel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * bloc / rythme,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// White and pink outputs both held.
void GenerateurBruit(benchmark::State& state)
{
    CGenerateurBruit g;
    if (g.prepare(rythme, bloc) != 0)
    {
        state.SkipWithError("prepare failed");
        return;
    }
    // Both outputs are acquired before the first traite() and read through their descriptors on
    // every pass.
    const SortieDescripteur* blanc = g.acquiertSource(0);
    const SortieDescripteur* rose = g.acquiertSource(1);
    for (auto _ : state)
    {
        g.traite();
        benchmark::DoNotOptimize(blanc->fdata);
        benchmark::DoNotOptimize(rose->fdata);
    }
    tempsReel(state);
}
BENCHMARK(GenerateurBruit);

// Stereo in and out, all six gains in use.
void DecaleurFrequence(benchmark::State& state)
{
    CTableSinus table;
    // The table is acquired before its descriptor is handed to the shifter and released only after
    // the last block.
    table.acquiert();
    CDecaleurFrequence d;
    d.prepare(rythme, CTableSinus::getDescripteur(), bloc);
    d.setActif(1);
    d.setFrequence(100.0f);
    d.setGainsHaut(0.7f, 0.3f);
    d.setGainsBas(0.3f, 0.7f);
    d.setGainsSec(0.5f, 0.5f);
    std::vector<float> inL(bloc), inR(bloc), outL(bloc), outR(bloc);
    for (int j = 0; j < bloc; ++j)
    {
        // The two inputs carry different tones, 1000 and 700 Hz, so the channels do not process
        // identical data.
        inL[static_cast<size_t>(j)] = static_cast<float>(std::sin(2.0 * pi * 1000.0 * j / rythme));
        inR[static_cast<size_t>(j)] = static_cast<float>(std::sin(2.0 * pi * 700.0 * j / rythme));
    }
    for (int k = 0; k < 100; ++k)
        d.traite(inL.data(), inR.data(), outL.data(), outR.data(), bloc);
    for (auto _ : state)
    {
        d.traite(inL.data(), inR.data(), outL.data(), outR.data(), bloc);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
    }
    tempsReel(state);
    table.relache();
}
BENCHMARK(DecaleurFrequence);

// Tracking a 220.5 Hz tone, so that the band filters are retuned every block.
void ExtracteurPitch(benchmark::State& state)
{
    CExtracteurPitch p;
    if (p.prepare(rythme, bloc) != 0)
    {
        state.SkipWithError("prepare failed");
        return;
    }
    p.setActif(1);
    const SortieDescripteur* sortie = p.acquiertSource();
    p.setLissage(30.0f);
    p.setLimites(50.0f, 1000.0f, 0);
    p.setGamme(1.0f, 3, 1);
    std::vector<float> signal(bloc);
    // Points at signal's storage, which blocSuivant overwrites in place; resizing the vector would
    // leave the tracker with a dangling pointer.
    SortieDescripteur entree{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, signal.data(), nullptr, 1.0f, 1.0f};
    p.connecteDestination(0, &entree, 1);
    p.setQuantiteModulation(1, 0, 0, 1.0f);
    // 220.5 Hz has a period of 200 samples: 50 blocks hold 11 periods and
    // repeat seamlessly.
    constexpr int blocsTon = 50;
    std::vector<float> ton(static_cast<size_t>(blocsTon * bloc));
    for (size_t i = 0; i < ton.size(); ++i)
        ton[i] = static_cast<float>(0.5 * std::sin(2.0 * pi * static_cast<double>(i) / 200.0));
    int b = 0;
    auto blocSuivant = [&]()
    {
        // Block 49 copies samples 2156 to 2199, the end of the tone, and the index then returns to
        // 0.
        std::copy_n(ton.begin() + b * bloc, bloc, signal.begin());
        b = (b + 1) % blocsTon;
    };
    // 200 blocks are four full passes of the tone, so the measured loop starts again at block 0
    // with the phase unbroken.
    for (int k = 0; k < 200; ++k)
    {
        blocSuivant();
        p.traite(0);
    }
    for (auto _ : state)
    {
        // The copy of 44 samples falls inside the measured loop, so its small cost is part of the
        // result.
        blocSuivant();
        p.traite(0);
        benchmark::DoNotOptimize(sortie->fdata);
    }
    tempsReel(state);
}
BENCHMARK(ExtracteurPitch);
} // namespace
