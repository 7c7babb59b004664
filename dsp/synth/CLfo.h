#pragma once

#include <atomic>
#include <vector>

#include "dsp/blocks/CTableSinus.h"
#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/ListeEntrees.h"
#include "dsp/blocks/SortieDescripteur.h"

// Low-frequency oscillator of a synth voice: one value per block for each of
// sine, saw, square and offset triangle, and their sum. The rate is set in Hz
// or follows the host tempo, can be bent in semitones, and is spread a little
// per instance; a gate restarts a delay and a fade-in of the depth, and a
// retrigger input resets the phases.
class CLfo
{
public:
    static constexpr int sortieSomme = 5;
    static constexpr int sortieSinus = 6;
    static constexpr int sortieCarre = 7;
    static constexpr int sortieTriangle = 8;
    static constexpr int sortieDentDeScie = 9;

    static constexpr int entreeFrequence = 0;
    static constexpr int entreeAmplitude = 1;
    static constexpr int entreeAuxiliaire = 2;
    static constexpr int entreeRedeclenchement = 3;
    static constexpr int entreePorte = 4;

    // The width stays away from 0 and 1, where a segment would vanish.
    static constexpr float largeurMin = 0.01f;
    static constexpr float largeurMax = 0.99f;

    CLfo();
    ~CLfo();
    CLfo(const CLfo&) = delete;
    CLfo& operator=(const CLfo&) = delete;

    // Returns 0, or 1 when the output buffers cannot be allocated.
    int prepare(float fs, const DescripteurTableSinus* sinus, int bloc);
    void setFrequenceEchantillonnage(float fs);
    void setFrequence(float hz, float ratio);
    void setSynchro(int actif, float tempo);
    void setLargeur(float largeur);
    void setDelai(float delaiMs, float fonduMs);
    void setForme(int sinus, int scieDescendante, int scieMontante, int carre, int triangle);

    int connecteDestination(int entree, SortieDescripteur* source, int sourceId);
    void deconnecteDestination(int entree, int sourceId);
    void setQuantiteModulation(int sourceId, int entree, int inutilise, float quantite);
    void connecteDeclencheur(int entree, SortieDescripteur* source);
    void deconnecteDeclencheur(int entree);

    SortieDescripteur* acquiertSource(int sortie);
    void relacheSource(int sortie);

    void traite();
    void libere();

    double getAleatoire() const { return aleatoire_; }
    float getFrequenceEffective() const { return frequence_; }
    float getGainFondu() const { return gainFondu_; }
    int getDelaiBlocs() const { return delaiBlocs_; }
    int getTailleBloc() const { return bloc_; }

    static int nombreInstances();
    // Puts the process-wide spread generator back to its start, so that
    // the next instances draw the same values as after load.
    static void reinitialiseGenerateur();

private:
    friend struct AccesCablage;
    void calcule();
    void calculePentes();
    void avanceRampe(double duree);
    void remplit(int sortie, float valeur);
    static int indice(int sortie) { return sortie - sortieSomme; }

    float fs_ = 44100.0f;
    float fsMs_ = 44.1f;
    float inverseFs_ = 1.0f / 44100.0f;
    int bloc_ = 44;

    float frequenceBase_ = 0.1f;
    float ratio_ = 1.0f;
    int synchro_ = 0;
    float tempo_ = 120.0f;
    float largeur_ = 0.5f;
    float delaiMs_ = 0.0f;
    float fonduMs_ = 1.0f;

    float frequence_ = 0.1f;
    float inverseFrequence_ = 10.0f;
    double pente1_ = 0.0;
    double pente2_ = 0.0;
    double fin1_ = -1.0;
    double fin2_ = -1.0;
    int reglagesChanges_ = 1;
    int largeurChangee_ = 0;
    int moduleDernierBloc_ = 0;

    float amplitude_ = 0.0f;
    float coefAmplitude_ = 1.0f;

    float phaseSinus_ = 0.0f;
    double phase_ = 0.0;
    double triangle_ = 0.0;
    int segment_ = 0;
    double carre_ = 1.0;
    double direction_ = 1.0;

    int delaiBlocs_ = 0;
    float coefFondu_ = 1.0f;
    float gainFondu_ = 1.0f;
    int porteOuverte_ = 0;
    int blocsDepuisPorte_ = 0;

    std::atomic<int> drapeauSinus_{0};
    std::atomic<int> drapeauScie_{0};
    std::atomic<int> drapeauCarre_{0};
    std::atomic<int> drapeauTriangle_{0};
    std::atomic<int> drapeauRampe_{0};

    const float* table_ = nullptr;
    int tailleTable_ = 8192;
    int masqueTable_ = 8191;

    double aleatoire_ = 0.0;

    ListeEntrees<5> listes_[3];
    std::atomic<SortieDescripteur*> redeclenchement_{nullptr};
    std::atomic<SortieDescripteur*> porte_{nullptr};

    std::vector<float> tampons_[5];
    SortieDescripteur descripteurs_[5];
    std::atomic<int> utilisateurs_[5];
    EtatSortie etat_;
};
