#include "dsp/synth/CVco.h"

#include <algorithm>
#include <cmath>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Values read past a step's last slot, four at a time: a full step, whose
// correction h x 1 - h is zero.
constexpr int kMarge = 4;

// A step table laid out by sub-sample phase: row r holds the points r,
// r + P, r + 2P, ... one after the other, so the values a step adds to
// consecutive slots lie side by side. Rows are padded with the full step.
struct TableParPhase
{
    std::vector<float> valeurs;
    int largeur = 0;

    TableParPhase(const float* t, int P, int L)
        : largeur((L + P - 1) / P + kMarge)
    {
        valeurs.assign(static_cast<size_t>(P) * static_cast<size_t>(largeur), 1.0f);
        for (int i = 0; i < L; ++i)
            valeurs[static_cast<size_t>(i % P) * static_cast<size_t>(largeur) + static_cast<size_t>(i / P)] =
                t[i];
    }
};

struct TablesParPhase
{
    TableParPhase t44k{TableBlep44k, 512, 16384};
    TableParPhase t48k{TableBlep48k, 1024, 34950};
    TableParPhase haut{TableBlepHaut, 2048, 40400};
};

// Built once, by the first oscillator constructed (never on the audio
// thread); read-only afterwards.
const TablesParPhase& tablesParPhase()
{
    static const TablesParPhase tables;
    return tables;
}
} // namespace

