// A short MIDI message at a sample position counted from the start of a render.
#pragma once

#include <cstdint>

struct EvenementMidi
{
    int64_t trame = 0;
    uint8_t octets[3] = {0, 0, 0};
};
