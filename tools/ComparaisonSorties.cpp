// Old/new comparison of the DSP's output, for optimisations that must leave
// the sound as it was. Build it in the old tree and in the new one, write
// each tree's renders into a folder, then compare the two folders:
//
//   tarvo-comparaison ecrit FOLDER [CASE_PREFIX]   renders every case (or those whose name starts so)
//   tarvo-comparaison compare OLD NEW [DB]         byte-identical, or every difference at least DB
//                                                   (default: none allowed) below its signal
//   tarvo-comparaison liste                        the case names
//
// The cases cover the oscillator alone (every waveform, pulse trains, low to
// the highest pitches, gliding pitch and width, the same under pitch and
// width modulation through the inputs and with waveforms and train counts
// switched while it runs, three rates; its audio and its step positions
// apart, each measured against its own level), the filter of every type
// (odd block sizes, in place, glides, silence, tiny inputs) and
// engine renders of several seconds (held chords across the keyboard, high
// pulse trains, odd chunk sizes, 96 kHz, stereo) and whole voices, paired and
// alone, whose mixer reads every kind of gain source. A case is also the unit a
// profile is taken of: `valgrind --tool=callgrind tarvo-comparaison ecrit
// /tmp/x vco/44100/tout/trains2` counts the instructions of that render.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/blocks/CFiltre.h"
#include "dsp/blocks/CTableSinus.h"
#include "dsp/synth/CLfo.h"
#include "dsp/synth/CVco.h"
#include "dsp/synth/CVoix.h"
#include "bench/MoteurDeBanc.h"

