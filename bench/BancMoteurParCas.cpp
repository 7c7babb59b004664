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

#include "dsp/engine/CMoteurVocodeur.h"

namespace
{
constexpr int bloc = 44;

void MoteurParCas(benchmark::State& state)
{
    const float rythme = static_cast<float>(state.range(0));
    const int canaux = static_cast<int>(state.range(1));
    const int voix = static_cast<int>(state.range(2));
    auto m = std::make_unique<CMoteurVocodeur>();
    if (m->prepare(rythme) != 0)
    {
        state.SkipWithError("prepare failed");
        return;
    }
    m->setNiveauEntree(0.0f);
    m->setPorteEntree(-90.0f, -5.0f, -6.0f, 1.0f, 10.0f);
    m->setNiveauParole(-20.0f);
    m->setNiveauExcitation(-20.0f);
    m->setNiveauVocodeur(0.0f);
    for (int i = 0; i < CMoteurVocodeur::kNombreBandes; ++i)
        m->setNiveauBande(i, 0.0f);
    m->setGlissementBandes(5.0f, 11, 0.0f);
    m->setDetecteurVoise(10.0f, 10.0f, 0.0f, 1000.0f, -10.0f, 3.0f, -3.0f, 0, 1);
    m->setStereo(canaux == 2 ? 1 : 0, 1);
    m->setNiveauVco(0, -6.0f, 0);
    m->setNiveauVco(1, -6.0f, 0);
    m->setNiveauBruit(-12.0f, 0);
    m->setFiltreVco(0, 1, 0, 3000.0f, 0.7f, 0.0f);
    m->setFiltreVco(1, 1, 0, 3000.0f, 0.7f, 0.0f);
    m->setFiltreBruit(1, 1, 2000.0f, 0.7f, -6.0f);
    m->setFormeOndeVco(1, 0, 1, 0, 0, 0);
    m->setPolyphonie(0, 0, 1);
    for (int i = 0; i < voix / 2; ++i)
        m->ajouteNote(48 + 3 * i, 1, 100);

    const int n = static_cast<int>(rythme);
    std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n)), g(static_cast<size_t>(n)),
        d(static_cast<size_t>(n));
    uint32_t s = 1;
    for (int i = 0; i < n; ++i)
    {
        s = s * 1664525u + 1013904223u;
        l[static_cast<size_t>(i)] = static_cast<float>(static_cast<int32_t>(s)) * 1e-10f;
        s = s * 1664525u + 1013904223u;
        r[static_cast<size_t>(i)] = 0.5f * l[static_cast<size_t>(i)] +
                                    static_cast<float>(static_cast<int32_t>(s)) * 5e-11f;
    }
    // The notes reach their sustain before the measure.
    for (int p = 0; p + bloc <= n / 2; p += bloc)
        m->traite(l.data() + p, r.data() + p, g.data() + p, d.data() + p, bloc, canaux, canaux);
    for (auto _ : state)
    {
        for (int p = 0; p < n; p += bloc)
        {
            const int t = n - p < bloc ? n - p : bloc;
            m->traite(l.data() + p, r.data() + p, g.data() + p, d.data() + p, t, canaux, canaux);
        }
        benchmark::DoNotOptimize(g.data());
        benchmark::DoNotOptimize(d.data());
    }
    // One iteration is one second of audio.
    state.counters["fraction_temps_reel"] = benchmark::Counter(
        static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    m->libere();
}
BENCHMARK(MoteurParCas)
    ->ArgNames({"hz", "canaux", "voix"})
    ->ArgsProduct({{44100, 96000}, {1, 2}, {0, 8, 16, 32}})
    ->Unit(benchmark::kMillisecond);
} // namespace
