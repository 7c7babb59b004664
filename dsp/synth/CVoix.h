#pragma once

#include <atomic>

#include "dsp/blocks/CModuleFiltre.h"
#include "dsp/blocks/CTableSinus.h"
#include "dsp/blocks/SortieDescripteur.h"
#include "dsp/synth/CEnveloppe.h"
#include "dsp/synth/CLfo.h"
#include "dsp/synth/CMixeurVca.h"
#include "dsp/synth/CNoeudModulation.h"
#include "dsp/synth/CVco.h"
#include "dsp/synth/VoixPilotee.h"

// One voice of the carrier synthesizer: two oscillators, a filter module
// after each and one on the noise, a VCA envelope and a second envelope, two
// LFOs and the mixer/VCA whose output is the voice's audio. The voice runs its
// modules once per block, decides from its envelopes whether it sounds, sets
// the oscillators' base frequency from a range and a tune, passes the
// engine's settings on to its modules, and numbers every module port as one
// voice source or voice destination through which the engine wires it.
class CVoix : public VoixPilotee
{
public:
    static constexpr int nombreVco = 2;
    static constexpr int nombreEnveloppes = 2;
    static constexpr int nombreLfo = 2;
    static constexpr int nombreModulesFiltre = 3;

    // Voice sources.
    static constexpr int sourceVco1 = 0;
    static constexpr int sourcePositionsVco1 = 1;
    static constexpr int sourceVco2 = 2;
    static constexpr int sourcePositionsVco2 = 3;
    static constexpr int sourceNoeud = 4;
    static constexpr int sourceMixeur = 5;
    static constexpr int sourceEnveloppeVca = 6;
    // LFO 1: 28 sum, 29 sine, 30 square, 31 saw, 32 triangle; LFO 2 from 33.
    static constexpr int premiereSourceLfo1 = 28;
    static constexpr int premiereSourceLfo2 = 33;
    static constexpr int sourceFiltreVco1 = 39;
    static constexpr int sourceFiltreVco2 = 40;
    static constexpr int sourceFiltreBruit = 41;

    // Voice destinations.
    static constexpr int destinationHauteurVco1 = 0;
    static constexpr int destinationLargeurVco1 = 1;
    static constexpr int destinationSynchroVco1 = 2;
    static constexpr int destinationHauteurVco2 = 3;
    static constexpr int destinationLargeurVco2 = 4;
    static constexpr int destinationSynchroVco2 = 5;
    static constexpr int destinationNoeud0 = 6;
    static constexpr int destinationNoeud1 = 7;
    static constexpr int destinationGroupeBus0 = 8;
    static constexpr int destinationBus0 = 9;
    static constexpr int destinationGroupeBus1 = 10;
    static constexpr int destinationBus1 = 11;
    static constexpr int destinationGroupeBus2 = 12;
    static constexpr int destinationBus2 = 13;
    static constexpr int destinationGroupeMaitre = 14;
    static constexpr int destinationPorteVca = 15;
    static constexpr int destinationDeclenchementVca = 16;
    static constexpr int destinationMaintienVca = 17;
    // LFO 1: 24 rate, 25 amplitude, 26 auxiliary, 27 gate, 28 retrigger;
    // LFO 2 the same from 29.
    static constexpr int premiereDestinationLfo1 = 24;
    static constexpr int premiereDestinationLfo2 = 29;
    static constexpr int destinationFiltreVco1 = 34;
    static constexpr int destinationFiltreVco2 = 35;
    static constexpr int destinationFiltreBruit = 36;

    // The tuning reference of the ranges, middle C.
    static constexpr float frequenceReference = 261.62f;

    CVoix() = default;
    ~CVoix() override = default;
    CVoix(const CVoix&) = delete;
    CVoix& operator=(const CVoix&) = delete;

    // Prepares every module and draws this voice's detune from the
    // process-wide voice map; the voice's index changes nothing in it.
    // Returns 0, or 1 when a module could not get its buffers.
    int prepare(float fs, int indexVoix, const DescripteurTableSinus* sinus);
    void setFrequenceEchantillonnage(float fs);
    int getTailleBloc() const;
    void libere();

    // Switches the modules that stop with the voice on or off.
    void setActive(int on);
    // Keeps the voice on (or lets its envelopes decide again).
    void setForcee(int on) override;
    // Runs both envelopes and, unless forced, follows them. Called before
    // traite in every block.
    void metAJourActivite();
    void traite();
    // a.traite() then b.traite(), with the same result, for two voices that
    // read nothing of each other: the filter module each has left over after
    // pairing its own runs beside the other's, and so do their mixers' DC
    // blockers.
    static void traiteDeux(CVoix& a, CVoix& b);

