#include "dsp/synth/CVco.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/synth/CGenerateurLogistique.h"
#include "dsp/synth/TablesBlep.h"

namespace
{
std::atomic<int> instances{0};
// Slow random drift of every oscillator and their random start phases.
CGenerateurLogistique generateurDeriveVco(0.2);

constexpr double demiTon = 1.0594631433486938;

// Jitter depths by pitch, at 44.1 kHz (the frequencies scale with the rate).
constexpr float TableGigueFrequences[7] = {32.0f, 64.0f, 130.0f, 500.0f, 1000.0f, 1500.0f, 3000.0f};
constexpr float TableGiguePeriode[7] = {0.01f, 0.005f, 0.004f, 0.001f, 0.0005f, 0.0001f, 0.0f};
constexpr float TableGigueAmplitude[7] = {0.01f, 0.004f, 0.003f, 0.0005f, 0.0001f, 0.00005f, 0.0f};

// Longest period kept in table points: positions stay well inside 32 bits.
constexpr double periodeMaxPoints = 2.0e9;

float coefficient(double echantillons, double ms, double fsMs)
{
    return static_cast<float>(1.0 - std::exp(-echantillons / (ms * fsMs)));
}

float eteintSousNormal(float x)
{
    return (std::fabs(x) < 1e-37f) ? 0.0f : x;
}
} // namespace

CVco::CVco()
{
    instances.fetch_add(1, std::memory_order_relaxed);
    utilisateurs_[0].store(0);
    utilisateurs_[1].store(0);
}

CVco::~CVco()
{
    int n = instances.load(std::memory_order_relaxed);
    while (n > 0 && !instances.compare_exchange_weak(n, n - 1, std::memory_order_relaxed))
    {
    }
}

int CVco::nombreInstances()
{
    return instances.load(std::memory_order_relaxed);
}

void CVco::reinitialiseGenerateurDerive()
{
    generateurDeriveVco.reinitialise();
}

double CVco::valeurGenerateurDerive()
{
    return generateurDeriveVco.valeur();
}

int CVco::prepare(float fs, int numero, const DescripteurTableSinus* sinus)
{
    numero_ = numero;
    bloc_ = 44;
    setFrequenceEchantillonnage(fs);
    if (sinus != nullptr)
    {
        tableSinus_ = sinus->table;
        tailleSinus_ = sinus->size;
        moitieSinus_ = sinus->size / 2;
        masqueSinus_ = sinus->mask;
    }
    anticipation_ = (etendue_ > bloc_) ? etendue_ + 2 * bloc_ : 2 * bloc_;
    tailleAnneau_ = (bloc_ + anticipation_ > 256) ? 512 : 256;
    masque_ = tailleAnneau_ - 1;
    try
    {
        const size_t n = static_cast<size_t>(tailleAnneau_);
        audio_.assign(static_cast<size_t>(bloc_), 0.0f);
        positions_.assign(static_cast<size_t>(bloc_), positionVide);
        anneauScie_.assign(n, 0.0f);
        anneauImpulsion_.assign(n, 0.0f);
        anneauCarre_.assign(n, 0.0f);
        anneauTriangle_.assign(n, 0.0f);
        anneauSinus_.assign(n, 0.0f);
        anneauPositions_.assign(n, positionVide);
        histPeriode_.assign(n, 1.0f);
        histLargeur_.assign(n, 0.5f);
        histPoints_.assign(n, 0);
        histHaute_.assign(n, 0);
    }
    catch (const std::bad_alloc&)
    {
        libere();
        return 1;
    }
    descripteurs_[0] = SortieDescripteur{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, audio_.data(), nullptr, 1.0f, 1.0f};
    descripteurs_[1] = SortieDescripteur{
        TypeSortie::PositionsPas, CadenceSortie::ParEchantillon, nullptr, positions_.data(), 1.0f, 1.0f};
    listeHauteur_.reinitialiseEntrees();
    listeLargeur_.reinitialiseEntrees();
    synchro_.store(nullptr);
    utilisateurs_[0].store(0);
    utilisateurs_[1].store(0);
    etat_.reinitialise();
    effaceAudio_.store(0);
    effacePositions_.store(0);
    reinitialisation_.store(0);
    profondeurDerive_ = 0.002f;
    lissageDerive_ = 0.01f;
    etatDerive_ = 0.0f;
    gigue_ = static_cast<double>(0.2f) * numero;
    actif_.store(0);
    reinitialise();
    frequenceBase_ = 1.0f;
    frequenceDerive_ = 1.0f;
    avecSinus_ = avecPulse_ = avecScie_ = avecTriangle_ = 0;
    cibleSinus_ = ciblePulse_ = cibleScie_ = cibleTriangle_ = 0.0f;
    largeurCible_ = 0.1f;
    return 0;
}