CVco::CVco()
{
    tablesParPhase();
    instances.fetch_add(1, std::memory_order_relaxed);
    utilisateurs[0].store(0);
    utilisateurs[1].store(0);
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

int CVco::prepare(float fs, int numeroVco, const DescripteurTableSinus* sinus)
{
    numero = numeroVco;
    tailleBloc = 44;
    setFrequenceEchantillonnage(fs);
    if (sinus != nullptr)
    {
        tableSinus = sinus->table;
        tailleSinus = sinus->size;
        moitieSinus = sinus->size / 2;
        masqueSinus = sinus->mask;
    }
    anticipation = (etendue > tailleBloc) ? etendue + 2 * tailleBloc : 2 * tailleBloc;
    tailleAnneau = (tailleBloc + anticipation > 256) ? 512 : 256;
    masque = tailleAnneau - 1;
    try
    {
        const size_t n = static_cast<size_t>(tailleAnneau);
        // The steps' rings reach a few slots past their end (adding zero).
        const size_t marge = 4;
        audio.assign(static_cast<size_t>(tailleBloc), 0.0f);
        positions.assign(static_cast<size_t>(tailleBloc), positionVide);
        anneauScie.assign(n + marge, 0.0f);
        anneauImpulsion.assign(n + marge, 0.0f);
        anneauCarre.assign(n + marge, 0.0f);
        anneauTriangle.assign(n, 0.0f);
        anneauSinus.assign(n, 0.0f);
        anneauPositions.assign(n, positionVide);
        historique.assign(n, Historique{1.0f, 0.5f, 0, 0});
    }
    catch (const std::bad_alloc&)
    {
        libere();
        return 1;
    }
    descripteurs[0] = SortieDescripteur{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, audio.data(), nullptr, 1.0f, 1.0f};
    descripteurs[1] = SortieDescripteur{
        TypeSortie::PositionsPas, CadenceSortie::ParEchantillon, nullptr, positions.data(), 1.0f, 1.0f};
    listeHauteur.reinitialiseEntrees();
    listeLargeur.reinitialiseEntrees();
    synchro.store(nullptr);
    utilisateurs[0].store(0);
    utilisateurs[1].store(0);
    etat.reinitialise();
    effaceAudio.store(0);
    effacePositions.store(0);
    reinitialisation.store(0);
    profondeurDerive = 0.002f;
    lissageDerive = 0.01f;
    etatDerive = 0.0f;
    gigue = static_cast<double>(0.2f) * numeroVco;
    actif.store(0);
    reinitialise();
    frequenceBase = 1.0f;
    frequenceDerive = 1.0f;
    avecSinus = avecPulse = avecScie = avecTriangle = 0;
    cibleSinus = ciblePulse = cibleScie = cibleTriangle = 0.0f;
    largeurCible = 0.1f;
    return 0;
}

void CVco::choisitTableBlep()
{
    if (frequenceEchantillonnage <= 44100.0f)
    {
        tableBlep = TableBlep44k;
        pointsParEchantillon = 512;
        longueurTable = 16384;
    }
    else if (frequenceEchantillonnage <= 48000.0f)
    {
        tableBlep = TableBlep48k;
        pointsParEchantillon = 1024;
        longueurTable = 34950;
    }
    else
    {
        tableBlep = TableBlepHaut;
        pointsParEchantillon = 2048;
        longueurTable = 40400;
    }
    longueurTable -= longueurTable % 2;
    decalagePoints = 0;
    while ((1 << decalagePoints) < pointsParEchantillon)
        ++decalagePoints;
    const TablesParPhase& parPhase = tablesParPhase();
    const TableParPhase& choisie = (tableBlep == TableBlep44k)   ? parPhase.t44k
                                   : (tableBlep == TableBlep48k) ? parPhase.t48k
                                                                 : parPhase.haut;
    tableParPhase = choisie.valeurs.data();
    largeurParPhase = choisie.largeur;
    etendue = longueurTable / pointsParEchantillon;
    quart = etendue / 4;
    moitieTable = longueurTable / 2;
}

void CVco::setFrequenceEchantillonnage(float fs)
{
    if (!(fs > 0.0f))
        fs = 44100.0f;
    frequenceEchantillonnage = fs;
    fsMs = fs / 1000.0f;
    inverseFs = 1.0f / fs;
    rapportFs = fs / 44100.0f;
    choisitTableBlep();
    // The period in table points must stay far from the 32-bit limit, even
    // at the highest rates and the lowest pitch.
    frequenceMin =
        std::max(0.1f, static_cast<float>(static_cast<double>(fs) * pointsParEchantillon / periodeMaxPoints));
    coefNiveau = coefficient(1.0, 50.0, fsMs);
    coefNiveauTriangle = coefNiveau;
    coefBase = coefficient(tailleBloc, 20.0, fsMs);
    coefLargeur = coefficient(tailleBloc, 100.0, fsMs);
    coefEntrees = coefficient(tailleBloc, 1.0, fsMs);
    poleDcTriangle = static_cast<float>(std::pow(10.0, -64.0 / fs));
    unMoinsPoleDcTriangle = 1.0f - poleDcTriangle;
}

void CVco::setFrequenceBase(float hz)
{
    if (std::isfinite(hz))
        frequenceBase = hz;
}

void CVco::setLargeur(float largeur)
{
    if (std::isfinite(largeur))
        largeurCible = largeur;
}

void CVco::setDerive(float profondeur, float lissage)
{
    if (!std::isfinite(profondeur) || !std::isfinite(lissage))
        return;
    profondeurDerive = profondeur;
    lissageDerive = lissage;
}

void CVco::setFormeOnde(int scie, int impulsion, int triangle, int sinus, int trains)
{
    cibleScie = scie ? 1.0f : 0.0f;
    ciblePulse = impulsion ? 1.0f : 0.0f;
    cibleTriangle = triangle ? 1.0f : 0.0f;
    cibleSinus = sinus ? 1.0f : 0.0f;
    trainsDemandes = std::max(0, std::min(trains, 64));
    if (!actif.load(std::memory_order_relaxed))
    {
        niveauScie = cibleScie;
        niveauPulse = ciblePulse;
        niveauTriangle = cibleTriangle;
        niveauSinus = cibleSinus;
    }
}

SortieDescripteur* CVco::acquiertSource(int sortie)
{
    if (sortie < 0 || sortie > 1 || audio.empty())
        return nullptr;
    utilisateurs[sortie].fetch_add(1);
    etat.acquiert();
    return &descripteurs[sortie];
}

void CVco::relacheSource(int sortie)
{
    if (sortie < 0 || sortie > 1)
        return;
    int n = utilisateurs[sortie].load();
    if (n <= 0)
        return;
    while (n > 0 && !utilisateurs[sortie].compare_exchange_weak(n, n - 1))
    {
    }
    if (n - 1 <= 0)
    {
        // The buffers belong to the audio thread: the next block clears them.
        if (sortie == sortiePositions)
            effacePositions.store(1);
        else
            effaceAudio.store(1);
    }
    if (etat.relache())
        reinitialisation.store(1);
}

int CVco::connecteDestination(int entree, SortieDescripteur* source, int sourceId)
{
    switch (entree)
    {
    case entreeSynchro:
        // Only a step-position output can drive a sync input.
        synchro.store((source != nullptr && source->kind == TypeSortie::PositionsPas) ? source : nullptr);
        return ResultatConnexion::Acceptee;
    case entreeHauteur:
        return listeHauteur.connecte(source, sourceId);
    case entreeLargeur:
        return listeLargeur.connecte(source, sourceId);
    default:
        return ResultatConnexion::SourceRefusee;
    }
}

void CVco::deconnecteDestination(int entree, int sourceId)
{
    switch (entree)
    {
    case entreeSynchro:
        synchro.store(nullptr);
        break;
    case entreeHauteur:
        listeHauteur.deconnecte(sourceId);
        break;
    case entreeLargeur:
        listeLargeur.deconnecte(sourceId);
        break;
    default:
        break;
    }
}

void CVco::setQuantiteModulation(int sourceId, int entree, int, float quantite)
{
    if (entree == entreeHauteur)
        listeHauteur.setQuantite(sourceId, quantite);
    else if (entree == entreeLargeur)
        listeLargeur.setQuantite(sourceId, quantite);
}

void CVco::libere()
{
    auto vide = [](auto& v)
    {
        v.clear();
        v.shrink_to_fit();
    };
    vide(audio);
    vide(positions);
    vide(anneauScie);
    vide(anneauImpulsion);
    vide(anneauCarre);
    vide(anneauTriangle);
    vide(anneauSinus);
    vide(anneauPositions);
    vide(historique);
    descripteurs[0].fdata = nullptr;
    descripteurs[1].idata = nullptr;
}

void CVco::reinitialise()
{
    fenetreDifferee = false;
    std::fill(audio.begin(), audio.end(), 0.0f);
    std::fill(positions.begin(), positions.end(), positionVide);
    std::fill(anneauScie.begin(), anneauScie.end(), 0.0f);
    std::fill(anneauImpulsion.begin(), anneauImpulsion.end(), 0.0f);
    std::fill(anneauCarre.begin(), anneauCarre.end(), 0.0f);
    std::fill(anneauTriangle.begin(), anneauTriangle.end(), 0.0f);
    std::fill(anneauSinus.begin(), anneauSinus.end(), 0.0f);
    std::fill(anneauPositions.begin(), anneauPositions.end(), positionVide);
    std::fill(historique.begin(), historique.end(), Historique{1.0f, 0.5f, 0, 0});
    saleImpulsionCarre = saleTriangle = saleScie = saleSinus = salePositions = 0;
    compteurEffacement = 0;
    ecriture = 0;
    lecture = 0;
    lectureTriangle = 0;
    baseLissee = 1.0f;
    frequenceCible = 1.0f;
    frequenceCourante = 1.0f;
    periodeCourante = 1.0f;
    frequencePendante = false;
    largeurEnAttente = false;
    largeurCourante = 0.1f;
    largeurPendante = 0.1f;
    largeurLissee = 0.1f;
    largeurGlisse = false;
    periodePoints = 0;
    longueurHaute = 0;
    phase = 0.0;
    pasPhase = 0.0;
    inverseLong = 0.0;
    seuilMontee = 0.0;
    seuilDescente = 0.0;
    points = 0;
    rapportCourtLong = 1.0;
    seuilTrain = 1.0;
    pasTrain = 1.0;
    sousPas = 0;
    trainsUtilises = 0;
    niveauImpulsion = -0.5f;
    niveauCarre = -0.5f;
    haut = false;
    compteurCroisement = 0;
    croisementPendant = false;
    slotDernierPas = -1;
    pointGigue = 0;
    pointGigueSuivant = 1;
    fractionGigue = 0.0f;
    phaseSinus = 0.0f;
    incrementSinus = static_cast<float>(tailleSinus) / 4.0f;
    integrateur = 0.0f;
    etatDcTriangle = 0.0f;
    largeurVue = 0.0f;
    echelle = 1.0f;
    echellePrecedente = 1.0f;
    periodeVue = 1.0f;
    // Levels restart from silence: a restarted oscillator fades in.
    niveauSinus = niveauPulse = niveauScie = niveauTriangle = 0.0f;
    premierBloc = true;
    renduDepuisReset = false;
    departTire = false;
    configGeometrie = -1;
}

void CVco::traite()
{
    if (audio.empty())
        return;
    if (effaceAudio.exchange(0))
        std::fill(audio.begin(), audio.end(), 0.0f);
    if (effacePositions.exchange(0))
        std::fill(positions.begin(), positions.end(), positionVide);
    if (reinitialisation.exchange(0))
        reinitialise();

    if (!etat.estActive())
    {
        if (etat.doitEffacer())
            reinitialise();
        return;
    }

    if (actif.load(std::memory_order_relaxed))
    {
        if (premierBloc)
            ecriture = lecture;
        pasNecessaires = pasImpulsion = pasScie = rendTriangle = rendSinus = 0;
        avecPulse = (niveauPulse != 0.0f || ciblePulse != 0.0f);
        if (avecPulse)
        {
            pasNecessaires = 1;
            pasImpulsion = 1;
            trainsUtilises = trainsDemandes;
        }
        avecScie = (niveauScie != 0.0f || cibleScie != 0.0f);
        if (avecScie)
        {
            pasNecessaires = 1;
            pasScie = 1;
        }
        avecTriangle = (niveauTriangle != 0.0f || cibleTriangle != 0.0f);
        if (avecTriangle)
        {
            pasImpulsion = 1;
            pasNecessaires = 1;
            rendTriangle = 1;
        }
        avecSinus = (niveauSinus != 0.0f || cibleSinus != 0.0f);
        if (avecSinus)
            rendSinus = 1;
        calculeFormes();
        mixeSorties();
        premierBloc = false;
    }
    else if (renduDepuisReset)
    {
        reinitialise();
        renduDepuisReset = false;
    }
    lecture = (lecture + tailleBloc) & masque;
}

void CVco::mixeEntrees()
{
    const float h = listeHauteur.sommeScalaire();
    if (listeHauteur.nombre() == 0)
        sommeHauteur = 0.0f;
    else
        sommeHauteur = eteintSousNormal(sommeHauteur + (h - sommeHauteur) * coefEntrees);
    const float l = listeLargeur.sommeScalaire();
    if (listeLargeur.nombre() == 0)
        sommeLargeur = 0.0f;
    else
        sommeLargeur = eteintSousNormal(sommeLargeur + (l - sommeLargeur) * coefEntrees);
}

void CVco::calculeFormes()
{
    while (((ecriture - lecture) & masque) < anticipation)
    {
        const double x = generateurDeriveVco.avance(4.0 * 1.0, true);
        etatDerive = static_cast<float>(etatDerive - (etatDerive - (1.0 - 2.0 * x)) * lissageDerive);
        if (premierBloc)
            baseLissee = frequenceBase;
        else
            baseLissee = eteintSousNormal(baseLissee + (frequenceBase - baseLissee) * coefBase);
        frequenceDerive = (etatDerive * profondeurDerive + 1.0f) * baseLissee;
        mixeEntrees();
        lectureTriangle = (ecriture - 2 * quart) & masque;

        bool premierEchantillon = true;
        for (int j = 0; j < tailleBloc; ++j)
        {
            if (premierEchantillon || largeurGlisse)
                largeurGlisse = metAJourHauteur();
            premierEchantillon = false;
            if (pasNecessaires)
                j -= traitePas();
            const bool encore = slotDernierPas != -1 && slotDernierPas != ecriture;
            if (!encore)
            {
                if (rendTriangle)
                    echantillonTriangle();
                if (rendSinus)
                    echantillonSinus();
            }
            if (slotDernierPas == ecriture)
                slotDernierPas = -1;
            const size_t w = static_cast<size_t>(ecriture);
            historique[w] = Historique{periodeCourante, largeurCourante, static_cast<int>(points),
                                       static_cast<int>(longueurHaute)};
            ecriture = (ecriture + 1) & masque;
            if (pasNecessaires && !largeurGlisse)
                j += suitEchantillons(tailleBloc - 1 - j);
        }
    }
}

// The rest of the pass while no pass begins and the width holds still, so
// no pitch or width update is due: each sample takes the path the loop
// above would take. `disponibles`: the samples left in the pass; returns how
// far the write position moved on (all of them).
int CVco::suitEchantillons(int disponibles)
{
    int avance = 0;
    while (true)
    {
        avance += suitJusquAuPas(disponibles - avance);
        if (avance >= disponibles)
            return avance;
        // The next sample confirms a step: the loop above's turn for it.
        const int recul = traitePas();
        if (slotDernierPas == ecriture)
            slotDernierPas = -1;
        const size_t w = static_cast<size_t>(ecriture);
        historique[w] = Historique{periodeCourante, largeurCourante, static_cast<int>(points),
                                   static_cast<int>(longueurHaute)};
        ecriture = (ecriture + 1) & masque;
        avance += 1 - recul;
    }
}

// The samples up to the next confirmed step, in one run, with the same
// operations as the loop above: the phase and the points move on, a
// crossing starts or continues its count, the rings and the history receive
// the sample. The sample that confirms a step is left to the caller. Renders
// at most `disponibles` samples and returns how many.
int CVco::suitJusquAuPas(int disponibles)
{
    // Specialised by the rings rendered: no test of them per sample.
    using Suite = int (CVco::*)(int);
    static constexpr Suite suites[16] = {&CVco::suitJusquAuPasAvec<false, false, false, false>,
                                         &CVco::suitJusquAuPasAvec<false, false, false, true>,
                                         &CVco::suitJusquAuPasAvec<false, false, true, false>,
                                         &CVco::suitJusquAuPasAvec<false, false, true, true>,
                                         &CVco::suitJusquAuPasAvec<false, true, false, false>,
                                         &CVco::suitJusquAuPasAvec<false, true, false, true>,
                                         &CVco::suitJusquAuPasAvec<false, true, true, false>,
                                         &CVco::suitJusquAuPasAvec<false, true, true, true>,
                                         &CVco::suitJusquAuPasAvec<true, false, false, false>,
                                         &CVco::suitJusquAuPasAvec<true, false, false, true>,
                                         &CVco::suitJusquAuPasAvec<true, false, true, false>,
                                         &CVco::suitJusquAuPasAvec<true, false, true, true>,
                                         &CVco::suitJusquAuPasAvec<true, true, false, false>,
                                         &CVco::suitJusquAuPasAvec<true, true, false, true>,
                                         &CVco::suitJusquAuPasAvec<true, true, true, false>,
                                         &CVco::suitJusquAuPasAvec<true, true, true, true>};
    const int code =
        (pasScie ? 8 : 0) | (pasImpulsion ? 4 : 0) | (rendTriangle ? 2 : 0) | (rendSinus ? 1 : 0);
    return (this->*suites[code])(disponibles);
}

// S, I, T, N: the saw, the pulse and the square rings take steps, the
// triangle (from the square) and the sine are rendered.
template <bool S, bool I, bool T, bool N>
int CVco::suitJusquAuPasAvec(int disponibles)
{
    const int P = pointsParEchantillon;
    const double seuil =
        !haut ? seuilMontee : (trainsUtilises == 0 ? seuilDescente : seuilTrain - sousPas * pasTrain);
    // The state that moves, in locals: the rings' stores cannot touch it.
    double ph = phase;
    const double pas = pasPhase;
    int64_t pts = points;
    int compteur = compteurCroisement;
    bool pendant = croisementPendant;
    int w = ecriture;
    int dernier = slotDernierPas;
    const int limite = quart;
    const int m = masque;
    float* scie = anneauScie.data();
    float* impulsion = anneauImpulsion.data();
    float* carre = anneauCarre.data();
    int* positionsAnneau = anneauPositions.data();
    Historique* historiques = historique.data();
    const float impulsionNiveau = niveauImpulsion, carreNiveau = niveauCarre;
    const float periode = periodeCourante, largeur = largeurCourante;
    const int haute = static_cast<int>(longueurHaute);
    constexpr bool autres = T || N;
    int k = 0;
    for (; k < disponibles; ++k)
    {
        const double suivante = ph - pas;
        const bool croise = seuil >= suivante;
        // Crossings are rare between steps: one test for them.
        if (croise)
        {
            if (compteur + 1 > limite)
                break;
            if (compteur == 0 && k + limite < disponibles)
            {
                // A crossing starts its count and the sample that confirms its
                // step lies in this pass: every slot up to that one is rendered
                // again from the step's time, so only the phase, the points, the
                // count and what the triangle and the sine render once move on.
                // The rings' naive values of these slots (taken off again then)
                // are added when the step is confirmed, before anything else
                // reaches those slots.
                ph = suivante;
                scieFenetre[0] = static_cast<float>(ph);
                for (int n = 1; n < limite; ++n)
                {
                    ph = ph - pas;
                    scieFenetre[n] = static_cast<float>(ph);
                }
                fenetreDifferee = true;
                pts += static_cast<int64_t>(limite) * P;
                // The slots from the last confirmed one on are rendered for the
                // first time.
                const int premierNeuf = dernier == -1 ? 0 : ((dernier - w) & m);
                if (premierNeuf < limite)
                {
                    if (autres)
                        for (int n = premierNeuf; n < limite; ++n)
                        {
                            ecriture = (w + n) & m;
                            if (T)
                                echantillonTriangle();
                            if (N)
                                echantillonSinus();
                        }
                    dernier = -1;
                }
                w = (w + limite) & m;
                compteur = limite;
                pendant = true;
                k += limite - 1;
                continue;
            }
        }
        ph = suivante;
        pts += P;
        if (croise)
        {
            compteur += 1;
            pendant = true;
        }
        const size_t i = static_cast<size_t>(w);
        if (S)
            scie[i] += static_cast<float>(ph);
        if (I)
            impulsion[i] += impulsionNiveau;
        if (T)
            carre[i] += carreNiveau;
        positionsAnneau[i] = static_cast<int>(pts);
        // A slot rendered for the first time (not again after a step).
        if (autres && (dernier == -1 || dernier == w))
        {
            // The triangle and the sine read the write position.
            ecriture = w;
            if (T)
                echantillonTriangle();
            if (N)
                echantillonSinus();
        }
        if (dernier == w)
            dernier = -1;
        historiques[i] = Historique{periode, largeur, static_cast<int>(pts), haute};
        w = (w + 1) & m;
    }
    phase = ph;
    points = pts;
    compteurCroisement = compteur;
    croisementPendant = pendant;
    ecriture = w;
    slotDernierPas = dernier;
    return k;
}

void CVco::appliqueFrequence()
{
    frequenceCourante = frequenceCible;
    periodeCourante = 1.0f / frequenceCourante;
    frequencePendante = false;
}

bool CVco::metAJourHauteur()
{
    if (premierBloc)
        largeurLissee = largeurCible;
    else
        largeurLissee = eteintSousNormal(largeurLissee + (largeurCible - largeurLissee) * coefLargeur);
    bool glisse = true;
    if (std::fabs(largeurLissee - largeurCible) <= 0.01f || !(largeurLissee == largeurLissee))
    {
        largeurLissee = largeurCible;
        glisse = false;
    }
    float largeur = largeurLissee + 0.48f * sommeLargeur;
    const bool etroite = rendTriangle || rendSinus;
    const float bas = etroite ? 0.1f : 0.01f;
    const float limiteHaute = etroite ? 0.9f : 0.99f;
    if (!(largeur >= bas))
        largeur = bas;
    else if (largeur > limiteHaute)
        largeur = limiteHaute;
    bool change = false;
    if (largeur != largeurPendante)
    {
        largeurPendante = largeur;
        largeurEnAttente = true;
        change = true;
    }

    float f = frequenceDerive;
    if (sommeHauteur != 0.0f)
        f = static_cast<float>(f * std::pow(demiTon, static_cast<double>(sommeHauteur)));
    if (!(f >= frequenceMin))
        f = frequenceMin;
    else if (f > frequenceMax)
        f = frequenceMax;
    if (f != frequenceCible)
    {
        frequenceCible = f;
        frequencePendante = true;
        change = true;
    }

    // Switching a waveform or the train count needs the geometry of the
    // new render at once, as does the first pass after a reset.
    const int config = pasNecessaires | (rendSinus << 1) | (trainsUtilises << 2);
    if (config != configGeometrie || !departTire)
        change = true;

    if (!croisementPendant && change)
    {
        appliqueFrequence();
        if (premierBloc)
        {
            largeurCourante = largeurPendante;
            largeurEnAttente = false;
        }
        calculeGeometrie();
    }
    return glisse;
}

void CVco::calculeGeometrie()
{
    const float f = frequenceCourante;
    const float s = rapportFs;
    for (int n = 6; n >= 0; --n)
    {
        if (TableGigueFrequences[n] * s <= f)
        {
            pointGigue = n;
            if (n == 6)
            {
                pointGigueSuivant = 6;
                fractionGigue = 0.0f;
            }
            else
            {
                pointGigueSuivant = n + 1;
                fractionGigue = (f - TableGigueFrequences[n] * s) /
                                ((TableGigueFrequences[n + 1] - TableGigueFrequences[n]) * s);
            }
            break;
        }
    }

    const double P = pointsParEchantillon;
    const float W = largeurCourante;
    if (pasNecessaires)
    {
        int64_t T =
            static_cast<int64_t>(static_cast<double>(periodeCourante) * frequenceEchantillonnage * P + 0.5);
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
        periodePoints = T;
        longueurHaute = H;
        const double Td = static_cast<double>(T);
        const double Hd = static_cast<double>(H);
        const double Lg = (W > 0.5f) ? Hd : Td - Hd;
        pasPhase = P / Lg;
        inverseLong = 1.0 / Lg;
        if (W > 0.5f)
        {
            rapportCourtLong = (Td - Hd) / Hd;
            seuilMontee = P / (2.0 * Hd) - 0.5;
            seuilDescente = seuilMontee;
        }
        else
        {
            rapportCourtLong = Hd / (Td - Hd);
            seuilMontee = P / (2.0 * (Td - Hd)) - 0.5;
            seuilDescente = P / (2.0 * (Td - Hd)) + 0.5 - Hd / (Td - Hd);
        }
        if (trainsUtilises > 0)
        {
            pasTrain = (Hd / Lg) / (2.0 * trainsUtilises + 1.0);
            seuilTrain = P / (2.0 * Lg) + 0.5 - pasTrain;
        }
    }
    if (rendSinus)
        incrementSinus = f * static_cast<float>(tailleSinus) / frequenceEchantillonnage;
    configGeometrie = pasNecessaires | (rendSinus << 1) | (trainsUtilises << 2);

    if (premierBloc && !departTire)
        tireEtatDepart();
}

// The start state of a run: drawn once per reset, whatever the number of
// passes the first block renders.
void CVco::tireEtatDepart()
{
    const double x = generateurDeriveVco.avance(4.0 * 1.0, true);
    departTire = true;
    attenteTriangle = 4 * quart;
    renduDepuisReset = true;
    const float W = largeurCourante;
    if (pasNecessaires)
    {
        phase = -0.5 * x;
        if (phase < seuilDescente)
        {
            haut = false;
            niveauImpulsion = -0.5f;
            niveauCarre = -W / 2.0f;
        }
        else
        {
            haut = true;
            niveauImpulsion = 0.5f;
            niveauCarre = (1.0f - W) / 2.0f;
            if (trainsUtilises > 0)
            {
                int i = 2 * trainsUtilises;
                for (int k = 0; k <= 2 * trainsUtilises; ++k)
                {
                    if (seuilTrain - k * pasTrain < phase)
                    {
                        i = k;
                        break;
                    }
                }
                sousPas = i;
                niveauImpulsion = (i % 2 == 1) ? -0.5f : 0.5f;
            }
        }
    }
    slotDernierPas = -1;
    phaseSinus = static_cast<float>(x * 8191.0);
    points = pointsDepuisPhase();
}

int64_t CVco::pointsDepuisPhase()
{
    const double T = static_cast<double>(periodePoints);
    const double H = static_cast<double>(longueurHaute);
    double p;
    if (phase < seuilDescente)
    {
        haut = false;
        p = H + (T - H) * (0.5 - phase);
    }
    else if (!haut)
    {
        p = (largeurCourante <= 0.5f) ? H + (T - H) * (0.5 - phase) : (T - H) + H * (0.5 - phase);
    }
    else
    {
        const double Lg = (largeurCourante > 0.5f) ? H : T - H;
        p = Lg * (0.5 - phase);
    }
    return static_cast<int64_t>(std::trunc(p + 0.5));
}

void CVco::metAJourGigue(float& saut, float& hauteur)
{
    if (pointGigue != pointGigueVu || pointGigueSuivant != pointGigueSuivantVu ||
        fractionGigue != fractionGigueVue)
    {
        const int n = pointGigue;
        const int n1 = pointGigueSuivant;
        const float f = fractionGigue;
        profondeurPeriodeGigue = TableGiguePeriode[n] + (TableGiguePeriode[n1] - TableGiguePeriode[n]) * f;
        profondeurAmplitudeGigue =
            TableGigueAmplitude[n] + (TableGigueAmplitude[n1] - TableGigueAmplitude[n]) * f;
        pointGigueVu = pointGigue;
        pointGigueSuivantVu = pointGigueSuivant;
        fractionGigueVue = fractionGigue;
    }
    const float profondeurPeriode = profondeurPeriodeGigue;
    const float profondeurAmplitude = profondeurAmplitudeGigue;
    saut = static_cast<float>(saut * (1.0 - profondeurPeriode * gigue));
    hauteur = static_cast<float>(hauteur * (1.0 - profondeurAmplitude * gigue));
    double r = 4.0 * 0.98 * gigue * (1.0 - gigue);
    if (r == 0.0)
        r = 1e-6;
    else if (r == 1.0)
        r = 0.999999;
    gigue = r;
}

void CVco::prepareEchelon(int64_t decalage)
{
    const int64_t P = pointsParEchantillon;
    const int64_t L = longueurTable;
    // P is a power of two and every quotient below is of a value that is
    // not negative: shifts, where a division would be slow.
    const int d = decalagePoints;
    // Before the current sample: the step's rise, sample by sample back.
    const int64_t brutAvant = points - P + decalage;
    const int64_t debutAvant = std::min(brutAvant, L - 1);
    const int avant = debutAvant > 0 ? static_cast<int>(((debutAvant - 1) >> d) + 1) : 0;
    // From the current sample on: the difference from the full step.
    const int64_t brutApres = points + decalage;
    const int64_t debutApres = std::max<int64_t>(brutApres, 0);
    const int apres = debutApres < L ? static_cast<int>(((L - 1 - debutApres) >> d) + 1) : 0;
    avantEchelon = avant;
    apresEchelon = apres;
    slotEchelon = (ecriture - avant) & masque;
    if (brutAvant == debutAvant && brutApres == debutApres)
    {
        // Neither end cut: the points of both parts follow one another by P,
        // one run of the table laid out by phase.
        const int64_t premier = avant > 0 ? debutAvant - (avant - 1) * P : debutApres;
        valeursEchelon = tableParPhase + (premier & (P - 1)) * largeurParPhase + (premier >> d);
        return;
    }
    const float* t = tableBlep;
    for (int k = 0; k < avant; ++k)
        echelon[avant - 1 - k] = t[debutAvant - k * P];
    for (int k = 0; k < apres; ++k)
        echelon[avant + k] = t[debutApres + k * P];
    for (int k = 0; k < kMarge; ++k)
        echelon[avant + apres + k] = 1.0f;
    valeursEchelon = echelon;
}

namespace
{
// 0 then 1: from a given slot of a step on, its height is taken off.
constexpr int kBascule = 64;
struct Bascule
{
    float v[2 * kBascule + 2 * CVco::kEchelonMax] = {};
    Bascule()
    {
        for (int k = kBascule; k < 2 * kBascule + 2 * CVco::kEchelonMax; ++k)
            v[k] = 1.0f;
    }
};
const Bascule bascule;

// The rings of the saw, the pulse and the square (null when without steps)
// from the same slot on, n slots: anneau[k] += h x valeurs[k] - retrait,
// where retrait is 0 for the first `sansRetrait` slots and h from there,
// each slot with the same single-precision operations in the same order
// whether four go at once or one. The table values are read once for the
// three. `marge`: the rings and the values reach three slots past n, the
// values there being full steps, so whole groups of four go.
struct TroisAnneaux
{
    float* a[3];
    float h[3];
};

template <bool S, bool I, bool C>
void ajouteTroisAvec(const TroisAnneaux& t, int decalage, const float* valeurs, int n, int sansRetrait,
                     bool marge)
{
    float* a[3];
    for (int r = 0; r < 3; ++r)
        a[r] = t.a[r] != nullptr ? t.a[r] + decalage : nullptr;
    const float* m = bascule.v + kBascule - sansRetrait;
    int k = 0;
#if defined(__SSE2__)
    const int groupes = marge ? n : n - 3;
    const __m128 h0 = _mm_set1_ps(t.h[0]), h1 = _mm_set1_ps(t.h[1]), h2 = _mm_set1_ps(t.h[2]);
    for (; k < groupes; k += 4)
    {
        const __m128 v = _mm_loadu_ps(valeurs + k);
        const __m128 b = _mm_loadu_ps(m + k);
        if (S)
            _mm_storeu_ps(a[0] + k, _mm_add_ps(_mm_loadu_ps(a[0] + k),
                                               _mm_sub_ps(_mm_mul_ps(h0, v), _mm_mul_ps(h0, b))));
        if (I)
            _mm_storeu_ps(a[1] + k, _mm_add_ps(_mm_loadu_ps(a[1] + k),
                                               _mm_sub_ps(_mm_mul_ps(h1, v), _mm_mul_ps(h1, b))));
        if (C)
            _mm_storeu_ps(a[2] + k, _mm_add_ps(_mm_loadu_ps(a[2] + k),
                                               _mm_sub_ps(_mm_mul_ps(h2, v), _mm_mul_ps(h2, b))));
    }
#else
    (void)marge;
#endif
    for (; k < n; ++k)
        for (int r = 0; r < 3; ++r)
            if (a[r] != nullptr)
                a[r][k] += t.h[r] * valeurs[k] - t.h[r] * m[k];
}

void ajouteTrois(const TroisAnneaux& t, int decalage, const float* valeurs, int n, int sansRetrait,
                 bool marge)
{
    const int cas = (t.a[0] != nullptr ? 1 : 0) | (t.a[1] != nullptr ? 2 : 0) | (t.a[2] != nullptr ? 4 : 0);
    switch (cas)
    {
    case 1:
        return ajouteTroisAvec<true, false, false>(t, decalage, valeurs, n, sansRetrait, marge);
    case 2:
        return ajouteTroisAvec<false, true, false>(t, decalage, valeurs, n, sansRetrait, marge);
    case 3:
        return ajouteTroisAvec<true, true, false>(t, decalage, valeurs, n, sansRetrait, marge);
    case 6:
        return ajouteTroisAvec<false, true, true>(t, decalage, valeurs, n, sansRetrait, marge);
    case 4:
        return ajouteTroisAvec<false, false, true>(t, decalage, valeurs, n, sansRetrait, marge);
    case 5:
        return ajouteTroisAvec<true, false, true>(t, decalage, valeurs, n, sansRetrait, marge);
    case 7:
        return ajouteTroisAvec<true, true, true>(t, decalage, valeurs, n, sansRetrait, marge);
    default:
        return;
    }
}
} // namespace

void CVco::insereEchelons(float saut, float hauteur, float hauteurCarre)
{
    // The rise adds h x table; from the current slot on the naive value
    // already holds the full step, so h x table - h. A step of height zero
    // (the saw and the square inside a pulse train) adds nothing.
    const TroisAnneaux t{{pasScie && saut != 0.0f ? anneauScie.data() : nullptr,
                          pasImpulsion && hauteur != 0.0f ? anneauImpulsion.data() : nullptr,
                          rendTriangle && hauteurCarre != 0.0f ? anneauCarre.data() : nullptr},
                         {saut, hauteur, hauteurCarre}};
    const int taille = tailleAnneau;
    const int avant = avantEchelon;
    const int slot = slotEchelon;
    const int n = avant + apresEchelon;
    if (slot + n <= taille)
    {
        ajouteTrois(t, slot, valeursEchelon, n, avant, true);
        return;
    }
    const int premier = taille - slot;
    ajouteTrois(t, slot, valeursEchelon, premier, avant, false);
    ajouteTrois(t, 0, valeursEchelon + premier, n - premier, avant - premier, true);
}

namespace
{
// x[k] += v[k] (or -=) over n slots, four at a time where SSE2 is, with
// the same single-precision operation on each slot either way.
template <bool Ajoute>
void ajouteSuite(float* x, const float* v, int n)
{
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4)
    {
        const __m128 a = _mm_loadu_ps(x + k);
        const __m128 b = _mm_loadu_ps(v + k);
        _mm_storeu_ps(x + k, Ajoute ? _mm_add_ps(a, b) : _mm_sub_ps(a, b));
    }
#endif
    for (; k < n; ++k)
        x[k] = Ajoute ? x[k] + v[k] : x[k] - v[k];
}

template <bool Ajoute>
void ajouteConstante(float* x, float v, int n)
{
    int k = 0;
#if defined(__SSE2__)
    const __m128 b = _mm_set1_ps(v);
    for (; k + 4 <= n; k += 4)
    {
        const __m128 a = _mm_loadu_ps(x + k);
        _mm_storeu_ps(x + k, Ajoute ? _mm_add_ps(a, b) : _mm_sub_ps(a, b));
    }
#endif
    for (; k < n; ++k)
        x[k] = Ajoute ? x[k] + v : x[k] - v;
}
} // namespace

