#pragma once

// What the note allocators need from a voice: in mono and unison play the
// voices a note sounds on are kept running whatever their envelopes do, and
// let go again when the play mode no longer needs them.
class VoixPilotee
{
public:
    virtual ~VoixPilotee() = default;

    // 1 keeps the voice processed every block; 0 hands its activity back to
    // its envelopes.
    virtual void setForcee(int on) = 0;
};
