// Cost of the whole vocoder engine per second of stereo audio at 44.1 kHz,
// as a fraction of real time, with 0, 8 and 32 notes held: speech-like
// noise in, every band and all three layers in use, stereo synthesis, both
// oscillators and the noise of every sounding voice through their filters.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "MoteurDeBanc.h"

namespace
{
constexpr float rythme = 44100.0f;
constexpr int bloc = 44;

void MoteurVocodeur(benchmark::State& state)
{
    auto m = moteurDeBanc(rythme);
    if (!m)
    {
        state.SkipWithError("prepare failed");
        return;
    }
    // Both oscillators and the noise sound, each through its filter.
    voixDeBanc(*m);
    m->setStereo(0, 1);
    const int notes = static_cast<int>(state.range(0));
    // Both channels sound the notes: 32 voices are 16 notes.
    m->setPolyphonie(0, 0, 1);
    for (int i = 0; i < notes / 2; ++i)
        m->ajouteNote(48 + 3 * i, 1, 100);

    const int n = static_cast<int>(rythme);
    std::vector<float> l, r, g(static_cast<size_t>(n)), d(static_cast<size_t>(n));
    entreeDeBanc(n, l, r, false);
    for (auto _ : state)
    {
        rendMoteur(*m, static_cast<size_t>(n), bloc, l.data(), r.data(), g.data(), d.data());
        benchmark::DoNotOptimize(g.data());
        benchmark::DoNotOptimize(d.data());
    }
    // One iteration is one second of audio.
    state.counters["fraction_temps_reel"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MoteurVocodeur)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
} // namespace
