// An in-process host callback fit for both of the host's threads: it takes
// no lock and allocates nothing. The audio thread fills the time information
// before each block from the tempo that either thread sets.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/vst/VstAbi.h"

struct HoteTempsReel
{
    static HoteTempsReel& courant()
    {
        static HoteTempsReel hote;
        return hote;
    }

    static intptr_t VST_APPEL rappel(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float)
    {
        HoteTempsReel& h = courant();
        switch (opcode)
        {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetTime:
            h.lecturesTemps.fetch_add(1, std::memory_order_relaxed);
            return reinterpret_cast<intptr_t>(&h.temps);
        case audioMasterGetVendorString:
        case audioMasterGetProductString:
            if (ptr)
                std::strcpy(static_cast<char*>(ptr), "Tarvo");
            return 1;
        case audioMasterWantMidi:
        case audioMasterAutomate:
        case audioMasterUpdateDisplay:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            return 1;
        default:
            return 0;
        }
    }

    // On the audio thread, before each block.
    void preparerBloc(double frequence)
    {
        temps = VstTimeInfo{};
        temps.samplePos = position;
        temps.sampleRate = frequence;
        temps.tempo = tempo.load(std::memory_order_relaxed);
        temps.ppqPos = position / frequence * temps.tempo / 60.0;
        temps.timeSigNumerator = 4;
        temps.timeSigDenominator = 4;
        temps.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    }
    void avancer(int32_t n) { position += n; }

    std::atomic<double> tempo{120.0};
    std::atomic<int> lecturesTemps{0};
    // The audio thread's own.
    VstTimeInfo temps{};
    double position = 0.0;
};