namespace
{
using Rendu = std::vector<float>;

struct Cas
{
    std::string nom;
    std::function<Rendu()> rend;
};

// A speech-like input: a gliding buzz with a formant-ish decay, syllables
// and a breath of noise, deterministic.
Rendu entreeParole(size_t n, float fs, uint32_t graine)
{
    Rendu x(n);
    double phase = 0.0, y = 0.0;
    uint32_t alea = graine;
    for (size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / fs;
        const double f0 = 120.0 * (1.0 + 0.1 * std::sin(2.0 * 3.14159265358979 * 0.7 * t));
        phase += f0 / fs;
        if (phase >= 1.0)
            phase -= 1.0;
        alea = alea * 1664525u + 1013904223u;
        const double bruit = static_cast<double>(alea >> 8) / 8388608.0 - 1.0;
        const double u = std::fmod(t, 0.25) / 0.25;
        const double env = std::sin(3.14159265358979 * u);
        y = 0.9 * y + (phase < 0.05 ? 1.0 : 0.0) + (u > 0.8 ? 0.3 * bruit : 0.0);
        x[i] = static_cast<float>(0.3 * env * y);
    }
    return x;
}

// ---- Oscillator alone ------------------------------------------------------

struct FormeVco
{
    const char* nom;
    int scie, impulsion, triangle, sinus, trains;
};

const FormeVco formesVco[] = {
    {"scie", 1, 0, 0, 0, 0},         {"impulsion", 0, 1, 0, 0, 0},      {"triangle", 0, 0, 1, 0, 0},
    {"sinus", 0, 0, 0, 1, 0},        {"trains1", 0, 1, 0, 0, 1},        {"tout/trains0", 1, 1, 1, 1, 0},
    {"tout/trains2", 1, 1, 1, 1, 2}, {"scie-impulsion", 1, 1, 0, 0, 0},
};

// `blocs` blocks at a base frequency gliding from f0 to f1 (geometrically),
// the width from w0 to w1, every waveform switched on after a few blocks and
// the oscillator stopped and restarted two thirds of the way. With
// `modulation`, a 5.3 Hz vibrato of a semitone and a 3.1 Hz sweep of the
// width come through the pitch and width inputs, new values every block.
Rendu rendVco(float fs, const FormeVco& forme, float f0, float f1, float w0, float w1, int blocs,
              bool modulation, bool bascules, bool positionsPas)
{
    CVco::reinitialiseGenerateurDerive();
    CTableSinus table;
    table.acquiert();
    CVco vco;
    Rendu sortie;
    if (vco.prepare(fs, 1, CTableSinus::getDescripteur()) != 0)
    {
        table.relache();
        return sortie;
    }
    vco.acquiertSource(CVco::sortieAudio);
    vco.setFormeOnde(forme.scie, forme.impulsion, forme.triangle, forme.sinus, forme.trains);
    vco.setActif(1);
    const SortieDescripteur* positions = vco.acquiertSource(CVco::sortiePositions);
    std::vector<float> hauteur(static_cast<size_t>(vco.getTailleBloc()), 0.0f);
    std::vector<float> largeur(static_cast<size_t>(vco.getTailleBloc()), 0.0f);
    SortieDescripteur sourceHauteur{3, 1, hauteur.data(), nullptr, 1.0f, 1.0f};
    SortieDescripteur sourceLargeur{3, 1, largeur.data(), nullptr, 1.0f, 1.0f};
    if (modulation)
    {
        vco.connecteDestination(CVco::entreeHauteur, &sourceHauteur, 28);
        vco.setQuantiteModulation(28, CVco::entreeHauteur, 0, 1.0f / 48.0f);
        vco.connecteDestination(CVco::entreeLargeur, &sourceLargeur, 29);
        vco.setQuantiteModulation(29, CVco::entreeLargeur, 0, 0.5f);
    }
    for (int b = 0; b < blocs; ++b)
    {
        const float u = static_cast<float>(b) / static_cast<float>(blocs);
        const double t = static_cast<double>(b) * vco.getTailleBloc() / fs;
        std::fill(hauteur.begin(), hauteur.end(),
                  static_cast<float>(std::sin(2.0 * 3.14159265358979 * 5.3 * t)));
        std::fill(largeur.begin(), largeur.end(),
                  static_cast<float>(0.6 * std::sin(2.0 * 3.14159265358979 * 3.1 * t)));
        vco.setFrequenceBase(f0 * std::pow(f1 / f0, u));
        vco.setLargeur(w0 + (w1 - w0) * u);
        if (bascules && b % 7 == 3)
        {
            // Waveforms and train counts switched while the oscillator runs,
            // steps pending or not: steps that start, stop and come back.
            const FormeVco& suivante = formesVco[(b / 7) % (sizeof(formesVco) / sizeof(formesVco[0]))];
            vco.setFormeOnde(suivante.scie, suivante.impulsion, suivante.triangle, suivante.sinus,
                             suivante.trains + (b / 7) % 3);
        }
        if (b == 2 * blocs / 3)
            vco.setActif(0);
        if (b == 2 * blocs / 3 + 3)
            vco.setActif(1);
        vco.traite();
        const float* a = vco.getSortie();
        if (!positionsPas)
            sortie.insert(sortie.end(), a, a + vco.getTailleBloc());
        else
            for (int j = 0; j < vco.getTailleBloc(); ++j)
                sortie.push_back(static_cast<float>(positions->idata[j]));
    }
    vco.libere();
    table.relache();
    return sortie;
}

void ajouteCasVco(std::vector<Cas>& cas)
{
    struct Hauteur
    {
        const char* nom;
        float f0, f1, w0, w1;
    };
    const Hauteur hauteurs[] = {
        {"grave", 55.0f, 60.0f, 0.3f, 0.3f},           {"medium", 440.0f, 440.0f, 0.5f, 0.5f},
        {"glisse", 200.0f, 3000.0f, 0.1f, 0.9f},       {"aigu", 4186.0f, 4186.0f, 0.3f, 0.3f},
        {"tres-aigu", 12000.0f, 12000.0f, 0.3f, 0.7f}, {"limite", 9000.0f, 24000.0f, 0.6f, 0.2f},
    };
    for (float fs : {44100.0f, 48000.0f, 96000.0f})
        for (const FormeVco& f : formesVco)
            for (const Hauteur& h : hauteurs)
            {
                const std::string nom =
                    "vco/" + std::to_string(static_cast<int>(fs)) + "/" + f.nom + "/" + h.nom;
                // The audio and the step positions apart: each compared
                // against its own level.
                struct Variante
                {
                    const char* suffixe;
                    bool modulation, bascules;
                };
                for (const Variante v : {Variante{"", false, false}, Variante{"/module", true, false},
                                         Variante{"/bascules", true, true}})
                    for (bool p : {false, true})
                        cas.push_back({nom + v.suffixe + (p ? "/positions" : ""), [=] {
                                           return rendVco(fs, f, h.f0, h.f1, h.w0, h.w1, 600, v.modulation,
                                                          v.bascules, p);
                                       }});
            }
}

// ---- Filter ------------------------------------------------------------------

Rendu rendFiltre(int type, int correction, bool enPlace, int morceau, int signal)
{
    CFiltre filtre;
    Rendu sortie;
    const int bloc = 64;
    if (filtre.prepare(44100.0f, bloc) != 0)
        return sortie;
    filtre.setType(type);
    filtre.setCorrection(correction);
    filtre.setParametres(1000.0f, 6.0f, 0.7f);
    const size_t n = 44100;
    Rendu x = entreeParole(n, 44100.0f, 7u);
    if (signal == 1)
        std::fill(x.begin() + 10000, x.begin() + 30000, 0.0f);
    if (signal == 2)
        for (float& v : x)
            v *= 1e-30f;
    Rendu y(n);
    for (size_t p = 0; p < n; p += static_cast<size_t>(morceau))
    {
        const int t = static_cast<int>(std::min<size_t>(static_cast<size_t>(morceau), n - p));
        // Parameter glides every few blocks.
        if ((p / static_cast<size_t>(morceau)) % 50 == 0)
        {
            const float u = static_cast<float>(p) / static_cast<float>(n);
            filtre.setParametres(200.0f + 8000.0f * u, -12.0f + 24.0f * u, 0.5f + 4.0f * u);
        }
        if (enPlace)
        {
            std::copy(x.begin() + static_cast<long>(p), x.begin() + static_cast<long>(p) + t,
                      y.begin() + static_cast<long>(p));
            filtre.traite(y.data() + p, y.data() + p, t);
        }
        else
        {
            filtre.traite(x.data() + p, y.data() + p, t);
        }
    }
    filtre.libere();
    return y;
}

void ajouteCasFiltre(std::vector<Cas>& cas)
{
    for (int type = 2; type <= 16; ++type)
        for (int correction : {0, 1})
        {
            const std::string base = "filtre/" + std::to_string(type) + "/corr" + std::to_string(correction);
            cas.push_back({base + "/bloc64", [=] { return rendFiltre(type, correction, false, 64, 0); }});
            cas.push_back(
                {base + "/bloc37-en-place", [=] { return rendFiltre(type, correction, true, 37, 0); }});
            cas.push_back(
                {base + "/bloc1-silence", [=] { return rendFiltre(type, correction, false, 1, 1); }});
            cas.push_back(
                {base + "/bloc63-minuscule", [=] { return rendFiltre(type, correction, true, 63, 2); }});
        }
}

// ---- Engine ----------------------------------------------------------------

struct ReglageMoteur
{
    const char* nom;
    float fs;
    int morceau;
    bool stereo;
    int notePremiere, nombreNotes, ecart;
    // Waveforms of both oscillators; a negative saw keeps the engine's own.
    int scie, impulsion, triangle, sinus, trains;
    float secondes;
};

const ReglageMoteur reglagesMoteur[] = {
    {"defaut/accord", 44100.0f, 44, false, 48, 4, 4, -1, 0, 0, 0, 0, 4.0f},
    {"defaut/etale36-96", 44100.0f, 512, true, 36, 16, 4, -1, 0, 0, 0, 0, 4.0f},
    {"defaut/aigus", 44100.0f, 37, false, 96, 16, 1, -1, 0, 0, 0, 0, 3.0f},
    {"trains/aigus", 44100.0f, 512, true, 96, 16, 1, 1, 1, 1, 1, 2, 3.0f},
    {"trains/etale", 44100.0f, 100, false, 40, 12, 5, 0, 1, 0, 0, 1, 3.0f},
    {"tout/96k", 96000.0f, 512, true, 36, 16, 4, 1, 1, 1, 1, 0, 3.0f},
    {"tout/48k", 48000.0f, 333, false, 60, 8, 7, 1, 1, 1, 1, 2, 3.0f},
};

Rendu rendMoteurCas(const ReglageMoteur& r)
{
    CVco::reinitialiseGenerateurDerive();
    MoteurEssai m = moteurDeBanc(r.fs);
    Rendu sortie;
    if (!m)
        return sortie;
    voixDeBanc(*m);
    m->setStereo(r.stereo ? 1 : 0, 1);
    m->setPolyphonie(0, 0, 1);
    if (r.scie >= 0)
        for (int v = 0; v < 2; ++v)
            m->setFormeOndeVco(v, r.scie, r.impulsion, r.triangle, r.sinus, r.trains);
    for (int k = 0; k < r.nombreNotes; ++k)
        m->ajouteNote(r.notePremiere + k * r.ecart, 1, 100);
    const size_t n = static_cast<size_t>(r.secondes * r.fs);
    const Rendu g = entreeParole(n, r.fs, 1u);
    const Rendu d = entreeParole(n, r.fs, 2u);
    Rendu sg(n), sd(n);
    // Half-way the notes are released, so the releases are heard too.
    const size_t moitie = (n / 2 / static_cast<size_t>(r.morceau)) * static_cast<size_t>(r.morceau);
    rendMoteur(*m, moitie, r.morceau, g.data(), r.stereo ? d.data() : nullptr, sg.data(),
               r.stereo ? sd.data() : nullptr);
    for (int k = 0; k < r.nombreNotes; k += 2)
        m->ajouteNote(r.notePremiere + k * r.ecart, 0, 0);
    rendMoteur(*m, n - moitie, r.morceau, g.data() + moitie, r.stereo ? d.data() + moitie : nullptr,
               sg.data() + moitie, r.stereo ? sd.data() + moitie : nullptr);
    sortie = sg;
    if (r.stereo)
        sortie.insert(sortie.end(), sd.begin(), sd.end());
    return sortie;
}

void ajouteCasMoteur(std::vector<Cas>& cas)
{
    for (const ReglageMoteur& r : reglagesMoteur)
        cas.push_back({std::string("moteur/") + r.nom, [&r] { return rendMoteurCas(r); }});
}

// ---- Band banks: every band layout and follower, with and without notes ----

struct ReglageBancs
{
    const char* nom;
    int qualite;
    int suivi;
    int notes;
    bool gel;
    // The notes come in a third of the way, after a stretch with none.
    bool notesTardives = false;
};

const ReglageBancs reglagesBancs[] = {
    {"ordre1/rms", 2, 11, 6, false},
    {"ordre2/redresse", 7, 12, 6, false},
    {"ordre3/rms-attaque", 4, 13, 6, false},
    {"ordre4corrige/redresse-attaque", 9, 14, 6, false},
    {"ordre4/rms/sans-note", 0, 11, 0, false},
    {"ordre3/rms/sans-note", 4, 13, 0, false},
    {"ordre4/rms/gel", 0, 11, 6, true},
    {"ordre4/rms/notes-tardives", 0, 11, 6, false, true},
    {"ordre2/rms/notes-tardives", 7, 13, 3, false, true},
};

Rendu rendBancs(const ReglageBancs& r)
{
    CVco::reinitialiseGenerateurDerive();
    const float fs = 44100.0f;
    MoteurEssai m = moteurDeBanc(fs);
    Rendu sortie;
    if (!m)
        return sortie;
    voixDeBanc(*m);
    m->setStereo(1, 1);
    m->setPolyphonie(0, 0, 1);
    m->setQualite(r.qualite, 5.0f, 14.0f, 0.0f);
    m->setGlissementBandes(5.0f, r.suivi, 3.0f);
    auto joue = [&]
    {
        for (int k = 0; k < r.notes; ++k)
            m->ajouteNote(43 + 7 * k, 1, 100);
    };
    if (!r.notesTardives)
        joue();
    const size_t n = static_cast<size_t>(2.0f * fs);
    const Rendu g = entreeParole(n, fs, 3u);
    const Rendu d = entreeParole(n, fs, 4u);
    Rendu sg(n), sd(n);
    const size_t tiers = n / 3;
    rendMoteur(*m, tiers, 61, g.data(), d.data(), sg.data(), sd.data());
    if (r.gel)
        m->setGel(1, 1, 0, 0, 0, 0);
    if (r.notesTardives)
        joue();
    rendMoteur(*m, n - tiers, 61, g.data() + tiers, d.data() + tiers, sg.data() + tiers, sd.data() + tiers);
    sortie = sg;
    sortie.insert(sortie.end(), sd.begin(), sd.end());
    return sortie;
}

void ajouteCasBancs(std::vector<Cas>& cas)
{
    for (const ReglageBancs& r : reglagesBancs)
        cas.push_back({std::string("bancs/") + r.nom, [&r] { return rendBancs(r); }});
}

// ---- Voices: the mixer's gain groups and buses under every kind of source ----

struct ReglageVoix
{
    const char* nom;
    float fs;
    // LFO 1's sine on the master group beside the envelope: a block factor
    // that keeps moving, so the group's glide never settles.
    bool lfoSurMaitre;
};

const ReglageVoix reglagesVoix[] = {
    {"tenue", 44100.0f, false},
    {"lfo", 44100.0f, true},
    {"96k", 96000.0f, true},
};

// A buffer that a test source hands out, per sample or per block.
struct SourceEssai
{
    std::vector<float> valeurs;
    SortieDescripteur descripteur;

