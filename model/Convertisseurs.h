// Value converters of the parameter model: reading breakpoint tables and
// their inverse, and the display texts of tempo ratios, oscillator ranges,
// balances, decibels and frequencies with note names. Plain functions: they
// keep no state and write only the text buffer they are given (at most
// `taille` bytes, always terminated; a null buffer gets nothing).
#pragma once

#include <cstddef>

// The table read at x in 0..1, with straight lines between its n points;
// outside 0..1 (and for a value that is not a number) an end entry.
float interpoleTable(float x, const float* table, int n);

// The inverse for a strictly rising table: the position 0..1 where the
// table reads v.
float interpoleInverse(float v, const float* table, int n);

// The greatest entry not above x + 0.01, within the table's ends, and its
// index in `index`.
float valeurInferieure(float x, const float* table, int n, int* index);

// The tempo ratio of an LFO rate control: -8..-2 divide the tempo, 1..9
// multiply it.
int rapportTempo(float x);

// The oscillator range: "Low", "32", "16", "8", "4" or "2"; answers the step 0..5.
int texteGammeVco(float x, char* texte, size_t taille);

void texteBalance(float x, char* texte, size_t taille);

// The level in decibels of a level control, -100 at 0 (shown as "-inf").
float texteDecibels(float x, char* texte, size_t taille);

// The frequency in Hz, or (modeNote non-zero) the nearest note at or below
// it with a "+" when it is a little above, or the next note with a "-" when
// it is nearer that one, then the frequency in brackets.
void texteFrequence(float frequence, int modeNote, char* texte, size_t taille);

// The resonance of a voice or noise filter: the low-pass table unless
// `autreType` is non-zero.
float valeurResonance(float x, int autreType);
