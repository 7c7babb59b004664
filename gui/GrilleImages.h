// A strip of n frames stands for n equally spaced values: position p at
// lo + p / n with lo = 0.5 / n and hi = 1 - lo, and a value shows frame
// (int)(n x value). The stepped controls keep their value inside [lo, hi].
#pragma once

#include <algorithm>

namespace grille
{

inline float bas(int n)
{
    return n > 0 ? 0.5f / static_cast<float>(n) : 0.0f;
}

inline float haut(int n)
{
    return 1.0f - bas(n);
}

// A value outside [lo, hi] (or no number at all) brought to the nearer end.
inline float borner(float valeur, int n)
{
    if (!(valeur >= bas(n)))
        return bas(n);
    return std::min(valeur, haut(n));
}

// The frame a value inside [lo, hi] shows, the strip read upside down when
// inverted; always a frame of the strip.
inline int image(float valeur, int n, bool inverse)
{
    int k = static_cast<int>(static_cast<float>(n) * valeur);
    k = std::min(std::max(k, 0), std::max(n - 1, 0));
    return inverse ? n - 1 - k : k;
}

} // namespace grille
