// A minimal in-process host callback: answers version 2400, serves a time
// information block whose tempo the test sets, and records every call.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vst/VstAbi.h"

struct AppelHote
{
    int32_t opcode;
    int32_t index;
    intptr_t value;
};

// The static callback reaches its state through the single instance from courant(), so settings
// and recorded calls carry over from one test to the next unless reinitialiser() is called.
struct HoteFactice
{
    static HoteFactice& courant()
    {
        static HoteFactice hote;
        return hote;
    }

    static intptr_t VST_APPEL rappel(AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float)
    {
        HoteFactice& h = courant();
        // Recorded before the switch, so opcodes answered with 0 are counted too.
        h.appels.push_back({opcode, index, value});
        switch (opcode)
        {
        case audioMasterVersion:
            return h.version;
        case audioMasterGetTime:
            // The plug-in gets the address of the member itself, so a tempo changed later shows
            // through a pointer it already holds.
            return h.avecTemps ? reinterpret_cast<intptr_t>(&h.temps) : 0;
        default:
            return 0;
        }
    }

    void reinitialiser()
    {
        appels.clear();
        version = 2400;
        avecTemps = true;
        temps = VstTimeInfo{};
        temps.sampleRate = 44100.0;
        temps.tempo = 120.0;
        // Only the tempo is flagged as valid.
        temps.flags = kVstTempoValid;
    }

    int nombre(int32_t opcode) const
    {
        int n = 0;
        for (const AppelHote& a : appels)
            n += a.opcode == opcode;
        return n;
    }

    std::vector<AppelHote> appels;
    intptr_t version = 2400;
    bool avecTemps = true;
    VstTimeInfo temps{};
};
