#pragma once

#include <atomic>
#include <vector>

#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/ListeEntrees.h"
#include "dsp/blocks/SortieDescripteur.h"

// Mixer and VCA of a synth voice: three audio buses, each scaled by its own
// gain group, summed, scaled by a master gain group and passed through a DC
// blocker with its corner near 29 Hz. A gain group multiplies its sources:
// per-block sources through a short glide, audio-rate ones sample by sample.
class CMixeurVca
{
public:
    static constexpr int nombreListes = 7;
    // Lists 0..2: gain groups of buses 0..2; 3: master group; 4..6: buses.
    static constexpr int listeGroupeMaitre = 3;
    static constexpr int premiereListeBus = 4;

    CMixeurVca() = default;
    CMixeurVca(const CMixeurVca&) = delete;
    CMixeurVca& operator=(const CMixeurVca&) = delete;

    // Returns 0, or 1 when the buffers cannot be allocated.
    int prepare(float fs, int bloc);
    void setFrequenceEchantillonnage(float fs);
    void setActive(int actif);
    int estActive() const;

    SortieDescripteur* acquiertSource();
    void relacheSource();
    int connecteDestination(int liste, SortieDescripteur* source, int sourceId);
    void setQuantiteModulation(int sourceId, int liste, int inutilise, float quantite);
    void deconnecteDestination(int liste, int sourceId);

    void traite();
    void libere();

    const float* getSortie() const { return sortie_.empty() ? nullptr : sortie_.data(); }
    const float* getGain(int groupe) const { return gains_[groupe].data(); }

private:
    friend struct AccesCablage;
    void calculeModulations();
    void calculeModulation(int groupe);
    void sommeBus(int bus);

    float fs_ = 44100.0f;
    float fsMs_ = 44.1f;
    int bloc_ = 44;
    float coefGain_ = 1.0f;
    float coefQuantite_ = 1.0f;
    float poleDc_ = 0.0f;
    float unMoinsPoleDc_ = 1.0f;
    float etatDc_ = 0.0f;

    ListeEntrees<5> listes_[nombreListes];
    std::vector<float> gains_[4];
    int groupeUtilise_[4] = {0, 0, 0, 0};
    float scalaires_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<float> bus_[3];
    int busUtilise_[3] = {0, 0, 0};
    std::vector<float> sortie_;
    SortieDescripteur descripteur_;
    EtatSortie etat_;
    std::atomic<int> sale_{0};
    std::atomic<int> actif_{0};
};