void CVco::choisitTableBlep()
{
    if (fs_ <= 44100.0f)
    {
        tableBlep_ = TableBlep44k;
        pointsParEchantillon_ = 512;
        longueurTable_ = 16384;
    }
    else if (fs_ <= 48000.0f)
    {
        tableBlep_ = TableBlep48k;
        pointsParEchantillon_ = 1024;
        longueurTable_ = 34950;
    }
    else
    {
        tableBlep_ = TableBlepHaut;
        pointsParEchantillon_ = 2048;
        longueurTable_ = 40400;
    }
    longueurTable_ -= longueurTable_ % 2;
    etendue_ = longueurTable_ / pointsParEchantillon_;
    quart_ = etendue_ / 4;
    moitieTable_ = longueurTable_ / 2;
}

void CVco::setFrequenceEchantillonnage(float fs)
{
    if (!(fs > 0.0f))
        fs = 44100.0f;
    fs_ = fs;
    fsMs_ = fs / 1000.0f;
    inverseFs_ = 1.0f / fs;
    rapportFs_ = fs / 44100.0f;
    choisitTableBlep();
    // The period in table points must stay far from the 32-bit limit, even
    // at the highest rates and the lowest pitch.
    frequenceMin_ = std::max(
        0.1f, static_cast<float>(static_cast<double>(fs) * pointsParEchantillon_ / periodeMaxPoints));
    coefNiveau_ = coefficient(1.0, 50.0, fsMs_);
    coefNiveauTriangle_ = coefNiveau_;
    coefBase_ = coefficient(bloc_, 20.0, fsMs_);
    coefLargeur_ = coefficient(bloc_, 100.0, fsMs_);
    coefEntrees_ = coefficient(bloc_, 1.0, fsMs_);
    poleDcTriangle_ = static_cast<float>(std::pow(10.0, -64.0 / fs));
    unMoinsPoleDcTriangle_ = 1.0f - poleDcTriangle_;
}

void CVco::setFrequenceBase(float hz)
{
    if (std::isfinite(hz))
        frequenceBase_ = hz;
}

void CVco::setLargeur(float largeur)
{
    if (std::isfinite(largeur))
        largeurCible_ = largeur;
}

void CVco::setDerive(float profondeur, float lissage)
{
    if (!std::isfinite(profondeur) || !std::isfinite(lissage))
        return;
    profondeurDerive_ = profondeur;
    lissageDerive_ = lissage;
}

void CVco::setFormeOnde(int scie, int impulsion, int triangle, int sinus, int trains)
{
    cibleScie_ = scie ? 1.0f : 0.0f;
    ciblePulse_ = impulsion ? 1.0f : 0.0f;
    cibleTriangle_ = triangle ? 1.0f : 0.0f;
    cibleSinus_ = sinus ? 1.0f : 0.0f;
    trainsDemandes_ = std::max(0, std::min(trains, 64));
    if (!actif_.load(std::memory_order_relaxed))
    {
        niveauScie_ = cibleScie_;
        niveauPulse_ = ciblePulse_;
        niveauTriangle_ = cibleTriangle_;
        niveauSinus_ = cibleSinus_;
    }
}

SortieDescripteur* CVco::acquiertSource(int sortie)
{
    if (sortie < 0 || sortie > 1 || audio_.empty())
        return nullptr;
    utilisateurs_[sortie].fetch_add(1);
    etat_.acquiert();
    return &descripteurs_[sortie];
}

void CVco::relacheSource(int sortie)
{
    if (sortie < 0 || sortie > 1)
        return;
    int n = utilisateurs_[sortie].load();
    if (n <= 0)
        return;
    while (n > 0 && !utilisateurs_[sortie].compare_exchange_weak(n, n - 1))
    {
    }
    if (n - 1 <= 0)
    {
        // The buffers belong to the audio thread: the next block clears them.
        if (sortie == sortiePositions)
            effacePositions_.store(1);
        else
            effaceAudio_.store(1);
    }
    if (etat_.relache())
        reinitialisation_.store(1);
}

int CVco::connecteDestination(int entree, SortieDescripteur* source, int sourceId)
{
    switch (entree)
    {
    case entreeSynchro:
        // Only a step-position output can drive a sync input.
        synchro_.store((source != nullptr && source->kind == TypeSortie::PositionsPas) ? source : nullptr);
        return ResultatConnexion::Acceptee;
    case entreeHauteur:
        return listeHauteur_.connecte(source, sourceId);
    case entreeLargeur:
        return listeLargeur_.connecte(source, sourceId);
    default:
        return ResultatConnexion::SourceRefusee;
    }
}

