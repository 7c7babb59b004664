// Cost of whole synth voices per 44-sample block, wired as the engine wires
// them (pitch, gate and trigger from outside, the VCA envelope on the master
// gain group, VCO 1 through its filter module, VCO 2 straight to its bus,
// noise through the noise filter, an LFO on the pitch), for one and for 32
// voices, as a fraction of the block's real-time duration.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "dsp/blocks/CTableSinus.h"
#include "dsp/synth/CVoix.h"

namespace
{
constexpr float rythme = 44100.0f;
constexpr int bloc = 44;

struct Reglage
{
    // Notes spread over the voices from this one, one semitone apart.
    int notePremiere;
    int scie, impulsion, triangle, sinus, trains;
    // Filter modules: high shelf (with its FIR stage) or low-pass.
    int plateau;
    float frequenceFiltre;
};

// Saw and pulse around middle C through a low-pass; the worst case: every
// waveform with pulse trains on notes high up the keyboard, where steps come
// every few samples, and every filter a high shelf.
const Reglage typique{48, 1, 1, 0, 0, 0, 0, 2000.0f};
const Reglage pire{96, 1, 1, 1, 1, 2, 1, 8000.0f};

struct Tampon
{
    std::vector<float> valeurs;
    SortieDescripteur descripteur;

    Tampon(int cadence, float v)
        : valeurs(bloc, v)
    {
        descripteur = SortieDescripteur{TypeSortie::Flottants, cadence, valeurs.data(), nullptr, 1.0f, 1.0f};
    }
};

struct VoixBanc
{
    CVoix voix;
    Tampon hauteur{CadenceSortie::ParBloc, 0.0f};
    Tampon porte{CadenceSortie::ParBloc, 1.0f};
    Tampon declenchement{CadenceSortie::ParBloc, 1.0f};
    Tampon voise{CadenceSortie::ParBloc, 1.0f};
    Tampon bruit{CadenceSortie::ParEchantillon, 0.0f};

    int prepare(const Reglage& r, int indice)
    {
        if (voix.prepare(rythme, indice, CTableSinus::getDescripteur()) != 0)
            return 1;
        hauteur.valeurs[0] = static_cast<float>(r.notePremiere + indice - 60) / 48.0f;
        unsigned graine = 12345u + static_cast<unsigned>(indice);
        for (float& x : bruit.valeurs)
        {
            graine = graine * 1664525u + 1013904223u;
            x = static_cast<float>(graine >> 8) / 8388608.0f - 1.0f;
        }

        voix.setMaintien(0, 0.8f);
        voix.setAttaque(0, 5.0f);
        voix.setDecroissance(0, 200.0f);
        voix.setRelachement(0, 300.0f);
        voix.setDesaccord(0.002f);
        for (int k = 0; k < 2; ++k)
        {
            voix.setFormeOndeVco(k, r.scie, r.impulsion, r.triangle, r.sinus, r.trains);
            voix.setGammeVco(k, k == 0 ? 3 : 4);
            voix.setAccordVco(k, 0.5f + 0.25f * static_cast<float>(k));
            voix.setLargeurVco(k, 0.3f);
            voix.setLfoFrequence(k, 5.0f, 1.0f);
            voix.setLfoForme(k, 1, 0, 0, 0, 0);
        }
        for (int m = 0; m < 3; ++m)
            voix.setModuleFiltre(m, r.frequenceFiltre, 0.7f, 6.0f, r.plateau);

        lie(CVoix::sourceEnveloppeVca, CVoix::destinationGroupeMaitre, 1.0f);
        voix.connecteDestination(CVoix::destinationPorteVca, 17, &porte.descripteur);
        voix.connecteDestination(CVoix::destinationDeclenchementVca, 16, &declenchement.descripteur);
        voix.connecteDestination(CVoix::premiereDestinationLfo1 + 3, 17, &porte.descripteur);
        for (int d : {CVoix::destinationHauteurVco1, CVoix::destinationHauteurVco2})
        {
            voix.connecteDestination(d, 19, &hauteur.descripteur);
            voix.setQuantiteModulation(d, 19, 0, 48.0f, 0, 0);
        }
        lie(29, CVoix::destinationHauteurVco1, 0.1f);
        // VCO 1 through its filter, VCO 2 straight, the noise through its own.
        lie(CVoix::sourceVco1, CVoix::destinationFiltreVco1, 1.0f);
        lie(CVoix::sourceFiltreVco1, CVoix::destinationBus0, 0.5f);
        lie(CVoix::sourceVco2, CVoix::destinationBus1, 0.5f);
        voix.connecteDestination(CVoix::destinationFiltreBruit, 42, &bruit.descripteur);
        voix.setQuantiteModulation(CVoix::destinationFiltreBruit, 42, 0, 1.0f, 0, 0);
        lie(CVoix::sourceFiltreBruit, CVoix::destinationBus2, 0.1f);
        // The voiced and unvoiced envelopes on the carriers' gain groups.
        for (int d :
             {CVoix::destinationGroupeBus0, CVoix::destinationGroupeBus1, CVoix::destinationGroupeBus2})
            voix.connecteDestination(d, 26, &voise.descripteur);
        voix.acquiertSource(CVoix::sourceMixeur);
        return 0;
    }

    void lie(int source, int destination, float quantite)
    {
        voix.connecteDestination(destination, source, voix.acquiertSource(source));
        voix.setQuantiteModulation(destination, source, 0, quantite, 0, 0);
    }

    void traite()
    {
        voix.metAJourActivite();
        voix.traite();
        // The trigger lasts one block, as the voice manager's does.
        declenchement.valeurs[0] = 0.0f;
    }
};

void Voix(benchmark::State& state, const Reglage& r)
{
    CTableSinus table;
    table.acquiert();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<VoixBanc>> voix;
    for (int i = 0; i < n; ++i)
    {
        voix.push_back(std::make_unique<VoixBanc>());
        if (voix.back()->prepare(r, i) != 0)
        {
            state.SkipWithError("prepare failed");
            table.relache();
            return;
        }
    }
    for (auto _ : state)
    {
        for (auto& v : voix)
        {
            v->traite();
            benchmark::DoNotOptimize(v->voix.getSortie());
        }
    }
    state.counters["fraction_temps_reel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * bloc / rythme,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (auto& v : voix)
        v->voix.libere();
    table.relache();
}

void VoixCompleteTypique(benchmark::State& state)
{
    Voix(state, typique);
}
void VoixCompletePireCas(benchmark::State& state)
{
    Voix(state, pire);
}
BENCHMARK(VoixCompleteTypique)->Arg(1)->Arg(32);
BENCHMARK(VoixCompletePireCas)->Arg(1)->Arg(32);
} // namespace