// Adds (or takes off) the naive values of `n` slots from `debut` (taken
// modulo the ring): the saw's from `scie`, the pulse's and the square's
// levels, in each ring that takes steps.
template <bool Ajoute>
void CVco::ajouteNaifs(int debut, const float* scie, int n)
{
    fenetreDifferee = false;
    const int premier = debut & masque;
    float* s = pasScie ? anneauScie.data() + premier : nullptr;
    float* i = pasImpulsion ? anneauImpulsion.data() + premier : nullptr;
    float* c = rendTriangle ? anneauCarre.data() + premier : nullptr;
    if (premier + n > tailleAnneau)
    {
        // Across the ring's end: two runs.
        const int n1 = tailleAnneau - premier;
        const int n2 = n - n1;
        if (s != nullptr)
        {
            ajouteSuite<Ajoute>(s, scie, n1);
            ajouteSuite<Ajoute>(anneauScie.data(), scie + n1, n2);
        }
        if (i != nullptr)
        {
            ajouteConstante<Ajoute>(i, niveauImpulsion, n1);
            ajouteConstante<Ajoute>(anneauImpulsion.data(), niveauImpulsion, n2);
        }
        if (c != nullptr)
        {
            ajouteConstante<Ajoute>(c, niveauCarre, n1);
            ajouteConstante<Ajoute>(anneauCarre.data(), niveauCarre, n2);
        }
        return;
    }
    const float ni = niveauImpulsion, nc = niveauCarre;
    int k = 0;
#if defined(__SSE2__)
    const __m128 vi = _mm_set1_ps(ni), vc = _mm_set1_ps(nc);
    for (; k + 4 <= n; k += 4)
    {
        if (s != nullptr)
        {
            const __m128 a = _mm_loadu_ps(s + k), b = _mm_loadu_ps(scie + k);
            _mm_storeu_ps(s + k, Ajoute ? _mm_add_ps(a, b) : _mm_sub_ps(a, b));
        }
        if (i != nullptr)
        {
            const __m128 a = _mm_loadu_ps(i + k);
            _mm_storeu_ps(i + k, Ajoute ? _mm_add_ps(a, vi) : _mm_sub_ps(a, vi));
        }
        if (c != nullptr)
        {
            const __m128 a = _mm_loadu_ps(c + k);
            _mm_storeu_ps(c + k, Ajoute ? _mm_add_ps(a, vc) : _mm_sub_ps(a, vc));
        }
    }
#endif
    for (; k < n; ++k)
    {
        if (s != nullptr)
            s[k] = Ajoute ? s[k] + scie[k] : s[k] - scie[k];
        if (i != nullptr)
            i[k] = Ajoute ? i[k] + ni : i[k] - ni;
        if (c != nullptr)
            c[k] = Ajoute ? c[k] + nc : c[k] - nc;
    }
}

