// Audio in memory as the host handles it: one vector of float samples per
// channel, all of the same length, and the sample rate.
#pragma once

#include <cstddef>
#include <vector>

struct SignalAudio
{
    double frequence = 0.0;
    std::vector<std::vector<float>> canaux;

    size_t trames() const { return canaux.empty() ? 0 : canaux.front().size(); }
};
