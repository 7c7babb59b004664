#pragma once

#include <cstddef>
#include <vector>

// The best any channel vocoder could do on the clarity measure with a given
// carrier: the carrier shaped frame by frame, with no delay, by the speech's
// own spectral envelope. Both signals go through the same short-time
// Fourier transform (1024-point square-root Hann windows, a hop of 256, so
// that analysis and synthesis windows sum to a constant); in every frame
// each carrier bin is multiplied by the ratio of the speech's band level to
// the carrier's in the band holding it, and the frames are overlapped and
// added back. The bands are log-spaced between two edges (those of the
// measure, or those of the plug-in's bank); with a fine envelope every bin
// takes the speech's own magnitude instead, an upper bound no bank of bands
// reaches. The carrier's phase, hence its pitch, is kept; below and above
// the bands the edge bands' ratios hold.
class OracleClarte
{
public:
    static constexpr double kFrequence = 44100.0;
    static constexpr int kFenetre = 1024;
    static constexpr int kPas = 256;
    // A carrier band far below the loudest of its frame holds only leakage:
    // its level is held at this far below, so that the ratio cannot lift
    // leakage into a full band.
    static constexpr double kPlageBandes = 60.0;

    OracleClarte(int nombreBandes, double basseHz, double hauteHz, bool enveloppeFine);

    // The carrier shaped by the speech; as long as the speech (the carrier
    // is cut or padded with silence).
    std::vector<float> synthese(const std::vector<float>& parole, const std::vector<float>& porteuse) const;

    // Saws at the given frequencies summed, each band-limited to its
    // harmonics below 20 kHz and at 0.25 of full scale.
    static std::vector<float> scies(const std::vector<double>& frequences, size_t n);
    // Reproducible white noise at 0.25 of full scale.
    static std::vector<float> bruit(size_t n);
    // The signal later by a number of samples, its length kept.
    static std::vector<float> retarde(const std::vector<float>& s, size_t echantillons);

private:
    bool fine;
    int nombreBandes;
    std::vector<double> fenetre;
    // Per bin of the half spectrum, the bands it feeds and its share of each.
    struct Part
    {
        int bin;
        int bande;
        double poids;
    };
    std::vector<Part> parts;
};
