// A small WAV reader and writer of our own, for builds without libsndfile.
// Reads PCM 8/16/24/32-bit and float 32-bit (plain or extensible headers);
// writes float 32-bit or PCM 16-bit.
#pragma once

#include "host/FichierAudio.h"

#include <cstdint>
#include <vector>

class FichierWav : public FichierAudio
{
public:
    bool lit(const std::string& chemin, SignalAudio& signal, std::string& erreur) override;
    bool ecrit(const std::string& chemin, const SignalAudio& signal, FormatEcriture format,
               std::string& erreur) override;

    // The same on bytes in memory.
    static bool decode(const std::vector<uint8_t>& octets, SignalAudio& signal, std::string& erreur);
    static bool encode(const SignalAudio& signal, FormatEcriture format, std::vector<uint8_t>& octets,
                       std::string& erreur);
};
