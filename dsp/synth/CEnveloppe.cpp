#include "dsp/synth/CEnveloppe.h"

#include <cmath>
#include <new>

#include "dsp/blocks/LecturePort.h"

namespace
{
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
    bloc_ = bloc > 0 ? bloc : 44;
    niveau_ = 0.0;
    attaqueMs_ = 1.0f;
    decroissanceMs_ = 1.0f;
    relachementMs_ = 1.0f;
    maintien_ = 0.0f;
    setFrequenceEchantillonnage(fs);
    // The times stand at 1 ms until the first setters, with coefficients of 1.
    coefAttaque_ = 1.0f;
    coefDecroissance_ = 1.0f;
    coefRelachement_ = 1.0f;
    demarre_ = 0;
    tenu_ = 0;
    ecritDernierBloc_ = 0;
    try
    {
        sortie_.assign(static_cast<size_t>(bloc_), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        sortie_.clear();
        return 1;
    }
    descripteur_ =
        SortieDescripteur{TypeSortie::Flottants, CadenceSortie::ParBloc, sortie_.data(), nullptr, 1.0f, 1.0f};
    etat_.reinitialise();
    etape_ = Arrete;
    return 0;
}

void CEnveloppe::setFrequenceEchantillonnage(float fs)
{
    fs_ = fs;
    echantillonsParMs_ = fs * 0.001f;
    calculeCoefficients();
}

void CEnveloppe::calculeCoefficients()
{
    coefAttaque_ = coefficient(attaqueMs_, echantillonsParMs_);
    coefDecroissance_ = coefficient(decroissanceMs_, echantillonsParMs_);
    coefRelachement_ = coefficient(relachementMs_, echantillonsParMs_);
    coefReglage_ = coefficient(reglageMs, echantillonsParMs_);
}

void CEnveloppe::setAttaque(float ms)
{
    attaqueMs_ = (ms >= 0.1f) ? ms : 0.1f;
    coefAttaque_ = coefficient(attaqueMs_, echantillonsParMs_);
}

void CEnveloppe::setDecroissance(float ms)
{
    decroissanceMs_ = (ms >= 0.1f) ? ms : 0.1f;
    coefDecroissance_ = coefficient(decroissanceMs_, echantillonsParMs_);
}

void CEnveloppe::setRelachement(float ms)
{
    relachementMs_ = (ms >= 10.0f) ? ms : 10.0f;
    coefRelachement_ = coefficient(relachementMs_, echantillonsParMs_);
}

void CEnveloppe::setMaintien(float niveau)
{
    // A level that is not finite would stay in the envelope for good.
    if (std::isfinite(niveau))
        maintien_ = niveau;
}

void CEnveloppe::connecteDestination(int entree, SortieDescripteur* source)
{
    switch (entree)
    {
    case entreeDeclenchement:
        declenchement_.store(source, std::memory_order_release);
        break;
    case entreePorte:
        porte_.store(source, std::memory_order_release);
        break;
    case entreeMaintien:
        maintienEntree_.store(source, std::memory_order_release);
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
    etat_.acquiert();
    return &descripteur_;
}

void CEnveloppe::relacheSource()
{
    etat_.relache();
}

int CEnveloppe::metAJour()
{
    if (sortie_.empty())
        return etape_;
    if (etat_.estActive())
    {
        traite();
    }
    else if (etat_.doitEffacer())
    {
        tientNiveau();
        ecritDernierBloc_ = 0;
        etape_ = Arrete;
    }
    return etape_;
}

void CEnveloppe::libere()
{
    sortie_.clear();
    sortie_.shrink_to_fit();
    descripteur_.fdata = nullptr;
}

void CEnveloppe::declenche()
{
    demarre_ = 1;
    etape_ = (etape_ == Arrete) ? DepartArret : Attaque;
}

void CEnveloppe::relache()
{
    etape_ = Relachement;
    demarre_ = 0;
}

void CEnveloppe::traite()
{
    const SortieDescripteur* declenchement = declenchement_.load(std::memory_order_acquire);
    const SortieDescripteur* porte = porte_.load(std::memory_order_acquire);
    const SortieDescripteur* maintien = maintienEntree_.load(std::memory_order_acquire);

    if (porte != nullptr)
    {
        // With a trigger connected only the trigger starts; the gate then
        // only releases. A running envelope ignores further starts.
        const SortieDescripteur* depart = (declenchement != nullptr) ? declenchement : porte;
        if (!demarre_ && LecturePort::estAuDessus(depart, LecturePort::seuilDeclenchement))
            declenche();
        if (demarre_ && LecturePort::estAuDessous(porte, LecturePort::seuilRelachement))
            relache();
    }

    tenu_ =
        (maintien != nullptr && LecturePort::estAuDessus(maintien, LecturePort::seuilDeclenchement)) ? 1 : 0;

    if (etape_ == Fini)
    {
        if (ecritDernierBloc_)
        {
            tientNiveau();
            ecritDernierBloc_ = 0;
        }
        return;
    }

    switch (etape_)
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
        if (tenu_)
            routineDecroissance();
        else
            routineRelachement();
        break;
    case Fini:
        tientNiveau();
        break;
    case DepartArret:
        for (int j = 0; j < bloc_; ++j)
            sortie_[static_cast<size_t>(j)] = static_cast<float>(niveau_);
        etape_ = Attaque;
        break;
    default:
        break;
    }
    ecritDernierBloc_ = 1;
}

void CEnveloppe::finRoutine(double x)
{
    niveau_ = x;
    if (niveau_ < 1e-20)
    {
        niveau_ = 0.0;
        for (int j = 0; j < bloc_; ++j)
            if (std::fabs(sortie_[static_cast<size_t>(j)]) < 1e-37f)
                sortie_[static_cast<size_t>(j)] = 0.0f;
    }
}

void CEnveloppe::routineAttaque()
{
    double x = niveau_;
    double but = depassement;
    float c = coefAttaque_;
    const double seuilCrete = crete - marge;
    const double seuilMaintien = static_cast<double>(maintien_ + marge);
    for (int j = 0; j < bloc_; ++j)
    {
        x = x + (but - x) * c;
        if (etape_ == Attaque)
        {
            if (x > seuilCrete)
            {
                x = crete;
                etape_ = Decroissance;
                but = static_cast<double>(maintien_ - sousDepassement);
                c = coefDecroissance_;
            }
        }
        else if (etape_ == Decroissance)
        {
            if (x < seuilMaintien)
            {
                etape_ = ApprocheMaintien;
                but = maintien_;
                c = coefReglage_;
            }
        }
        sortie_[static_cast<size_t>(j)] = static_cast<float>(x);
    }
    finRoutine(x);
}

void CEnveloppe::routineDecroissance()
{
    // Reached from the decay stage, or from the release stage while the hold
    // input keeps the note: a held note waits at the sustain level in the
    // release stage, so that it releases as soon as the hold drops.
    const bool relacheTenu = (etape_ == Relachement);
    const double seuilMaintien = static_cast<double>(maintien_ + marge);
    double x = niveau_;
    if (x < seuilMaintien)
    {
        etape_ = relacheTenu ? Relachement : ApprocheMaintien;
        const double but = maintien_;
        const float c = coefReglage_;
        for (int j = 0; j < bloc_; ++j)
        {
            x = x + (but - x) * c;
            sortie_[static_cast<size_t>(j)] = static_cast<float>(x);
        }
        finRoutine(x);
        return;
    }
    double but = static_cast<double>(maintien_ - sousDepassement);
    float c = coefDecroissance_;
    bool atteint = false;
    for (int j = 0; j < bloc_; ++j)
    {
        x = x + (but - x) * c;
        if (!atteint && x < seuilMaintien)
        {
            atteint = true;
            x = maintien_;
            c = coefReglage_;
            but = maintien_;
            etape_ = (tenu_ || relacheTenu) ? Relachement : ApprocheMaintien;
        }
        sortie_[static_cast<size_t>(j)] = static_cast<float>(x);
    }
    finRoutine(x);
}

void CEnveloppe::routineMaintien()
{
    double x = niveau_;
    const double but = maintien_;
    const float c = coefReglage_;
    for (int j = 0; j < bloc_; ++j)
    {
        x = x + (but - x) * c;
        sortie_[static_cast<size_t>(j)] = static_cast<float>(x);
    }
    finRoutine(x);
}

void CEnveloppe::routineRelachement()
{
    if (niveau_ < 1e-20)
        niveau_ = 0.0;
    double x = niveau_;
    const double but = plancher - sousDepassement;
    float c = coefRelachement_;
    const double seuil = plancher + marge;
    for (int j = 0; j < bloc_; ++j)
    {
        x = x + (but - x) * c;
        if (etape_ == Relachement && x < seuil)
        {
            x = plancher;
            c = 0.0f;
            etape_ = Fini;
        }
        sortie_[static_cast<size_t>(j)] = static_cast<float>(x);
    }
    finRoutine(x);
}

void CEnveloppe::tientNiveau()
{
    double v = plancher;
    if (v < 1e-20)
        v = 0.0;
    for (int j = 0; j < bloc_; ++j)
        sortie_[static_cast<size_t>(j)] = static_cast<float>(v);
    niveau_ = v;
    etape_ = Fini;
}