void CVco::deconnecteDestination(int entree, int sourceId)
{
    switch (entree)
    {
    case entreeSynchro:
        synchro_.store(nullptr);
        break;
    case entreeHauteur:
        listeHauteur_.deconnecte(sourceId);
        break;
    case entreeLargeur:
        listeLargeur_.deconnecte(sourceId);
        break;
    default:
        break;
    }
}

void CVco::setQuantiteModulation(int sourceId, int entree, int, float quantite)
{
    if (entree == entreeHauteur)
        listeHauteur_.setQuantite(sourceId, quantite);
    else if (entree == entreeLargeur)
        listeLargeur_.setQuantite(sourceId, quantite);
}

void CVco::libere()
{
    auto vide = [](auto& v)
    {
        v.clear();
        v.shrink_to_fit();
    };
    vide(audio_);
    vide(positions_);
    vide(anneauScie_);
    vide(anneauImpulsion_);
    vide(anneauCarre_);
    vide(anneauTriangle_);
    vide(anneauSinus_);
    vide(anneauPositions_);
    vide(histPeriode_);
    vide(histLargeur_);
    vide(histPoints_);
    vide(histHaute_);
    descripteurs_[0].fdata = nullptr;
    descripteurs_[1].idata = nullptr;
}

void CVco::reinitialise()
{
    std::fill(audio_.begin(), audio_.end(), 0.0f);
    std::fill(positions_.begin(), positions_.end(), positionVide);
    std::fill(anneauScie_.begin(), anneauScie_.end(), 0.0f);
    std::fill(anneauImpulsion_.begin(), anneauImpulsion_.end(), 0.0f);
    std::fill(anneauCarre_.begin(), anneauCarre_.end(), 0.0f);
    std::fill(anneauTriangle_.begin(), anneauTriangle_.end(), 0.0f);
    std::fill(anneauSinus_.begin(), anneauSinus_.end(), 0.0f);
    std::fill(anneauPositions_.begin(), anneauPositions_.end(), positionVide);
    std::fill(histPeriode_.begin(), histPeriode_.end(), 1.0f);
    std::fill(histLargeur_.begin(), histLargeur_.end(), 0.5f);
    std::fill(histPoints_.begin(), histPoints_.end(), 0);
    std::fill(histHaute_.begin(), histHaute_.end(), 0);
    saleImpulsionCarre_ = saleTriangle_ = saleScie_ = saleSinus_ = salePositions_ = 0;
    compteurEffacement_ = 0;
    ecriture_ = 0;
    lecture_ = 0;
    lectureTriangle_ = 0;
    baseLissee_ = 1.0f;
    frequenceCible_ = 1.0f;
    frequenceCourante_ = 1.0f;
    periodeCourante_ = 1.0f;
    frequencePendante_ = 0;
    largeurEnAttente_ = 0;
    largeurCourante_ = 0.1f;
    largeurPendante_ = 0.1f;
    largeurLissee_ = 0.1f;
    largeurGlisse_ = false;
    periodePoints_ = 0;
    longueurHaute_ = 0;
    phase_ = 0.0;
    pasPhase_ = 0.0;
    inverseLong_ = 0.0;
    seuilMontee_ = 0.0;
    seuilDescente_ = 0.0;
    points_ = 0;
    rapportCourtLong_ = 1.0;
    seuilTrain_ = 1.0;
    pasTrain_ = 1.0;
    sousPas_ = 0;
    trainsUtilises_ = 0;
    niveauImpulsion_ = -0.5f;
    niveauCarre_ = -0.5f;
    haut_ = 0;
    compteurCroisement_ = 0;
    croisementPendant_ = 0;
    slotDernierPas_ = -1;
    pointGigue_ = 0;
    pointGigueSuivant_ = 1;
    fractionGigue_ = 0.0f;
    phaseSinus_ = 0.0f;
    incrementSinus_ = static_cast<float>(tailleSinus_) / 4.0f;
    integrateur_ = 0.0f;
    etatDcTriangle_ = 0.0f;
    largeurVue_ = 0.0f;
    echelle_ = 1.0f;
    echellePrecedente_ = 1.0f;
    periodeVue_ = 1.0f;
    // Levels restart from silence: a restarted oscillator fades in.
    niveauSinus_ = niveauPulse_ = niveauScie_ = niveauTriangle_ = 0.0f;
    premierBloc_ = 1;
    renduDepuisReset_ = 0;
    departTire_ = 0;
    configGeometrie_ = -1;
}

