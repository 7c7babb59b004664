// Breakpoint tables: n values at the n equally spaced positions of a 0..1
// control, read with straight lines between them. The display texts and the
// conversions into engine units share them. Also the band quality tables and
// the note table (frequencies and names) of the note display.
#pragma once

extern const float tableFrequenceFiltre[11];
extern const float tableGainFiltre[11];
extern const float tableDecibels[11];
extern const float tableSeuils[11];
extern const float tableSeuilNiveau[11];
extern const float tableOuvertureFermeture[11];
extern const float tableAttaqueGate[11];
extern const float tableRelachementGate[11];
extern const float tableSlew[11];
extern const float tablePenteSlew[11];
extern const float tableQualitePitch[11];
extern const float tableFrequencesBasses[17];
extern const float tableFrequencesHautes[15];
extern const float tablePenteQualite[11];
extern const float tableQualite[11];
extern const float tableFrequenceLfo[15];
extern const float tableDelaiLfo[11];
extern const float tableEnveloppe[11];
extern const float tableLargeur[11];
extern const float tableResonancePasseBas[7];
extern const float tableResonance[7];

// Band quality, by band layout (0: 22 bands, 1: 20 bands) and filtering
// choice (0, 1, 2, 3 for any other choice).
extern const float tablesQualiteBandes[2][4][11];

constexpr int kNombreNotes = 144;
// Entries 0..11 stand below the lowest note; from 12 on, the equal-tempered
// notes with entry 69 at 440 Hz, stored with two decimals.
extern const float tableFrequencesNotes[kNombreNotes];
// Four characters each, filled with blanks.
extern const char* const tableNomsNotes[kNombreNotes];

// Number of entries of a table, for the tables above.
template <typename T, int N>
constexpr int tailleTable(const T (&)[N])
{
    return N;
}
