#pragma once

struct SortieDescripteur;

// One connection of an input list: which output feeds it and with what gain.
struct EntreeModulation
{
    int sourceId = -1;
    SortieDescripteur* source = nullptr;
    // Gain asked for by the owner.
    float amount = 0.0f;
    // Gain in use by readers that glide toward amount.
    float current = 0.0f;
};