void CVco::traite()
{
    if (audio_.empty())
        return;
    if (effaceAudio_.exchange(0))
        std::fill(audio_.begin(), audio_.end(), 0.0f);
    if (effacePositions_.exchange(0))
        std::fill(positions_.begin(), positions_.end(), positionVide);
    if (reinitialisation_.exchange(0))
        reinitialise();

    if (!etat_.estActive())
    {
        if (etat_.doitEffacer())
            reinitialise();
        return;
    }

    if (actif_.load(std::memory_order_relaxed))
    {
        if (premierBloc_)
            ecriture_ = lecture_;
        pasNecessaires_ = pasImpulsion_ = pasScie_ = rendTriangle_ = rendSinus_ = 0;
        avecPulse_ = (niveauPulse_ != 0.0f || ciblePulse_ != 0.0f);
        if (avecPulse_)
        {
            pasNecessaires_ = 1;
            pasImpulsion_ = 1;
            trainsUtilises_ = trainsDemandes_;
        }
        avecScie_ = (niveauScie_ != 0.0f || cibleScie_ != 0.0f);
        if (avecScie_)
        {
            pasNecessaires_ = 1;
            pasScie_ = 1;
        }
        avecTriangle_ = (niveauTriangle_ != 0.0f || cibleTriangle_ != 0.0f);
        if (avecTriangle_)
        {
            pasImpulsion_ = 1;
            pasNecessaires_ = 1;
            rendTriangle_ = 1;
        }
        avecSinus_ = (niveauSinus_ != 0.0f || cibleSinus_ != 0.0f);
        if (avecSinus_)
            rendSinus_ = 1;
        calculeFormes();
        mixeSorties();
        premierBloc_ = 0;
    }
    else if (renduDepuisReset_)
    {
        reinitialise();
        renduDepuisReset_ = 0;
    }
    lecture_ = (lecture_ + bloc_) & masque_;
}

void CVco::mixeEntrees()
{
    const float h = listeHauteur_.sommeScalaire();
    if (listeHauteur_.nombre() == 0)
        sommeHauteur_ = 0.0f;
    else
        sommeHauteur_ = eteintSousNormal(sommeHauteur_ + (h - sommeHauteur_) * coefEntrees_);
    const float l = listeLargeur_.sommeScalaire();
    if (listeLargeur_.nombre() == 0)
        sommeLargeur_ = 0.0f;
    else
        sommeLargeur_ = eteintSousNormal(sommeLargeur_ + (l - sommeLargeur_) * coefEntrees_);
}

void CVco::calculeFormes()
{
    while (((ecriture_ - lecture_) & masque_) < anticipation_)
    {
        const double x = generateurDeriveVco.avance(4.0 * 1.0, true);
        etatDerive_ = static_cast<float>(etatDerive_ - (etatDerive_ - (1.0 - 2.0 * x)) * lissageDerive_);
        if (premierBloc_)
            baseLissee_ = frequenceBase_;
        else
            baseLissee_ = eteintSousNormal(baseLissee_ + (frequenceBase_ - baseLissee_) * coefBase_);
        frequenceDerive_ = (etatDerive_ * profondeurDerive_ + 1.0f) * baseLissee_;
        mixeEntrees();
        lectureTriangle_ = (ecriture_ - 2 * quart_) & masque_;

        bool premierEchantillon = true;
        for (int j = 0; j < bloc_; ++j)
        {
            if (premierEchantillon || largeurGlisse_)
                largeurGlisse_ = metAJourHauteur();
            premierEchantillon = false;
            if (pasNecessaires_)
                j -= traitePas();
            const bool encore = slotDernierPas_ != -1 && slotDernierPas_ != ecriture_;
            if (!encore)
            {
                if (rendTriangle_)
                    echantillonTriangle();
                if (rendSinus_)
                    echantillonSinus();
            }
            if (slotDernierPas_ == ecriture_)
                slotDernierPas_ = -1;
            const size_t w = static_cast<size_t>(ecriture_);
            histPeriode_[w] = periodeCourante_;
            histLargeur_[w] = largeurCourante_;
            histPoints_[w] = static_cast<int>(points_);
            histHaute_[w] = static_cast<int>(longueurHaute_);
            ecriture_ = (ecriture_ + 1) & masque_;
        }
    }
}

void CVco::appliqueFrequence()
{
    frequenceCourante_ = frequenceCible_;
    periodeCourante_ = 1.0f / frequenceCourante_;
    frequencePendante_ = 0;
}

