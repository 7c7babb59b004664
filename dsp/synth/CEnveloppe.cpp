/*
 * Computes an envelope one block at a time: a rise to the peak, a fall to the sustain level, a
 * wait there and a fall to zero after release. metAJour() is the per-block entry; through traite()
 * it reads the connected inputs, changes etape if they call for it and runs the routine of that
 * stage. The routines fill sortie and carry the last level over to the next block in niveau.
 * prepare() must come first, since it sizes that buffer; while it is empty, metAJour() just
 * returns the stage.
 */
#include "dsp/synth/CEnveloppe.h"

#include <cmath>
#include <cstring>
#include <new>

#include "dsp/blocks/LecturePort.h"

namespace
{
// Shared by the envelopes of the whole program and therefore atomic, as they may be created and
// destroyed on different threads.
std::atomic<int> instances{0};

// Every segment stops this close to its goal.
constexpr float marge = 0.001f;
// The attack aims past the peak so that it reaches it in finite time.
constexpr float depassement = 1.05f;
// Decay and release aim this far below their goals.
constexpr float sousDepassement = 0.2f;
constexpr float crete = 1.0f;
constexpr float plancher = 0.0f;
// Time of the short settle onto the sustain level.
constexpr float reglageMs = 2.0f;

// Works in double because the exponential lies very close to 1 for long times, where a float
// subtraction would lose most of its digits. 1 ms at 44.1 samples per ms gives about 0.0224.
float coefficient(float ms, float echantillonsParMs)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(ms) * echantillonsParMs)));
}
} // namespace

CEnveloppe::CEnveloppe()
{
    instances.fetch_add(1, std::memory_order_relaxed);
}

CEnveloppe::~CEnveloppe()
{
    int n = instances.load(std::memory_order_relaxed);
    // A failed exchange reloads n, so the loop tries again with the current count and never takes
    // it below zero.
    while (n > 0 && !instances.compare_exchange_weak(n, n - 1, std::memory_order_relaxed))
    {
    }
}

int CEnveloppe::nombreInstances()
{
    return instances.load(std::memory_order_relaxed);
}

