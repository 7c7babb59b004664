// Cost of the engine per second of audio through a long silence after a
// loud passage, with notes held so that the engine stays awake and its
// analysis keeps running on the silent input: the cost of a second of the
// loud passage, then of a second of silence after 0, 10 and 60 s of it.
// Nothing may keep computing with denormal numbers, so the cost stays flat
// (or falls) in the silence. On one channel and on two, at 44.1 kHz.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/engine/CMoteurVocodeur.h"
#include "tests/commun/MoteurEssai.h"

namespace
{
constexpr float rythme = 44100.0f;

class Passage
{
public:
    explicit Passage(int canauxVoulus)
        : canaux(canauxVoulus)
    {
    }

    bool prepare()
    {
        if (!moteur->estPret())
            return false;
        ouvreEntreeEtBandes(*moteur);
        moteur->setNiveauParole(-6.0f);
        moteur->setNiveauExcitation(-12.0f);
        moteur->setNiveauSortie(0.0f);
        moteur->setNiveauVco(0, -6.0f, 0);
        moteur->setNiveauBruit(-12.0f, 0);
        morceau = moteur->getTailleBloc();
        for (std::vector<float>* v : {&g, &d, &sg, &sd})
            v->assign(static_cast<size_t>(morceau), 0.0f);
        for (int note : {45, 57, 64})
            moteur->ajouteNote(note, 1, 110);
        return true;
    }

    // `secondes` of a buzz at `amplitude` (0: silence).
    void rend(double secondes, float amplitude)
    {
        const long morceaux = static_cast<long>(secondes * rythme) / morceau;
        for (long m = 0; m < morceaux; ++m)
        {
            for (int i = 0; i < morceau; ++i, ++t)
            {
                const double x = static_cast<double>(t);
                const float v =
                    amplitude * static_cast<float>(std::sin(0.029 * x) + 0.4 * std::sin(0.21 * x));
                g[static_cast<size_t>(i)] = v;
                d[static_cast<size_t>(i)] = 0.7f * v;
            }
            moteur->traite(g.data(), d.data(), sg.data(), sd.data(), morceau, canaux, canaux);
            benchmark::DoNotOptimize(sg.data());
        }
    }

private:
    MoteurEssai moteur = moteurPret(rythme);
    int canaux;
    int morceau = 44;
    long t = 0;
    std::vector<float> g, d, sg, sd;
};

void temps(benchmark::State& state)
{
    // One iteration is one second of audio.
    state.counters["fraction_temps_reel"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A second of the loud passage itself, the reference.
void SilencePassageFort(benchmark::State& state)
{
    Passage p(static_cast<int>(state.range(0)));
    if (!p.prepare())
    {
        state.SkipWithError("prepare failed");
        return;
    }
    p.rend(1.0, 0.8f);
    for (auto _ : state)
        p.rend(1.0, 0.8f);
    temps(state);
}

// A second of silence after three loud seconds and range(1) seconds of
// silence. Few iterations, so that the second measured is the one named.
void SilenceApresPassageFort(benchmark::State& state)
{
    Passage p(static_cast<int>(state.range(0)));
    if (!p.prepare())
    {
        state.SkipWithError("prepare failed");
        return;
    }
    p.rend(3.0, 0.8f);
    p.rend(static_cast<double>(state.range(1)), 0.0f);
    for (auto _ : state)
        p.rend(1.0, 0.0f);
    temps(state);
}

BENCHMARK(SilencePassageFort)
    ->ArgName("canaux")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SilenceApresPassageFort)
    ->ArgNames({"canaux", "silence_s"})
    ->ArgsProduct({{1, 2}, {0, 10, 60}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
} // namespace
