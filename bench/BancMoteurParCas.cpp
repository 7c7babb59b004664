// Cost of the vocoder engine per second of audio, case by case: at 44.1 and
// 96 kHz, on one channel and on two, with 0, 8, 16 and 32 voices sounding
// (both synthesis channels sound each note, so 32 voices are 16 notes).
// Speech-like noise in, every band and all three layers in use, both
// oscillators and the noise of every voice through their filters. The
// counter is the CPU time per second of audio, a fraction of one core.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "MoteurDeBanc.h"

namespace
{
constexpr int bloc = 44;

void MoteurParCas(benchmark::State& state)
{
    const float rythme = static_cast<float>(state.range(0));
    const int canaux = static_cast<int>(state.range(1));
    const int voix = static_cast<int>(state.range(2));
    auto m = moteurDeBanc(rythme);
    if (!m)
    {
        state.SkipWithError("prepare failed");
        return;
    }
    voixDeBanc(*m);
    m->setStereo(canaux == 2 ? 1 : 0, 1);
    m->setPolyphonie(0, 0, 1);
    for (int i = 0; i < voix / 2; ++i)
        m->ajouteNote(48 + 3 * i, 1, 100);

    const int n = static_cast<int>(rythme);
    std::vector<float> l, r, g(static_cast<size_t>(n)), d(static_cast<size_t>(n));
    entreeDeBanc(n, l, r, true);
    // The notes reach their sustain before the measure.
    for (int p = 0; p + bloc <= n / 2; p += bloc)
        m->traite(l.data() + p, r.data() + p, g.data() + p, d.data() + p, bloc, canaux, canaux);
    for (auto _ : state)
    {
        parMorceaux(static_cast<size_t>(n), bloc,
                    [&](size_t p, int t) {
                        m->traite(l.data() + p, r.data() + p, g.data() + p, d.data() + p, t, canaux, canaux);
                    });
        benchmark::DoNotOptimize(g.data());
        benchmark::DoNotOptimize(d.data());
    }
    // One iteration is one second of audio.
    state.counters["fraction_temps_reel"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MoteurParCas)
    ->ArgNames({"hz", "canaux", "voix"})
    ->ArgsProduct({{44100, 96000}, {1, 2}, {0, 8, 16, 32}})
    ->Unit(benchmark::kMillisecond);
} // namespace
