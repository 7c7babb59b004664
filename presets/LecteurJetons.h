// The token reader of the plug-in's text files. A file is a sequence of
// tokens: a token ends at "#", a line feed or a carriage return (consumed),
// or after its 32nd character; those three and "!" never belong to a token,
// and "!" is dropped even inside one. Writers put "!KEY#value#\n" per line.
#pragma once

#include <cstdio>

// A token holds at most this many characters; buffers hold one more.
constexpr int kTailleJeton = 32;

// Reads the next token into `tampon` (kTailleJeton + 1 bytes, terminated).
// Returns 0 when the token was ended by a character or by the length limit,
// 1 when the end of the file was reached (the buffer then holds what was read
// before it, possibly nothing).
int lireJeton(FILE* fichier, char* tampon);

// Reads one token and converts it as a decimal number with a point as the
// separator whatever the locale (leading blanks, optional sign, digits, an
// optional fraction and exponent; the conversion stops at the first character
// that does not fit; no number gives 0). Returns lireJeton's result.
int lireJetonReel(FILE* fichier, float* valeur);

// Reads one token and converts it as a decimal integer (leading blanks,
// optional sign, digits; "0.5" gives 0; no number gives 0; out of range
// saturates). Returns lireJeton's result.
int lireJetonEntier(FILE* fichier, int* valeur);

// The conversions on their own, for texts already in memory.
double convertirReel(const char* texte);
int convertirEntier(const char* texte);

// Deletes a file the plug-in's way: overwrites it with "!removed#" first, so
// that a reader still holding it, or a copy that survives the removal, reads
// it as absent. Returns true when the file no longer exists.
bool supprimerFichier(const char* chemin);
