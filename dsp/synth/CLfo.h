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

    double getAleatoire() const { return aleatoire; }
    float getFrequenceEffective() const { return frequence; }
    float getGainFondu() const { return gainFondu; }
    int getDelaiBlocs() const { return delaiBlocs; }
    int getTailleBloc() const { return tailleBloc; }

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

    float frequenceEchantillonnage = 44100.0f;
    float fsMs = 44.1f;
    float inverseFs = 1.0f / 44100.0f;
    int tailleBloc = 44;

    float frequenceBase = 0.1f;
    float ratio = 1.0f;
    bool synchro = false;
    float tempo = 120.0f;
    float largeur = 0.5f;
    float delaiMs = 0.0f;
    float fonduMs = 1.0f;

    float frequence = 0.1f;
    float inverseFrequence = 10.0f;
    double pente1 = 0.0;
    double pente2 = 0.0;
    double fin1 = -1.0;
    double fin2 = -1.0;
    bool reglagesChanges = true;
    bool largeurChangee = false;
    bool moduleDernierBloc = false;

    float amplitude = 0.0f;
    float coefAmplitude = 1.0f;

    float phaseSinus = 0.0f;
    double phase = 0.0;
    double triangle = 0.0;
    int segment = 0;
    double carre = 1.0;
    double direction = 1.0;

    int delaiBlocs = 0;
    float coefFondu = 1.0f;
    float gainFondu = 1.0f;
    bool porteOuverte = false;
    int blocsDepuisPorte = 0;

    std::atomic<int> drapeauSinus{0};
    std::atomic<int> drapeauScie{0};
    std::atomic<int> drapeauCarre{0};
    std::atomic<int> drapeauTriangle{0};
    std::atomic<int> drapeauRampe{0};

    const float* table = nullptr;
    int tailleTable = 8192;
    int masqueTable = 8191;

    double aleatoire = 0.0;

    ListeEntrees<5> listes[3];
    std::atomic<SortieDescripteur*> redeclenchement{nullptr};
    std::atomic<SortieDescripteur*> porte{nullptr};

    std::vector<float> tampons[5];
    SortieDescripteur descripteurs[5];
    std::atomic<int> utilisateurs[5];
    EtatSortie etat;
};
