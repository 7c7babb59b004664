/*
 * Runs one synth voice: its LFOs, oscillators, filter modules, envelopes and mixer are prepared,
 * linked by number and rendered block by block. In a block the LFOs go first, then the
 * oscillators, then the filters in pairs, then the mixer, and last the activity flag is carried
 * over. The envelopes decide in metAJourActivite, outside the block processing, whether the voice
 * sounds. Switching off takes effect one block late, because rendering is gated by the flag of the
 * previous block and not by the current one. Call prepare before setting ranges and tunes, since
 * it puts both back to their defaults.
 */
#include "dsp/synth/CVoix.h"

#include <cmath>

#include "dsp/blocks/ListeEntrees.h"
#include "dsp/synth/CGenerateurLogistique.h"

namespace
{
// Spreads the voices' tuning a little: every prepare takes the next value.
CGenerateurLogistique generateurDesaccordVoix(0.2);

// LFO outputs in the order of the voice's source numbers: sum, sine,
// square, saw, triangle.
constexpr int sortiesLfo[5] = {CLfo::sortieSomme, CLfo::sortieSinus, CLfo::sortieCarre,
                               CLfo::sortieDentDeScie, CLfo::sortieTriangle};

// The range Low is an affine map of the tune, not a ratio of the reference.
constexpr float penteGammeBasse = 7.718f;
// At the middle tune 0.5 the map gives 3.859 - 1.8616 = 1.9974, and it crosses zero near a tune of
// 0.241.
constexpr float origineGammeBasse = 1.8616f;

// Lets the setters drop a negative or too large index silently before it reaches an array.
bool indiceValide(int i, int n)
{
    return i >= 0 && i < n;
}
} // namespace

// Voices prepared after this call get the same series of detunings again. Voices already prepared
// keep the factor they drew.
void CVoix::reinitialiseGenerateurDesaccord()
{
    generateurDesaccordVoix.reinitialise();
}

// Failures are gathered with a bitwise or, so one failing module does not stop the others from
// being prepared, and the result is reduced to 0 or 1. The second parameter is not used.
int CVoix::prepare(float fs, int, const DescripteurTableSinus* sinus)
{
    int echec = 0;
    for (int i = 0; i < nombreVco; ++i)
    {
        echec |= vcos[i].prepare(fs, i + 1, sinus);
        // Range 4 doubles the reference and tune 0.5 halves it again, so the defaults stand for
        // the reference itself. Nothing is sent to the oscillator here: its base frequency follows
        // at the first call of setGammeVco or setAccordVco.
        gamme[i] = 4;
        accord[i] = 0.5f;
        frequenceVco[i] = 0.0f;
    }
    // Read only after the oscillators are prepared, because the envelopes, filters, mixer and LFOs
    // below are all prepared with this size.
    tailleBloc = vcos[0].getTailleBloc();
    for (CEnveloppe& e : enveloppes)
        echec |= e.prepare(fs, tailleBloc);
    for (CModuleFiltre& m : filtres)
        echec |= m.prepare(fs, tailleBloc);
    echec |= mixeurVca.prepare(fs, tailleBloc);
    for (CLfo& l : lfos)
        echec |= l.prepare(fs, sinus, tailleBloc);

    // The generator is shared by all voices, so the order in which voices are prepared decides
    // which detuning each one gets. A value of 0.5 gives the factor 1.00005, which moves 440 Hz to
    // 440.022 Hz.
    const double x = generateurDesaccordVoix.avance(3.99996, false);
    facteurDesaccord = static_cast<float>(1.0 + 0.0001 * x);
    reference = frequenceReference;
    actif.store(0, std::memory_order_relaxed);
    actifDernierBloc.store(0, std::memory_order_relaxed);
    force.store(0, std::memory_order_relaxed);
    enveloppesActives = 0;
    return echec != 0 ? 1 : 0;
}

