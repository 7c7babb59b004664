// The parameter table: for each of the 179 parameter indices its name, its
// unit, the word of the state record that holds it, its keyword in the
// preset and defaults files, its default, the group it reaches the engine
// with, and how its value is shown and converted. The parameter model, the
// preset store, the editor's texts and the engine's application all read it.
#pragma once

enum class TypeDefaut
{
    aucun,           // the index holds no parameter
    usine,           // the factory default, written into the default block
    reinitialisation // not in the default block: the value the reset writes
};

// The parameters that reach the engine together: a change of any member
// sends the whole group, read from the state record.
enum class GroupeParametre
{
    aucun,
    niveauSortie,
    accordVco,
    niveauVco,
    largeurVco,
    modulationLargeur,
    modulationFrequence,
    suiviVco,
    modeClavierVco,
    gammeVco,
    formeOndeVco,
    filtreVco,
    couleurBruit,
    niveauBruit,
    filtreBruit,
    niveauParole,
    niveauExcitation,
    niveauVocodeur,
    niveauBande,
    entree,
    glissement,
    extractionPitch,
    limitesPitch,
    frequenceDecalage,
    decalage,
    mixageDecalage,
    desaccord,
    panoramique,
    qualite,
    lfo,
    enveloppeVca,
    detecteurVoise,
    modeJeu,
    pitchBend,
    molette,
    frequencesExtremes,
    contourne,
    stereo,
    polyphonie,
    affectationPedale,
    affectationVelocite,
    popUp,
    nomPopUp,
    rejeuNotes,
};

// A parameter's group, and which of its kind it belongs to: oscillator or
// LFO 0 or 1, or the band.
struct AffectationParametre
{
    GroupeParametre groupe = GroupeParametre::aucun;
    int numero = 0;
};

// How a parameter's value reads as a text and, for the levels and the
// breakpoint tables, in the engine's units.
enum class Lecture
{
    aucune,       // no text
    decibels,     // a level in dB, "-inf" at 0
    pourcent,     // the value times 100
    bipolaire,    // the value times 200, minus 100
    table,        // the row's breakpoint table, printed with the row's format
    frequence,    // the row's table, as a frequency with its note
    gamme,        // an oscillator range
    balance,      // a pan position
    etats,        // one of the row's state texts
    resonance,    // a filter's resonance, on the scale of its type (the linked word)
    demiTons,     // a coarse tune, whole semitones unless in fine mode
    accordFin,    // a fine tune
    frequenceLfo, // an LFO rate: the row's table, or a tempo ratio while synced (the linked word below 0.5)
};

struct LectureParametre
{
    Lecture type = Lecture::aucune;
    const float* table = nullptr;
    int taille = 0;
    const char* format = "%.2f";
    // The states split 0..1 into equal parts, each bound belonging to the
    // state above it.
    int nombreEtats = 0;
    const char* etats[4] = {};
    // The word another reading depends on: the filter type of a resonance,
    // the tempo sync of an LFO rate; -1 for none.
    int motLie = -1;
};

struct DescriptionParametre
{
    const char* nom;    // "" when the index has no name
    const char* unite;  // "" when it has none (76 and 81: only while not tempo-synced)
    int mot;            // word of the state record, -1 for none
    const char* motCle; // nullptr when no file sets it
    float defaut;
    TypeDefaut typeDefaut;
    AffectationParametre affectation;
    LectureParametre lecture;
};

constexpr int kNombreParametres = 179;

// The row of `index`, or nullptr outside 0..178.
const DescriptionParametre* descriptionParametre(int index);

// The word of `index`, or -1 when it has none (or is outside the table).
int motParametre(int index);
