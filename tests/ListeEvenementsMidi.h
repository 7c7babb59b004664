// A host event list of any length, built the way hosts build theirs: MIDI
// events in an array and a VstEvents header pointing at each of them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vst/VstAbi.h"

struct ListeEvenementsMidi
{
    void ajouter(int position, int s, int d1 = 0, int d2 = 0)
    {
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = position;
        e.midiData[0] = static_cast<char>(s);
        e.midiData[1] = static_cast<char>(d1);
        e.midiData[2] = static_cast<char>(d2);
        midi.push_back(e);
    }
    VstEvents* liste()
    {
        memoire.assign(sizeof(VstEvents) + midi.size() * sizeof(VstEvent*), 0);
        VstEvents* ev = reinterpret_cast<VstEvents*>(memoire.data());
        ev->numEvents = static_cast<int32_t>(midi.size());
        VstEvent** evenements = ev->events;
        for (size_t i = 0; i < midi.size(); ++i)
            evenements[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        return ev;
    }
    std::vector<VstMidiEvent> midi;
    std::vector<unsigned char> memoire;
};
