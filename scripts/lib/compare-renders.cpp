// Helper of scripts/test-windows and scripts/demo for comparing the renders of the Linux and
// the Windows builds:
//   compare-renders signal OUT.wav SECONDS
//       writes a speech-like test input (mono, 44100 Hz, float): a pulse
//       train with a moving pitch through two moving resonances, with bursts
//       of noise
//   compare-renders compare A.wav B.wav TOLERANCE
//       compares two renders sample by sample; exit status 0 when they have
//       the same shape and no sample differs by more than TOLERANCE
//   compare-renders level FILE.wav
//       prints the peak and RMS levels of a render, over all its channels,
//       in dB relative to full scale; float samples beyond full scale count
//       as they are. A silent file prints "silent".
// Built with the build machine's compiler against the host's WAV code.
#include "host/FichierWav.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

int signal(const std::string& chemin, double secondes)
{
    const double fs = 44100.0;
    const double pi = 3.14159265358979323846;
    const size_t n = static_cast<size_t>(secondes * fs);
    SignalAudio s;
    s.frequence = fs;
    s.canaux.assign(1, std::vector<float>(n));

    // Two resonators, retuned every quarter second through a few vowel-like
    // pairs; a 32-bit congruential generator for the noise.
    const double formants[][2] = {{730, 1090}, {270, 2290}, {530, 1840}, {300, 870}, {660, 1720}};
    double y1[2][2] = {{0, 0}, {0, 0}};
    uint32_t alea = 12345;
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / fs;
        const size_t syllabe = static_cast<size_t>(t * 4.0);
        const double f0 = 110.0 + 40.0 * std::sin(2.0 * pi * 0.7 * t);
        phase += f0 / fs;
        double x = 0.0;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            x = 1.0;
        }
        alea = alea * 1664525u + 1013904223u;
        const double bruit = static_cast<double>(alea >> 8) / 8388608.0 - 1.0;
        // Every fourth syllable is unvoiced.
        if (syllabe % 4 == 3)
            x = 0.3 * bruit;
        double sortie = 0.0;
        for (int k = 0; k < 2; ++k)
        {
            const double f = formants[syllabe % 5][k];
            const double r = 0.995 - 0.0001 * f / 10.0;
            const double a1 = -2.0 * r * std::cos(2.0 * pi * f / fs);
            const double a2 = r * r;
            const double y = (1.0 - r) * x - a1 * y1[k][0] - a2 * y1[k][1];
            y1[k][1] = y1[k][0];
            y1[k][0] = y;
            sortie += y;
        }
        // A short fade between syllables keeps the level changes audible.
        const double dansSyllabe = t * 4.0 - static_cast<double>(syllabe);
        const double enveloppe = std::sin(pi * dansSyllabe);
        s.canaux[0][i] = static_cast<float>(0.5 * enveloppe * sortie);
    }
    std::string erreur;
    if (!FichierWav().ecrit(chemin, s, FormatEcriture::Flottant32, erreur))
    {
        std::fprintf(stderr, "compare-renders: %s\n", erreur.c_str());
        return 1;
    }
    return 0;
}

int compare(const std::string& cheminA, const std::string& cheminB, double tolerance)
{
    SignalAudio a, b;
    std::string erreur;
    FichierWav wav;
    if (!wav.lit(cheminA, a, erreur) || !wav.lit(cheminB, b, erreur))
    {
        std::fprintf(stderr, "compare-renders: %s\n", erreur.c_str());
        return 1;
    }
    if (a.canaux.size() != b.canaux.size() || a.trames() != b.trames() || a.frequence != b.frequence)
    {
        std::printf("renders differ in shape: %zu x %zu at %g Hz against %zu x %zu at %g Hz\n",
                    a.canaux.size(), a.trames(), a.frequence, b.canaux.size(), b.trames(), b.frequence);
        return 1;
    }
    double ecartMax = 0.0, crete = 0.0;
    size_t trameMax = 0, canalMax = 0;
    bool nonFini = false;
    for (size_t c = 0; c < a.canaux.size(); ++c)
    {
        for (size_t i = 0; i < a.trames(); ++i)
        {
            const double x = a.canaux[c][i], y = b.canaux[c][i];
            if (!std::isfinite(x) || !std::isfinite(y))
                nonFini = true;
            crete = std::fmax(crete, std::fabs(x));
            const double ecart = std::fabs(x - y);
            if (ecart > ecartMax)
            {
                ecartMax = ecart;
                trameMax = i;
                canalMax = c;
            }
        }
    }
    std::printf("%zu channels x %zu frames, peak %.6g, largest difference %.3g (channel %zu, frame %zu)\n",
                a.canaux.size(), a.trames(), crete, ecartMax, canalMax, trameMax);
    if (nonFini)
    {
        std::printf("a render holds non-finite samples\n");
        return 1;
    }
    return ecartMax <= tolerance ? 0 : 1;
}

int niveau(const std::string& chemin)
{
    SignalAudio s;
    std::string erreur;
    if (!FichierWav().lit(chemin, s, erreur))
    {
        std::fprintf(stderr, "compare-renders: %s\n", erreur.c_str());
        return 1;
    }
    double crete = 0.0, somme = 0.0;
    size_t n = 0;
    for (const std::vector<float>& canal : s.canaux)
    {
        for (float x : canal)
        {
            if (!std::isfinite(x))
            {
                std::printf("non-finite samples\n");
                return 1;
            }
            crete = std::fmax(crete, std::fabs(static_cast<double>(x)));
            somme += static_cast<double>(x) * x;
            ++n;
        }
    }
    if (crete == 0.0)
    {
        std::printf("silent\n");
        return 0;
    }
    std::printf("peak %.2f dBFS, RMS %.2f dBFS\n", 20.0 * std::log10(crete),
                10.0 * std::log10(somme / static_cast<double>(n)));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string commande = argc > 1 ? argv[1] : "";
    if (commande == "signal" && argc == 4)
        return signal(argv[2], std::atof(argv[3]));
    if (commande == "compare" && argc == 5)
        return compare(argv[2], argv[3], std::atof(argv[4]));
    if (commande == "level" && argc == 3)
        return niveau(argv[2]);
    std::fprintf(stderr, "usage: compare-renders signal OUT.wav SECONDS\n"
                         "       compare-renders compare A.wav B.wav TOLERANCE\n"
                         "       compare-renders level FILE.wav\n");
    return 2;
}
