// Reader of standard MIDI files, formats 0 and 1: the channel messages of all
// tracks merged in time order, with their times in seconds from the tempo map
// (or from SMPTE time division).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EvenementMidiFichier
{
    double seconde = 0.0;
    uint8_t octets[3] = {0, 0, 0};
    uint8_t taille = 0; // 2 or 3
};

class LecteurMidi
{
public:
    bool litFichier(const std::string& chemin);
    bool decode(const std::vector<uint8_t>& octets);

    const std::vector<EvenementMidiFichier>& evenements() const { return liste; }
    int format() const { return formatFichier; }
    int nombrePistes() const { return pistes; }
    const std::string& erreur() const { return message; }

private:
    std::vector<EvenementMidiFichier> liste;
    int formatFichier = 0;
    int pistes = 0;
    std::string message;
};
