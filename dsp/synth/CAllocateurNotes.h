#pragma once

#include <atomic>

#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/SortieDescripteur.h"

class CGestionVoix;
class VoixPilotee;

// Allocation modes of a part.
namespace ModeAllocation
{
// Polyphonic, round robin with stealing.
constexpr int Poly = 0;
// Mono or unison, lowest note first.
constexpr int Mono = 3;
} // namespace ModeAllocation

// Outputs of a part, per block.
namespace SortiePartie
{
constexpr int Lissee0 = 0;
constexpr int PitchBend = 1;
constexpr int Lissee2 = 2;
constexpr int Pedale = 3;
} // namespace SortiePartie

// One part of the voice manager: takes the note events of its channel and
// key range, decides which of its voices sounds which note, and moves their
// pitch (glide, glissando, bend) once per block. Everything it decides is
// written into the manager's per-voice outputs; it offers the smoothed pitch
// bend and the sustain pedal as outputs of its own.
class CAllocateurNotes
{
public:
    static constexpr int nombreSlots = 16;
    static constexpr int nombreTouches = 128;
    static constexpr int nombreSorties = 4;
    static constexpr int nombreHauteurs = 4;
    // Longest block the outputs hold; the engine runs blocks of 44.
    static constexpr int tailleBlocMax = 64;

    CAllocateurNotes();
    CAllocateurNotes(const CAllocateurNotes&) = delete;
    CAllocateurNotes& operator=(const CAllocateurNotes&) = delete;

    // The manager whose per-voice outputs this part writes, and the voices
    // of the two channels by voice number (16 pointers each, or none).
    void prepare(CGestionVoix* manager, float sampleRate, int blockSize, VoixPilotee* const* voicesChannel0,
                 VoixPilotee* const* voicesChannel1);
    void setFrequenceEchantillonnage(float sampleRate);
    void libere();

    // Appends a voice number to the part; a 17th is ignored.
    void ajouteVoix(int voice);
    void setCanalEtTessiture(int lowest, int highest, int channel);
    void setPolyphonie(int mode, int count);
    // glide in ms; the four switches are 1 for on.
    void setModeJeu(float glide, int portamento, int legato, int glissando, int drone);
    void setPitchBend(float value, int channel);
    void setPedale(int on, int channel);

    // A note event; note -1 with on = 0 turns every note of the part off.
    void evenementNote(int note, int on, int velocity, int channel);
    void noteOn(int note, int velocity);
    void noteOff(int note, int velocity);

    // Starts (gate, triggers) or stops a voice of the part.
    void setPorteVoix(int voice, int on);
    // Writes the four pitch outputs of a voice for a pitch in semitones.
    void ecritHauteurVoix(float pitch, int voice);

    // Once per block, after the block's events.
    void traite();
    void metAJourGlissando();

    SortieDescripteur* acquiertSource(int output);
    void relacheSource(int output);

private:
    friend struct AccesCAllocateurNotes;

    struct Sortie
    {
        float tampon[tailleBlocMax];
        SortieDescripteur descripteur;
        EtatSortie etat;
        float courant;
    };

    void etatInitial();
    void toutesNotesOff();
    void noteOnPoly(int note, int velocity);
    void noteOnMono(int note, int velocity);
    void relacheSlot(int slot);
    void demarreDrone();
    void arreteDrone();
    bool slotTient(int note) const;
    int toucheSansSlot() const;
    int slotsUnisson() const;
    void forceVoix(int slot, int on);
    void traiteSortie(Sortie& s, float& courant, float cible, float coefProche, float coefLoin);
    float* tamponPorte(int voice) const;

    CGestionVoix* manager = nullptr;
    VoixPilotee* voix[2][nombreSlots] = {};

    float fs = 44100.0f;
    float fsMs = 44.1f;
    float inverseFs = 1.0f / 44100.0f;
    int blockSize = 0;

    std::atomic<int> channel{-1};
    std::atomic<int> lowKey{0};
    std::atomic<int> highKey{127};

    int voiceCount = 0;
    int voices[nombreSlots] = {};
    std::atomic<int> unisonCount{1};
    int roundRobin = 0;
    float slotPitch[nombreSlots] = {};
    int slotNote[nombreSlots] = {};
    int slotVelocity[nombreSlots] = {};
    int keyDown[nombreTouches] = {};
    int keysDown = 0;
    int notesSounding = 0;
    std::atomic<int> allocationMode{ModeAllocation::Poly};

    std::atomic<int> portamentoOn{0};
    std::atomic<int> legatoOn{0};
    std::atomic<int> glissandoOn{0};
    std::atomic<int> droneOn{0};
    std::atomic<int> playModeChanged{0};
    std::atomic<float> glideStep{1.0f};

    std::atomic<float> bendTarget{0.0f};
    float bendCurrent = 0.0f;
    float bendScale = 1.0f;
    std::atomic<int> sustainOn{0};

    int pitchOffset[nombreHauteurs] = {};
    float pitchScale[nombreHauteurs] = {};

    float smoothSlow = 0.0f;
    float smoothFast = 0.0f;
    float smoothShort = 0.0f;

    Sortie sorties[nombreSorties];
};