bool CVco::metAJourHauteur()
{
    if (premierBloc_)
        largeurLissee_ = largeurCible_;
    else
        largeurLissee_ = eteintSousNormal(largeurLissee_ + (largeurCible_ - largeurLissee_) * coefLargeur_);
    bool glisse = true;
    if (std::fabs(largeurLissee_ - largeurCible_) <= 0.01f || !(largeurLissee_ == largeurLissee_))
    {
        largeurLissee_ = largeurCible_;
        glisse = false;
    }
    float largeur = largeurLissee_ + 0.48f * sommeLargeur_;
    const bool etroite = rendTriangle_ || rendSinus_;
    const float bas = etroite ? 0.1f : 0.01f;
    const float haut = etroite ? 0.9f : 0.99f;
    if (!(largeur >= bas))
        largeur = bas;
    else if (largeur > haut)
        largeur = haut;
    bool change = false;
    if (largeur != largeurPendante_)
    {
        largeurPendante_ = largeur;
        largeurEnAttente_ = 1;
        change = true;
    }

    float f = frequenceDerive_;
    if (sommeHauteur_ != 0.0f)
        f = static_cast<float>(f * std::pow(demiTon, static_cast<double>(sommeHauteur_)));
    if (!(f >= frequenceMin_))
        f = frequenceMin_;
    else if (f > frequenceMax)
        f = frequenceMax;
    if (f != frequenceCible_)
    {
        frequenceCible_ = f;
        frequencePendante_ = 1;
        change = true;
    }

    // Switching a waveform or the train count needs the geometry of the
    // new render at once, as does the first pass after a reset.
    const int config = pasNecessaires_ | (rendSinus_ << 1) | (trainsUtilises_ << 2);
    if (config != configGeometrie_ || !departTire_)
        change = true;

    if (!croisementPendant_ && change)
    {
        appliqueFrequence();
        if (premierBloc_)
        {
            largeurCourante_ = largeurPendante_;
            largeurEnAttente_ = 0;
        }
        calculeGeometrie();
    }
    return glisse;
}

void CVco::calculeGeometrie()
{
    const float f = frequenceCourante_;
    const float s = rapportFs_;
    for (int n = 6; n >= 0; --n)
    {
        if (TableGigueFrequences[n] * s <= f)
        {
            pointGigue_ = n;
            if (n == 6)
            {
                pointGigueSuivant_ = 6;
                fractionGigue_ = 0.0f;
            }
            else
            {
                pointGigueSuivant_ = n + 1;
                fractionGigue_ = (f - TableGigueFrequences[n] * s) /
                                 ((TableGigueFrequences[n + 1] - TableGigueFrequences[n]) * s);
            }
            break;
        }
    }

    const double P = pointsParEchantillon_;
    const float W = largeurCourante_;
    if (pasNecessaires_)
    {
        int64_t T = static_cast<int64_t>(static_cast<double>(periodeCourante_) * fs_ * P + 0.5);
        int64_t H;
        if (W == 0.5f)
        {
            H = T / 2;
            T = 2 * H;
        }
        else
        {
            H = static_cast<int64_t>(static_cast<double>(T) * W + 0.5);
        }
        // Both parts of the cycle keep at least one point.
        if (T < 2)
            T = 2;
        H = std::max<int64_t>(1, std::min(H, T - 1));
        periodePoints_ = T;
        longueurHaute_ = H;
        const double Td = static_cast<double>(T);
        const double Hd = static_cast<double>(H);
        const double Lg = (W > 0.5f) ? Hd : Td - Hd;
        pasPhase_ = P / Lg;
        inverseLong_ = 1.0 / Lg;
        if (W > 0.5f)
        {
            rapportCourtLong_ = (Td - Hd) / Hd;
            seuilMontee_ = P / (2.0 * Hd) - 0.5;
            seuilDescente_ = seuilMontee_;
        }
        else
        {
            rapportCourtLong_ = Hd / (Td - Hd);
            seuilMontee_ = P / (2.0 * (Td - Hd)) - 0.5;
            seuilDescente_ = P / (2.0 * (Td - Hd)) + 0.5 - Hd / (Td - Hd);
        }
        if (trainsUtilises_ > 0)
        {
            pasTrain_ = (Hd / Lg) / (2.0 * trainsUtilises_ + 1.0);
            seuilTrain_ = P / (2.0 * Lg) + 0.5 - pasTrain_;
        }
    }
    if (rendSinus_)
        incrementSinus_ = f * static_cast<float>(tailleSinus_) / fs_;
    configGeometrie_ = pasNecessaires_ | (rendSinus_ << 1) | (trainsUtilises_ << 2);

    if (premierBloc_ && !departTire_)
        tireEtatDepart();
}

// The start state of a run: drawn once per reset, whatever the number of
// passes the first block renders.
void CVco::tireEtatDepart()
{
    const double x = generateurDeriveVco.avance(4.0 * 1.0, true);
    departTire_ = 1;
    attenteTriangle_ = 4 * quart_;
    renduDepuisReset_ = 1;
    const float W = largeurCourante_;
    if (pasNecessaires_)
    {
        phase_ = -0.5 * x;
        if (phase_ < seuilDescente_)
        {
            haut_ = 0;
            niveauImpulsion_ = -0.5f;
            niveauCarre_ = -W / 2.0f;
        }
        else
        {
            haut_ = 1;
            niveauImpulsion_ = 0.5f;
            niveauCarre_ = (1.0f - W) / 2.0f;
            if (trainsUtilises_ > 0)
            {
                int i = 2 * trainsUtilises_;
                for (int k = 0; k <= 2 * trainsUtilises_; ++k)
                {
                    if (seuilTrain_ - k * pasTrain_ < phase_)
                    {
                        i = k;
                        break;
                    }
                }
                sousPas_ = i;
                niveauImpulsion_ = (i % 2 == 1) ? -0.5f : 0.5f;
            }
        }
    }
    slotDernierPas_ = -1;
    phaseSinus_ = static_cast<float>(x * 8191.0);
    points_ = pointsDepuisPhase();
}

