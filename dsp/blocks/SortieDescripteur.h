#pragma once

// Describes one output of a producing module: what its buffer holds and
// where it lives. The producer owns the buffers; the descriptor stays valid
// from the producer's prepare to its free.
struct SortieDescripteur
{
    // 3: float values in fdata; 4: integer step positions in idata.
    int kind = 3;
    // 1: one value per sample (a whole block); 2: one value per block, fdata[0].
    int rate = 1;
    float* fdata = nullptr;
    int* idata = nullptr;
    // Producer-specific words (the oscillator's step output carries its
    // period here for a synced oscillator).
    float a = 1.0f;
    float b = 1.0f;
};

namespace TypeSortie
{
constexpr int Flottants = 3;
constexpr int PositionsPas = 4;
} // namespace TypeSortie

namespace CadenceSortie
{
constexpr int ParEchantillon = 1;
constexpr int ParBloc = 2;
} // namespace CadenceSortie