    SourceEssai(int cadence, int n, float v)
        : valeurs(static_cast<size_t>(n), v)
    {
        descripteur = SortieDescripteur{TypeSortie::Flottants, cadence, valeurs.data(), nullptr, 1.0f, 1.0f};
    }
};

// Three voices, two run as a pair and one alone, as the engine runs them.
// Every gain group has another mix of sources: per-sample envelopes that
// move (one, two, or one with no gain), a per-block level, the VCA envelope
// and optionally an LFO; the buses take an oscillator straight, one through
// its filter and noise through the noise filter. Half-way the bus and group
// amounts change and glide; at two thirds the gate closes and the voices
// release and stop.
Rendu rendVoix(const ReglageVoix& r)
{
    CVco::reinitialiseGenerateurDerive();
    CVoix::reinitialiseGenerateurDesaccord();
    CLfo::reinitialiseGenerateur();
    CTableSinus table;
    table.acquiert();
    Rendu sortie;
    constexpr int nombre = 3;
    std::vector<std::unique_ptr<CVoix>> voix;
    for (int v = 0; v < nombre; ++v)
    {
        voix.push_back(std::make_unique<CVoix>());
        if (voix.back()->prepare(r.fs, v, CTableSinus::getDescripteur()) != 0)
        {
            table.relache();
            return sortie;
        }
    }
    const int n = voix[0]->getTailleBloc();
    SourceEssai porte(CadenceSortie::ParBloc, n, 1.0f), declenchement(CadenceSortie::ParBloc, n, 1.0f);
    SourceEssai niveau(CadenceSortie::ParBloc, n, 0.8f), voise(CadenceSortie::ParEchantillon, n, 0.0f);
    SourceEssai nonVoise(CadenceSortie::ParEchantillon, n, 1.0f),
        bruit(CadenceSortie::ParEchantillon, n, 0.0f);
    std::vector<SourceEssai> hauteurs;
    for (int v = 0; v < nombre; ++v)
        hauteurs.emplace_back(CadenceSortie::ParBloc, n, static_cast<float>(7 * v - 5) / 48.0f);
    auto lie = [](CVoix& x, int source, int destination, float quantite)
    {
        x.connecteDestination(destination, source, x.acquiertSource(source));
        x.setQuantiteModulation(destination, source, 0, quantite, 0, 0);
    };
    auto externe = [](CVoix& x, int destination, int id, SourceEssai& s, float quantite)
    {
        x.connecteDestination(destination, id, &s.descripteur);
        x.setQuantiteModulation(destination, id, 0, quantite, 0, 0);
    };
    for (int v = 0; v < nombre; ++v)
    {
        CVoix& x = *voix[static_cast<size_t>(v)];
        x.setMaintien(0, 0.7f);
        x.setAttaque(0, 3.0f);
        x.setDecroissance(0, 80.0f);
        x.setRelachement(0, 150.0f);
        x.setDesaccord(0.002f);
        for (int k = 0; k < 2; ++k)
        {
            x.setFormeOndeVco(k, 1, k, 0, 0, 0);
            x.setGammeVco(k, 3 + k);
            x.setAccordVco(k, 0.5f + 0.2f * static_cast<float>(k));
            x.setLargeurVco(k, 0.35f);
            x.setLfoFrequence(k, 3.0f + 2.0f * static_cast<float>(k), 1.0f);
            x.setLfoForme(k, 1, 0, 0, 0, 0);
        }
        for (int m = 0; m < 3; ++m)
            x.setModuleFiltre(m, 1500.0f + 500.0f * static_cast<float>(m), 0.8f, 0.0f, 0);
        x.connecteDestination(CVoix::destinationPorteVca, 17, &porte.descripteur);
        x.connecteDestination(CVoix::destinationDeclenchementVca, 16, &declenchement.descripteur);
        x.connecteDestination(CVoix::premiereDestinationLfo1 + 3, 17, &porte.descripteur);
        for (int d : {CVoix::destinationHauteurVco1, CVoix::destinationHauteurVco2})
            externe(x, d, 19, hauteurs[static_cast<size_t>(v)], 48.0f);
        lie(x, CVoix::sourceEnveloppeVca, CVoix::destinationGroupeMaitre, 1.0f);
        if (r.lfoSurMaitre)
            lie(x, CVoix::premiereSourceLfo1 + 1, CVoix::destinationGroupeMaitre, 0.3f);
        lie(x, CVoix::sourceVco1, CVoix::destinationBus0, 0.5f);
        lie(x, CVoix::sourceVco2, CVoix::destinationFiltreVco2, 1.0f);
        lie(x, CVoix::sourceFiltreVco2, CVoix::destinationBus1, 0.4f);
        externe(x, CVoix::destinationFiltreBruit, 42, bruit, 1.0f);
        lie(x, CVoix::sourceFiltreBruit, CVoix::destinationBus2, 0.2f);
        externe(x, CVoix::destinationGroupeBus0, 26, voise, 1.0f);
        externe(x, CVoix::destinationGroupeBus0, 18, niveau, 1.0f);
        externe(x, CVoix::destinationGroupeBus1, 26, voise, 0.0f);
        externe(x, CVoix::destinationGroupeBus2, 27, nonVoise, 1.0f);
        externe(x, CVoix::destinationGroupeBus2, 26, voise, 0.5f);
        x.acquiertSource(CVoix::sourceMixeur);
    }
    const int blocs = static_cast<int>(2.0f * r.fs) / n;
    uint32_t alea = 777u;
    for (int b = 0; b < blocs; ++b)
    {
        // The voiced envelope rises and falls in syllables, sample by sample.
        for (int j = 0; j < n; ++j)
        {
            const double t = static_cast<double>(b * n + j) / r.fs;
            const float e = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * 2.5 * t));
            voise.valeurs[static_cast<size_t>(j)] = e;
            nonVoise.valeurs[static_cast<size_t>(j)] = 1.0f - e;
            alea = alea * 1664525u + 1013904223u;
            bruit.valeurs[static_cast<size_t>(j)] = static_cast<float>(alea >> 8) / 8388608.0f - 1.0f;
        }
        if (b == blocs / 2)
            for (auto& x : voix)
            {
                x->setQuantiteModulation(CVoix::destinationBus0, CVoix::sourceVco1, 0, 0.2f, 0, 0);
                x->setQuantiteModulation(CVoix::destinationBus1, CVoix::sourceFiltreVco2, 0, 0.9f, 0, 0);
                x->setQuantiteModulation(CVoix::destinationGroupeBus1, 26, 0, 0.6f, 0, 0);
                x->setQuantiteModulation(CVoix::destinationGroupeBus0, 18, 0, 0.3f, 0, 0);
            }
        if (b == 2 * blocs / 3)
            porte.valeurs[0] = 0.0f;
        for (auto& x : voix)
            x->metAJourActivite();
        CVoix::traiteDeux(*voix[0], *voix[1]);
        voix[2]->traite();
        declenchement.valeurs[0] = 0.0f;
        for (auto& x : voix)
        {
            const float* y = x->getSortie();
            sortie.insert(sortie.end(), y, y + n);
        }
    }
    for (auto& x : voix)
        x->libere();
    table.relache();
    return sortie;
}

