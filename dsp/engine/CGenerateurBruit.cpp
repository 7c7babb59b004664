#include "dsp/engine/CGenerateurBruit.h"

#include <cmath>
#include <cstring>
#include <new>

// Constructions in the process; each generator's map starts from its own
// place in that order, so that no two generators sound alike.
std::atomic<int> compteurInstancesBruit{0};

namespace
{
constexpr double facteurMaximum = 0.999999999999999;
constexpr double facteurMinimum = 0.1;
// Rate at which the running mean's pole is 0.99.
constexpr double frequenceReference = 44100.0;

inline double sansDenormal(double v)
{
    return std::fabs(v) < 1e-38 ? 0.0 : v;
}
} // namespace

CGenerateurBruit::CGenerateurBruit()
{
    const int n = compteurInstancesBruit.fetch_add(1, std::memory_order_relaxed) + 1;
    seed = n / 1000.0;
    if (seed > 1.0)
        seed = 0.1f;
    for (SortieDescripteur& s : sorties)
        s = SortieDescripteur{
            TypeSortie::Flottants, CadenceSortie::ParEchantillon, nullptr, nullptr, 0.001f, 1000.0f};
}

CGenerateurBruit::~CGenerateurBruit()
{
    libere();
}

int CGenerateurBruit::prepare(float fs, int n)
{
    libere();
    blockSize = n > 0 ? n : 0;
    setFrequenceEchantillonnage(fs);
    const size_t taille = static_cast<size_t>(blockSize > 0 ? blockSize : 1);
    blanc = new (std::nothrow) float[taille]();
    rose = new (std::nothrow) float[taille]();
    float* tampons[nombreSorties] = {blanc, rose, blanc};
    for (int i = 0; i < nombreSorties; ++i)
    {
        sorties[i] = SortieDescripteur{
            TypeSortie::Flottants, CadenceSortie::ParEchantillon, tampons[i], nullptr, 0.001f, 1000.0f};
        utilisateurs[i].store(0, std::memory_order_relaxed);
    }
    etat.reinitialise();
    activeVoices = 0;
    dcTrack = 0.0;
    baseFactor = factor = facteurMaximum;
    std::memset(pinkState, 0, sizeof(pinkState));
    couleur.reinitialise();
    if (blanc == nullptr || rose == nullptr)
    {
        libere();
        return 1;
    }
    return 0;
}

void CGenerateurBruit::libere()
{
    delete[] blanc;
    delete[] rose;
    blanc = nullptr;
    rose = nullptr;
    for (SortieDescripteur& s : sorties)
        s.fdata = nullptr;
}

void CGenerateurBruit::setFrequenceEchantillonnage(float fs)
{
    sampleRate = fs;
    samplesPerMs = fs * 0.001f;
    // The running mean keeps its time constant (about 2.3 ms) at any rate.
    // The pink bank stays as it is: it is laid out in fractions of the
    // rate, so its slope reaches the top of the band at any rate.
    if (fs > 0.0f && std::isfinite(fs) && static_cast<double>(fs) != frequenceReference)
        dcPole = std::pow(0.99, frequenceReference / static_cast<double>(fs));
    else
        dcPole = 0.99;
    dcGain = 1.0 - dcPole;
}

int CGenerateurBruit::connecteDestination(int destination, SortieDescripteur* source, int sourceId)
{
    if (destination != entreeCouleur)
        return ResultatConnexion::SourceRefusee;
    return couleur.connecte(source, sourceId);
}

void CGenerateurBruit::setQuantiteModulation(int sourceId, int destination, int, float amount)
{
    if (destination == entreeCouleur)
        couleur.setQuantite(sourceId, amount);
}

void CGenerateurBruit::deconnecteDestination(int destination, int sourceId)
{
    if (destination == entreeCouleur)
        couleur.deconnecte(sourceId);
}

SortieDescripteur* CGenerateurBruit::acquiertSource(int sortie)
{
    if (sortie < 0 || sortie >= nombreSorties)
        return nullptr;
    utilisateurs[sortie].fetch_add(1, std::memory_order_acq_rel);
    etat.acquiert();
    return &sorties[sortie];
}

void CGenerateurBruit::relacheSource(int sortie)
{
    if (sortie < 0 || sortie >= nombreSorties)
        return;
    // A release of an output nobody holds must not take a holder of another
    // output away from the total.
    int n = utilisateurs[sortie].load(std::memory_order_acquire);
    while (n > 0 && !utilisateurs[sortie].compare_exchange_weak(n, n - 1, std::memory_order_acq_rel))
    {
    }
    if (n > 0)
        etat.relache();
}

void CGenerateurBruit::compteVoix(int n)
{
    if (n < 0)
        activeVoices = 0;
    else if (n == 1)
        ++activeVoices;
}

void CGenerateurBruit::calculeCouleur()
{
    if (couleur.nombre() == 0)
    {
        factor = baseFactor;
        return;
    }
    const float s = couleur.sommeScalaire();
    double f = baseFactor * (1.0 + static_cast<double>(s));
    // A NaN amount or source gives the fully chaotic map.
    if (!(f >= facteurMinimum))
        f = std::isnan(f) ? facteurMaximum : facteurMinimum;
    if (f > facteurMaximum)
        f = facteurMaximum;
    factor = f;
}

void CGenerateurBruit::traite()
{
    if (blanc == nullptr)
        return;
    const int n = blockSize;
    if (!etat.estActive())
    {
        if (etat.doitEffacer())
        {
            std::memset(blanc, 0, sizeof(float) * static_cast<size_t>(n));
            std::memset(rose, 0, sizeof(float) * static_cast<size_t>(n));
        }
        return;
    }

    calculeCouleur();
    const float g = activeVoices >= 2 ? 0.25f / static_cast<float>(activeVoices) : 0.25f;

    double x = seed;
    const double k = factor * 4.0;
    dcTrack = sansDenormal(dcTrack);
    for (int j = 0; j < n; ++j)
    {
        x = k * x * (1.0 - x);
        // The map must never stick at its fixed point or leave 0..1.
        if (x == 0.0)
            x = 1e-6;
        else if (x == 1.0)
            x = 0.999999;
        const double w = 2.0 * x - 1.0;
        dcTrack = dcPole * dcTrack + dcGain * w;
        blanc[j] = static_cast<float>(w - dcTrack) * g;
    }
    dcTrack = sansDenormal(dcTrack);
    seed = x;

    if (utilisateurs[sortieRose].load(std::memory_order_acquire) > 0)
    {
        float* p = pinkState;
        for (int j = 0; j < n; ++j)
        {
            const float v = blanc[j];
            p[0] = 0.99886f * p[0] + 0.0555179f * v;
            p[1] = 0.99332f * p[1] + 0.0750759f * v;
            p[2] = 0.969f * p[2] + 0.153852f * v;
            p[3] = 0.8665f * p[3] + 0.3104856f * v;
            p[4] = 0.55f * p[4] + 0.5329522f * v;
            p[5] = -0.7616f * p[5] - 0.016898f * v;
            rose[j] = (p[0] + p[1] + p[2] + p[3] + p[4] + p[5] + p[6] + 0.5362f * v) * g;
            p[6] = 0.115926f * v;
        }
        for (float& e : pinkState)
            if (std::fabs(e) < 1e-37f)
                e = 0.0f;
    }
}
