#pragma once

#include <atomic>

#include "dsp/blocks/CFiltre.h"
#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/ListeEntrees.h"
#include "dsp/blocks/SortieDescripteur.h"

// One filter as a module: an audio input whose gain glides to the
// connection's amount, the filter run in place, and one audio-rate output.
// The filter is a high shelf or a second-order low-pass, always with the
// table-driven high-frequency correction.
class CModuleFiltre
{
public:
    CModuleFiltre();
    ~CModuleFiltre();
    CModuleFiltre(const CModuleFiltre&) = delete;
    CModuleFiltre& operator=(const CModuleFiltre&) = delete;

    // Returns 0, or 1 when a buffer cannot be allocated (the module then
    // stays silent and must be prepared again).
    int prepare(float sampleRate, int blockSize);
    void setFrequenceEchantillonnage(float sampleRate);
    // A high shelf when shelf is non-zero, else a second-order low-pass.
    void setFiltre(float frequency, float q, float gain, int shelf);
    void setVoixActive(int on);

    void traite();
    // a.traite() then b.traite(), with the same result; where both filter a
    // block, their filters run side by side. Neither may read the other's
    // output (see litSortieDe).
    static void traiteDeux(CModuleFiltre& a, CModuleFiltre& b);
    // Whether this module's input reads the other module's output.
    bool litSortieDe(const CModuleFiltre& autre) const;

    // Input 0 only, one connection.
    int connecteDestination(int input, SortieDescripteur* source, int sourceId);
    void setQuantiteModulation(int sourceId, int input, int spare, float amount);
    void deconnecteDestination(int input, int sourceId);

    SortieDescripteur* acquiertSource();
    void relacheSource();
    int estActif() const;

    void libere();

    const float* getSortie() const { return sortie; }

private:
    // The block's gliding input into the output buffer, or the clearing of
    // a silent module; true when the filter is to run over it.
    bool prepareEntree();

    friend struct AccesCablage;
    float samplesPerMs = 44.1f;
    float sampleRate = 44100.0f;
    int blockSize = 0;
    ListeEntrees<2> entree;
    float gainGlideCoefficient = 0.0f;
    std::atomic<int> voixActive{0};
    EtatSortie etat;
    SortieDescripteur descripteur;
    float* sortie = nullptr;
    CFiltre filtre;
};
