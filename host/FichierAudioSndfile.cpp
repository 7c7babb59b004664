/*
 * Reads and writes audio files through libsndfile, converting between its interleaved frames and
 * the separate channel vectors of SignalAudio. Both directions go through one buffer of
 * kTramesParPassage frames. Failures close the file if it was opened, and leave a text in erreur.
 */
#include "host/FichierAudioSndfile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Frames moved per libsndfile call: bounded memory for long files.
constexpr sf_count_t kTramesParPassage = 8192;

} // namespace

bool FichierAudioSndfile::lit(const std::string& chemin, SignalAudio& signal, std::string& erreur)
{
    SF_INFO info{};
    SNDFILE* fichier = sf_open(chemin.c_str(), SFM_READ, &info);
    if (!fichier)
    {
        // With no handle to ask, the null argument gets the error of the failed open.
        erreur = "cannot read " + chemin + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels <= 0 || info.samplerate <= 0)
    {
        sf_close(fichier);
        erreur = "cannot read " + chemin + ": no channels or no sample rate";
        return false;
    }
    const size_t nbCanaux = static_cast<size_t>(info.channels);
    signal.frequence = info.samplerate;
    signal.canaux.assign(nbCanaux, {});
    std::vector<float> entrelace(static_cast<size_t>(kTramesParPassage) * nbCanaux);
    // Reads until nothing more comes, so the length announced in the file's header is not relied
    // on.
    for (;;)
    {
        sf_count_t lues = sf_readf_float(fichier, entrelace.data(), kTramesParPassage);
        if (lues <= 0)
            break;
        for (size_t c = 0; c < nbCanaux; ++c)
        {
            // Frame t of channel c lies at t * nbCanaux + c: in stereo, the right sample of frame
            // 3 is at 3 * 2 + 1 = 7.
            std::vector<float>& canal = signal.canaux[c];
            for (sf_count_t t = 0; t < lues; ++t)
                canal.push_back(entrelace[static_cast<size_t>(t) * nbCanaux + c]);
        }
    }
    sf_close(fichier);
    return true;
}

bool FichierAudioSndfile::ecrit(const std::string& chemin, const SignalAudio& signal, FormatEcriture format,
                                std::string& erreur)
{
    const size_t nbCanaux = signal.canaux.size();
    if (nbCanaux == 0)
    {
        erreur = "cannot write " + chemin + ": no channels";
        return false;
    }
    const double frequence = std::round(signal.frequence);
    // Written as a negation so that NaN is refused too. The upper bound is the largest int, the
    // type of the samplerate field.
    if (!(frequence >= 1.0 && frequence <= 2147483647.0))
    {
        erreur = "cannot write " + chemin + ": bad sample rate";
        return false;
    }
    SF_INFO info{};
    info.channels = static_cast<int>(nbCanaux);
    info.samplerate = static_cast<int>(frequence);
    info.format = SF_FORMAT_WAV | (format == FormatEcriture::Pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    SNDFILE* fichier = sf_open(chemin.c_str(), SFM_WRITE, &info);
    if (!fichier)
    {
        erreur = "cannot write " + chemin + ": " + sf_strerror(nullptr);
        return false;
    }
    // Out-of-range floats clip rather than wrap when they become integers.
    sf_command(fichier, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    const size_t trames = signal.trames();
    std::vector<float> entrelace(static_cast<size_t>(kTramesParPassage) * nbCanaux);
    bool ok = true;
    for (size_t debut = 0; debut < trames && ok; debut += static_cast<size_t>(kTramesParPassage))
    {
        // The last pass may be shorter: 20000 frames go out as 8192, 8192 and 3616.
        const size_t n = std::min(trames - debut, static_cast<size_t>(kTramesParPassage));
        for (size_t t = 0; t < n; ++t)
        {
            for (size_t c = 0; c < nbCanaux; ++c)
            {
                // A channel shorter than the others is filled up with silence.
                float x = signal.canaux[c].size() > debut + t ? signal.canaux[c][debut + t] : 0.0f;
                if (format == FormatEcriture::Pcm16 && !std::isfinite(x))
                    x = 0.0f;
                entrelace[t * nbCanaux + c] = x;
            }
        }
        ok = sf_writef_float(fichier, entrelace.data(), static_cast<sf_count_t>(n)) ==
             static_cast<sf_count_t>(n);
    }
    // The error text is fetched before the close, which ends the handle's life.
    if (!ok)
        erreur = "cannot write " + chemin + ": " + sf_strerror(fichier);
    // The file is closed whatever happened before, and a close error is reported only if no write
    // error was.
    if (sf_close(fichier) != 0 && ok)
    {
        erreur = "cannot write " + chemin + ": error on close";
        ok = false;
    }
    return ok;
}
