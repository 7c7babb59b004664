#pragma once

#include <string>
#include <vector>

// Renders speech through the built plug-in with one factory preset loaded,
// as a user would hear it: the preset's two files are installed as the only
// preset of a temporary install folder (so the plug-in loads it when it is
// created), the plug-in is loaded by our offline host, and the speech plays
// at 44.1 kHz while the given notes are held from the first sample to the
// last. One render at a time per process: the install folder is found
// through the environment.
class RenduPreset
{
public:
    // dossier: a writable folder of our own, emptied and reused.
    RenduPreset(std::string plugin, std::string dossier);

    // The plug-in's outputs (two channels) for the speech.
    bool rend(const std::string& info, const std::string& parametres, const std::vector<float>& parole,
              const std::vector<int>& notes, std::vector<std::vector<float>>& sortie, std::string& erreur);

    // The mean of the channels, what the measure hears.
    static std::vector<float> mono(const std::vector<std::vector<float>>& canaux);

    // A preset's two files by slot, from a folder of presets; false when the
    // slot has none.
    static bool litPreset(const std::string& dossier, int slot, std::string& info, std::string& parametres);
    // The value of "!KEY#value#" in a preset's information, or "".
    static std::string valeurCle(const std::string& contenu, const std::string& cle);

private:
    std::string plugin;
    std::string dossier;
};
