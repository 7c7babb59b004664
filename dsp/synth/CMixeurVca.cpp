/*
 * Renders a voice block by block: gain groups become per-sample gain buffers, the buses are summed
 * with their group's gain, and the buses in use are mixed into one output that a recursive
 * high-pass frees of its offset. Nothing runs until prepare has allocated the buffers. Within a
 * block the order is fixed, since each stage reads what the one before wrote. The last glide
 * values and the filter memory carry over between blocks.
 */
#include "dsp/synth/CMixeurVca.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dsp/blocks/OperationsTampon.h"

namespace
{
// Differs from == in two cases: a NaN matches an identical NaN, so a glide stuck on one can count
// as settled, and +0 does not match -0.
bool memesBits(float a, float b)
{
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}
} // namespace

int CMixeurVca::prepare(float fs, int bloc)
{
    tailleBloc = bloc > 0 ? bloc : 44;
    try
    {
        for (auto& g : gains)
            g.assign(static_cast<size_t>(tailleBloc), 0.0f);
        for (auto& b : bus)
            b.assign(static_cast<size_t>(tailleBloc), 0.0f);
        sortie.assign(static_cast<size_t>(tailleBloc), 0.0f);
        pasGroupes.assign(static_cast<size_t>(4 * tailleBloc), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        // Leaves the output empty after a partial allocation, which makes later blocks return at
        // once.
        libere();
        return 1;
    }
    setFrequenceEchantillonnage(fs);
    // The descriptor holds a raw pointer into the output, so it is rebuilt after assign, which may
    // have moved the storage.
    descripteur = SortieDescripteur{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, sortie.data(), nullptr, 1.0f, 1.0f};
    for (auto& l : listes)
        l.reinitialiseEntrees();
    for (int g = 0; g < 4; ++g)
    {
        scalaires[g] = 0.0f;
        groupeUtilise[g] = 0;
    }
    etatDc = 0.0f;
    etat.reinitialise();
    sale.store(0);
    actif.store(0);
    return 0;
}

void CMixeurVca::setFrequenceEchantillonnage(float fs)
{
    frequenceEchantillonnage = fs;
    fsMs = fs / 1000.0f;
    // One-pole step per sample for a 2 ms time constant: at 44100 Hz, 1 - exp(-1 / 88.2) is about
    // 0.0113 of the remaining distance.
    coefGain = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * fsMs)));
    coefQuantite = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * fsMs)));
    // At 44100 Hz the pole is about 0.99583 and unMoinsPoleDc about 0.00417, which gives the
    // low-pass inside the blocker unity gain at DC.
    poleDc = static_cast<float>(std::pow(10.0, -80.0 / fs));
    unMoinsPoleDc = 1.0f - poleDc;
}

void CMixeurVca::setActive(int valeur)
{
    actif.store(valeur ? 1 : 0, std::memory_order_relaxed);
}

int CMixeurVca::estActive() const
{
    return etat.estActive() ? 1 : 0;
}

SortieDescripteur* CMixeurVca::acquiertSource()
{
    etat.acquiert();
    // Arms one clearing: the first block that finds the mixer off zeroes the gains and the output,
    // and later idle blocks skip that work until another acquisition.
    sale.store(1, std::memory_order_release);
    return &descripteur;
}

void CMixeurVca::relacheSource()
{
    etat.relache();
}

int CMixeurVca::connecteDestination(int liste, SortieDescripteur* source, int sourceId)
{
    if (liste < 0 || liste >= nombreListes)
        return ResultatConnexion::SourceRefusee;
    return listes[liste].connecte(source, sourceId);
}

void CMixeurVca::setQuantiteModulation(int sourceId, int liste, int, float quantite)
{
    if (liste >= 0 && liste < nombreListes)
        listes[liste].setQuantite(sourceId, quantite);
}

void CMixeurVca::deconnecteDestination(int liste, int sourceId)
{
    if (liste >= 0 && liste < nombreListes)
        listes[liste].deconnecte(sourceId);
}

void CMixeurVca::libere()
{
    for (auto& g : gains)
    {
        g.clear();
        g.shrink_to_fit();
    }
    for (auto& b : bus)
    {
        b.clear();
        b.shrink_to_fit();
    }
    sortie.clear();
    sortie.shrink_to_fit();
    pasGroupes.clear();
    pasGroupes.shrink_to_fit();
    descripteur.fdata = nullptr;
}

