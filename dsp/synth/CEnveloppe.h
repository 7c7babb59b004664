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

    int getEtape() const { return etape; }
    double getNiveau() const { return niveau; }
    int getTailleBloc() const { return tailleBloc; }
    const float* getSortie() const { return sortie.empty() ? nullptr : sortie.data(); }

    static int nombreInstances();

private:
    friend struct AccesCablage;
    void traite();
    void declenche();
    void relache();
    void routineAttaque();
    void routineDecroissance();
    void routineMaintien();
    // The level x gliding to `but` by `c` each sample over the block, into
    // the output; returns the last level.
    double approche(double x, double but, float c);
    void routineRelachement();
    void tientNiveau();
    void finRoutine(double x);
    void calculeCoefficients();

    float frequenceEchantillonnage = 44100.0f;
    float echantillonsParMs = 44.1f;
    int tailleBloc = 44;

    float attaqueMs = 1.0f;
    float decroissanceMs = 1.0f;
    float relachementMs = 10.0f;
    float maintien = 0.0f;

    float coefAttaque = 1.0f;
    float coefDecroissance = 1.0f;
    float coefRelachement = 1.0f;
    float coefReglage = 1.0f;

    int etape = Arrete;
    bool demarre = false;
    bool ecritDernierBloc = false;
    bool tenu = false;
    double niveau = 0.0;

    std::atomic<SortieDescripteur*> declenchement{nullptr};
    std::atomic<SortieDescripteur*> porte{nullptr};
    std::atomic<SortieDescripteur*> maintienEntree{nullptr};

    std::vector<float> sortie;
    SortieDescripteur descripteur;
    EtatSortie etat;
};
