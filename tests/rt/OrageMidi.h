// MIDI for the real-time checks: storms of every kind of message a host may
// pass (notes, the wheel, the bend, the pedal, the channel-mode messages,
// clock, program change, pressure, stray status and data bytes), and an
// event list in fixed storage that the audio thread fills without
// allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/EvenementMidi.h"
#include "platform/vst/VstAbi.h"

// A small generator of its own, so a storm is the same on every run.
class AleaEssai
{
public:
    explicit AleaEssai(uint32_t graine)
        : etat(graine ? graine : 1u)
    {
    }
    uint32_t suivant()
    {
        etat ^= etat << 13;
        etat ^= etat >> 17;
        etat ^= etat << 5;
        return etat;
    }
    int entre(int bas, int haut)
    {
        return bas + static_cast<int>(suivant() % static_cast<uint32_t>(haut - bas + 1));
    }
    float unite() { return static_cast<float>(suivant() >> 8) / 16777216.0f; }

private:
    uint32_t etat;
};

struct MessageMidi
{
    uint8_t octets[3];
};

// One message of a storm.
inline MessageMidi messageOrage(AleaEssai& alea)
{
    const uint8_t canal = static_cast<uint8_t>(alea.entre(0, 15));
    const uint8_t d1 = static_cast<uint8_t>(alea.entre(0, 127));
    const uint8_t d2 = static_cast<uint8_t>(alea.entre(0, 127));
    switch (alea.entre(0, 13))
    {
    case 0:
    case 1:
    case 2:
        return {{static_cast<uint8_t>(0x90 | canal), d1, d2}};
    case 3:
    case 4:
        return {{static_cast<uint8_t>(0x80 | canal), d1, d2}};
    case 5:
        return {{static_cast<uint8_t>(0xB0 | canal), 1, d2}}; // the wheel
    case 6:
        return {{static_cast<uint8_t>(0xE0 | canal), d1, d2}}; // the bend
    case 7:
        return {{static_cast<uint8_t>(0xB0 | canal), 64, d2}}; // the pedal
    case 8:
        return {{static_cast<uint8_t>(0xB0 | canal), static_cast<uint8_t>(alea.entre(120, 127)), 0}};
    case 9:
        return {{static_cast<uint8_t>(0xB0 | canal), d1, d2}};
    case 10:
        return {{0xF8, 0, 0}};
    case 11:
        return {{static_cast<uint8_t>(alea.entre(0xA0, 0xDF)), d1, d2}};
    case 12:
        return {{static_cast<uint8_t>(alea.entre(0xF0, 0xFF)), d1, d2}};
    default:
        // Bytes as they come, data bytes where a status belongs included.
        return {{static_cast<uint8_t>(alea.suivant()), static_cast<uint8_t>(alea.suivant()),
                 static_cast<uint8_t>(alea.suivant())}};
    }
}

// A storm of `nombre` messages spread over a block of `trames` frames.
inline std::vector<EvenementMidi> orage(AleaEssai& alea, int nombre, int trames)
{
    std::vector<EvenementMidi> e(static_cast<size_t>(nombre));
    for (EvenementMidi& m : e)
    {
        m.trame = alea.entre(0, trames - 1);
        const MessageMidi msg = messageOrage(alea);
        std::memcpy(m.octets, msg.octets, 3);
    }
    return e;
}

// An event list in fixed storage, laid out as the host interface wants it.
class ListeMidiFixe
{
public:
    static constexpr int kCapacite = 512;

    ListeMidiFixe() { vider(); }
    void vider()
    {
        entete.numEvents = 0;
        entete.reserved = 0;
    }
    bool ajouter(int32_t trame, uint8_t a, uint8_t b, uint8_t c)
    {
        const int n = entete.numEvents;
        if (n >= kCapacite)
            return false;
        VstMidiEvent& m = midi[n];
        std::memset(&m, 0, sizeof m);
        m.type = kVstMidiType;
        m.byteSize = static_cast<int32_t>(sizeof m);
        m.deltaFrames = trame;
        m.midiData[0] = static_cast<char>(a);
        m.midiData[1] = static_cast<char>(b);
        m.midiData[2] = static_cast<char>(c);
        pointeurs[n] = reinterpret_cast<VstEvent*>(&m);
        entete.numEvents = n + 1;
        return true;
    }
    int nombre() const { return entete.numEvents; }
    VstEvents* evenements() { return reinterpret_cast<VstEvents*>(&entete); }

private:
    struct Entete
    {
        int32_t numEvents;
        intptr_t reserved;
    };
    // The pointers follow the header as the interface's own array would.
    Entete entete;
    VstEvent* pointeurs[kCapacite];
    VstMidiEvent midi[kCapacite];
    static_assert(sizeof(Entete) == offsetof(VstEvents, events), "layout of the event list");
};
