#pragma once

#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/SortieDescripteur.h"
#include "dsp/synth/CAllocateurNotes.h"

class VoixPilotee;

// Outputs of the voice manager: per voice unless marked global.
namespace SortieGestion
{
constexpr int Valeur = 0;
constexpr int Velocite = 1;
constexpr int Declenchement = 2;
constexpr int DeclenchementGlobal = 3;
constexpr int Porte = 4;
constexpr int PorteGlobale = 5;
// Four pitch outputs, 6 to 9.
constexpr int Hauteur = 6;
constexpr int Nombre = 10;
} // namespace SortieGestion

// Turns the note events of the carrier synthesizer into gate, trigger,
// velocity and pitch signals for the 16 voices of a channel pair, through
// two parts with their own channel, key range and play mode. The engine
// gives every voice to part 0; part 1 offers only its bend and pedal.
class CGestionVoix
{
public:
    static constexpr int nombreVoix = 16;
    static constexpr int nombreParties = 2;
    static constexpr int tailleBlocMax = CAllocateurNotes::tailleBlocMax;

    // Allocation mode and voice count for a play-mode choice of the panel.
    struct Polyphonie
    {
        int mode;
        int count;
    };
    static Polyphonie polyphoniePourModeJeux(float modeJeux);

    CGestionVoix();
    CGestionVoix(const CGestionVoix&) = delete;
    CGestionVoix& operator=(const CGestionVoix&) = delete;

    // The voices of each channel by voice number: 16 pointers, or none.
    void prepare(float sampleRate, int blockSize, VoixPilotee* const* voicesChannel0,
                 VoixPilotee* const* voicesChannel1);
    void setFrequenceEchantillonnage(float sampleRate);
    void libere();

    // A part argument of 0 or 1 addresses that part, -1 both.
    void ajouteVoix(int part, int voice);
    void setCanalEtTessiture(int part, int lowest, int highest, int channel);
    void setPolyphonie(int part, int mode, int count);
    void setModeJeu(float glide, int portamento, int legato, int glissando, int drone, int part);
    void setPitchBend(float value, int channel);
    void setPedale(int on, int channel);
    void evenementNote(int note, int on, int velocity, int channel);

    // Once per block after the block's events, before the voices run.
    void traite();
    // After the voices have run: the triggers last one block.
    void finBloc();

    // Per-voice outputs take the voice; the global ones (3, 5) ignore it.
    SortieDescripteur* acquiertSource(int output, int part, int voice);
    void relacheSource(int output, int voice);

    CAllocateurNotes& partie(int part);
    int getTailleBloc() const { return blockSize; }

    // Buffers the parts write: a per-voice output of a voice, or a global
    // output; null for anything else.
    float* tamponVoix(int output, int voice);
    float* tamponGlobal(int output);
    void setValeurCible(int voice, float value);

private:
    friend struct AccesCGestionVoix;

    // Per-voice outputs, in the order 0, 1, 2, 4, 6, 7, 8, 9.
    static constexpr int nombreRangees = 8;
    static int rangee(int output);

    CAllocateurNotes parties[nombreParties];

    float fs = 44100.0f;
    int blockSize = 0;
    float coefValeur = 0.0f;

    float valueTarget[nombreVoix] = {};
    float valueCurrent[nombreVoix] = {};
    EtatSortie valeurEtat[nombreVoix];

    float tampons[nombreRangees][nombreVoix][tailleBlocMax] = {};
    SortieDescripteur descripteurs[nombreRangees][nombreVoix];
    float tamponsGlobaux[2][tailleBlocMax] = {};
    SortieDescripteur descripteursGlobaux[2];
};