void CMixeurVca::calculeModulations()
{
    float facteurs[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    SourcesGroupe sources[4];
    bool enRoute[4] = {false, false, false, false};
    bool fait[4] = {false, false, false, false};
    int nombreEnRoute = 0;
    for (int g = 0; g < 4; ++g)
    {
        if (!entreesGroupe(g, facteurs[g], sources[g]))
            continue;
        float& s = scalaires[g];
        if (std::fabs(s) < 1e-37f)
            s = 0.0f;
        // Tries one step: if rounding leaves the scalar bit for bit as it was, every later step of
        // the block would too, and the glide is settled even when it stops just short of its
        // target.
        enRoute[g] = !memesBits(s + (facteurs[g] - s) * coefGain, s);
        // A settled glide is one gain for the whole block: the per-sample
        // product takes it in its last pass.
        produitsGroupe(g, sources[g], !enRoute[g], s);
        if (enRoute[g])
        {
            ++nombreEnRoute;
            continue;
        }
        if (sources[g].nombre == 0)
            OperationsTampon::remplit(gains[g].data(), s, tailleBloc);
        fait[g] = true;
    }
#if defined(__SSE2__)
    // Two glides or more under way: the four groups' glides side by side,
    // one lane each, with the plain glide's operations.
    if (nombreEnRoute >= 2)
    {
        const __m128 k = _mm_set1_ps(coefGain);
        const __m128 f = _mm_loadu_ps(facteurs);
        __m128 v = _mm_loadu_ps(scalaires);
        float* pas = pasGroupes.data();
        for (int j = 0; j < tailleBloc; ++j)
        {
            // All four lanes step, settled and empty groups included; their results are dropped
            // below. Sample j of group g lands at 4 * j + g, so group 2 of sample 3 is at 14.
            v = _mm_add_ps(v, _mm_mul_ps(_mm_sub_ps(f, v), k));
            _mm_storeu_ps(pas + 4 * j, v);
        }
        float fin[4];
        _mm_storeu_ps(fin, v);
        for (int g = 0; g < 4; ++g)
        {
            if (!enRoute[g])
                continue;
            float* gain = gains[g].data();
            if (sources[g].nombre > 0)
                for (int j = 0; j < tailleBloc; ++j)
                    gain[j] = gain[j] * pas[4 * j + g];
            else
                for (int j = 0; j < tailleBloc; ++j)
                    gain[j] = pas[4 * j + g];
            termineGroupe(g, fin[g]);
            fait[g] = true;
        }
    }
#else
    (void)nombreEnRoute;
#endif
    // Picks up what is left: a lone glide, or every moving group where the SSE2 path is not built.
    for (int g = 0; g < 4; ++g)
        if (groupeUtilise[g] && !fait[g])
            glisseGroupe(g, facteurs[g], sources[g].nombre > 0);
}

bool CMixeurVca::entreesGroupe(int groupe, float& facteurBloc, SourcesGroupe& sources)
{
    const ListeEntrees<5>& liste = listes[groupe];
    const int n = liste.nombre();
    sources.nombre = 0;
    if (n == 0)
    {
        // An empty group means unity gain: the bus sum and the mix skip its buffer, and a source
        // connected later glides from 1 instead of from silence.
        groupeUtilise[groupe] = 0;
        scalaires[groupe] = 1.0f;
        return false;
    }
    for (int i = 0; i < n; ++i)
    {
        const EntreeModulation& e = liste.entree(i);
        const float quantite = e.amount;
        // The negated test also skips a NaN amount. A skipped source leaves the product alone
        // instead of muting it, so a group whose amounts are all zero heads for a gain of 1.
        if (!(quantite > 0.0f))
            continue;
        const float* src = e.source->fdata;
        if (e.source->rate == CadenceSortie::ParBloc)
        {
            facteurBloc *= quantite * src[0];
        }
        else
        {
            sources.src[sources.nombre] = src;
            sources.quantite[sources.nombre] = quantite;
            ++sources.nombre;
        }
    }
    groupeUtilise[groupe] = 1;
    return true;
}

void CMixeurVca::produitsGroupe(int groupe, const SourcesGroupe& sources, bool avecEchelle, float echelle)
{
    float* gain = gains[groupe].data();
    for (int i = 0; i < sources.nombre; ++i)
    {
        // Folding the scale into the last source saves a separate pass; with three sources only
        // the third call takes it, and with none nothing is written.
        const bool derniere = avecEchelle && i == sources.nombre - 1;
        const float* src = sources.src[i];
        const float a = sources.quantite[i];
        if (i == 0 && derniere)
            OperationsTampon::produitEchelle(gain, src, a, echelle, tailleBloc);
        else if (i == 0)
            OperationsTampon::produit(gain, src, a, tailleBloc);
        else if (derniere)
            OperationsTampon::multiplieParProduitEchelle(gain, src, a, echelle, tailleBloc);
        else
            OperationsTampon::multiplieParProduit(gain, src, a, tailleBloc);
    }
}

void CMixeurVca::glisseGroupe(int groupe, float facteurBloc, bool parEchantillon)
{
    float* gain = gains[groupe].data();
    float s = scalaires[groupe];
    // The glide is a function of its last value alone: once a step leaves
    // that value as it was, bit for bit, every later sample of the block has
    // it, and the rest of the block is one gain.
    int j = 0;
    for (; j < tailleBloc; ++j)
    {
        const float suivant = s + (facteurBloc - s) * coefGain;
        if (memesBits(suivant, s))
            break;
        s = suivant;
        gain[j] = parEchantillon ? gain[j] * s : s;
    }
    if (parEchantillon)
        OperationsTampon::multiplie(gain + j, s, tailleBloc - j);
    else
        OperationsTampon::remplit(gain + j, s, tailleBloc - j);
    termineGroupe(groupe, s);
}

void CMixeurVca::termineGroupe(int groupe, float s)
{
    scalaires[groupe] = std::fabs(s) < 1e-37f ? 0.0f : s;
}

void CMixeurVca::sommeBus(int indice)
{
    // The bus's gain group scales the sum in its last pass.
    const float* facteur = groupeUtilise[indice] ? gains[indice].data() : nullptr;
    // Needs this block's gains, so calculeModulations must have run. A result of zero or less
    // keeps the bus out of the mix.
    busUtilise[indice] = listes[premiereListeBus + indice].sommeGlissante(bus[indice].data(), tailleBloc,
                                                                          coefQuantite, facteur) > 0;
}

bool CMixeurVca::traiteAvantBloqueur()
{
    if (sortie.empty())
        return false;
    if (!etat.estActive() || !actif.load(std::memory_order_relaxed))
    {
        // The exchange tests and resets in one atomic step, so a request stored by acquiertSource
        // at that moment is not overwritten.
        if (sale.exchange(0, std::memory_order_acq_rel))
        {
            for (auto& g : gains)
                for (float& v : g)
                    v = 0.0f;
            for (float& v : sortie)
                v = 0.0f;
        }
        return false;
    }

    calculeModulations();
    for (int k = 0; k < 3; ++k)
        sommeBus(k);

    // The buses in use summed in order and the master group applied, in one
    // pass.
    float* y = sortie.data();
    const float* utilises[3];
    int m = 0;
    // Packs the buses in use without gaps: with 0 and 2 active, utilises holds those two and m is
    // 2.
    for (int k = 0; k < 3; ++k)
        if (busUtilise[k])
            utilises[m++] = bus[k].data();
    const float* maitre = groupeUtilise[listeGroupeMaitre] ? gains[listeGroupeMaitre].data() : nullptr;
    if (m > 0)
    {
        OperationsTampon::sommeTroisPonderee(y, utilises, m, maitre, tailleBloc);
    }
    else
    {
        // Silence still goes through the blocker, so its memory decays smoothly and the output
        // does not jump to zero.
        OperationsTampon::remplit(y, 0.0f, tailleBloc);
        if (maitre != nullptr)
            OperationsTampon::multiplieTampon(y, maitre, tailleBloc);
    }
    return true;
}

// The pulse waves of the oscillators drift in level; the blocker takes their
// offset out.
float CMixeurVca::memoireBloqueur() const
{
    return std::fabs(etatDc) < 1e-37f ? 0.0f : etatDc;
}

void CMixeurVca::gardeMemoireBloqueur(float memoire)
{
    etatDc = std::fabs(memoire) < 1e-37f ? 0.0f : memoire;
}

void CMixeurVca::bloqueContinu()
{
    float* y = sortie.data();
    float memoire = memoireBloqueur();
    for (int j = 0; j < tailleBloc; ++j)
    {
        // The memory is a low-pass that tracks the offset, and subtracting it leaves the rest: a
        // constant input of 1 from a cleared state comes out as about 0.9958 first at 44100 Hz,
        // then falls toward 0.
        memoire = unMoinsPoleDc * y[j] + poleDc * memoire;
        y[j] = y[j] - memoire;
    }
    gardeMemoireBloqueur(memoire);
}

void CMixeurVca::traite()
{
    if (traiteAvantBloqueur())
        bloqueContinu();
}

void CMixeurVca::traiteDeux(CMixeurVca& a, CMixeurVca& b)
{
    // Both calls are made before the test, whose short circuit would otherwise skip b's render. b
    // renders before a is filtered, so b must not read a's output.
    const bool blocA = a.traiteAvantBloqueur();
    const bool blocB = b.traiteAvantBloqueur();
    if (!blocA || !blocB || a.tailleBloc != b.tailleBloc)
    {
        if (blocA)
            a.bloqueContinu();
        if (blocB)
            b.bloqueContinu();
        return;
    }
    // The two recursions side by side, so that each one's latency is
    // spent on the other's step.
    float* ya = a.sortie.data();
    float* yb = b.sortie.data();
    const float ua = a.unMoinsPoleDc, pa = a.poleDc, ub = b.unMoinsPoleDc, pb = b.poleDc;
    float ma = a.memoireBloqueur(), mb = b.memoireBloqueur();
    for (int j = 0; j < a.tailleBloc; ++j)
    {
        ma = ua * ya[j] + pa * ma;
        mb = ub * yb[j] + pb * mb;
        ya[j] = ya[j] - ma;
        yb[j] = yb[j] - mb;
    }
    a.gardeMemoireBloqueur(ma);
    b.gardeMemoireBloqueur(mb);
}
