// A trap for the audio thread's forbidden calls, for a test program of its
// own. The program interposes the C library's heap functions, mutex and
// condition waits, and file opening and removal; while the running thread is
// marked as the audio thread, every such call is recorded with its call
// stack. Linux with glibc only.
#pragma once

#include <cstddef>
#include <string>

namespace piege
{

// Marks the running thread as the audio thread, or not.
void marquerFilAudio(bool actif);
bool filAudioMarque();

// Keeps only the calls whose nearest caller outside the system libraries is
// code of the library that holds `adresse`; a call made by the host's own
// code during the audio callback (a callback into the host) is not the
// plug-in's. Null: every call is kept.
void surveillerModule(const void* adresse);

// Calls recorded since the last effacer(), and the distinct call sites
// among them.
size_t nombreCaptures();
size_t nombreSites();
// One paragraph per distinct site: the call, how often, and the stack
// (function, file and line of each frame of our own code). Run from a
// thread that is not marked.
std::string rapport();
void effacer();

} // namespace piege

// Marks the running thread as the audio thread for its lifetime.
class GardeFilAudioEssai
{
public:
    GardeFilAudioEssai()
        : precedent(piege::filAudioMarque())
    {
        piege::marquerFilAudio(true);
    }
    ~GardeFilAudioEssai() { piege::marquerFilAudio(precedent); }
    GardeFilAudioEssai(const GardeFilAudioEssai&) = delete;
    GardeFilAudioEssai& operator=(const GardeFilAudioEssai&) = delete;

private:
    bool precedent;
};
