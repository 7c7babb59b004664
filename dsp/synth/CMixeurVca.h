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
    // a.traite() and b.traite(), with the same result, for two mixers that
    // read nothing of each other.
    static void traiteDeux(CMixeurVca& a, CMixeurVca& b);
    void libere();

    const float* getSortie() const { return sortie.empty() ? nullptr : sortie.data(); }
    const float* getGain(int groupe) const { return gains[groupe].data(); }

private:
    friend struct AccesCablage;
    // A gain group's per-sample sources with their amounts, read once.
    struct SourcesGroupe
    {
        const float* src[4];
        float quantite[4];
        int nombre;
    };
    void calculeModulations();
    // The group's block factor and its per-sample sources. False for an
    // empty group.
    bool entreesGroupe(int groupe, float& facteurBloc, SourcesGroupe& sources);
    // The product of the per-sample sources into the group's gain buffer,
    // times `echelle` in the last pass when asked.
    void produitsGroupe(int groupe, const SourcesGroupe& sources, bool avecEchelle, float echelle);
    // The group's glide toward its block factor, applied to its gain buffer.
    void glisseGroupe(int groupe, float facteurBloc, bool parEchantillon);
    void termineGroupe(int groupe, float s);
    void sommeBus(int bus);
    // Everything of a block before the DC blocker; false when the blocker
    // has nothing to run (the mixer is off).
    bool traiteAvantBloqueur();
    float memoireBloqueur() const;
    void gardeMemoireBloqueur(float memoire);
    void bloqueContinu();

    float frequenceEchantillonnage = 44100.0f;
    float fsMs = 44.1f;
    int tailleBloc = 44;
    float coefGain = 1.0f;
    float coefQuantite = 1.0f;
    float poleDc = 0.0f;
    float unMoinsPoleDc = 1.0f;
    float etatDc = 0.0f;

    ListeEntrees<5> listes[nombreListes];
    std::vector<float> gains[4];
    int groupeUtilise[4] = {0, 0, 0, 0};
    float scalaires[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<float> bus[3];
    int busUtilise[3] = {0, 0, 0};
    std::vector<float> sortie;
    // The four groups' glides side by side, four values a sample.
    std::vector<float> pasGroupes;
    SortieDescripteur descripteur;
    EtatSortie etat;
    std::atomic<int> sale{0};
    std::atomic<int> actif{0};
};
