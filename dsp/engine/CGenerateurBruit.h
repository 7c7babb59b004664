#pragma once

#include <atomic>

#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/ListeEntrees.h"
#include "dsp/blocks/SortieDescripteur.h"

// Noise for the carrier: a chaotic logistic map with its running mean
// removed, shared among the voices that sound, plus a pink version from a
// fixed bank of one-pole filters. A colour input lowers the map's factor,
// which makes the noise less chaotic and so colours it.
//
// Outputs: 0 white, 1 pink, 2 white again (the same buffer as 0).
// Input: 3, the colour list.
class CGenerateurBruit
{
public:
    static constexpr int entreeCouleur = 3;
    static constexpr int sortieBlanc = 0;
    static constexpr int sortieRose = 1;
    static constexpr int sortieBlancBis = 2;
    static constexpr int nombreSorties = 3;

    CGenerateurBruit();
    ~CGenerateurBruit();
    CGenerateurBruit(const CGenerateurBruit&) = delete;
    CGenerateurBruit& operator=(const CGenerateurBruit&) = delete;

    // Allocates the two buffers of blockSize samples. Returns 0, or 1 when
    // a buffer cannot be allocated.
    int prepare(float sampleRate, int blockSize);
    void libere();
    // Keeps the noise's character at another rate; clears nothing.
    void setFrequenceEchantillonnage(float sampleRate);

    int connecteDestination(int destination, SortieDescripteur* source, int sourceId);
    void setQuantiteModulation(int sourceId, int destination, int spare, float amount);
    void deconnecteDestination(int destination, int sourceId);

    SortieDescripteur* acquiertSource(int sortie);
    void relacheSource(int sortie);

    // -1 restarts the count, 1 counts one sounding voice, 0 nothing. The
    // count gathered after one block sets the gain of the next.
    void compteVoix(int n);

    // One block of blockSize samples.
    void traite();

    // Starting state of the map, fixed by the order of construction.
    double getGraine() const { return seed; }
    // Factor of the map for the last block.
    double getFacteur() const { return factor; }

private:
    friend struct AccesCablage;
    void calculeCouleur();

    float samplesPerMs = 44.1f;
    float sampleRate = 44100.0f;
    int blockSize = 0;

    ListeEntrees<5> couleur;
    EtatSortie etat;
    std::atomic<int> utilisateurs[nombreSorties]{};
    int activeVoices = 0;

    float* blanc = nullptr;
    float* rose = nullptr;
    SortieDescripteur sorties[nombreSorties];

    double seed = 0.0;
    double baseFactor = 0.999999999999999;
    double factor = 0.999999999999999;
    double dcTrack = 0.0;
    double dcPole = 0.99;
    double dcGain = 0.010000000000000009;

    // Six one-pole states and the one-sample term of the pink bank.
    float pinkState[7]{};
};
