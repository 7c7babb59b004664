// The information of one preset: its name, bank, author and project, its
// creation and modification dates, whether it is a factory preset, and its
// slot number. The state record keeps a copy of the current preset's.
#pragma once

#include <cstdint>

struct CInfoPreset
{
    static constexpr int kTailleNom = 32;
    static constexpr int kTailleDate = 16;

    char nom[kTailleNom] = {};
    char banque[kTailleNom] = {};
    char auteur[kTailleNom] = {};
    char projet[kTailleNom] = {};
    char dateCreation[kTailleDate] = {};
    char dateModification[kTailleDate] = {};
    int32_t usine = 0;   // 1: a factory preset
    int32_t numero = -1; // slot 0..103, or -1
};