int64_t CVco::pointsDepuisPhase()
{
    const double T = static_cast<double>(periodePoints_);
    const double H = static_cast<double>(longueurHaute_);
    double p;
    if (phase_ < seuilDescente_)
    {
        haut_ = 0;
        p = H + (T - H) * (0.5 - phase_);
    }
    else if (!haut_)
    {
        p = (largeurCourante_ <= 0.5f) ? H + (T - H) * (0.5 - phase_) : (T - H) + H * (0.5 - phase_);
    }
    else
    {
        const double Lg = (largeurCourante_ > 0.5f) ? H : T - H;
        p = Lg * (0.5 - phase_);
    }
    return static_cast<int64_t>(std::trunc(p + 0.5));
}

void CVco::metAJourGigue(float& saut, float& hauteur)
{
    const int n = pointGigue_;
    const int n1 = pointGigueSuivant_;
    const float f = fractionGigue_;
    const float profondeurPeriode = TableGiguePeriode[n] + (TableGiguePeriode[n1] - TableGiguePeriode[n]) * f;
    const float profondeurAmplitude =
        TableGigueAmplitude[n] + (TableGigueAmplitude[n1] - TableGigueAmplitude[n]) * f;
    saut = static_cast<float>(saut * (1.0 - profondeurPeriode * gigue_));
    hauteur = static_cast<float>(hauteur * (1.0 - profondeurAmplitude * gigue_));
    double r = 4.0 * 0.98 * gigue_ * (1.0 - gigue_);
    if (r == 0.0)
        r = 1e-6;
    else if (r == 1.0)
        r = 0.999999;
    gigue_ = r;
}

void CVco::insereEchelon(float* anneau, float hauteur, int64_t decalage)
{
    const int64_t P = pointsParEchantillon_;
    const int64_t L = longueurTable_;
    const float* t = tableBlep_;
    // Before the current sample: the step's rise, sample by sample back.
    int64_t i = std::min(points_ - P + decalage, L - 1);
    int slot = (ecriture_ - 1) & masque_;
    while (i > 0)
    {
        anneau[slot] += static_cast<float>(hauteur * t[i]);
        i -= P;
        slot = (slot - 1) & masque_;
    }
    // From the current sample on the naive value already holds the full
    // step: add the difference to the band-limited one.
    i = std::max<int64_t>(points_ + decalage, 0);
    slot = ecriture_;
    while (i < L)
    {
        anneau[slot] += static_cast<float>(hauteur * t[i]) - hauteur;
        i += P;
        slot = (slot + 1) & masque_;
    }
}

