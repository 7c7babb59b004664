#pragma once

#include <array>
#include <cstddef>
#include <vector>

// How clearly a vocoded signal y carries the speech x it was made from, at
// 44.1 kHz, in two figures:
// - shape: over the frames where x is voiced and loud (within 30 dB of its
//   loudest frame), the mean correlation between the 22-band level profiles
//   (dB) of x and y: does the output's spectrum follow the formants?
// - timing: the correlation between the frame-energy contours (dB) of x and
//   y over the whole file: do syllables, gaps and plosives start and stop
//   where the speech does?
// Frames advance by 10 ms; each is a Hann window of 1024 samples (23 ms)
// centred on its hop, its FFT zero-padded to 2048 points. The 22 bands are
// spaced logarithmically from 150 Hz to 8 kHz, each FFT bin's power shared
// between the bands its width overlaps. Both figures are plain Pearson
// correlations, blind to the output's level.
class MesureClarte
{
public:
    static constexpr double kFrequence = 44100.0;
    static constexpr int kNombreBandes = 22;
    static constexpr double kFrequenceMin = 150.0;
    static constexpr double kFrequenceMax = 8000.0;
    static constexpr int kPas = 441;        // 10 ms
    static constexpr int kFenetre = 1024;   // analysis window
    static constexpr int kTailleFft = 2048; // zero-padded
    // Frames counted as loud: within this of the speech's loudest frame.
    static constexpr double kPlageForte = 30.0;
    // Levels are held at most this far below the loudest band of their
    // frame (profiles) or the loudest frame of their file (contours): a band
    // or a gap far below everything else reads as this floor, whatever
    // rounding noise it holds.
    static constexpr double kPlageProfil = 60.0;
    static constexpr double kPlageContour = 60.0;
    // A frame is voiced when its normalised autocorrelation peaks above this
    // at a lag of a voice pitch (60..400 Hz).
    static constexpr double kSeuilVoisement = 0.45;
    static constexpr int kRetardMax = 8;

    using Profil = std::array<double, kNombreBandes>;

    // The analysis of one signal, frame by frame.
    struct Analyse
    {
        std::vector<Profil> profils;  // band levels, dB (floored per frame)
        std::vector<double> energies; // frame energy in the bands, dB (not floored)
        std::vector<bool> voisees;    // voiced frames (autocorrelation)
    };

    struct Resultat
    {
        double forme = 0.0;
        double temps = 0.0;
        int tramesRetenues = 0; // the voiced loud frames the shape averages
        int trames = 0;
        // Over those frames, the mean of y's profile less x's, each frame's
        // mean difference taken out: where the output's spectrum leans away
        // from the speech's (a diagnosis, in dB).
        Profil ecart{};
        // The lag of y (in frames, 0..kRetardMax) at which its contour best
        // matches the speech's, and the timing at that lag: how much of a
        // poor timing is a plain delay (a diagnosis).
        int retard = 0;
        double tempsRecale = 0.0;
    };

    MesureClarte();

    // Frames of a signal; voicing only when asked (it is the speech's).
    Analyse analyse(const std::vector<float>& signal, bool avecVoisement) const;

    // Both figures for speech x and output y (the shorter is padded with
    // silence).
    Resultat mesure(const std::vector<float>& x, const std::vector<float>& y) const;
    // The same with the speech already analysed (with its voicing).
    Resultat mesure(const Analyse& x, const std::vector<float>& y) const;

    // The lower edge of band i (i = 0..22; 22 gives the upper edge of the
    // last band).
    static double bord(int i);
    // Pearson correlation; 0 when either side is constant.
    static double correlation(const double* a, const double* b, size_t n);

private:
    std::vector<double> fenetre;
    // Per FFT bin, the bands it feeds and with which share of its power.
    struct Part
    {
        int bin;
        int bande;
        double poids;
    };
    std::vector<Part> parts;
    // The autocorrelation of the window itself, to undo its taper.
    std::vector<double> autocorrelationFenetre;
};