int CVco::traitePas()
{
    const int P = pointsParEchantillon;
    int recul = 0;
    phase -= pasPhase;
    points += P;
    double seuil;
    if (!haut)
        seuil = seuilMontee;
    else if (trainsUtilises == 0)
        seuil = seuilDescente;
    else
        seuil = seuilTrain - sousPas * pasTrain;

    if (seuil >= phase)
    {
        compteurCroisement += 1;
        croisementPendant = true;
        if (compteurCroisement > quart)
        {
            // Confirmed a few samples after the crossing; placed back at its
            // true time below.
            recul = compteurCroisement;
            compteurCroisement = 0;
            float saut;
            float hauteur;
            float hauteurCarre;
            int64_t reduction;
            int64_t decalage;
            const int n = trainsUtilises;
            if (!haut)
            {
                saut = 1.0f;
                hauteur = 1.0f;
                hauteurCarre = 0.5f;
                reduction = periodePoints;
                decalage = moitieTable;
                haut = true;
                sousPas = 0;
            }
            else if (n == 0 || sousPas == 2 * n)
            {
                saut = static_cast<float>(rapportCourtLong);
                hauteur = -1.0f;
                hauteurCarre = -0.5f;
                reduction = 0;
                decalage = moitieTable - longueurHaute;
                haut = false;
                if (n > 0)
                    sousPas += 1;
            }
            else
            {
                const int i = sousPas;
                saut = 0.0f;
                hauteur = (i % 2 == 0) ? -1.0f : 1.0f;
                hauteurCarre = 0.0f;
                reduction = 0;
                if (longueurHaute != hauteDecoupee || n != trainsDecoupes)
                {
                    // The quotient is worth keeping: a 64-bit division is slow.
                    hauteDecoupee = longueurHaute;
                    trainsDecoupes = n;
                    longueurSousPulse = longueurHaute / (2 * n + 1);
                }
                decalage = moitieTable - longueurSousPulse * (i + 1);
                sousPas = i + 1;
            }
            metAJourGigue(saut, hauteur);
            points -= reduction;
            slotDernierPas = ecriture;
            prepareEchelon(decalage);
            if (fenetreDifferee)
                ajouteNaifs<true>(ecriture - quart, scieFenetre, quart);
            insereEchelons(saut, hauteur, hauteurCarre);

            phase += saut;
            niveauImpulsion += hauteur;
            niveauCarre += hauteurCarre;
            croisementPendant = false;
            // Back to the step's time: those samples are rendered again
            // with the new state, their naive values of the old one taken
            // off. (Their step positions are all written again.)
            points -= static_cast<int64_t>(recul) * P;
            {
                double ph = phase;
                const double pas = pasPhase;
                // The longest table spans 34 samples: at most 9 slots go back.
                static_assert(kFenetreMax >= 34 / 4 + 1, "the slots going back fit");
                float retour[kFenetreMax];
                for (int k = 0; k < recul; ++k)
                {
                    ph = static_cast<float>(ph + pas);
                    retour[recul - 1 - k] = static_cast<float>(ph);
                }
                phase = ph;
                ajouteNaifs<false>(ecriture - recul, retour, recul);
                ecriture = (ecriture - recul) & masque;
            }
            points = pointsDepuisPhase();
            if (haut)
            {
                if (largeurEnAttente)
                {
                    largeurCourante = largeurPendante;
                    largeurEnAttente = false;
                    appliqueFrequence();
                    niveauCarre = (1.0f - largeurCourante) / 2.0f;
                    calculeGeometrie();
                }
                if (frequencePendante)
                {
                    appliqueFrequence();
                    calculeGeometrie();
                }
            }
        }
    }

    const size_t w = static_cast<size_t>(ecriture);
    if (pasScie)
        anneauScie[w] += static_cast<float>(phase);
    if (pasImpulsion)
        anneauImpulsion[w] += niveauImpulsion;
    if (rendTriangle)
        anneauCarre[w] += niveauCarre;
    anneauPositions[w] = static_cast<int>(points);
    return recul;
}