int CVco::traitePas()
{
    const int P = pointsParEchantillon_;
    int recul = 0;
    phase_ -= pasPhase_;
    points_ += P;
    double seuil;
    if (!haut_)
        seuil = seuilMontee_;
    else if (trainsUtilises_ == 0)
        seuil = seuilDescente_;
    else
        seuil = seuilTrain_ - sousPas_ * pasTrain_;

    if (seuil >= phase_)
    {
        compteurCroisement_ += 1;
        croisementPendant_ = 1;
        if (compteurCroisement_ > quart_)
        {
            // Confirmed a few samples after the crossing; placed back at its
            // true time below.
            recul = compteurCroisement_;
            compteurCroisement_ = 0;
            float saut;
            float hauteur;
            float hauteurCarre;
            int64_t reduction;
            int64_t decalage;
            const int n = trainsUtilises_;
            if (!haut_)
            {
                saut = 1.0f;
                hauteur = 1.0f;
                hauteurCarre = 0.5f;
                reduction = periodePoints_;
                decalage = moitieTable_;
                haut_ = 1;
                sousPas_ = 0;
            }
            else if (n == 0 || sousPas_ == 2 * n)
            {
                saut = static_cast<float>(rapportCourtLong_);
                hauteur = -1.0f;
                hauteurCarre = -0.5f;
                reduction = 0;
                decalage = moitieTable_ - longueurHaute_;
                haut_ = 0;
                if (n > 0)
                    sousPas_ += 1;
            }
            else
            {
                const int i = sousPas_;
                saut = 0.0f;
                hauteur = (i % 2 == 0) ? -1.0f : 1.0f;
                hauteurCarre = 0.0f;
                reduction = 0;
                decalage = moitieTable_ - (longueurHaute_ / (2 * n + 1)) * (i + 1);
                sousPas_ = i + 1;
            }
            metAJourGigue(saut, hauteur);
            points_ -= reduction;
            slotDernierPas_ = ecriture_;
            if (pasScie_)
                insereEchelon(anneauScie_.data(), saut, decalage);
            if (pasImpulsion_)
                insereEchelon(anneauImpulsion_.data(), hauteur, decalage);
            if (rendTriangle_)
                insereEchelon(anneauCarre_.data(), hauteurCarre, decalage);

            phase_ += saut;
            niveauImpulsion_ += hauteur;
            niveauCarre_ += hauteurCarre;
            croisementPendant_ = 0;
            // Back to the step's time: those samples are rendered again
            // with the new state.
            for (int k = 0; k < recul; ++k)
            {
                points_ -= P;
                phase_ = static_cast<float>(phase_ + pasPhase_);
                ecriture_ = (ecriture_ - 1) & masque_;
                const size_t w = static_cast<size_t>(ecriture_);
                if (pasScie_)
                    anneauScie_[w] -= static_cast<float>(phase_);
                anneauPositions_[w] = static_cast<int>(points_);
                if (pasImpulsion_)
                    anneauImpulsion_[w] -= niveauImpulsion_;
                if (rendTriangle_)
                    anneauCarre_[w] -= niveauCarre_;
            }
            points_ = pointsDepuisPhase();
            if (haut_)
            {
                if (largeurEnAttente_)
                {
                    largeurCourante_ = largeurPendante_;
                    largeurEnAttente_ = 0;
                    appliqueFrequence();
                    niveauCarre_ = (1.0f - largeurCourante_) / 2.0f;
                    calculeGeometrie();
                }
                if (frequencePendante_)
                {
                    appliqueFrequence();
                    calculeGeometrie();
                }
            }
        }
    }

    const size_t w = static_cast<size_t>(ecriture_);
    if (pasScie_)
        anneauScie_[w] += static_cast<float>(phase_);
    if (pasImpulsion_)
        anneauImpulsion_[w] += niveauImpulsion_;
    if (rendTriangle_)
        anneauCarre_[w] += niveauCarre_;
    anneauPositions_[w] = static_cast<int>(points_);
    return recul;
}

void CVco::echantillonTriangle()
{
    const size_t w = static_cast<size_t>(ecriture_);
    if (attenteTriangle_ > 1)
    {
        anneauTriangle_[w] = 0.0f;
        attenteTriangle_ -= 1;
        etatDcTriangle_ = 0.0f;
        lectureTriangle_ = (lectureTriangle_ + 1) & masque_;
        return;
    }
    const size_t h = static_cast<size_t>((ecriture_ - 2 * quart_) & masque_);
    if (attenteTriangle_ == 1)
    {
        attenteTriangle_ = 0;
        const float c = histPeriode_[h];
        const float K = histLargeur_[h];
        const float J = static_cast<float>(histPoints_[h]);
        const float Hh = static_cast<float>(histHaute_[h]);
        const float P = static_cast<float>(pointsParEchantillon_);
        echelle_ = 1.0f / (0.5f * K * (1.0f - K) * fs_ * c);
        echellePrecedente_ = echelle_;
        largeurVue_ = K;
        periodeVue_ = c;
        // The integrated square's value at that point of its cycle.
        if (J > Hh)
            integrateur_ = 0.5f / echelle_ - 0.5f * K * (J - Hh) / P;
        else
            integrateur_ = 0.5f * (1.0f - K) * J / P - 0.5f / echelle_;
    }
    const float v = anneauCarre_[static_cast<size_t>(lectureTriangle_)];
    const float c = histPeriode_[h];
    const float K = histLargeur_[h];
    if (c != periodeVue_ || K != largeurVue_)
    {
        const float nouvelle = 1.0f / (0.5f * K * (1.0f - K) * fs_ * c);
        integrateur_ = integrateur_ * echellePrecedente_ / nouvelle;
        echellePrecedente_ = nouvelle;
        echelle_ = nouvelle;
        periodeVue_ = c;
        largeurVue_ = K;
    }
    integrateur_ = integrateur_ + v;
    const float y = integrateur_ * echelle_;
    etatDcTriangle_ = eteintSousNormal(poleDcTriangle_ * etatDcTriangle_ + unMoinsPoleDcTriangle_ * y);
    anneauTriangle_[w] = y - etatDcTriangle_;
    lectureTriangle_ = (lectureTriangle_ + 1) & masque_;
}

