#include "dsp/synth/CLfo.h"

#include <cmath>
#include <new>

#include "dsp/blocks/LecturePort.h"
#include "dsp/synth/CGenerateurLogistique.h"

namespace
{
std::atomic<int> instances{0};
// Spreads rate and start phase across instances.
CGenerateurLogistique generateurLfo(0.2);

constexpr double demiTon = 1.0594631433486938;
constexpr float frequenceMin = 0.00001f;
} // namespace

CLfo::CLfo()
{
    instances.fetch_add(1, std::memory_order_relaxed);
    aleatoire_ = generateurLfo.avance(3.996, true);
    for (auto& u : utilisateurs_)
        u.store(0, std::memory_order_relaxed);
}

CLfo::~CLfo()
{
    int n = instances.load(std::memory_order_relaxed);
    while (n > 0 && !instances.compare_exchange_weak(n, n - 1, std::memory_order_relaxed))
    {
    }
}

int CLfo::nombreInstances()
{
    return instances.load(std::memory_order_relaxed);
}

void CLfo::reinitialiseGenerateur()
{
    generateurLfo.reinitialise();
}

int CLfo::prepare(float fs, const DescripteurTableSinus* sinus, int bloc)
{
    bloc_ = bloc > 0 ? bloc : 44;
    if (sinus != nullptr)
    {
        table_ = sinus->table;
        tailleTable_ = sinus->size;
        masqueTable_ = sinus->mask;
    }
    phaseSinus_ = static_cast<float>(tailleTable_ * aleatoire_ * 0.25);
    phase_ = aleatoire_;
    triangle_ = 0.0;
    segment_ = 0;
    carre_ = 1.0;
    direction_ = 1.0;

    frequenceBase_ = 0.1f;
    ratio_ = 1.0f;
    synchro_ = 0;
    tempo_ = 120.0f;
    largeur_ = 0.5f;
    delaiMs_ = 0.0f;
    fonduMs_ = 1.0f;
    frequence_ = frequenceBase_;
    inverseFrequence_ = 1.0f / frequence_;
    reglagesChanges_ = 1;
    largeurChangee_ = 0;
    moduleDernierBloc_ = 0;
    amplitude_ = 0.0f;
    gainFondu_ = 1.0f;
    porteOuverte_ = 0;
    blocsDepuisPorte_ = 0;
    setFrequenceEchantillonnage(fs);
    delaiBlocs_ = 0;
    coefFondu_ = 1.0f;

    drapeauSinus_.store(0);
    drapeauScie_.store(0);
    drapeauCarre_.store(0);
    drapeauTriangle_.store(0);
    drapeauRampe_.store(0);

    try
    {
        for (auto& t : tampons_)
            t.assign(static_cast<size_t>(bloc_), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        libere();
        return 1;
    }
    for (int i = 0; i < 5; ++i)
    {
        descripteurs_[i] = SortieDescripteur{
            TypeSortie::Flottants, CadenceSortie::ParBloc, tampons_[i].data(), nullptr, 1.0f, 1.0f};
        utilisateurs_[i].store(0, std::memory_order_relaxed);
    }
    etat_.reinitialise();
    for (auto& l : listes_)
        l.reinitialiseEntrees();
    calculePentes();
    return 0;
}

void CLfo::setFrequenceEchantillonnage(float fs)
{
    fs_ = fs;
    fsMs_ = fs / 1000.0f;
    inverseFs_ = 1.0f / fs;
    coefAmplitude_ = static_cast<float>(1.0 - std::exp(-static_cast<double>(bloc_) / (8.0 * fsMs_)));
    coefFondu_ = static_cast<float>(
        1.0 - std::exp(-static_cast<double>(bloc_) / (static_cast<double>(fonduMs_) * fsMs_)));
    delaiBlocs_ = static_cast<int>(delaiMs_ * fsMs_ / static_cast<float>(bloc_));
}

void CLfo::setFrequence(float hz, float ratio)
{
    float r0 = static_cast<float>(hz * 0.5f * (1.0 - 0.1 * aleatoire_));
    if (!(r0 >= frequenceMin))
        r0 = frequenceMin;
    frequenceBase_ = r0;
    ratio_ = ratio;
    reglagesChanges_ = 1;
}

void CLfo::setSynchro(int actif, float tempo)
{
    synchro_ = actif;
    tempo_ = tempo;
    reglagesChanges_ = 1;
}

void CLfo::setLargeur(float largeur)
{
    if (!(largeur >= largeurMin))
        largeur = largeurMin;
    else if (largeur > largeurMax)
        largeur = largeurMax;
    largeur_ = largeur;
    reglagesChanges_ = 1;
    largeurChangee_ = 1;
}

void CLfo::setDelai(float delaiMs, float fonduMs)
{
    delaiMs_ = delaiMs > 0.0f ? delaiMs : 0.0f;
    fonduMs_ = (fonduMs >= 0.01f) ? fonduMs : 0.01f;
    coefFondu_ = static_cast<float>(
        1.0 - std::exp(-static_cast<double>(bloc_) / (static_cast<double>(fonduMs_) * fsMs_)));
    delaiBlocs_ = static_cast<int>(delaiMs_ * fsMs_ / static_cast<float>(bloc_));
}

void CLfo::setForme(int sinus, int scieDescendante, int scieMontante, int carre, int triangle)
{
    drapeauSinus_.store(sinus);
    if (scieMontante)
    {
        drapeauScie_.store(1);
        direction_ = -1.0;
    }
    else if (scieDescendante)
    {
        drapeauScie_.store(1);
        direction_ = 1.0;
    }
    else
    {
        drapeauScie_.store(0);
    }
    drapeauCarre_.store(carre);
    drapeauTriangle_.store(triangle);
    drapeauRampe_.store((drapeauScie_.load() || carre || triangle) ? 1 : 0);
}

int CLfo::connecteDestination(int entree, SortieDescripteur* source, int sourceId)
{
    if (entree < 0 || entree > 2)
        return ResultatConnexion::SourceRefusee;
    return listes_[entree].connecte(source, sourceId);
}

void CLfo::deconnecteDestination(int entree, int sourceId)
{
    if (entree >= 0 && entree <= 2)
        listes_[entree].deconnecte(sourceId);
}

void CLfo::setQuantiteModulation(int sourceId, int entree, int, float quantite)
{
    if (entree >= 0 && entree <= 2)
        listes_[entree].setQuantite(sourceId, quantite);
}

void CLfo::connecteDeclencheur(int entree, SortieDescripteur* source)
{
    if (entree == entreeRedeclenchement)
        redeclenchement_.store(source, std::memory_order_release);
    else if (entree == entreePorte)
        porte_.store(source, std::memory_order_release);
}

void CLfo::deconnecteDeclencheur(int entree)
{
    connecteDeclencheur(entree, nullptr);
}

SortieDescripteur* CLfo::acquiertSource(int sortie)
{
    if (sortie < sortieSomme || sortie > sortieDentDeScie || tampons_[0].empty())
        return nullptr;
    utilisateurs_[indice(sortie)].fetch_add(1);
    switch (sortie)
    {
    case sortieSinus:
        drapeauSinus_.fetch_add(1);
        break;
    case sortieCarre:
        drapeauCarre_.fetch_add(1);
        drapeauRampe_.fetch_add(1);
        break;
    case sortieTriangle:
        drapeauTriangle_.fetch_add(1);
        drapeauRampe_.fetch_add(1);
        break;
    case sortieDentDeScie:
        drapeauScie_.fetch_add(1);
        drapeauRampe_.fetch_add(1);
        break;
    default:
        break;
    }
    etat_.acquiert();
    return &descripteurs_[indice(sortie)];
}

namespace
{
void decremente(std::atomic<int>& compte)
{
    int n = compte.load();
    while (n > 0 && !compte.compare_exchange_weak(n, n - 1))
    {
    }
}
} // namespace

void CLfo::relacheSource(int sortie)
{
    if (sortie < sortieSomme || sortie > sortieDentDeScie)
        return;
    if (utilisateurs_[indice(sortie)].load() <= 0)
        return;
    decremente(utilisateurs_[indice(sortie)]);
    switch (sortie)
    {
    case sortieSinus:
        decremente(drapeauSinus_);
        break;
    case sortieCarre:
        decremente(drapeauCarre_);
        decremente(drapeauRampe_);
        break;
    case sortieTriangle:
        decremente(drapeauTriangle_);
        decremente(drapeauRampe_);
        break;
    case sortieDentDeScie:
        decremente(drapeauScie_);
        decremente(drapeauRampe_);
        break;
    default:
        break;
    }
    etat_.relache();
}

void CLfo::traite()
{
    if (tampons_[0].empty())
        return;
    if (etat_.estActive())
    {
        calcule();
    }
    else if (etat_.doitEffacer())
    {
        for (auto& t : tampons_)
            for (float& v : t)
                v = 0.0f;
    }
}

void CLfo::libere()
{
    for (int i = 0; i < 5; ++i)
    {
        tampons_[i].clear();
        tampons_[i].shrink_to_fit();
        descripteurs_[i].fdata = nullptr;
    }
}

void CLfo::calculePentes()
{
    pente1_ = 2.0 * frequence_ / (1.0 - largeur_);
    pente2_ = 2.0 * frequence_ / largeur_;
    fin1_ = -1.0;
    fin2_ = 1.0 - largeur_ * static_cast<double>(static_cast<float>(pente1_)) / frequence_;
}

void CLfo::remplit(int sortie, float valeur)
{
    std::vector<float>& t = tampons_[indice(sortie)];
    for (float& v : t)
        v = valeur;
}

// Moves the ramp on by a duration in seconds. The ramp falls at the first
// slope through both segments; the triangle falls with it in the first
// segment and climbs at the second slope in the second. Every segment end
// inside the duration is taken at its own time, so segments shorter than a
// block keep their length.
void CLfo::avanceRampe(double duree)
{
    const double periode = 1.0 / frequence_;
    if (duree >= periode)
        duree = std::fmod(duree, periode);
    for (int garde = 0; garde < 16 && duree > 0.0; ++garde)
    {
        if (segment_ == 0)
        {
            const double reste = (phase_ - fin1_) / pente1_;
            if (duree < reste)
            {
                phase_ -= duree * pente1_;
                triangle_ = phase_;
                duree = 0.0;
            }
            else
            {
                duree -= reste;
                segment_ = 1;
                phase_ = fin1_ + 2.0;
                triangle_ = -1.0;
                carre_ = 0.0;
                if (largeurChangee_)
                {
                    calculePentes();
                    largeurChangee_ = 0;
                }
            }
        }
        else
        {
            const double reste = (phase_ - fin2_) / pente1_;
            if (duree < reste)
            {
                phase_ -= duree * pente1_;
                triangle_ += duree * pente2_;
                if (triangle_ > 1.0)
                    triangle_ = 1.0;
                duree = 0.0;
            }
            else
            {
                duree -= (reste > 0.0) ? reste : 0.0;
                segment_ = 0;
                phase_ = 1.0;
                triangle_ = phase_;
                carre_ = 1.0;
            }
        }
    }
}

void CLfo::calcule()
{
    const float dt = static_cast<float>(bloc_) / fs_;

    if (LecturePort::estAuDessus(redeclenchement_.load(std::memory_order_acquire),
                                 LecturePort::seuilDeclenchement))
    {
        segment_ = 0;
        phaseSinus_ = 0.0f;
        phase_ = 1.0;
        carre_ = 1.0;
    }

    const float sommeFrequence = listes_[entreeFrequence].sommeScalaire();
    const float sommeAmplitude = listes_[entreeAmplitude].sommeScalaire();
    (void)listes_[entreeAuxiliaire].sommeScalaire();

    if (sommeAmplitude == 0.0f)
    {
        amplitude_ = 1.0f;
    }
    else
    {
        amplitude_ = amplitude_ + (sommeAmplitude - amplitude_) * coefAmplitude_;
        if (std::fabs(amplitude_) < 1e-20f)
            amplitude_ = 0.0f;
    }

    float base = frequenceBase_;
    if (synchro_)
    {
        if (ratio_ >= 0.0f)
            base = tempo_ * ratio_ / 60.0f;
        else
            base = -tempo_ / (ratio_ * 60.0f);
    }
    bool nouvelle = false;
    float r = frequence_;
    if (sommeFrequence != 0.0f)
    {
        r = static_cast<float>(base * std::pow(demiTon, static_cast<double>(sommeFrequence)));
        reglagesChanges_ = 1;
        nouvelle = true;
        moduleDernierBloc_ = 1;
    }
    else if (reglagesChanges_ || moduleDernierBloc_)
    {
        r = base;
        nouvelle = true;
        moduleDernierBloc_ = 0;
    }
    if (nouvelle)
    {
        // A rate of 0 (tempo ratio 0) or an absurd modulation would leave no
        // finite period: keep the rate between a very slow crawl and half
        // the sample rate.
        if (!(r >= frequenceMin))
            r = frequenceMin;
        else if (r > 0.5f * fs_)
            r = 0.5f * fs_;
        frequence_ = r;
        inverseFrequence_ = 1.0f / r;
    }

    if (reglagesChanges_)
    {
        calculePentes();
        reglagesChanges_ = 0;
    }

    float sinus = 0.0f;
    float scie = 0.0f;
    float carre = 0.0f;
    float triangle = 0.0f;
    const bool avecSinus = drapeauSinus_.load(std::memory_order_relaxed) > 0;
    const bool avecScie = drapeauScie_.load(std::memory_order_relaxed) > 0;
    const bool avecCarre = drapeauCarre_.load(std::memory_order_relaxed) > 0;
    const bool avecTriangle = drapeauTriangle_.load(std::memory_order_relaxed) > 0;

    if (avecSinus && table_ != nullptr)
    {
        const float taille = static_cast<float>(tailleTable_);
        float ph = phaseSinus_ + 2.0f * taille * dt * frequence_;
        ph -= taille * std::trunc(ph / taille);
        if (!(ph >= 0.0f && ph < taille))
            ph = 0.0f;
        phaseSinus_ = ph;
        const int i = static_cast<int>(ph);
        const float f = ph - static_cast<float>(i);
        sinus = ((1.0f - f) * table_[i] + f * table_[i + 1]) * gainFondu_ * amplitude_;
        if (utilisateurs_[indice(sortieSinus)].load(std::memory_order_relaxed) > 0)
            remplit(sortieSinus, sinus);
    }

    if (drapeauRampe_.load(std::memory_order_relaxed) > 0)
        avanceRampe(dt);

    if (avecScie)
    {
        // Past a width of one half the second tooth would fall below the
        // range; it holds at the bottom instead.
        double p = phase_;
        if (p < -1.0)
            p = -1.0;
        else if (p > 1.0)
            p = 1.0;
        scie = static_cast<float>(gainFondu_ * p * amplitude_ * direction_);
        if (utilisateurs_[indice(sortieDentDeScie)].load(std::memory_order_relaxed) > 0)
            remplit(sortieDentDeScie, scie);
    }
    if (avecCarre)
    {
        carre = static_cast<float>((gainFondu_ * carre_ * amplitude_ - 0.5) * 2.0);
        if (utilisateurs_[indice(sortieCarre)].load(std::memory_order_relaxed) > 0)
            remplit(sortieCarre, carre);
    }
    if (avecTriangle)
    {
        triangle = static_cast<float>(0.8 * (0.5 + gainFondu_ * triangle_ * amplitude_));
        if (utilisateurs_[indice(sortieTriangle)].load(std::memory_order_relaxed) > 0)
            remplit(sortieTriangle, triangle);
    }
    if (utilisateurs_[indice(sortieSomme)].load(std::memory_order_relaxed) > 0)
    {
        float somme = 0.0f;
        if (avecSinus)
            somme += sinus;
        if (avecScie)
            somme += scie;
        if (avecCarre)
            somme += carre;
        if (avecTriangle)
            somme += triangle;
        remplit(sortieSomme, somme);
    }

    const SortieDescripteur* porte = porte_.load(std::memory_order_acquire);
    if (porte != nullptr)
    {
        const float g = LecturePort::valeurBloc(porte);
        if (g > LecturePort::seuilDeclenchement)
        {
            if (!porteOuverte_)
                gainFondu_ = 0.0f;
            porteOuverte_ = 1;
        }
        else if (g < LecturePort::seuilRelachement)
        {
            porteOuverte_ = 0;
        }
    }
    else
    {
        porteOuverte_ = 0;
    }
    if (porteOuverte_)
    {
        if (blocsDepuisPorte_ < (1 << 30))
            ++blocsDepuisPorte_;
        if (blocsDepuisPorte_ > delaiBlocs_)
            gainFondu_ = gainFondu_ + (1.0f - gainFondu_) * coefFondu_;
    }
    else
    {
        blocsDepuisPorte_ = 0;
        gainFondu_ = 1.0f;
    }
}