void CVco::echantillonTriangle()
{
    const size_t w = static_cast<size_t>(ecriture);
    if (attenteTriangle > 1)
    {
        anneauTriangle[w] = 0.0f;
        attenteTriangle -= 1;
        etatDcTriangle = 0.0f;
        lectureTriangle = (lectureTriangle + 1) & masque;
        return;
    }
    const size_t h = static_cast<size_t>((ecriture - 2 * quart) & masque);
    if (attenteTriangle == 1)
    {
        attenteTriangle = 0;
        const float c = historique[h].periode;
        const float K = historique[h].largeur;
        const float J = static_cast<float>(historique[h].points);
        const float Hh = static_cast<float>(historique[h].haute);
        const float P = static_cast<float>(pointsParEchantillon);
        echelle = 1.0f / (0.5f * K * (1.0f - K) * frequenceEchantillonnage * c);
        echellePrecedente = echelle;
        largeurVue = K;
        periodeVue = c;
        // The integrated square's value at that point of its cycle.
        if (J > Hh)
            integrateur = 0.5f / echelle - 0.5f * K * (J - Hh) / P;
        else
            integrateur = 0.5f * (1.0f - K) * J / P - 0.5f / echelle;
    }
    const float v = anneauCarre[static_cast<size_t>(lectureTriangle)];
    const float c = historique[h].periode;
    const float K = historique[h].largeur;
    if (c != periodeVue || K != largeurVue)
    {
        const float nouvelle = 1.0f / (0.5f * K * (1.0f - K) * frequenceEchantillonnage * c);
        integrateur = integrateur * echellePrecedente / nouvelle;
        echellePrecedente = nouvelle;
        echelle = nouvelle;
        periodeVue = c;
        largeurVue = K;
    }
    integrateur = integrateur + v;
    const float y = integrateur * echelle;
    etatDcTriangle = eteintSousNormal(poleDcTriangle * etatDcTriangle + unMoinsPoleDcTriangle * y);
    anneauTriangle[w] = y - etatDcTriangle;
    lectureTriangle = (lectureTriangle + 1) & masque;
}