void CVco::echantillonSinus()
{
    if (tableSinus_ == nullptr)
    {
        anneauSinus_[static_cast<size_t>(ecriture_)] = 0.0f;
        return;
    }
    const float taille = static_cast<float>(tailleSinus_);
    float ph = phaseSinus_ + incrementSinus_;
    ph -= taille * std::trunc(ph / taille);
    if (!(ph >= 0.0f && ph < taille))
        ph = 0.0f;
    phaseSinus_ = ph;
    const int i = static_cast<int>(ph);
    const float f = ph - static_cast<float>(i);
    anneauSinus_[static_cast<size_t>(ecriture_)] = (1.0f - f) * tableSinus_[i] + f * tableSinus_[i + 1];
}

bool CVco::mixeForme(float* anneau, float& niveau, float cible, bool premier, bool effaceDerriere)
{
    float* out = audio_.data();
    if (std::fabs(niveau - cible) <= 0.01f)
        niveau = cible;
    if (niveau == cible)
    {
        if (cible == 0.0f)
        {
            if (premier)
                std::fill(audio_.begin(), audio_.end(), 0.0f);
            return true;
        }
        for (int j = 0; j < bloc_; ++j)
        {
            const int slot = (lecture_ + j) & masque_;
            const float v = anneau[slot];
            out[j] = premier ? v : out[j] + v;
            if (effaceDerriere)
                anneau[(slot - anticipation_) & masque_] = 0.0f;
        }
        return true;
    }
    const float coef = (anneau == anneauTriangle_.data()) ? coefNiveauTriangle_ : coefNiveau_;
    for (int j = 0; j < bloc_; ++j)
    {
        niveau = eteintSousNormal(niveau - (niveau - cible) * coef);
        const int slot = (lecture_ + j) & masque_;
        const float v = anneau[slot] * niveau;
        out[j] = premier ? v : out[j] + v;
        if (effaceDerriere)
            anneau[(slot - anticipation_) & masque_] = 0.0f;
    }
    return true;
}

void CVco::effaceAnneaux()
{
    for (int j = 0; j < bloc_; ++j)
    {
        const size_t slot = static_cast<size_t>((lecture_ - anticipation_ + j) & masque_);
        anneauImpulsion_[slot] = 0.0f;
        anneauCarre_[slot] = 0.0f;
    }
}

void CVco::mixeSorties()
{
    bool premier = true;
    bool mixe = false;
    if (avecTriangle_)
    {
        mixeForme(anneauTriangle_.data(), niveauTriangle_, cibleTriangle_, premier, false);
        premier = false;
        saleTriangle_ = 1;
        saleImpulsionCarre_ = 1;
    }
    else if (saleTriangle_)
    {
        std::fill(anneauTriangle_.begin(), anneauTriangle_.end(), 0.0f);
        saleTriangle_ = 0;
    }
    if (avecPulse_)
    {
        mixeForme(anneauImpulsion_.data(), niveauPulse_, ciblePulse_, premier, false);
        premier = false;
        saleImpulsionCarre_ = 1;
    }
    else if (!avecTriangle_ && saleImpulsionCarre_)
    {
        std::fill(anneauImpulsion_.begin(), anneauImpulsion_.end(), 0.0f);
        std::fill(anneauCarre_.begin(), anneauCarre_.end(), 0.0f);
        saleImpulsionCarre_ = 0;
    }
    const bool impulsionOuTriangle = !premier;
    if (avecScie_)
    {
        mixeForme(anneauScie_.data(), niveauScie_, cibleScie_, premier, true);
        premier = false;
        saleScie_ = 1;
    }
    else if (saleScie_)
    {
        std::fill(anneauScie_.begin(), anneauScie_.end(), 0.0f);
        saleScie_ = 0;
    }
    if (avecSinus_)
    {
        mixeForme(anneauSinus_.data(), niveauSinus_, cibleSinus_, premier, false);
        premier = false;
        saleSinus_ = 1;
    }
    else if (saleSinus_)
    {
        std::fill(anneauSinus_.begin(), anneauSinus_.end(), 0.0f);
        saleSinus_ = 0;
    }
    mixe = !premier;

    if (utilisateurs_[sortiePositions].load(std::memory_order_relaxed) > 0)
    {
        descripteurs_[sortiePositions].a = periodeCourante_;
        for (int j = 0; j < bloc_; ++j)
            positions_[static_cast<size_t>(j)] =
                anneauPositions_[static_cast<size_t>((lecture_ + j) & masque_)];
        salePositions_ = 1;
    }
    else if (salePositions_)
    {
        std::fill(anneauPositions_.begin(), anneauPositions_.end(), positionVide);
        salePositions_ = 0;
    }

    if (impulsionOuTriangle)
        effaceAnneaux();

    if (mixe)
    {
        compteurEffacement_ = 3;
    }
    else if (compteurEffacement_ > 0)
    {
        std::fill(audio_.begin(), audio_.end(), 0.0f);
        compteurEffacement_ -= 1;
    }
}
