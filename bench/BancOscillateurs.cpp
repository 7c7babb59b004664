// Cost of the synth voice's own modules (two oscillators, two envelopes, two
// LFOs and the mixer/VCA, wired as a voice wires them, without its filters)
// per 44-sample block, for one and for 32 voices, as a fraction of the
// block's real-time duration.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "dsp/blocks/CTableSinus.h"
#include "dsp/synth/CEnveloppe.h"
#include "dsp/synth/CLfo.h"
#include "dsp/synth/CMixeurVca.h"
#include "dsp/synth/CVco.h"

namespace
{
// Builds a number of synth voices from their separate modules and measures the time to compute one
// block of all of them. Voix holds the shared sine table, prepares the voices with slightly
// different pitches, and runs them in turn on each iteration. Within a voice the modules are
// linked by descriptors, so prepare() must come before traite(), and traite() runs sources ahead
// of the modules that read them.
constexpr float rythme = 44100.0f;
constexpr int bloc = 44;

// Initialised by position, so the field order matters; the five integers go to setFormeOnde in
// this same order.
struct Reglage
{
    float frequence;
    int scie, impulsion, triangle, sinus, trains;
};

// Saw and pulse around middle C; the worst case: every waveform at the top
// of the range, with pulse trains, where steps come every few samples.
const Reglage typique{261.6f, 1, 1, 0, 0, 0};
const Reglage pire{12000.0f, 1, 1, 1, 1, 2};

// The modules and the gate descriptor point at one another's data, so a voice must stay at one
// address once prepared.
struct VoixModules
{
    CVco vco[2];
    CEnveloppe env[2];
    CLfo lfo[2];
    CMixeurVca mix;
    // A gate held at 1 for the whole block and never lowered, so the envelopes are never released
    // during the measure.
    std::vector<float> porte = std::vector<float>(bloc, 1.0f);
    SortieDescripteur descPorte{3, 2, nullptr, nullptr, 1.0f, 1.0f};

    void prepare(const Reglage& r, int indice)
    {
        // The caller must already have acquired the sine table, as Voix does.
        const DescripteurTableSinus* sinus = CTableSinus::getDescripteur();
        descPorte.fdata = porte.data();
        mix.prepare(rythme, bloc);
        for (int i = 0; i < 2; ++i)
        {
            vco[i].prepare(rythme, i + 1, sinus);
            // Detunes each voice by 0.1 % per index and doubles the second oscillator. With the
            // typical setting, voice 31 gets 261.6 * 1.031 = 269.7 Hz and 539.4 Hz.
            vco[i].setFrequenceBase(r.frequence * (1.0f + 0.001f * indice) * (i + 1));
            vco[i].setLargeur(0.3f);
            vco[i].setFormeOnde(r.scie, r.impulsion, r.triangle, r.sinus, r.trains);
            vco[i].setActif(1);
            env[i].prepare(rythme, bloc);
            env[i].setAttaque(5.0f);
            env[i].setDecroissance(200.0f);
            env[i].setMaintien(0.7f);
            env[i].setRelachement(300.0f);
            env[i].connecteDestination(CEnveloppe::entreePorte, &descPorte);
            lfo[i].prepare(rythme, sinus, bloc);
            lfo[i].setFrequence(5.0f, 1.0f);
            lfo[i].setForme(1, 0, 0, 0, 0);
        }
        SortieDescripteur* l1 = lfo[0].acquiertSource(CLfo::sortieSomme);
        // 28 is the connection number; the amount on the next line must name the same number and
        // the same input.
        vco[0].connecteDestination(CVco::entreeHauteur, l1, 28);
        vco[0].setQuantiteModulation(28, CVco::entreeHauteur, 0, 0.1f);
        // Acquired although no input is connected to it, as is the second envelope further down.
        lfo[1].acquiertSource(CLfo::sortieSomme);
        for (int i = 0; i < 2; ++i)
        {
            mix.connecteDestination(4 + i, vco[i].acquiertSource(CVco::sortieAudio), 2 * i);
            mix.setQuantiteModulation(2 * i, 4 + i, 0, 0.5f);
        }
        mix.connecteDestination(CMixeurVca::listeGroupeMaitre, env[0].acquiertSource(), 6);
        mix.setQuantiteModulation(6, CMixeurVca::listeGroupeMaitre, 0, 1.0f);
        env[1].acquiertSource();
        mix.acquiertSource();
        mix.setActive(1);
    }

    void traite()
    {
        // Envelopes and LFOs go first, then the oscillators, one of which takes its pitch from an
        // LFO, and last the mixer, which reads the oscillators and an envelope. Another order
        // would mix values from different blocks.
        env[0].metAJour();
        env[1].metAJour();
        lfo[0].traite();
        lfo[1].traite();
        vco[0].traite();
        vco[1].traite();
        mix.traite();
    }
};

void Voix(benchmark::State& state, const Reglage& r)
{
    CTableSinus table;
    table.acquiert();
    const int n = static_cast<int>(state.range(0));
    // Held by pointer so that growth of the vector never moves a prepared voice.
    std::vector<std::unique_ptr<VoixModules>> voix;
    for (int i = 0; i < n; ++i)
    {
        voix.push_back(std::make_unique<VoixModules>());
        voix.back()->prepare(r, i);
    }
    for (auto _ : state)
    {
        for (auto& v : voix)
        {
            v->traite();
            benchmark::DoNotOptimize(v->mix.getSortie());
        }
    }
    // The audio time is that of one block whatever n is, so the fraction covers all n voices:
    // divide by 32 in the larger run for the cost of one.
    state.counters["fraction_temps_reel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * bloc / rythme,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    table.relache();
}

void VoixTypique(benchmark::State& state)
{
    Voix(state, typique);
}
void VoixPireCas(benchmark::State& state)
{
    Voix(state, pire);
}
BENCHMARK(VoixTypique)->Arg(1)->Arg(32);
BENCHMARK(VoixPireCas)->Arg(1)->Arg(32);
} // namespace
