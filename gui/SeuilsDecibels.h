// A threshold in decibels as a linear amplitude, 10^(d x 0.05) all in
// single precision: 0 dB gives exactly 1.
#pragma once

#include <cmath>

inline float amplitudeSeuil(float decibels)
{
    return std::pow(10.0f, decibels * 0.05f);
}
