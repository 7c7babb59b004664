// Cost of the band filters: one 44-sample block through a 22-band analysis
// bank and a 22-band synthesis bank of fourth-order band-passes (four
// sections a band), as a fraction of the block's real-time duration.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "dsp/blocks/CFiltre.h"

namespace
{
// Times CFiltre objects over fixed blocks of noise and reports elapsed wall time divided by the
// duration of the audio processed. Both benchmarks keep the same order: prepare a filter and check
// the result, set its type and parameters, run blocks that are not measured, then build a Chrono
// just before the loop and read it just after. The noise is generated once and reused by every
// iteration, so making it stays out of the timing.
constexpr float rythme = 44100.0f;
constexpr int bloc = 44;
// Must stay even: the paired loop steps by two and uses bands i and i + 1, so 22 gives 11 pairs
// while 21 would index past the end of both vectors.
constexpr int bandes = 22;

const float centres[bandes] = {100,  205,  249,  303,  367,  444,  539,  653,  791,  958,  1161,
                               1406, 1703, 2064, 2500, 3030, 3670, 4447, 5388, 6519, 7880, 10000};

std::vector<float> bruit(int n, uint32_t graine)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v)
    {
        // The unsigned product wraps modulo 2^32, so a given seed yields the same sequence on
        // every run and the timings stay comparable.
        graine = graine * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so only the top 24 are kept, which a
        // float holds exactly. The result runs from -0.5 to just under 0.5: 0 gives -0.5 and
        // 8388608 gives 0.
        x = static_cast<float>(graine >> 8) / 16777216.0f - 0.5f;
    }
    return v;
}

// Wall time of the measured loop per second of audio it processed: 0.02 is
// 2 % of real time.
class Chrono
{
public:
    Chrono()
        : debut(std::chrono::steady_clock::now())
    {
    }
    // Call it right after the loop, when state.iterations() holds the final count. For example,
    // 1000 iterations are 1000 * 44 / 44100 = 0.998 s of audio, so 0.02 s elapsed reports about
    // 0.02.
    void rapporte(benchmark::State& state) const
    {
        const double ecoule = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        const double audio = static_cast<double>(state.iterations()) * bloc / rythme;
        state.counters["fraction_temps_reel"] = audio > 0.0 ? ecoule / audio : 0.0;
    }

private:
    std::chrono::steady_clock::time_point debut;
};

void DoubleBanc22Bandes(benchmark::State& state)
{
    const int correction = static_cast<int>(state.range(0));
    const bool paires = state.range(1) != 0;
    std::vector<CFiltre> analyse(bandes), synthese(bandes);
    for (int i = 0; i < bandes; ++i)
        for (CFiltre* f : {&analyse[static_cast<size_t>(i)], &synthese[static_cast<size_t>(i)]})
        {
            if (f->prepare(rythme, bloc) != 0)
            {
                state.SkipWithError("prepare failed");
                return;
            }
            f->setType(16);
            f->setConceptionActive(1);
            f->setCorrection(correction);
            f->setActif(1);
            f->setParametres(centres[i], 0.0f, 4.0f);
        }
    const std::vector<float> parole = bruit(bloc, 1), porteuse = bruit(bloc, 2);
    std::vector<float> sortie(bloc), sortie2(bloc);
    // Let the designs and glides settle first.
    for (int k = 0; k < 200; ++k)
        for (int i = 0; i < bandes; ++i)
        {
            // Both settings of paires warm up through the unpaired call, with 200 blocks of 44
            // samples, about 0.2 s of audio.
            analyse[static_cast<size_t>(i)].traite(parole.data(), sortie.data(), bloc);
            synthese[static_cast<size_t>(i)].traite(porteuse.data(), sortie.data(), bloc);
        }
    const Chrono chrono;
    for (auto _ : state)
    {
        if (paires)
        {
            // Two bands of a bank at a time, as the engine runs them.
            for (size_t i = 0; i < bandes; i += 2)
            {
                CFiltre::traiteDeux(analyse[i], parole.data(), sortie.data(), analyse[i + 1], parole.data(),
                                    sortie2.data(), bloc);
                benchmark::DoNotOptimize(sortie.data());
                CFiltre::traiteDeux(synthese[i], porteuse.data(), sortie.data(), synthese[i + 1],
                                    porteuse.data(), sortie2.data(), bloc);
                benchmark::DoNotOptimize(sortie.data());
            }
        }
        else
        {
            for (int i = 0; i < bandes; ++i)
            {
                analyse[static_cast<size_t>(i)].traite(parole.data(), sortie.data(), bloc);
                benchmark::DoNotOptimize(sortie.data());
                synthese[static_cast<size_t>(i)].traite(porteuse.data(), sortie.data(), bloc);
                benchmark::DoNotOptimize(sortie.data());
            }
        }
        // Makes the compiler assume that all memory may be read here, so the writes to the output
        // buffers cannot be dropped or merged across iterations.
        benchmark::ClobberMemory();
    }
    chrono.rapporte(state);
}
// The runs share correction 0 and differ only in the second argument, so comparing their counters
// shows what processing two bands at a time changes.
BENCHMARK(DoubleBanc22Bandes)->Args({0, 0})->Args({0, 1})->ArgNames({"correction", "paires"});

// One corrected first-order high-pass with its 10-tap FIR.
void PasseHautCorrige(benchmark::State& state)
{
    CFiltre f;
    if (f.prepare(rythme, bloc) != 0)
    {
        state.SkipWithError("prepare failed");
        return;
    }
    f.setType(2);
    f.setCorrection(1);
    f.setParametres(8000.0f, 0.0f, 0.7f);
    const std::vector<float> in = bruit(bloc, 3);
    std::vector<float> out(bloc);
    for (int k = 0; k < 50; ++k)
        f.traite(in.data(), out.data(), bloc);
    const Chrono chrono;
    for (auto _ : state)
    {
        f.traite(in.data(), out.data(), bloc);
        benchmark::DoNotOptimize(out.data());
    }
    chrono.rapporte(state);
}
BENCHMARK(PasseHautCorrige);
} // namespace

// Defines the program's main, so just one file linked into the program may contain it.
BENCHMARK_MAIN();
