#pragma once

#include "dsp/blocks/SortieDescripteur.h"

// Gate and trigger readers take the block value of the connected output and
// compare it strictly with fixed single-precision thresholds.
namespace LecturePort
{
constexpr float seuilDeclenchement = 0.4f;
constexpr float seuilRelachement = 0.1f;
constexpr float seuilMoitie = 0.5f;

// Block value of an output; an unconnected input reads 0.
inline float valeurBloc(const SortieDescripteur* source)
{
    return (source != nullptr && source->fdata != nullptr) ? source->fdata[0] : 0.0f;
}

inline bool estAuDessus(const SortieDescripteur* source, float seuil)
{
    return valeurBloc(source) > seuil;
}

inline bool estAuDessous(const SortieDescripteur* source, float seuil)
{
    return valeurBloc(source) < seuil;
}
} // namespace LecturePort