// Passes on the rate alone. Tunes, links and activity flags of the voice stay as they are, and no
// module is given a new block size here.
void CVoix::setFrequenceEchantillonnage(float fs)
{
    for (CVco& v : vcos)
        v.setFrequenceEchantillonnage(fs);
    for (CEnveloppe& e : enveloppes)
        e.setFrequenceEchantillonnage(fs);
    for (CModuleFiltre& m : filtres)
        m.setFrequenceEchantillonnage(fs);
    mixeurVca.setFrequenceEchantillonnage(fs);
    for (CLfo& l : lfos)
        l.setFrequenceEchantillonnage(fs);
}

int CVoix::getTailleBloc() const
{
    return vcos[0].getTailleBloc();
}

void CVoix::libere()
{
    for (CVco& v : vcos)
        v.libere();
    for (CEnveloppe& e : enveloppes)
        e.libere();
    for (CModuleFiltre& m : filtres)
        m.libere();
    mixeurVca.libere();
    for (CLfo& l : lfos)
        l.libere();
}

// The modules are told only when the state changes, so repeated calls with the same value are
// cheap. The two directions differ: switching on sets both activity flags, switching off clears
// only the current one.
void CVoix::setActive(int on)
{
    if (on)
    {
        if (!actif.load(std::memory_order_relaxed))
        {
            for (CVco& v : vcos)
                v.setActif(1);
            for (CModuleFiltre& m : filtres)
                m.setVoixActive(1);
            mixeurVca.setActive(1);
        }
        actif.store(1, std::memory_order_relaxed);
        // Set at once instead of waiting for noteActivite, so that the very next block already
        // passes the gate in traiteAvantMixeur.
        actifDernierBloc.store(1, std::memory_order_relaxed);
    }
    else if (actif.load(std::memory_order_relaxed))
    {
        for (CVco& v : vcos)
            v.setActif(0);
        for (CModuleFiltre& m : filtres)
            m.setVoixActive(0);
        mixeurVca.setActive(0);
        // The modules run one more block to see the stop and clear themselves.
        actif.store(0, std::memory_order_relaxed);
    }
}

// The force is stored before the switch, so that a metAJourActivite running at the same time can
// see it. Taking the force away switches the voice off even if envelopes still run; the next
// metAJourActivite switches it on again in that case.
void CVoix::setForcee(int on)
{
    force.store(on, std::memory_order_relaxed);
    setActive(on);
}

// Every envelope is updated, with no early exit, because the call also returns the stage that is
// counted. The voice stays on while at least one envelope is in a stage other than Fini or Arrete,
// or while it is forced.
void CVoix::metAJourActivite()
{
    int n = 0;
    for (CEnveloppe& e : enveloppes)
    {
        const int etape = e.metAJour();
        if (etape != CEnveloppe::Fini && etape != CEnveloppe::Arrete)
            ++n;
    }
    enveloppesActives = n;
    // A forced voice is already on; switching it on again costs nothing and
    // heals a force that arrived from another thread while this block was
    // switching the voice off.
    setActive(force.load(std::memory_order_relaxed) ? 1 : (n > 0 ? 1 : 0));
}

// The filter left without a partner is run here, before the mixer, so that a mixer linked to it
// finds this block's output.
void CVoix::traite()
{
    CModuleFiltre* reste = nullptr;
    traiteAvantMixeur(reste);
    if (reste != nullptr)
        reste->traite();
    traiteMixeur();
}

