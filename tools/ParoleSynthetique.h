#pragma once

#include <string>
#include <vector>

// Speech to judge the vocoder on, made on the spot by espeak-ng: phrases
// full of fricatives, plosives and pauses, spoken by male and female voices
// in English, French, German and Spanish, about 70 seconds in all. Each
// phrase comes back at 44.1 kHz, peaking at -6 dBFS, with a short silence
// before and after it.
class ParoleSynthetique
{
public:
    static constexpr double kFrequence = 44100.0;

    struct Enonce
    {
        const char* nom;   // a short label for reports
        const char* voix;  // the espeak-ng voice and variant
        const char* texte; // what it says
    };

    // Every phrase of the material, in a fixed order.
    static const std::vector<Enonce>& enonces();

    // Whether espeak-ng can be run here.
    static bool disponible();

    // Speaks one phrase into samples at 44.1 kHz, working in dossier (a
    // writable folder). False with erreur set when espeak-ng fails or its
    // file cannot be read.
    static bool genere(const Enonce& e, const std::string& dossier, std::vector<float>& echantillons,
                       std::string& erreur);

    // Doubles the rate of a signal (espeak-ng speaks at 22.05 kHz) through a
    // windowed-sinc half-band interpolator.
    static std::vector<float> doubleFrequence(const std::vector<float>& s);
};
