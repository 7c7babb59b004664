#include "dsp/synth/CMixeurVca.h"

#include <cmath>
#include <new>

int CMixeurVca::prepare(float fs, int bloc)
{
    bloc_ = bloc > 0 ? bloc : 44;
    try
    {
        for (auto& g : gains_)
            g.assign(static_cast<size_t>(bloc_), 0.0f);
        for (auto& b : bus_)
            b.assign(static_cast<size_t>(bloc_), 0.0f);
        sortie_.assign(static_cast<size_t>(bloc_), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        libere();
        return 1;
    }
    setFrequenceEchantillonnage(fs);
    descripteur_ = SortieDescripteur{
        TypeSortie::Flottants, CadenceSortie::ParEchantillon, sortie_.data(), nullptr, 1.0f, 1.0f};
    for (auto& l : listes_)
        l.reinitialiseEntrees();
    for (int g = 0; g < 4; ++g)
    {
        scalaires_[g] = 0.0f;
        groupeUtilise_[g] = 0;
    }
    etatDc_ = 0.0f;
    etat_.reinitialise();
    sale_.store(0);
    actif_.store(0);
    return 0;
}

void CMixeurVca::setFrequenceEchantillonnage(float fs)
{
    fs_ = fs;
    fsMs_ = fs / 1000.0f;
    coefGain_ = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * fsMs_)));
    coefQuantite_ = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * fsMs_)));
    poleDc_ = static_cast<float>(std::pow(10.0, -80.0 / fs));
    unMoinsPoleDc_ = 1.0f - poleDc_;
}

void CMixeurVca::setActive(int actif)
{
    actif_.store(actif ? 1 : 0, std::memory_order_relaxed);
}

int CMixeurVca::estActive() const
{
    return etat_.estActive() ? 1 : 0;
}

SortieDescripteur* CMixeurVca::acquiertSource()
{
    etat_.acquiert();
    sale_.store(1, std::memory_order_release);
    return &descripteur_;
}

void CMixeurVca::relacheSource()
{
    etat_.relache();
}

int CMixeurVca::connecteDestination(int liste, SortieDescripteur* source, int sourceId)
{
    if (liste < 0 || liste >= nombreListes)
        return ResultatConnexion::SourceRefusee;
    return listes_[liste].connecte(source, sourceId);
}

void CMixeurVca::setQuantiteModulation(int sourceId, int liste, int, float quantite)
{
    if (liste >= 0 && liste < nombreListes)
        listes_[liste].setQuantite(sourceId, quantite);
}

void CMixeurVca::deconnecteDestination(int liste, int sourceId)
{
    if (liste >= 0 && liste < nombreListes)
        listes_[liste].deconnecte(sourceId);
}

void CMixeurVca::libere()
{
    for (auto& g : gains_)
    {
        g.clear();
        g.shrink_to_fit();
    }
    for (auto& b : bus_)
    {
        b.clear();
        b.shrink_to_fit();
    }
    sortie_.clear();
    sortie_.shrink_to_fit();
    descripteur_.fdata = nullptr;
}

void CMixeurVca::calculeModulations()
{
    for (int g = 0; g < 4; ++g)
        calculeModulation(g);
}

void CMixeurVca::calculeModulation(int groupe)
{
    const ListeEntrees<5>& liste = listes_[groupe];
    const int n = liste.nombre();
    if (n == 0)
    {
        groupeUtilise_[groupe] = 0;
        scalaires_[groupe] = 1.0f;
        return;
    }
    float* gain = gains_[groupe].data();
    float facteurBloc = 1.0f;
    bool parEchantillon = false;
    for (int i = 0; i < n; ++i)
    {
        const EntreeModulation& e = liste.entree(i);
        if (!(e.amount > 0.0f))
            continue;
        const float* src = e.source->fdata;
        if (e.source->rate == CadenceSortie::ParBloc)
        {
            facteurBloc *= e.amount * src[0];
        }
        else if (!parEchantillon)
        {
            for (int j = 0; j < bloc_; ++j)
                gain[j] = e.amount * src[j];
            parEchantillon = true;
        }
        else
        {
            for (int j = 0; j < bloc_; ++j)
                gain[j] *= e.amount * src[j];
        }
    }
    float s = scalaires_[groupe];
    if (std::fabs(s) < 1e-37f)
        s = 0.0f;
    for (int j = 0; j < bloc_; ++j)
    {
        s = s + (facteurBloc - s) * coefGain_;
        gain[j] = parEchantillon ? gain[j] * s : s;
    }
    if (std::fabs(s) < 1e-37f)
        s = 0.0f;
    scalaires_[groupe] = s;
    groupeUtilise_[groupe] = 1;
}

void CMixeurVca::sommeBus(int bus)
{
    float* b = bus_[bus].data();
    busUtilise_[bus] = listes_[premiereListeBus + bus].sommeGlissante(b, bloc_, coefQuantite_) > 0;
    if (busUtilise_[bus] && groupeUtilise_[bus])
    {
        const float* g = gains_[bus].data();
        for (int j = 0; j < bloc_; ++j)
            b[j] *= g[j];
    }
}

void CMixeurVca::traite()
{
    if (sortie_.empty())
        return;
    if (!etat_.estActive() || !actif_.load(std::memory_order_relaxed))
    {
        if (sale_.exchange(0, std::memory_order_acq_rel))
        {
            for (auto& g : gains_)
                for (float& v : g)
                    v = 0.0f;
            for (float& v : sortie_)
                v = 0.0f;
        }
        return;
    }

    calculeModulations();
    for (int k = 0; k < 3; ++k)
        sommeBus(k);

    float* y = sortie_.data();
    bool premier = true;
    for (int k = 0; k < 3; ++k)
    {
        if (!busUtilise_[k])
            continue;
        const float* b = bus_[k].data();
        for (int j = 0; j < bloc_; ++j)
            y[j] = premier ? b[j] : y[j] + b[j];
        premier = false;
    }
    if (premier)
        for (int j = 0; j < bloc_; ++j)
            y[j] = 0.0f;
    if (groupeUtilise_[listeGroupeMaitre])
    {
        const float* g = gains_[listeGroupeMaitre].data();
        for (int j = 0; j < bloc_; ++j)
            y[j] *= g[j];
    }

    // The pulse waves of the oscillators drift in level; the blocker takes
    // their offset out.
    float etat = etatDc_;
    if (std::fabs(etat) < 1e-37f)
        etat = 0.0f;
    for (int j = 0; j < bloc_; ++j)
    {
        etat = unMoinsPoleDc_ * y[j] + poleDc_ * etat;
        y[j] = y[j] - etat;
    }
    if (std::fabs(etat) < 1e-37f)
        etat = 0.0f;
    etatDc_ = etat;
}