// Does the work of traite for two voices, but in step, so that modules of one voice can share a
// run with those of the other. If each voice has three running filters that do not read each
// other, each runs two as a pair and hands back the third, and those two form one more pair here.
void CVoix::traiteDeux(CVoix& a, CVoix& b)
{
    CModuleFiltre* resteA = nullptr;
    CModuleFiltre* resteB = nullptr;
    a.traiteAvantMixeur(resteA);
    b.traiteAvantMixeur(resteB);
    // Links may cross from one voice to the other, so the check is made both ways. Filters run
    // together must not depend on each other's output of the same block.
    if (resteA != nullptr && resteB != nullptr && !resteA->litSortieDe(*resteB) &&
        !resteB->litSortieDe(*resteA))
    {
        CModuleFiltre::traiteDeux(*resteA, *resteB);
    }
    else
    {
        if (resteA != nullptr)
            resteA->traite();
        if (resteB != nullptr)
            resteB->traite();
    }
    // Both answers are taken before noteActivite, which overwrites the flag they rest on.
    const bool mixeA = a.mixeurAFaire();
    const bool mixeB = b.mixeurAFaire();
    if (mixeA && mixeB)
        CMixeurVca::traiteDeux(a.mixeurVca, b.mixeurVca);
    else if (mixeA)
        a.mixeurVca.traite();
    else if (mixeB)
        b.mixeurVca.traite();
    // Must come after the mixers: in the block after a switch-off this clears the flag that still
    // let them run.
    a.noteActivite();
    b.noteActivite();
}

// Runs everything that precedes the mixer. The caller must run the filter handed back in reste
// before going on to the mixer; it is null when the voice is silent or when no filter was left
// over.
void CVoix::traiteAvantMixeur(CModuleFiltre*& reste)
{
    reste = nullptr;
    // The LFOs run whether or not the voice sounds, so their phases go on.
    for (CLfo& l : lfos)
        l.traite();
    if (!actifDernierBloc.load(std::memory_order_relaxed))
        return;
    // Oscillators come before the filters, so that a filter linked to one reads samples of the
    // same block.
    for (CVco& v : vcos)
        if (v.estActif())
            v.traite();
    // The running modules two at a time, where neither reads the other; the
    // one left over is handed back.
    CModuleFiltre* enAttente = nullptr;
    // At most one filter waits for a partner at a time. With modules 0, 1 and 2 running and
    // unlinked, 0 waits, 1 runs together with it and 2 is handed back. If 1 reads 0, then 0 runs
    // alone, 1 waits and may still pair with 2.
    for (CModuleFiltre& m : filtres)
    {
        if (!m.estActif())
            continue;
        if (enAttente == nullptr)
        {
            enAttente = &m;
        }
        else if (enAttente->litSortieDe(m) || m.litSortieDe(*enAttente))
        {
            // The earlier module runs first and alone, so the later one, if it reads it, finds
            // finished output.
            enAttente->traite();
            enAttente = &m;
        }
        else
        {
            CModuleFiltre::traiteDeux(*enAttente, m);
            enAttente = nullptr;
        }
    }
    reste = enAttente;
}

// The activity flag is carried over even when the mixer is skipped, as this step closes the block.
void CVoix::traiteMixeur()
{
    if (mixeurAFaire())
        mixeurVca.traite();
    noteActivite();
}

// Uses the previous block's flag, like the gate in traiteAvantMixeur, so the mixer also gets its
// last block after a switch-off.
bool CVoix::mixeurAFaire() const
{
    return actifDernierBloc.load(std::memory_order_relaxed) && mixeurVca.estActive();
}

