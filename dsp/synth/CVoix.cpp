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
constexpr float origineGammeBasse = 1.8616f;

bool indiceValide(int i, int n)
{
    return i >= 0 && i < n;
}
} // namespace

void CVoix::reinitialiseGenerateurDesaccord()
{
    generateurDesaccordVoix.reinitialise();
}

int CVoix::prepare(float fs, int, const DescripteurTableSinus* sinus)
{
    int echec = 0;
    for (int i = 0; i < nombreVco; ++i)
    {
        echec |= vcos_[i].prepare(fs, i + 1, sinus);
        gamme_[i] = 4;
        accord_[i] = 0.5f;
        frequenceVco_[i] = 0.0f;
    }
    bloc_ = vcos_[0].getTailleBloc();
    for (CEnveloppe& e : enveloppes_)
        echec |= e.prepare(fs, bloc_);
    for (CModuleFiltre& m : filtres_)
        echec |= m.prepare(fs, bloc_);
    echec |= mixeur_.prepare(fs, bloc_);
    for (CLfo& l : lfos_)
        echec |= l.prepare(fs, sinus, bloc_);

    const double x = generateurDesaccordVoix.avance(3.99996, false);
    facteurDesaccord_ = static_cast<float>(1.0 + 0.0001 * x);
    reference_ = frequenceReference;
    actif_.store(0, std::memory_order_relaxed);
    actifDernierBloc_.store(0, std::memory_order_relaxed);
    force_.store(0, std::memory_order_relaxed);
    enveloppesActives_ = 0;
    return echec != 0 ? 1 : 0;
}

void CVoix::setFrequenceEchantillonnage(float fs)
{
    for (CVco& v : vcos_)
        v.setFrequenceEchantillonnage(fs);
    for (CEnveloppe& e : enveloppes_)
        e.setFrequenceEchantillonnage(fs);
    for (CModuleFiltre& m : filtres_)
        m.setFrequenceEchantillonnage(fs);
    mixeur_.setFrequenceEchantillonnage(fs);
    for (CLfo& l : lfos_)
        l.setFrequenceEchantillonnage(fs);
}

int CVoix::getTailleBloc() const
{
    return vcos_[0].getTailleBloc();
}

void CVoix::libere()
{
    for (CVco& v : vcos_)
        v.libere();
    for (CEnveloppe& e : enveloppes_)
        e.libere();
    for (CModuleFiltre& m : filtres_)
        m.libere();
    mixeur_.libere();
    for (CLfo& l : lfos_)
        l.libere();
}

void CVoix::setActive(int on)
{
    if (on)
    {
        if (!actif_.load(std::memory_order_relaxed))
        {
            for (CVco& v : vcos_)
                v.setActif(1);
            for (CModuleFiltre& m : filtres_)
                m.setVoixActive(1);
            mixeur_.setActive(1);
        }
        actif_.store(1, std::memory_order_relaxed);
        actifDernierBloc_.store(1, std::memory_order_relaxed);
    }
    else if (actif_.load(std::memory_order_relaxed))
    {
        for (CVco& v : vcos_)
            v.setActif(0);
        for (CModuleFiltre& m : filtres_)
            m.setVoixActive(0);
        mixeur_.setActive(0);
        // The modules run one more block to see the stop and clear themselves.
        actif_.store(0, std::memory_order_relaxed);
    }
}

void CVoix::setForcee(int on)
{
    force_.store(on, std::memory_order_relaxed);
    setActive(on);
}

void CVoix::metAJourActivite()
{
    int n = 0;
    for (CEnveloppe& e : enveloppes_)
    {
        const int etape = e.metAJour();
        if (etape != CEnveloppe::Fini && etape != CEnveloppe::Arrete)
            ++n;
    }
    enveloppesActives_ = n;
    // A forced voice is already on; switching it on again costs nothing and
    // heals a force that arrived from another thread while this block was
    // switching the voice off.
    setActive(force_.load(std::memory_order_relaxed) ? 1 : (n > 0 ? 1 : 0));
}