    // Ports under the voice's own numbers. A number that names no port does
    // nothing (a source yields no descriptor).
    SortieDescripteur* acquiertSource(int source);
    void relacheSource(int source);
    // Returns 0 when connected; a full list reports 1, and a null source or
    // a number that names no input connects nothing.
    int connecteDestination(int destination, int sourceId, SortieDescripteur* source);
    // Destinations without a gain (sync, envelope and LFO triggers, the
    // unused numbers) ignore it. The id used is sourceId + decalageId.
    void setQuantiteModulation(int destination, int sourceId, int decalageId, float quantite, int, int);
    void deconnecteDestination(int destination, int sourceId);

    // Depth of the oscillators' random drift.
    void setDesaccord(float profondeur);
    void setGammeVco(int vco, int gamme);
    void setAccordVco(int vco, float accord);
    void setLargeurVco(int vco, float largeur);
    void setFormeOndeVco(int vco, int scie, int impulsion, int triangle, int sinus, int trains);
    void setAttaque(int enveloppe, float ms);
    void setDecroissance(int enveloppe, float ms);
    void setRelachement(int enveloppe, float ms);
    void setMaintien(int enveloppe, float niveau);
    void setLfoSynchro(int lfo, int actif, float tempo);
    void setLfoForme(int lfo, int sinus, int scieDescendante, int scieMontante, int carre, int triangle);
    void setLfoLargeur(int lfo, float largeur);
    void setLfoFrequence(int lfo, float hz, float ratio);
    void setLfoDelai(int lfo, float delaiMs, float fonduMs);
    void setModuleFiltre(int module, float frequence, float q, float gainDb, int plateau);

    int estActive() const { return actif.load(std::memory_order_relaxed); }
    int estActiveDernierBloc() const { return actifDernierBloc.load(std::memory_order_relaxed); }
    int estForcee() const { return force.load(std::memory_order_relaxed); }
    // Envelopes that were running in the last activity update.
    int getNombreEnveloppesActives() const { return enveloppesActives; }
    float getFacteurDesaccord() const { return facteurDesaccord; }
    int getGammeVco(int vco) const;
    float getAccordVco(int vco) const;
    // The range and tune's frequency, before the detune factor.
    float getFrequenceVco(int vco) const;
    // The voice's audio (the mixer's output buffer).
    const float* getSortie() const { return mixeurVca.getSortie(); }

    // The modules, for the owner's and the tests' checks.
    CNoeudModulation& noeud() { return noeudModulation; }
    CMixeurVca& mixeur() { return mixeurVca; }
    CEnveloppe& enveloppe(int i) { return enveloppes[i]; }
    CVco& vco(int i) { return vcos[i]; }
    CLfo& lfo(int i) { return lfos[i]; }
    CModuleFiltre& moduleFiltre(int i) { return filtres[i]; }

    // Puts the process-wide detune map back to the value it has at load.
    static void reinitialiseGenerateurDesaccord();

private:
    // The block up to the mixer, with the filter module left over after
    // pairing handed back unrun in `reste` (null when none).
    void traiteAvantMixeur(CModuleFiltre*& reste);
    // The mixer, and the activity carried to the next block.
    void traiteMixeur();
    // Whether the mixer has a block to render: the voice sounded in the last
    // block and its mixer is on.
    bool mixeurAFaire() const;
    // Carries whether the voice sounds to the next block.
    void noteActivite();

    void calculeFrequenceVco(int vco);

    CNoeudModulation noeudModulation;
    CMixeurVca mixeurVca;
    CEnveloppe enveloppes[nombreEnveloppes];
    CVco vcos[nombreVco];
    CLfo lfos[nombreLfo];
    CModuleFiltre filtres[nombreModulesFiltre];

    std::atomic<int> actif{0};
    std::atomic<int> actifDernierBloc{0};
    std::atomic<int> force{0};
    int enveloppesActives = 0;

    int gamme[nombreVco] = {4, 4};
    float accord[nombreVco] = {0.5f, 0.5f};
    float frequenceVco[nombreVco] = {0.0f, 0.0f};
    float facteurDesaccord = 1.0f;
    float reference = frequenceReference;
    int tailleBloc = 44;
};
