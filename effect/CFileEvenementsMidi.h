// The MIDI queue of one host block: notes and all-notes-off events with their
// sample positions, filled by the event handler and emptied by the audio
// callback, both on the audio thread. A fixed array: nothing is allocated.
#pragma once

class CFileEvenementsMidi
{
public:
    static constexpr int kCapacite = 128;
    // At most this many events are kept per host block; later ones are dropped.
    static constexpr int kMaximum = 127;

    CFileEvenementsMidi() { vider(true); }

    // Queues one event; false (and nothing kept) once the block's cap is reached.
    bool ajouter(int note, int velocite, int position);

    // Empties the queue; with `toutEffacer` every entry is zeroed too.
    void vider(bool toutEffacer = false);

    int note[kCapacite];
    int velocite[kCapacite];
    int position[kCapacite];
    int nombre = 0;
    int lecture = 0;
};
