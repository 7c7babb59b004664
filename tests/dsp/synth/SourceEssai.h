#pragma once

#include <vector>

#include "dsp/blocks/SortieDescripteur.h"

// A stand-in output that a test writes by hand and connects to a module's
// input: one block of floats, per block or per sample.
struct SourceEssai
{
    explicit SourceEssai(int cadence = CadenceSortie::ParBloc, int bloc = 44)
        : valeurs(static_cast<size_t>(bloc), 0.0f)
    {
        descripteur = SortieDescripteur{TypeSortie::Flottants, cadence, valeurs.data(), nullptr, 1.0f, 1.0f};
    }
    SourceEssai(const SourceEssai&) = delete;
    SourceEssai& operator=(const SourceEssai&) = delete;

    void ecrit(float v)
    {
        for (float& x : valeurs)
            x = v;
    }

    SortieDescripteur* sortie() { return &descripteur; }

    std::vector<float> valeurs;
    SortieDescripteur descripteur;
};