void CVoix::traite()
{
    // The LFOs run whether or not the voice sounds, so their phases go on.
    for (CLfo& l : lfos_)
        l.traite();
    if (actifDernierBloc_.load(std::memory_order_relaxed))
    {
        for (CVco& v : vcos_)
            if (v.estActif())
                v.traite();
        for (CModuleFiltre& m : filtres_)
            if (m.estActif())
                m.traite();
        if (mixeur_.estActive())
            mixeur_.traite();
    }
    actifDernierBloc_.store(actif_.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

SortieDescripteur* CVoix::acquiertSource(int source)
{
    switch (source)
    {
    case sourceVco1:
        return vcos_[0].acquiertSource(CVco::sortieAudio);
    case sourcePositionsVco1:
        return vcos_[0].acquiertSource(CVco::sortiePositions);
    case sourceVco2:
        return vcos_[1].acquiertSource(CVco::sortieAudio);
    case sourcePositionsVco2:
        return vcos_[1].acquiertSource(CVco::sortiePositions);
    case sourceNoeud:
        return noeud_.acquiertSource();
    case sourceMixeur:
        return mixeur_.acquiertSource();
    case sourceEnveloppeVca:
        return enveloppes_[0].acquiertSource();
    case sourceFiltreVco1:
        return filtres_[0].acquiertSource();
    case sourceFiltreVco2:
        return filtres_[1].acquiertSource();
    case sourceFiltreBruit:
        return filtres_[2].acquiertSource();
    default:
        break;
    }
    if (source >= premiereSourceLfo1 && source < premiereSourceLfo1 + 10)
    {
        const int k = source - premiereSourceLfo1;
        return lfos_[k / 5].acquiertSource(sortiesLfo[k % 5]);
    }
    return nullptr;
}

void CVoix::relacheSource(int source)
{
    switch (source)
    {
    case sourceVco1:
        vcos_[0].relacheSource(CVco::sortieAudio);
        return;
    case sourcePositionsVco1:
        vcos_[0].relacheSource(CVco::sortiePositions);
        return;
    case sourceVco2:
        vcos_[1].relacheSource(CVco::sortieAudio);
        return;
    case sourcePositionsVco2:
        vcos_[1].relacheSource(CVco::sortiePositions);
        return;
    case sourceNoeud:
        noeud_.relacheSource();
        return;
    case sourceMixeur:
        mixeur_.relacheSource();
        return;
    case sourceEnveloppeVca:
        enveloppes_[0].relacheSource();
        return;
    case sourceFiltreVco1:
        filtres_[0].relacheSource();
        return;
    case sourceFiltreVco2:
        filtres_[1].relacheSource();
        return;
    case sourceFiltreBruit:
        filtres_[2].relacheSource();
        return;
    default:
        break;
    }
    if (source >= premiereSourceLfo1 && source < premiereSourceLfo1 + 10)
    {
        const int k = source - premiereSourceLfo1;
        lfos_[k / 5].relacheSource(sortiesLfo[k % 5]);
    }
}

namespace
{
// Where a voice destination lands: the module kind, which one, and the
// module's own input number.
enum class Cible
{
    Aucune,
    Vco,
    Noeud,
    Mixeur,
    Enveloppe,
    ListeLfo,
    DeclencheurLfo,
    Filtre
};

struct Adresse
{
    Cible cible;
    int module;
    int entree;
    // The input has a gain that setQuantiteModulation sets.
    bool avecQuantite;
};

Adresse adresse(int destination)
{
    switch (destination)
    {
    case 0:
        return {Cible::Vco, 0, CVco::entreeHauteur, true};
    case 1:
        return {Cible::Vco, 0, CVco::entreeLargeur, true};
    case 2:
        return {Cible::Vco, 0, CVco::entreeSynchro, false};
    case 3:
        return {Cible::Vco, 1, CVco::entreeHauteur, true};
    case 4:
        return {Cible::Vco, 1, CVco::entreeLargeur, true};
    case 5:
        return {Cible::Vco, 1, CVco::entreeSynchro, false};
    case 6:
        return {Cible::Noeud, 0, 0, true};
    case 7:
        return {Cible::Noeud, 0, 1, true};
    case 8:
        return {Cible::Mixeur, 0, 0, true};
    case 9:
        return {Cible::Mixeur, 0, CMixeurVca::premiereListeBus + 0, true};
    case 10:
        return {Cible::Mixeur, 0, 1, true};
    case 11:
        return {Cible::Mixeur, 0, CMixeurVca::premiereListeBus + 1, true};
    case 12:
        return {Cible::Mixeur, 0, 2, true};
    case 13:
        return {Cible::Mixeur, 0, CMixeurVca::premiereListeBus + 2, true};
    case 14:
        return {Cible::Mixeur, 0, CMixeurVca::listeGroupeMaitre, true};
    case 15:
        return {Cible::Enveloppe, 0, CEnveloppe::entreePorte, false};
    case 16:
        return {Cible::Enveloppe, 0, CEnveloppe::entreeDeclenchement, false};
    case 17:
        return {Cible::Enveloppe, 0, CEnveloppe::entreeMaintien, false};
    case 34:
        return {Cible::Filtre, 0, 0, true};
    case 35:
        return {Cible::Filtre, 1, 0, true};
    case 36:
        return {Cible::Filtre, 2, 0, true};
    default:
        break;
    }
    if (destination >= CVoix::premiereDestinationLfo1 && destination < CVoix::premiereDestinationLfo1 + 10)
    {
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
        return vcos_[a.module].connecteDestination(a.entree, source, sourceId);
    case Cible::Noeud:
        return noeud_.connecteDestination(a.entree, source, sourceId);
    case Cible::Mixeur:
        return mixeur_.connecteDestination(a.entree, source, sourceId);
    case Cible::Enveloppe:
        enveloppes_[0].connecteDestination(a.entree, source);
        return ResultatConnexion::Acceptee;
    case Cible::ListeLfo:
        return lfos_[a.module].connecteDestination(a.entree, source, sourceId);
    case Cible::DeclencheurLfo:
        lfos_[a.module].connecteDeclencheur(a.entree, source);
        return ResultatConnexion::Acceptee;
    case Cible::Filtre:
        return filtres_[a.module].connecteDestination(a.entree, source, sourceId);
    case Cible::Aucune:
        break;
    }
    return ResultatConnexion::SourceRefusee;
}

void CVoix::setQuantiteModulation(int destination, int sourceId, int decalageId, float quantite, int, int)
{
    const Adresse a = adresse(destination);
    if (!a.avecQuantite)
        return;
    const int id = sourceId + decalageId;
    switch (a.cible)
    {
    case Cible::Vco:
        vcos_[a.module].setQuantiteModulation(id, a.entree, 0, quantite);
        break;
    case Cible::Noeud:
        noeud_.setQuantiteModulation(id, a.entree, 0, quantite);
        break;
    case Cible::Mixeur:
        mixeur_.setQuantiteModulation(id, a.entree, 0, quantite);
        break;
    case Cible::ListeLfo:
        lfos_[a.module].setQuantiteModulation(id, a.entree, 0, quantite);
        break;
    case Cible::Filtre:
        filtres_[a.module].setQuantiteModulation(id, a.entree, 0, quantite);
        break;
    default:
        break;
    }
}

void CVoix::deconnecteDestination(int destination, int sourceId)
{
    const Adresse a = adresse(destination);
    switch (a.cible)
    {
    case Cible::Vco:
        vcos_[a.module].deconnecteDestination(a.entree, sourceId);
        break;
    case Cible::Noeud:
        noeud_.deconnecteDestination(a.entree, sourceId);
        break;
    case Cible::Mixeur:
        mixeur_.deconnecteDestination(a.entree, sourceId);
        break;
    // A single-pointer input has one link: it is cleared whatever the id.
    case Cible::Enveloppe:
        enveloppes_[0].deconnecteDestination(a.entree);
        break;
    case Cible::ListeLfo:
        lfos_[a.module].deconnecteDestination(a.entree, sourceId);
        break;
    case Cible::DeclencheurLfo:
        lfos_[a.module].deconnecteDeclencheur(a.entree);
        break;
    case Cible::Filtre:
        filtres_[a.module].deconnecteDestination(a.entree, sourceId);
        break;
    case Cible::Aucune:
        break;
    }
}

void CVoix::setDesaccord(float profondeur)
{
    for (CVco& v : vcos_)
        v.setDerive(profondeur, profondeur * 0.0001f);
}

void CVoix::setGammeVco(int vco, int gamme)
{
    if (!indiceValide(vco, nombreVco))
        return;
    gamme_[vco] = gamme;
    calculeFrequenceVco(vco);
}

void CVoix::setAccordVco(int vco, float accord)
{
    // A tune that is not a number would stay in every later range change.
    if (!indiceValide(vco, nombreVco) || !std::isfinite(accord))
        return;
    accord_[vco] = accord;
    calculeFrequenceVco(vco);
}

void CVoix::calculeFrequenceVco(int vco)
{
    const float t = accord_[vco];
    float f;
    switch (gamme_[vco])
    {
    case 0:
        f = penteGammeBasse * t - origineGammeBasse;
        break;
    case 1:
        f = reference_ * 0.25f * t;
        break;
    case 2:
        f = reference_ * 0.5f * t;
        break;
    case 4:
        f = reference_ * 2.0f * t;
        break;
    case 5:
        f = reference_ * 4.0f * t;
        break;
    default:
        f = reference_ * t;
        break;
    }
    frequenceVco_[vco] = f;
    vcos_[vco].setFrequenceBase(f * facteurDesaccord_);
}

int CVoix::getGammeVco(int vco) const
{
    return indiceValide(vco, nombreVco) ? gamme_[vco] : 0;
}

float CVoix::getAccordVco(int vco) const
{
    return indiceValide(vco, nombreVco) ? accord_[vco] : 0.0f;
}

float CVoix::getFrequenceVco(int vco) const
{
    return indiceValide(vco, nombreVco) ? frequenceVco_[vco] : 0.0f;
}

void CVoix::setLargeurVco(int vco, float largeur)
{
    if (indiceValide(vco, nombreVco))
        vcos_[vco].setLargeur(largeur);
}

void CVoix::setFormeOndeVco(int vco, int scie, int impulsion, int triangle, int sinus, int trains)
{
    if (indiceValide(vco, nombreVco))
        vcos_[vco].setFormeOnde(scie, impulsion, triangle, sinus, trains);
}

void CVoix::setAttaque(int enveloppe, float ms)
{
    if (indiceValide(enveloppe, nombreEnveloppes))
        enveloppes_[enveloppe].setAttaque(ms);
}

void CVoix::setDecroissance(int enveloppe, float ms)
{
    if (indiceValide(enveloppe, nombreEnveloppes))
        enveloppes_[enveloppe].setDecroissance(ms);
}

void CVoix::setRelachement(int enveloppe, float ms)
{
    if (indiceValide(enveloppe, nombreEnveloppes))
        enveloppes_[enveloppe].setRelachement(ms);
}

void CVoix::setMaintien(int enveloppe, float niveau)
{
    if (indiceValide(enveloppe, nombreEnveloppes))
        enveloppes_[enveloppe].setMaintien(niveau);
}

void CVoix::setLfoSynchro(int lfo, int actif, float tempo)
{
    if (indiceValide(lfo, nombreLfo))
        lfos_[lfo].setSynchro(actif, tempo);
}

void CVoix::setLfoForme(int lfo, int sinus, int scieDescendante, int scieMontante, int carre, int triangle)
{
    if (indiceValide(lfo, nombreLfo))
        lfos_[lfo].setForme(sinus, scieDescendante, scieMontante, carre, triangle);
}

void CVoix::setLfoLargeur(int lfo, float largeur)
{
    if (indiceValide(lfo, nombreLfo))
        lfos_[lfo].setLargeur(largeur);
}

void CVoix::setLfoFrequence(int lfo, float hz, float ratio)
{
    if (indiceValide(lfo, nombreLfo))
        lfos_[lfo].setFrequence(hz, ratio);
}

void CVoix::setLfoDelai(int lfo, float delaiMs, float fonduMs)
{
    if (indiceValide(lfo, nombreLfo))
        lfos_[lfo].setDelai(delaiMs, fonduMs);
}

void CVoix::setModuleFiltre(int module, float frequence, float q, float gainDb, int plateau)
{
    if (indiceValide(module, nombreModulesFiltre))
        filtres_[module].setFiltre(frequence, q, gainDb, plateau);
}