void CVco::echantillonSinus()
{
    if (tableSinus == nullptr)
    {
        anneauSinus[static_cast<size_t>(ecriture)] = 0.0f;
        return;
    }
    const float taille = static_cast<float>(tailleSinus);
    float ph = phaseSinus + incrementSinus;
    // The table's size is a power of two, so the quotient is exact and
    // within the table there is nothing to take off.
    if (!(ph >= 0.0f && ph < taille))
    {
        ph -= taille * std::trunc(ph / taille);
        if (!(ph >= 0.0f && ph < taille))
            ph = 0.0f;
    }
    phaseSinus = ph;
    const int i = static_cast<int>(ph);
    const float f = ph - static_cast<float>(i);
    anneauSinus[static_cast<size_t>(ecriture)] = (1.0f - f) * tableSinus[i] + f * tableSinus[i + 1];
}

bool CVco::mixeForme(float* anneau, float& niveau, float cible, bool premier, bool effaceDerriere)
{
    float* out = audio.data();
    if (std::fabs(niveau - cible) <= 0.01f)
        niveau = cible;
    if (niveau == cible && cible == 0.0f)
    {
        if (premier)
            std::fill(audio.begin(), audio.end(), 0.0f);
        return true;
    }
    // The block's slots in at most two runs of the ring.
    const int premierRun = std::min(tailleBloc, tailleAnneau - lecture);
    const float* runs[2] = {anneau + lecture, anneau};
    const int longueurs[2] = {premierRun, tailleBloc - premierRun};
    if (niveau == cible)
    {
        float* o = out;
        for (int r = 0; r < 2; ++r)
        {
            const float* a = runs[r];
            const int n = longueurs[r];
            if (premier)
                std::copy(a, a + n, o);
            else
                for (int j = 0; j < n; ++j)
                    o[j] = o[j] + a[j];
            o += n;
        }
    }
    else
    {
        const float coef = (anneau == anneauTriangle.data()) ? coefNiveauTriangle : coefNiveau;
        float* o = out;
        for (int r = 0; r < 2; ++r)
        {
            const float* a = runs[r];
            const int n = longueurs[r];
            for (int j = 0; j < n; ++j)
            {
                niveau = eteintSousNormal(niveau - (niveau - cible) * coef);
                const float v = a[j] * niveau;
                o[j] = premier ? v : o[j] + v;
            }
            o += n;
        }
    }
    // The slots a look-ahead behind those read never meet them within a
    // block: cleared after the reading.
    if (effaceDerriere)
        effaceBloc(anneau, lecture - anticipation);
    return true;
}

