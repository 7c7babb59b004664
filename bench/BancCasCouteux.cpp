// The engine's costly cases, per second of stereo audio at 44.1 kHz with 16
// voices (8 notes on both synthesis channels), as a fraction of one core:
//   - the band layout changed every 100 ms, so that the 22-band banks are
//     redesigned and glide to their new coefficients again and again;
//   - high notes on pulse trains, the oscillator's dearest waveform;
//   - the same engine with neither, the reference.
// (The shelf filters at a setting that needs a correction kernel are
// measured by ModulesFiltreAvecNoyau.)

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "MoteurDeBanc.h"

namespace
{
constexpr float rythme = 44100.0f;
constexpr int bloc = 44;

enum Cas
{
    Reference = 0,
    DispositionChangee = 1,
    TrainsAigus = 2
};

void MoteurCasCouteux(benchmark::State& state)
{
    const int cas = static_cast<int>(state.range(0));
    auto m = moteurDeBanc(rythme);
    if (!m)
    {
        state.SkipWithError("prepare failed");
        return;
    }
    m->setStereo(0, 1);
    m->setPolyphonie(0, 0, 1);
    const bool trains = cas == TrainsAigus;
    if (trains)
    {
        m->setFormeOndeVco(0, 0, 0, 0, 0, 1);
        m->setFormeOndeVco(1, 0, 0, 0, 0, 1);
    }
    for (int i = 0; i < 8; ++i)
        m->ajouteNote((trains ? 96 : 48) + 2 * i, 1, 100);

    const int n = static_cast<int>(rythme);
    std::vector<float> l, r, g(static_cast<size_t>(n)), d(static_cast<size_t>(n));
    entreeDeBanc(n, l, r, false);
    for (int p = 0; p + bloc <= n / 2; p += bloc)
        m->traite(l.data() + p, r.data() + p, g.data() + p, d.data() + p, bloc, 2, 2);
    const int dixieme = n / 10;
    int changements = 0;
    for (auto _ : state)
    {
        parMorceaux(static_cast<size_t>(n), bloc,
                    [&](size_t p, int t)
                    {
                        if (cas == DispositionChangee && static_cast<int>(p) % dixieme < bloc)
                        {
                            if (++changements % 2)
                                m->setFrequencesExtremes(150.0f, 6000.0f);
                            else
                                m->setFrequencesExtremes(100.0f, 9000.0f);
                        }
                        m->traite(l.data() + p, r.data() + p, g.data() + p, d.data() + p, t, 2, 2);
                    });
        benchmark::DoNotOptimize(g.data());
        benchmark::DoNotOptimize(d.data());
    }
    // One iteration is one second of audio.
    state.counters["fraction_temps_reel"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MoteurCasCouteux)
    ->ArgName("cas")
    ->Arg(Reference)
    ->Arg(DispositionChangee)
    ->Arg(TrainsAigus)
    ->Unit(benchmark::kMillisecond);
} // namespace
