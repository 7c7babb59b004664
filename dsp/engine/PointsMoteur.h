#pragma once

// The engine's endpoint numbers: every source and destination its routing
// operations take. The voices' own endpoints share the numbering (the
// engine hands a number it does not own to the voice), so both kinds are
// named here, each with its number.

// Outputs the engine can acquire.
enum class SourceMoteur : int
{
    // A voice's oscillators, node, mixer and VCA envelope.
    Vco1 = 0,
    PositionsVco1 = 1,
    Vco2 = 2,
    PositionsVco2 = 3,
    Noeud = 4,
    Mixeur = 5,
    EnveloppeVca = 6,
    // The four outputs of each part of the voice manager: the second is the
    // smoothed pitch bend, the fourth the sustain pedal.
    Partie0Sortie0 = 7,
    PitchBendPartie0 = 8,
    Partie0Sortie2 = 9,
    PedalePartie0 = 10,
    Partie1Sortie0 = 11,
    PitchBendPartie1 = 12,
    Partie1Sortie2 = 13,
    PedalePartie1 = 14,
    // The voice manager's per-voice outputs.
    ValeurVoix = 15,
    DeclenchementVoix = 16,
    PorteVoix = 17,
    VelociteVoix = 18,
    HauteurClavier = 19,
    // The voice manager's global outputs.
    DeclenchementGlobal = 23,
    PorteGlobale = 24,
    // The pitch tracker and the voiced/unvoiced envelopes.
    Pitch = 25,
    Voise = 26,
    NonVoise = 27,
    // A voice's LFOs: the sum of the waveforms in use, then each waveform.
    Lfo1Somme = 28,
    Lfo1Sinus = 29,
    Lfo1Carre = 30,
    Lfo1Scie = 31,
    Lfo1Triangle = 32,
    Lfo2Somme = 33,
    Lfo2Sinus = 34,
    Lfo2Carre = 35,
    Lfo2Scie = 36,
    Lfo2Triangle = 37,
    // The gated input's history.
    Historique = 38,
    // A voice's filter modules.
    FiltreVco1 = 39,
    FiltreVco2 = 40,
    FiltreBruit = 41,
    // The channel's noise generator and its colour module.
    BruitBlancBis = 42,
    BruitBlanc = 43,
    BruitRose = 44,
    BruitColore = 45,
};

// Inputs the engine can connect.
enum class DestinationMoteur : int
{
    // A voice's oscillators: pitch in semitones, width, sync.
    HauteurVco1 = 0,
    LargeurVco1 = 1,
    SynchroVco1 = 2,
    HauteurVco2 = 3,
    LargeurVco2 = 4,
    SynchroVco2 = 5,
    // A voice's node, then its mixer: each bus with its gain group, and the
    // master gain group.
    Noeud0 = 6,
    Noeud1 = 7,
    GroupeBus0 = 8,
    Bus0 = 9,
    GroupeBus1 = 10,
    Bus1 = 11,
    GroupeBus2 = 12,
    Bus2 = 13,
    GroupeMaitre = 14,
    // A voice's VCA envelope.
    PorteVca = 15,
    DeclenchementVca = 16,
    MaintienVca = 17,
    // The channel's noise generator, its colour.
    CouleurBruit = 18,
    // The pitch tracker's analysed signal and voiced gate, the shifter's
    // pitch.
    SignalPitch = 21,
    PortePitch = 22,
    PitchDecaleur = 23,
    // A voice's LFOs: rate in semitones, amplitude, auxiliary, gate,
    // retrigger.
    FrequenceLfo1 = 24,
    AmplitudeLfo1 = 25,
    AuxiliaireLfo1 = 26,
    PorteLfo1 = 27,
    RedeclenchementLfo1 = 28,
    FrequenceLfo2 = 29,
    AmplitudeLfo2 = 30,
    AuxiliaireLfo2 = 31,
    PorteLfo2 = 32,
    RedeclenchementLfo2 = 33,
    // A voice's filter modules.
    FiltreVco1 = 34,
    FiltreVco2 = 35,
    FiltreBruit = 36,
    // Single-pointer inputs: the freeze triggers and the keyboard gate.
    Gel1 = 37,
    Gel2 = 38,
    Clavier = 39,
    // The channel's noise colour module.
    EntreeCouleurBruit = 40,
};

constexpr int numero(SourceMoteur s)
{
    return static_cast<int>(s);
}

constexpr int numero(DestinationMoteur d)
{
    return static_cast<int>(d);
}
