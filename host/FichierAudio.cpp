/*
 * Picks the audio file backend at compile time: FichierWav on Windows, FichierAudioSndfile
 * elsewhere.
 */
#include "host/FichierAudio.h"

#include "host/FichierWav.h"
#if !defined(_WIN32)
#include "host/FichierAudioSndfile.h"
#endif

std::unique_ptr<FichierAudio> FichierAudio::cree()
{
#if defined(_WIN32)
    return std::make_unique<FichierWav>();
#else
    return std::make_unique<FichierAudioSndfile>();
#endif
}