void ajouteCasVoix(std::vector<Cas>& cas)
{
    for (const ReglageVoix& r : reglagesVoix)
        cas.push_back({std::string("voix/") + r.nom, [&r] { return rendVoix(r); }});
}

std::vector<Cas> tousLesCas()
{
    std::vector<Cas> cas;
    ajouteCasVco(cas);
    ajouteCasFiltre(cas);
    ajouteCasMoteur(cas);
    ajouteCasBancs(cas);
    // Last: the voices reset the process-wide generators the cases above
    // carry from one to the next.
    ajouteCasVoix(cas);
    return cas;
}

std::string fichier(const std::string& dossier, const std::string& nom)
{
    std::string f = nom;
    for (char& c : f)
        if (c == '/')
            c = '_';
    return dossier + "/" + f + ".f32";
}

bool lit(const std::string& chemin, Rendu& x)
{
    FILE* f = std::fopen(chemin.c_str(), "rb");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    const long taille = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    x.resize(static_cast<size_t>(taille) / sizeof(float));
    const size_t lus = std::fread(x.data(), sizeof(float), x.size(), f);
    std::fclose(f);
    return lus == x.size();
}

int ecrit(const std::string& dossier, const std::string& prefixe)
{
    for (const Cas& c : tousLesCas())
    {
        if (c.nom.compare(0, prefixe.size(), prefixe) != 0)
            continue;
        const Rendu x = c.rend();
        FILE* f = std::fopen(fichier(dossier, c.nom).c_str(), "wb");
        if (!f || std::fwrite(x.data(), sizeof(float), x.size(), f) != x.size())
        {
            std::fprintf(stderr, "cannot write %s\n", fichier(dossier, c.nom).c_str());
            return 2;
        }
        std::fclose(f);
    }
    return 0;
}

