// The keyword table of the plug-in's text files: each keyword names the
// word of the state record (or of the default block, which has the same
// layout) that its value sets. The preset data files and the user defaults
// file share it.
#pragma once

#include "model/CEtatPreset.h"

struct EntreeMotCle
{
    const char* motCle;
    int mot;
};

// The keywords in parameter index order.
int nombreMotsCles();
const EntreeMotCle& entreeMotCle(int rang);

// The word of `motCle` (the whole token, byte for byte), or -1.
int motDuMotCle(const char* motCle);

// Stores `valeur` into the keyword's word of `etat` and answers 1 when
// `motCle` is a keyword; any other token changes nothing and answers 0. A
// value that is not finite, as a damaged file may give, is refused: the
// word keeps what it held (the answer is still 1, the keyword being known).
int appliquerMotCle(CEtatPreset& etat, const char* motCle, float valeur);