void CVco::effaceBloc(float* anneau, int debut) const
{
    const int premier = debut & masque;
    const int n = std::min(tailleBloc, tailleAnneau - premier);
    std::fill(anneau + premier, anneau + premier + n, 0.0f);
    std::fill(anneau, anneau + (tailleBloc - n), 0.0f);
}

void CVco::effaceAnneaux()
{
    const int debut = lecture - anticipation;
    effaceBloc(anneauImpulsion.data(), debut);
    effaceBloc(anneauCarre.data(), debut);
}

void CVco::mixeSorties()
{
    bool premier = true;
    bool mixe = false;
    if (avecTriangle)
    {
        mixeForme(anneauTriangle.data(), niveauTriangle, cibleTriangle, premier, false);
        premier = false;
        saleTriangle = 1;
        saleImpulsionCarre = 1;
    }
    else if (saleTriangle)
    {
        std::fill(anneauTriangle.begin(), anneauTriangle.end(), 0.0f);
        saleTriangle = 0;
    }
    if (avecPulse)
    {
        mixeForme(anneauImpulsion.data(), niveauPulse, ciblePulse, premier, false);
        premier = false;
        saleImpulsionCarre = 1;
    }
    else if (!avecTriangle && saleImpulsionCarre)
    {
        std::fill(anneauImpulsion.begin(), anneauImpulsion.end(), 0.0f);
        std::fill(anneauCarre.begin(), anneauCarre.end(), 0.0f);
        saleImpulsionCarre = 0;
    }
    const bool impulsionOuTriangle = !premier;
    if (avecScie)
    {
        mixeForme(anneauScie.data(), niveauScie, cibleScie, premier, true);
        premier = false;
        saleScie = 1;
    }
    else if (saleScie)
    {
        std::fill(anneauScie.begin(), anneauScie.end(), 0.0f);
        saleScie = 0;
    }
    if (avecSinus)
    {
        mixeForme(anneauSinus.data(), niveauSinus, cibleSinus, premier, false);
        premier = false;
        saleSinus = 1;
    }
    else if (saleSinus)
    {
        std::fill(anneauSinus.begin(), anneauSinus.end(), 0.0f);
        saleSinus = 0;
    }
    mixe = !premier;

    if (utilisateurs[sortiePositions].load(std::memory_order_relaxed) > 0)
    {
        descripteurs[sortiePositions].a = periodeCourante;
        for (int j = 0; j < tailleBloc; ++j)
            positions[static_cast<size_t>(j)] = anneauPositions[static_cast<size_t>((lecture + j) & masque)];
        salePositions = 1;
    }
    else if (salePositions)
    {
        std::fill(anneauPositions.begin(), anneauPositions.end(), positionVide);
        salePositions = 0;
    }

    if (impulsionOuTriangle)
        effaceAnneaux();

    if (mixe)
    {
        compteurEffacement = 3;
    }
    else if (compteurEffacement > 0)
    {
        std::fill(audio.begin(), audio.end(), 0.0f);
        compteurEffacement -= 1;
    }
}