int CEnveloppe::prepare(float fs, int bloc)
{
    tailleBloc = bloc > 0 ? bloc : 44;
    niveau = 0.0;
    attaqueMs = 1.0f;
    decroissanceMs = 1.0f;
    relachementMs = 1.0f;
    maintien = 0.0f;
    // Must run before the coefficients below are set to 1, because it recomputes them from the
    // times. coefReglage keeps the value computed here.
    setFrequenceEchantillonnage(fs);
    // The times stand at 1 ms until the first setters, with coefficients of 1.
    coefAttaque = 1.0f;
    coefDecroissance = 1.0f;
    coefRelachement = 1.0f;
    demarre = false;
    tenu = false;
    ecritDernierBloc = false;
    try
    {
        sortie.assign(static_cast<size_t>(tailleBloc), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        // An empty buffer marks the envelope as unusable: metAJour() then does nothing, and the
        // caller learns of the failure from the result 1.
        sortie.clear();
        return 1;
    }
    // Filled after the allocation, because assign() may move the samples to a new address.
    descripteur =
        SortieDescripteur{TypeSortie::Flottants, CadenceSortie::ParBloc, sortie.data(), nullptr, 1.0f, 1.0f};
    etat.reinitialise();
    etape = Arrete;
    return 0;
}

void CEnveloppe::setFrequenceEchantillonnage(float fs)
{
    frequenceEchantillonnage = fs;
    echantillonsParMs = fs * 0.001f;
    calculeCoefficients();
}

void CEnveloppe::calculeCoefficients()
{
    coefAttaque = coefficient(attaqueMs, echantillonsParMs);
    coefDecroissance = coefficient(decroissanceMs, echantillonsParMs);
    coefRelachement = coefficient(relachementMs, echantillonsParMs);
    coefReglage = coefficient(reglageMs, echantillonsParMs);
}

// The comparison is written so that NaN also ends up at the lower limit. The limit keeps the
// division in coefficient() away from zero.
void CEnveloppe::setAttaque(float ms)
{
    attaqueMs = (ms >= 0.1f) ? ms : 0.1f;
    coefAttaque = coefficient(attaqueMs, echantillonsParMs);
}

void CEnveloppe::setDecroissance(float ms)
{
    decroissanceMs = (ms >= 0.1f) ? ms : 0.1f;
    coefDecroissance = coefficient(decroissanceMs, echantillonsParMs);
}

// The lower limit here is 10 ms, a hundred times that of attack and decay, and NaN falls back to
// it as well.
void CEnveloppe::setRelachement(float ms)
{
    relachementMs = (ms >= 10.0f) ? ms : 10.0f;
    coefRelachement = coefficient(relachementMs, echantillonsParMs);
}

void CEnveloppe::setMaintien(float valeur)
{
    // A level that is not finite would stay in the envelope for good.
    if (std::isfinite(valeur))
        maintien = valeur;
}

// Keeps just the pointer, so the source has to live as long as it is connected. The release store
// pairs with the acquire load in traite(), which makes the descriptor's contents visible there. An
// unknown input number is ignored.
void CEnveloppe::connecteDestination(int entree, SortieDescripteur* source)
{
    switch (entree)
    {
    case entreeDeclenchement:
        declenchement.store(source, std::memory_order_release);
        break;
    case entreePorte:
        porte.store(source, std::memory_order_release);
        break;
    case entreeMaintien:
        maintienEntree.store(source, std::memory_order_release);
        break;
    default:
        break;
    }
}

void CEnveloppe::deconnecteDestination(int entree)
{
    connecteDestination(entree, nullptr);
}

SortieDescripteur* CEnveloppe::acquiertSource()
{
    etat.acquiert();
    return &descripteur;
}

void CEnveloppe::relacheSource()
{
    etat.relache();
}

int CEnveloppe::metAJour()
{
    if (sortie.empty())
        return etape;
    if (etat.estActive())
    {
        traite();
    }
    else if (etat.doitEffacer())
    {
        tientNiveau();
        ecritDernierBloc = false;
        // Has to follow tientNiveau(), which leaves the stage at Fini; from Arrete the next start
        // goes through DepartArret.
        etape = Arrete;
    }
    return etape;
}

void CEnveloppe::libere()
{
    sortie.clear();
    sortie.shrink_to_fit();
    // Cleared together with the buffer, so that the descriptor does not keep pointing at freed
    // samples.
    descripteur.fdata = nullptr;
}

// A start from Arrete first spends one flat block in DepartArret. From any other stage the attack
// sets out from the current level, so a retrigger during the release makes no jump.
void CEnveloppe::declenche()
{
    demarre = true;
    etape = (etape == Arrete) ? DepartArret : Attaque;
}

void CEnveloppe::relache()
{
    etape = Relachement;
    demarre = false;
}

void CEnveloppe::traite()
{
    // The inputs are loaded once per block, so the null checks and the reads below concern the
    // same pointers even if a connection changes meanwhile.
    const SortieDescripteur* sourceDeclenchement = declenchement.load(std::memory_order_acquire);
    const SortieDescripteur* sourcePorte = porte.load(std::memory_order_acquire);
    const SortieDescripteur* sourceMaintien = maintienEntree.load(std::memory_order_acquire);

    if (sourcePorte != nullptr)
    {
        // With a trigger connected only the trigger starts; the gate then
        // only releases. A running envelope ignores further starts.
        const SortieDescripteur* depart =
            (sourceDeclenchement != nullptr) ? sourceDeclenchement : sourcePorte;
        if (!demarre && LecturePort::estAuDessus(depart, LecturePort::seuilDeclenchement))
            declenche();
        // Tested after the start, so a trigger that arrives while the gate is low starts and
        // releases the envelope within the same block.
        if (demarre && LecturePort::estAuDessous(sourcePorte, LecturePort::seuilRelachement))
            relache();
    }

    tenu = (sourceMaintien != nullptr &&
            LecturePort::estAuDessus(sourceMaintien, LecturePort::seuilDeclenchement))
               ? 1
               : 0;

    // The block in which the release ends may still hold non-zero samples at its beginning. One
    // further block of zeros is written after it, and then the buffer can be left as it is.
    if (etape == Fini)
    {
        if (ecritDernierBloc)
        {
            tientNiveau();
            ecritDernierBloc = false;
        }
        return;
    }

    switch (etape)
    {
    case Attaque:
        routineAttaque();
        break;
    case Decroissance:
        routineDecroissance();
        break;
    case ApprocheMaintien:
        routineMaintien();
        break;
    case Relachement:
        // The hold input turns the release into a movement to the sustain level. etape stays at
        // Relachement, so the fall to zero begins in the first block without hold.
        if (tenu)
            routineDecroissance();
        else
            routineRelachement();
        break;
    case Fini:
        tientNiveau();
        break;
    case DepartArret:
        for (int j = 0; j < tailleBloc; ++j)
            sortie[static_cast<size_t>(j)] = static_cast<float>(niveau);
        etape = Attaque;
        break;
    default:
        break;
    }
    ecritDernierBloc = true;
}

// Stores the level for the next block. Tiny or negative levels become 0, and samples near the
// denormal range are cut to zero with them.
void CEnveloppe::finRoutine(double x)
{
    niveau = x;
    if (niveau < 1e-20)
    {
        niveau = 0.0;
        for (int j = 0; j < tailleBloc; ++j)
            if (std::fabs(sortie[static_cast<size_t>(j)]) < 1e-37f)
                sortie[static_cast<size_t>(j)] = 0.0f;
    }
}

// Can pass through attack, decay and the settle within one block, changing goal and factor at the
// sample where a threshold is crossed. Aiming at 1.05, a rise from 0 passes 0.999 after about 3
// time constants, so an attack of 10 ms takes roughly 30 ms.
void CEnveloppe::routineAttaque()
{
    double x = niveau;
    double but = depassement;
    float c = coefAttaque;
    const double seuilCrete = crete - marge;
    const double seuilMaintien = static_cast<double>(maintien + marge);
    for (int j = 0; j < tailleBloc; ++j)
    {
        x = x + (but - x) * c;
        if (etape == Attaque)
        {
            if (x > seuilCrete)
            {
                x = crete;
                etape = Decroissance;
                // With a sustain of 0.5 the decay aims at 0.3 and counts as finished below 0.501.
                // With a sustain of 1 that test already holds at the next sample, so the decay is
                // practically skipped.
                but = static_cast<double>(maintien - sousDepassement);
                c = coefDecroissance;
            }
        }
        else if (etape == Decroissance)
        {
            if (x < seuilMaintien)
            {
                etape = ApprocheMaintien;
                but = maintien;
                c = coefReglage;
            }
        }
        sortie[static_cast<size_t>(j)] = static_cast<float>(x);
    }
    finRoutine(x);
}

void CEnveloppe::routineDecroissance()
{
    // Reached from the decay stage, or from the release stage while the hold
    // input keeps the note: a held note waits at the sustain level in the
    // release stage, so that it releases as soon as the hold drops.
    const bool relacheTenu = (etape == Relachement);
    const double seuilMaintien = static_cast<double>(maintien + marge);
    double x = niveau;
    // The level is already at or under the sustain level, for instance because that was raised or
    // a release had gone below it. The decay curve would lead further down, so the short settle
    // brings it up or holds it.
    if (x < seuilMaintien)
    {
        etape = relacheTenu ? Relachement : ApprocheMaintien;
        finRoutine(approche(x, maintien, coefReglage));
        return;
    }
    double but = static_cast<double>(maintien - sousDepassement);
    float c = coefDecroissance;
    bool atteint = false;
    for (int j = 0; j < tailleBloc; ++j)
    {
        x = x + (but - x) * c;
        if (!atteint && x < seuilMaintien)
        {
            atteint = true;
            x = maintien;
            c = coefReglage;
            but = maintien;
            // A decay that arrives while the hold input is up also goes on to the release stage,
            // where the hold keeps it at the sustain level.
            etape = (tenu || relacheTenu) ? Relachement : ApprocheMaintien;
        }
        sortie[static_cast<size_t>(j)] = static_cast<float>(x);
    }
    finRoutine(x);
}

// Runs in every block of the wait, so a change of maintien is followed within a few milliseconds
// instead of as a step.
void CEnveloppe::routineMaintien()
{
    finRoutine(approche(niveau, maintien, coefReglage));
}

double CEnveloppe::approche(double x, double but, float c)
{
    // Each step is a function of the last level alone: once one leaves it
    // as it was, bit for bit, the level stays there to the block's end.
    int j = 0;
    for (; j < tailleBloc; ++j)
    {
        const double suivant = x + (but - x) * c;
        if (std::memcmp(&suivant, &x, sizeof x) == 0)
            break;
        x = suivant;
        sortie[static_cast<size_t>(j)] = static_cast<float>(x);
    }
    const float v = static_cast<float>(x);
    // j carries on from the first loop, so the block is filled completely wherever that loop
    // stopped. The double is returned, not v, to keep its full precision for the next block.
    for (; j < tailleBloc; ++j)
        sortie[static_cast<size_t>(j)] = v;
    return x;
}

// Aims at -0.2 and ends below 0.001, so a release of 100 ms from the peak takes about 179 ms.
void CEnveloppe::routineRelachement()
{
    if (niveau < 1e-20)
        niveau = 0.0;
    double x = niveau;
    const double but = plancher - sousDepassement;
    float c = coefRelachement;
    const double seuil = plancher + marge;
    for (int j = 0; j < tailleBloc; ++j)
    {
        x = x + (but - x) * c;
        if (etape == Relachement && x < seuil)
        {
            x = plancher;
            // With a factor of 0 the rest of the block stays at zero; the goal below zero would
            // otherwise pull the samples negative.
            c = 0.0f;
            etape = Fini;
        }
        sortie[static_cast<size_t>(j)] = static_cast<float>(x);
    }
    finRoutine(x);
}

// Writes a block of zeros whatever the level was, and ends in Fini.
void CEnveloppe::tientNiveau()
{
    double v = plancher;
    if (v < 1e-20)
        v = 0.0;
    for (int j = 0; j < tailleBloc; ++j)
        sortie[static_cast<size_t>(j)] = static_cast<float>(v);
    niveau = v;
    etape = Fini;
}