// Every case identical byte for byte; or, with a margin, every difference
// at least that many dB below its signal (RMS of the difference against the
// RMS of the old render, and peak against peak).
int compare(const std::string& ancien, const std::string& nouveau, double margeDb)
{
    int echecs = 0, identiques = 0, proches = 0, absents = 0;
    double pire = 1000.0;
    for (const Cas& c : tousLesCas())
    {
        Rendu a, b;
        if (!lit(fichier(ancien, c.nom), a) || !lit(fichier(nouveau, c.nom), b))
        {
            ++absents;
            continue;
        }
        if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0)
        {
            ++identiques;
            continue;
        }
        double sa = 0.0, sd = 0.0, pa = 0.0, pd = 0.0;
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i)
        {
            const double d = static_cast<double>(b[i]) - static_cast<double>(a[i]);
            sa += static_cast<double>(a[i]) * a[i];
            sd += d * d;
            pa = std::max(pa, std::fabs(static_cast<double>(a[i])));
            pd = std::max(pd, std::fabs(d));
        }
        const double rms = 10.0 * std::log10((sd + 1e-300) / (sa + 1e-300));
        const double crete = 20.0 * std::log10((pd + 1e-300) / (pa + 1e-300));
        const double ecart = -std::max(rms, crete);
        pire = std::min(pire, ecart);
        const bool ok = a.size() == b.size() && margeDb > 0.0 && ecart >= margeDb;
        ok ? ++proches : ++echecs;
        std::printf("%-48s %s  difference %.1f dB RMS, %.1f dB peak below the signal\n", c.nom.c_str(),
                    ok ? "close" : "DIFFERS", -rms, -crete);
    }
    std::printf("%d identical, %d within the margin, %d differ, %d missing", identiques, proches, echecs,
                absents);
    if (proches + echecs > 0)
        std::printf("; the largest difference is %.1f dB below its signal", pire);
    std::printf("\n");
    return (echecs > 0 || absents > 0) ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "ecrit" && argc >= 3)
        return ecrit(argv[2], argc >= 4 ? argv[3] : "");
    if (mode == "compare" && argc >= 4)
        return compare(argv[2], argv[3], argc >= 5 ? std::atof(argv[4]) : 0.0);
    if (mode == "liste")
    {
        for (const Cas& c : tousLesCas())
            std::printf("%s\n", c.nom.c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: %s ecrit FOLDER [CASE_PREFIX] | compare OLD NEW [DB] | liste\n", argv[0]);
    return 2;
}
