// The effect's services as the editor reaches them through its adapter. The
// services grow with the editor; the keyboard's note service comes first
// because the audio callback hands MIDI notes through it too.
#pragma once

class CFonctionsVST {
public:
    virtual ~CFonctionsVST() = default;
    // Plays (velocity > 0) or releases a note; 1 when the keyboard latch now
    // holds it.
    virtual int jouerNote(int note, int velocite) = 0;
};
