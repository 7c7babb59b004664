/*
 * Fills an output buffer from one connected float source, scaled by a gliding gain, then filters
 * that buffer in place. A successful prepare has to come first: it allocates the buffer and
 * publishes it through descripteur, and it also drops connections, holders and the voice flag,
 * which must be set again afterwards. For each block, prepareEntree lets the filter run only if
 * the output is held, the voice is active and a source is connected.
 */
#include "dsp/blocks/CModuleFiltre.h"

#include <cmath>
#include <cstring>
#include <new>

CModuleFiltre::CModuleFiltre()
{
    entree.reinitialiseEntrees();
    descripteur =
        SortieDescripteur{TypeSortie::Flottants, CadenceSortie::ParEchantillon, nullptr, nullptr, 1.0f, 1.0f};
}

CModuleFiltre::~CModuleFiltre()
{
    libere();
}

int CModuleFiltre::prepare(float fs, int block)
{
    // Frees the buffer of an earlier prepare, which would otherwise leak when sortie is
    // reassigned.
    libere();
    sampleRate = fs;
    blockSize = block > 0 ? block : 0;
    if (filtre.prepare(fs, blockSize) != 0)
    {
        libere();
        return 1;
    }
    filtre.setType(TypeFiltre::PlateauAigu);
    filtre.setConceptionActive(1);
    filtre.setCorrection(1);
    filtre.setActif(1);
    filtre.setParametres(2000.0f, 0.0f, 0.707f);
    setFrequenceEchantillonnage(fs);

    // At least one float is allocated even for an empty block, so sortie and the published fdata
    // are non-null after success; connecte refuses a source whose fdata is null.
    sortie = new (std::nothrow) float[static_cast<size_t>(blockSize > 0 ? blockSize : 1)];
    if (sortie == nullptr)
    {
        libere();
        return 1;
    }
    std::memset(sortie, 0, sizeof(float) * static_cast<size_t>(blockSize > 0 ? blockSize : 1));
    descripteur =
        SortieDescripteur{TypeSortie::Flottants, CadenceSortie::ParEchantillon, sortie, nullptr, 1.0f, 1.0f};

    entree.reinitialiseEntrees();
    voixActive.store(0, std::memory_order_relaxed);
    etat.reinitialise();
    return 0;
}

void CModuleFiltre::setFrequenceEchantillonnage(float fs)
{
    sampleRate = fs;
    samplesPerMs = static_cast<float>(fs * 0.0010000000474974513);
    // One-pole step with a 10 ms time constant: at 44100 Hz, samplesPerMs is 44.1 and the
    // coefficient is 1 - exp(-1/441), about 0.002265 of the remaining gap per sample.
    gainGlideCoefficient = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * samplesPerMs)));
    filtre.setFrequenceEchantillonnage(fs);
}

void CModuleFiltre::setFiltre(float frequency, float q, float gain, int shelf)
{
    filtre.setType(shelf ? TypeFiltre::PlateauAigu : TypeFiltre::PasseBas2);
    filtre.setParametres(frequency, gain, q);
}

void CModuleFiltre::setVoixActive(int on)
{
    voixActive.store(on, std::memory_order_relaxed);
}

void CModuleFiltre::traite()
{
    if (prepareEntree())
        filtre.traite(sortie, sortie, blockSize);
}

void CModuleFiltre::traiteDeux(CModuleFiltre& a, CModuleFiltre& b)
{
    const bool filtreA = a.prepareEntree();
    const bool filtreB = b.prepareEntree();
    // The paired call takes a single length, so unequal block sizes fall back to separate runs.
    if (filtreA && filtreB && a.blockSize == b.blockSize)
    {
        CFiltre::traiteDeux(a.filtre, a.sortie, a.sortie, b.filtre, b.sortie, b.sortie, a.blockSize);
        return;
    }
    if (filtreA)
        a.filtre.traite(a.sortie, a.sortie, a.blockSize);
    if (filtreB)
        b.filtre.traite(b.sortie, b.sortie, b.blockSize);
}

bool CModuleFiltre::litSortieDe(const CModuleFiltre& autre) const
{
    const int n = entree.nombre();
    // Compares descriptor addresses, which stay the same across prepare and libere because
    // descripteur is a member.
    for (int i = 0; i < n; ++i)
        if (entree.entree(i).source == &autre.descripteur)
            return true;
    return false;
}

bool CModuleFiltre::prepareEntree()
{
    if (sortie == nullptr)
        return false;
    const size_t taille = sizeof(float) * static_cast<size_t>(blockSize);
    if (etat.estActive() && voixActive.load(std::memory_order_relaxed))
    {
        // Without an input the filter stays frozen; it resumes from its state
        // once connected.
        if (entree.nombre() == 0)
        {
            std::memset(sortie, 0, taille);
            return false;
        }
        // The first connection overwrites sortie, so no clearing is needed beforehand.
        entree.sommeGlissante(sortie, blockSize, gainGlideCoefficient);
        return true;
    }
    if (etat.prendEffacement())
        std::memset(sortie, 0, taille);
    return false;
}

int CModuleFiltre::connecteDestination(int input, SortieDescripteur* source, int sourceId)
{
    // Only a float buffer can be filtered: step-position outputs are refused.
    if (input != 0 || source == nullptr || source->kind != TypeSortie::Flottants)
        return ResultatConnexion::SourceRefusee;
    // A new connection starts with zero gain and stays silent until setQuantiteModulation gives it
    // an amount; a second one gets ListePleine.
    return entree.connecte(source, sourceId);
}

void CModuleFiltre::setQuantiteModulation(int sourceId, int input, int, float amount)
{
    if (input == 0)
        entree.setQuantite(sourceId, amount);
}

void CModuleFiltre::deconnecteDestination(int input, int sourceId)
{
    if (input == 0)
        entree.deconnecte(sourceId);
}

SortieDescripteur* CModuleFiltre::acquiertSource()
{
    etat.acquiert();
    return &descripteur;
}

void CModuleFiltre::relacheSource()
{
    etat.relache();
}

int CModuleFiltre::estActif() const
{
    return etat.estActive() ? 1 : 0;
}

void CModuleFiltre::libere()
{
    filtre.libere();
    delete[] sortie;
    sortie = nullptr;
    // Holders may keep the descriptor's address, so its pointer must not outlive the freed buffer.
    descripteur.fdata = nullptr;
}
