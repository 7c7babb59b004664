// The one interface through which the host reads and writes audio files. On
// Linux it is backed by libsndfile; the Windows build has no libsndfile and
// uses our own WAV reader and writer.
#pragma once

#include "host/SignalAudio.h"

#include <memory>
#include <string>

enum class FormatEcriture
{
    Flottant32,
    Pcm16,
};

class FichierAudio
{
public:
    virtual ~FichierAudio() = default;

    // Reads a whole file into float samples (integer formats scaled to -1..1).
    // On failure returns false and describes the fault in erreur.
    virtual bool lit(const std::string& chemin, SignalAudio& signal, std::string& erreur) = 0;

    // Writes a WAV file. PCM16 clips to full scale and writes non-finite
    // samples as silence; float keeps the samples as they are.
    virtual bool ecrit(const std::string& chemin, const SignalAudio& signal, FormatEcriture format,
                       std::string& erreur) = 0;

    // The implementation this platform's build uses.
    static std::unique_ptr<FichierAudio> cree();
};
