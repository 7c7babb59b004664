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

    // The user default state: the current settings become the defaults, and
    // one parameter's default is stored (a knob's Ctrl-right-click) or read
    // (its Ctrl-click). Indices without a default are ignored and read 0.
    virtual void initSettingsDepuisCourant() = 0;
    virtual void setValeurDefaut(int index, float valeur) = 0;
    virtual float getValeurDefaut(int index) = 0;
};
