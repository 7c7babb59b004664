// A per-block control output that a test sets by hand, for the modules'
// modulation inputs.
#pragma once

#include "dsp/blocks/SortieDescripteur.h"

struct SourceBloc
{
    static constexpr int N = 44;
    float valeur[N]{};
    SortieDescripteur desc{TypeSortie::Flottants, CadenceSortie::ParBloc, valeur, nullptr, 1.0f, 1.0f};
    void set(float v)
    {
        for (float& x : valeur)
            x = v;
    }
};
