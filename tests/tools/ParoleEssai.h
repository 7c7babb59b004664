// Speech-like material for the clarity tools' tests, made in the test so
// that nothing outside it (no speech synthesiser) is needed.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace paroleEssai
{

constexpr double kFs = 44100.0;
constexpr double kPi = 3.14159265358979323846;

// Reproducible white noise in -1..1.
class Alea
{
public:
    double suivant()
    {
        etat = etat * 1664525u + 1013904223u;
        return static_cast<double>(etat >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t etat = 2024u;
};

// Speech-like test material: syllables of a glottal pulse train (pitch
// wandering around 120 Hz) through three formant resonators that jump from
// vowel to vowel, hissed consonants between some of them, and silent gaps.
inline std::vector<float> phrase(double secondes)
{
    struct Voyelle
    {
        double f[3];
    };
    const Voyelle voyelles[] = {{{730, 1090, 2440}}, {{300, 2300, 3000}}, {{570, 840, 2410}},
                                {{440, 1020, 2240}}, {{660, 1700, 2400}}, {{270, 2290, 3010}}};
    const size_t n = static_cast<size_t>(secondes * kFs);
    const size_t syllabe = static_cast<size_t>(0.25 * kFs);
    std::vector<float> x(n, 0.0f);
    double phase = 0.0, y1[3] = {}, y2[3] = {}, precedent = 0.0;
    Alea alea;
    for (size_t i = 0; i < n; ++i)
    {
        const size_t s = i / syllabe;
        const double t = static_cast<double>(i % syllabe) / static_cast<double>(syllabe);
        const bool pause = s % 4 == 3; // every fourth syllable is a gap
        phase += (120.0 + 20.0 * std::sin(2.0 * kPi * 0.9 * i / kFs)) / kFs;
        double source = 0.0;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            source = 1.0;
        }
        const Voyelle& v = voyelles[(s * 7) % 6];
        double voix = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            const double r = std::exp(-kPi * (60.0 + 40.0 * k) / kFs);
            const double c = 2.0 * r * std::cos(2.0 * kPi * v.f[k] / kFs);
            const double y = (1.0 - r) * source + c * y1[k] - r * r * y2[k];
            y2[k] = y1[k];
            y1[k] = y;
            voix += y / (1.0 + k);
        }
        const double bruit = alea.suivant();
        const double sifflement = bruit - precedent;
        precedent = bruit;
        const double enveloppe = t < 0.75 ? std::sin(kPi * t / 0.75) : 0.0;
        double echantillon = voix * enveloppe;
        if (s % 3 == 1 && t >= 0.75)
            echantillon += 0.02 * sifflement;
        x[i] = pause ? 0.0f : static_cast<float>(echantillon);
    }
    return x;
}

} // namespace paroleEssai
