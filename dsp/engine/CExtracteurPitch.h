#pragma once

#include "dsp/blocks/CFiltre.h"
#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/ListeEntrees.h"
#include "dsp/blocks/SortieDescripteur.h"

// Follows the pitch of the speech with three band-pass filters two semitones
// apart around a moving centre: once per block the centre moves toward the
// strongest band (or jumps when one band clearly dominates), is checked
// against the zero-crossing period of the centre band for octave errors,
// limited, optionally snapped to the nearest equal-tempered note and
// smoothed. The output carries the centre as a pitch on the modulation bus:
// semitones above the reference, divided by 48.
//
// Inputs: 0 the analysed signal (the entry's amount is its gain), 1 the
// voiced gate. One per-block output.
class CExtracteurPitch
{
public:
    static constexpr int entreeSignal = 0;
    static constexpr int entreePorte = 1;

    // Equal-tempered note frequencies by MIDI note, cut to two decimals;
    // notes below 21 hold 1.
    static const float TableNotes[128];

    CExtracteurPitch() = default;
    ~CExtracteurPitch();
    CExtracteurPitch(const CExtracteurPitch&) = delete;
    CExtracteurPitch& operator=(const CExtracteurPitch&) = delete;

    // Returns 0, or 1 when a buffer cannot be allocated.
    int prepare(float sampleRate, int blockSize);
    void libere();
    // Retunes every rate-dependent coefficient and the five filters; the
    // centre, the levels and the connections stay.
    void setFrequenceEchantillonnage(float sampleRate);

    void setLimites(float lowHz, float highHz, int voiceOnly);
    void setLissage(float ms);
    void setGamme(float factor, int range, int snap);
    void setActif(int flag);

    int connecteDestination(int input, SortieDescripteur* source, int sourceId);
    void setQuantiteModulation(int sourceId, int input, int spare, float amount);
    void deconnecteDestination(int input, int sourceId);
    SortieDescripteur* acquiertSource();
    void relacheSource();

    // One block; hold = 1 keeps the centre where it is.
    void traite(int hold);

private:
    friend struct AccesCablage;
    void mesureBande(int bande, const float* v, int n);
    void accordeBandes();
    float accroche(float t, bool saut);
    void efface();

    float samplesPerMs = 44.1f;
    float sampleRate = 44100.0f;
    float samplePeriod = 1.0f / 44100.0f;
    int blockSize = 0;

    ListeEntrees<2> analyse;
    ListeEntrees<2> porte;

    float smoothingTime = 1.0f;
    float pitchReference = 1.0f;
    float inputGlide = 0.0f;
    float centreGlide = 0.0f;
    float periodGlide = 0.0f;

    int enabled = 0;
    int running = 0;
    EtatSortie etat;
    SortieDescripteur sortie{TypeSortie::Flottants, CadenceSortie::ParBloc, nullptr, nullptr, 1.0f, 1.0f};

    float* tamponSortie = nullptr;
    float* travail = nullptr;
    float* tamponsBandes[3] = {nullptr, nullptr, nullptr};

    CFiltre passeBas;
    CFiltre passeHaut;
    CFiltre bandes[3];

    float bandLevel[3]{};
    int bandHold[3]{};
    int bandHoldLength[3]{};
    float bandDecay[3]{};

    int positivePhase = 0;
    int positiveRun = 0;
    int negativeRun = 0;
    int crossingPeriod = 0;
    float smoothedPeriod = 0.01f;

    float centreFrequency = 500.0f;
    float lowerFrequency = 0.0f;
    float upperFrequency = 0.0f;
    float bandRatio = 0.0f;
    float bandQ = 2.0f;
    float levelPeriods = 0.1f;
    double semitoneRatio = 1.059463094;
    float inverseLogSemitone = 0.0f;
    float noteBase = 261.62f;
    int lastNoteIndex = 71;
    int snapOn = 1;

    float lowLimit = 50.0f;
    float highLimit = 1000.0f;
    int voiceOnly = 1;
};
