#pragma once

#include "dsp/blocks/CTableSinus.h"
#include "dsp/blocks/ListeEntrees.h"
#include "dsp/blocks/SortieDescripteur.h"

// Single-sideband frequency shifter. The input is low-passed, split into two
// signals 90 degrees apart by two allpass chains, multiplied by a cosine and
// a sine read from the shared table, and summed (up-shift) and subtracted
// (down-shift). Each output mixes the up, down and dry signals with its own
// gliding gains. The shift can be modulated in semitones through input 0.
class CDecaleurFrequence
{
public:
    static constexpr int entreePitch = 0;

    CDecaleurFrequence() = default;

    void prepare(float sampleRate, const DescripteurTableSinus* table, int blockSize);
    // Retunes every rate-dependent coefficient; the pitch connections, the
    // gains, the phases and the filter states stay.
    void setFrequenceEchantillonnage(float sampleRate);

    void setActif(int flag);
    // A negative frequency shifts the other way: the up output moves down.
    void setFrequence(float hz);
    void setGainsHaut(float left, float right);
    void setGainsBas(float left, float right);
    void setGainsSec(float left, float right);

    int connecteDestination(int destination, SortieDescripteur* source, int sourceId);
    void setQuantiteModulation(int sourceId, int destination, int spare, float amount);
    void deconnecteDestination(int destination, int sourceId);

    void effaceEtats();

    // One block of n samples, n <= blockSize. inR and outR may be null; an
    // input and an output may be the same buffer.
    void traite(const float* inL, const float* inR, float* outL, float* outR, int n);

private:
    friend struct AccesCablage;
    enum Gain
    {
        HautG,
        BasG,
        SecG,
        HautD,
        BasD,
        SecD,
        NombreGains
    };

    float lecture(float& phase) const;

    float samplesPerMs = 44.1f;
    float sampleRate = 44100.0f;
    float samplePeriod = 1.0f / 44100.0f;
    int blockSize = 0;

    int running = 0;
    int enabled = 0;
    ListeEntrees<5> pitch;
    float gainGlide = 0.0f;
    float frequencyGlide = 0.0f;
    float pitchSum = 0.0f;

    double xPre[8]{};
    double yPre[8]{};
    // Per section of each chain: last input and last output.
    double xPasse[2][5]{};
    double yPasse[2][5]{};

    int size = 0;
    int mask = 0;
    const float* table = nullptr;
    float cosPhase = 0.0f;
    float sinPhase = 0.0f;
    float phaseIncrement = 0.0f;

    float shiftFrequency = 100.0f;
    float frequencyTarget = 0.0f;
    float frequencyCurrent = 0.0f;

    float gains[NombreGains]{};
    float cibles[NombreGains]{};
};
