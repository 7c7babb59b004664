#pragma once

#include <atomic>
#include <vector>

#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/SortieDescripteur.h"

// Staged envelope generator of a synth voice. Each segment is a one-pole
// exponential aimed past its goal and ends as soon as the level comes within
// a fixed margin of the goal, so every segment ends in finite time. Started by
// a trigger or gate input, released by the gate, optionally held. Writes one
// value per sample of the block into a per-block output.
class CEnveloppe
{
public:
    enum Etape
    {
        Attaque = 0,
        Decroissance = 1,
        ApprocheMaintien = 3,
        Relachement = 4,
        Fini = 5,
        Arrete = 6,
        DepartArret = 7
    };

    // Input numbers of the three single-pointer inputs.
    static constexpr int entreeDeclenchement = 13;
    static constexpr int entreePorte = 14;
    static constexpr int entreeMaintien = 15;

    CEnveloppe();
    ~CEnveloppe();
    CEnveloppe(const CEnveloppe&) = delete;
    CEnveloppe& operator=(const CEnveloppe&) = delete;

    // Returns 0, or 1 when the output buffer cannot be allocated.
    int prepare(float fs, int bloc);
    void setFrequenceEchantillonnage(float fs);
    void setAttaque(float ms);
    void setDecroissance(float ms);
    void setRelachement(float ms);
    void setMaintien(float niveau);

    void connecteDestination(int entree, SortieDescripteur* source);
    void deconnecteDestination(int entree);
    SortieDescripteur* acquiertSource();
    void relacheSource();

    // Runs one block when the output is in use; returns the stage.
    int metAJour();
    void libere();

    int getEtape() const { return etape_; }
    double getNiveau() const { return niveau_; }
    int getTailleBloc() const { return bloc_; }
    const float* getSortie() const { return sortie_.empty() ? nullptr : sortie_.data(); }

    static int nombreInstances();

private:
    friend struct AccesCablage;
    void traite();
    void declenche();
    void relache();
    void routineAttaque();
    void routineDecroissance();
    void routineMaintien();
    void routineRelachement();
    void tientNiveau();
    void finRoutine(double x);
    void calculeCoefficients();

    float fs_ = 44100.0f;
    float echantillonsParMs_ = 44.1f;
    int bloc_ = 44;

    float attaqueMs_ = 1.0f;
    float decroissanceMs_ = 1.0f;
    float relachementMs_ = 10.0f;
    float maintien_ = 0.0f;

    float coefAttaque_ = 1.0f;
    float coefDecroissance_ = 1.0f;
    float coefRelachement_ = 1.0f;
    float coefReglage_ = 1.0f;

    int etape_ = Arrete;
    int demarre_ = 0;
    int ecritDernierBloc_ = 0;
    int tenu_ = 0;
    double niveau_ = 0.0;

    std::atomic<SortieDescripteur*> declenchement_{nullptr};
    std::atomic<SortieDescripteur*> porte_{nullptr};
    std::atomic<SortieDescripteur*> maintienEntree_{nullptr};

    std::vector<float> sortie_;
    SortieDescripteur descripteur_;
    EtatSortie etat_;
};
