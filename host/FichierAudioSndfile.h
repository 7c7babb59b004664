// Audio files through libsndfile: every format it reads, WAV when writing.
#pragma once

#include "host/FichierAudio.h"

class FichierAudioSndfile : public FichierAudio
{
public:
    bool lit(const std::string& chemin, SignalAudio& signal, std::string& erreur) override;
    bool ecrit(const std::string& chemin, const SignalAudio& signal, FormatEcriture format,
               std::string& erreur) override;
};