// Gives the stop its delay of one block. After a switch-off the current flag is 0 and this one
// still 1, so one full block runs; the copy then makes it 0, and from the next block on only the
// LFOs run.
void CVoix::noteActivite()
{
    actifDernierBloc.store(actif.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// Maps a voice source number to the module output behind it and registers the use there. An
// unknown number gives null, which connecteDestination refuses. Keep the mapping equal to the one
// in relacheSource, or a release would reach another output than the one acquired.
SortieDescripteur* CVoix::acquiertSource(int source)
{
    switch (source)
    {
    case sourceVco1:
        return vcos[0].acquiertSource(CVco::sortieAudio);
    case sourcePositionsVco1:
        return vcos[0].acquiertSource(CVco::sortiePositions);
    case sourceVco2:
        return vcos[1].acquiertSource(CVco::sortieAudio);
    case sourcePositionsVco2:
        return vcos[1].acquiertSource(CVco::sortiePositions);
    case sourceNoeud:
        return noeudModulation.acquiertSource();
    case sourceMixeur:
        return mixeurVca.acquiertSource();
    case sourceEnveloppeVca:
        return enveloppes[0].acquiertSource();
    case sourceFiltreVco1:
        return filtres[0].acquiertSource();
    case sourceFiltreVco2:
        return filtres[1].acquiertSource();
    case sourceFiltreBruit:
        return filtres[2].acquiertSource();
    default:
        break;
    }
    if (source >= premiereSourceLfo1 && source < premiereSourceLfo1 + 10)
    {
        // Five consecutive numbers belong to each LFO. An offset of 7 gives LFO 7 / 5 = 1 and
        // output 7 % 5 = 2, the square.
        const int k = source - premiereSourceLfo1;
        return lfos[k / 5].acquiertSource(sortiesLfo[k % 5]);
    }
    return nullptr;
}

// Undoes one acquiertSource for the same number. Unknown numbers are ignored.
void CVoix::relacheSource(int source)
{
    switch (source)
    {
    case sourceVco1:
        vcos[0].relacheSource(CVco::sortieAudio);
        return;
    case sourcePositionsVco1:
        vcos[0].relacheSource(CVco::sortiePositions);
        return;
    case sourceVco2:
        vcos[1].relacheSource(CVco::sortieAudio);
        return;
    case sourcePositionsVco2:
        vcos[1].relacheSource(CVco::sortiePositions);
        return;
    case sourceNoeud:
        noeudModulation.relacheSource();
        return;
    case sourceMixeur:
        mixeurVca.relacheSource();
        return;
    case sourceEnveloppeVca:
        enveloppes[0].relacheSource();
        return;
    case sourceFiltreVco1:
        filtres[0].relacheSource();
        return;
    case sourceFiltreVco2:
        filtres[1].relacheSource();
        return;
    case sourceFiltreBruit:
        filtres[2].relacheSource();
        return;
    default:
        break;
    }
    if (source >= premiereSourceLfo1 && source < premiereSourceLfo1 + 10)
    {
        const int k = source - premiereSourceLfo1;
        lfos[k / 5].relacheSource(sortiesLfo[k % 5]);
    }
}

namespace
{
// Where a voice destination lands: the module kind, which one, and the
// module's own input number.
enum class Cible
{
    // Returned for a destination number that matches nothing.
    Aucune,
    Vco,
    Noeud,
    Mixeur,
    Enveloppe,
    // LFO inputs that are linked by source id and have an amount, unlike the trigger inputs below,
    // which hold a single link.
    ListeLfo,
    DeclencheurLfo,
    Filtre
};

// The input number has a meaning only together with the module kind, and the module index is 0 for
// kinds reached through a single module.
struct Adresse
{
    Cible cible;
    int module;
    int entree;
    // The input has a gain that setQuantiteModulation sets.
    bool avecQuantite;
};

// The one place where destination numbers are decoded. Connecting, disconnecting and setting
// amounts all go through it, so a new destination is added here once and needs further code only
// if it brings a new kind.
Adresse adresse(int destination)
{
    switch (destination)
    {
    case CVoix::destinationHauteurVco1:
        return {Cible::Vco, 0, CVco::entreeHauteur, true};
    case CVoix::destinationLargeurVco1:
        return {Cible::Vco, 0, CVco::entreeLargeur, true};
    case CVoix::destinationSynchroVco1:
        return {Cible::Vco, 0, CVco::entreeSynchro, false};
    case CVoix::destinationHauteurVco2:
        return {Cible::Vco, 1, CVco::entreeHauteur, true};
    case CVoix::destinationLargeurVco2:
        return {Cible::Vco, 1, CVco::entreeLargeur, true};
    case CVoix::destinationSynchroVco2:
        return {Cible::Vco, 1, CVco::entreeSynchro, false};
    case CVoix::destinationNoeud0:
        return {Cible::Noeud, 0, 0, true};
    case CVoix::destinationNoeud1:
        return {Cible::Noeud, 0, 1, true};
    case CVoix::destinationGroupeBus0:
        return {Cible::Mixeur, 0, 0, true};
    case CVoix::destinationBus0:
        // Each bus has two lists in the mixer: its group list under the plain bus number and its
        // own list counted from premiereListeBus. Bus 1 thus uses list 1 and list premiereListeBus
        // + 1.
        return {Cible::Mixeur, 0, CMixeurVca::premiereListeBus + 0, true};
    case CVoix::destinationGroupeBus1:
        return {Cible::Mixeur, 0, 1, true};
    case CVoix::destinationBus1:
        return {Cible::Mixeur, 0, CMixeurVca::premiereListeBus + 1, true};
    case CVoix::destinationGroupeBus2:
        return {Cible::Mixeur, 0, 2, true};
    case CVoix::destinationBus2:
        return {Cible::Mixeur, 0, CMixeurVca::premiereListeBus + 2, true};
    case CVoix::destinationGroupeMaitre:
        return {Cible::Mixeur, 0, CMixeurVca::listeGroupeMaitre, true};
    case CVoix::destinationPorteVca:
        return {Cible::Enveloppe, 0, CEnveloppe::entreePorte, false};
    case CVoix::destinationDeclenchementVca:
        return {Cible::Enveloppe, 0, CEnveloppe::entreeDeclenchement, false};
    case CVoix::destinationMaintienVca:
        return {Cible::Enveloppe, 0, CEnveloppe::entreeMaintien, false};
    case CVoix::destinationFiltreVco1:
        return {Cible::Filtre, 0, 0, true};
    case CVoix::destinationFiltreVco2:
        return {Cible::Filtre, 1, 0, true};
    case CVoix::destinationFiltreBruit:
        return {Cible::Filtre, 2, 0, true};
    default:
        break;
    }
    if (destination >= CVoix::premiereDestinationLfo1 && destination < CVoix::premiereDestinationLfo1 + 10)
    {
        // Split like the LFO source numbers, five per LFO. An offset of 8 gives LFO 1 and case 3,
        // its gate input.
        const int k = destination - CVoix::premiereDestinationLfo1;
        const int lfo = k / 5;
        switch (k % 5)
        {
        case 0:
            return {Cible::ListeLfo, lfo, CLfo::entreeFrequence, true};
        case 1:
            return {Cible::ListeLfo, lfo, CLfo::entreeAmplitude, true};
        case 2:
            return {Cible::ListeLfo, lfo, CLfo::entreeAuxiliaire, true};
        case 3:
            return {Cible::DeclencheurLfo, lfo, CLfo::entreePorte, false};
        default:
            return {Cible::DeclencheurLfo, lfo, CLfo::entreeRedeclenchement, false};
        }
    }
    return {Cible::Aucune, 0, 0, false};
}
} // namespace

// Links a source to an input without acquiring it; acquiertSource is a separate step. The id comes
// before the descriptor here but after it in the module calls. Modules that take an id report
// their own result, while envelope and LFO trigger links are reported as accepted.
int CVoix::connecteDestination(int destination, int sourceId, SortieDescripteur* source)
{
    const Adresse a = adresse(destination);
    // A source number that names no output hands back no descriptor; linking
    // it would leave a reader with nothing to read.
    if (source == nullptr || a.cible == Cible::Aucune)
        return ResultatConnexion::SourceRefusee;
    switch (a.cible)
    {
    case Cible::Vco:
        return vcos[a.module].connecteDestination(a.entree, source, sourceId);
    case Cible::Noeud:
        return noeudModulation.connecteDestination(a.entree, source, sourceId);
    case Cible::Mixeur:
        return mixeurVca.connecteDestination(a.entree, source, sourceId);
    case Cible::Enveloppe:
        enveloppes[0].connecteDestination(a.entree, source);
        return ResultatConnexion::Acceptee;
    case Cible::ListeLfo:
        return lfos[a.module].connecteDestination(a.entree, source, sourceId);
    case Cible::DeclencheurLfo:
        lfos[a.module].connecteDeclencheur(a.entree, source);
        return ResultatConnexion::Acceptee;
    case Cible::Filtre:
        return filtres[a.module].connecteDestination(a.entree, source, sourceId);
    case Cible::Aucune:
        break;
    }
    return ResultatConnexion::SourceRefusee;
}

// The last two parameters are not used. Inputs without a gain, such as sync and gates, are left
// alone, as are unknown destinations.
void CVoix::setQuantiteModulation(int destination, int sourceId, int decalageId, float quantite, int, int)
{
    const Adresse a = adresse(destination);
    if (!a.avecQuantite)
        return;
    // The link is looked up under the sum, so it must have been connected under that same number:
    // id 3 with offset 100 addresses the link made as 103.
    const int id = sourceId + decalageId;
    switch (a.cible)
    {
    case Cible::Vco:
        vcos[a.module].setQuantiteModulation(id, a.entree, 0, quantite);
        break;
    case Cible::Noeud:
        noeudModulation.setQuantiteModulation(id, a.entree, 0, quantite);
        break;
    case Cible::Mixeur:
        mixeurVca.setQuantiteModulation(id, a.entree, 0, quantite);
        break;
    case Cible::ListeLfo:
        lfos[a.module].setQuantiteModulation(id, a.entree, 0, quantite);
        break;
    case Cible::Filtre:
        filtres[a.module].setQuantiteModulation(id, a.entree, 0, quantite);
        break;
    default:
        break;
    }
}

// Removes the link only; the source stays acquired until relacheSource is called for it. An
// unknown destination does nothing.
void CVoix::deconnecteDestination(int destination, int sourceId)
{
    const Adresse a = adresse(destination);
    switch (a.cible)
    {
    case Cible::Vco:
        vcos[a.module].deconnecteDestination(a.entree, sourceId);
        break;
    case Cible::Noeud:
        noeudModulation.deconnecteDestination(a.entree, sourceId);
        break;
    case Cible::Mixeur:
        mixeurVca.deconnecteDestination(a.entree, sourceId);
        break;
    // A single-pointer input has one link: it is cleared whatever the id.
    case Cible::Enveloppe:
        enveloppes[0].deconnecteDestination(a.entree);
        break;
    case Cible::ListeLfo:
        lfos[a.module].deconnecteDestination(a.entree, sourceId);
        break;
    case Cible::DeclencheurLfo:
        lfos[a.module].deconnecteDeclencheur(a.entree);
        break;
    case Cible::Filtre:
        filtres[a.module].deconnecteDestination(a.entree, sourceId);
        break;
    case Cible::Aucune:
        break;
    }
}

// One value sets both the depth of the drift and its smoothing: 0.5 gives a smoothing of 0.00005.
// The fixed detuning drawn in prepare is not affected.
void CVoix::setDesaccord(float profondeur)
{
    for (CVco& v : vcos)
        v.setDerive(profondeur, profondeur * 0.0001f);
}

void CVoix::setGammeVco(int vco, int valeur)
{
    if (!indiceValide(vco, nombreVco))
        return;
    // Stored without a check, as calculeFrequenceVco treats every number it does not list, 3 among
    // them, as the plain reference range.
    gamme[vco] = valeur;
    calculeFrequenceVco(vco);
}

void CVoix::setAccordVco(int vco, float valeur)
{
    // A tune that is not a number would stay in every later range change.
    if (!indiceValide(vco, nombreVco) || !std::isfinite(valeur))
        return;
    accord[vco] = valeur;
    calculeFrequenceVco(vco);
}

// Ranges 1 to 5 each double the one before. At tune 0.5 they give an eighth, a quarter, a half,
// one and two times the reference.
void CVoix::calculeFrequenceVco(int vco)
{
    const float t = accord[vco];
    float f;
    switch (gamme[vco])
    {
    case 0:
        f = penteGammeBasse * t - origineGammeBasse;
        break;
    case 1:
        f = reference * 0.25f * t;
        break;
    case 2:
        f = reference * 0.5f * t;
        break;
    case 4:
        f = reference * 2.0f * t;
        break;
    case 5:
        f = reference * 4.0f * t;
        break;
    default:
        f = reference * t;
        break;
    }
    // The getter reports this value without the voice's detuning; only the oscillator receives the
    // detuned one.
    frequenceVco[vco] = f;
    vcos[vco].setFrequenceBase(f * facteurDesaccord);
}

// A bad index gives 0, which is also the number of the low range, so the result alone does not
// tell the two apart.
int CVoix::getGammeVco(int vco) const
{
    return indiceValide(vco, nombreVco) ? gamme[vco] : 0;
}

float CVoix::getAccordVco(int vco) const
{
    return indiceValide(vco, nombreVco) ? accord[vco] : 0.0f;
}

// Stays 0 after prepare until a range or tune is set.
float CVoix::getFrequenceVco(int vco) const
{
    return indiceValide(vco, nombreVco) ? frequenceVco[vco] : 0.0f;
}

void CVoix::setLargeurVco(int vco, float largeur)
{
    if (indiceValide(vco, nombreVco))
        vcos[vco].setLargeur(largeur);
}

void CVoix::setFormeOndeVco(int vco, int scie, int impulsion, int triangle, int sinus, int trains)
{
    if (indiceValide(vco, nombreVco))
        vcos[vco].setFormeOnde(scie, impulsion, triangle, sinus, trains);
}

// The envelope setters reach every envelope, whereas the source and destination numbers above lead
// only to envelope 0.
void CVoix::setAttaque(int enveloppe, float ms)
{
    if (indiceValide(enveloppe, nombreEnveloppes))
        enveloppes[enveloppe].setAttaque(ms);
}

void CVoix::setDecroissance(int enveloppe, float ms)
{
    if (indiceValide(enveloppe, nombreEnveloppes))
        enveloppes[enveloppe].setDecroissance(ms);
}

void CVoix::setRelachement(int enveloppe, float ms)
{
    if (indiceValide(enveloppe, nombreEnveloppes))
        enveloppes[enveloppe].setRelachement(ms);
}

void CVoix::setMaintien(int enveloppe, float niveau)
{
    if (indiceValide(enveloppe, nombreEnveloppes))
        enveloppes[enveloppe].setMaintien(niveau);
}

void CVoix::setLfoSynchro(int lfo, int synchroActive, float tempo)
{
    if (indiceValide(lfo, nombreLfo))
        lfos[lfo].setSynchro(synchroActive, tempo);
}

void CVoix::setLfoForme(int lfo, int sinus, int scieDescendante, int scieMontante, int carre, int triangle)
{
    if (indiceValide(lfo, nombreLfo))
        lfos[lfo].setForme(sinus, scieDescendante, scieMontante, carre, triangle);
}

void CVoix::setLfoLargeur(int lfo, float largeur)
{
    if (indiceValide(lfo, nombreLfo))
        lfos[lfo].setLargeur(largeur);
}

void CVoix::setLfoFrequence(int lfo, float hz, float ratio)
{
    if (indiceValide(lfo, nombreLfo))
        lfos[lfo].setFrequence(hz, ratio);
}

void CVoix::setLfoDelai(int lfo, float delaiMs, float fonduMs)
{
    if (indiceValide(lfo, nombreLfo))
        lfos[lfo].setDelai(delaiMs, fonduMs);
}

// Modules 0, 1 and 2 are the ones behind the filter numbers of the first oscillator, the second
// oscillator and the noise. Only the index is checked here; the values are passed on as they come.
void CVoix::setModuleFiltre(int module, float frequence, float q, float gainDb, int plateau)
{
    if (indiceValide(module, nombreModulesFiltre))
        filtres[module].setFiltre(frequence, q, gainDb, plateau);
}
