// A temporary install folder with a few presets, reachable two ways: the
// Linux registry stand-in (a configuration folder named by XDG_CONFIG_HOME)
// for the built plug-in that our host loads, and the recording services for
// an effect built into the test program.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class InstallationEssai
{
public:
    // Presets in slots 0..2, in two banks.
    static constexpr int kNombrePresets = 3;

    explicit InstallationEssai(const std::string& nom)
    {
        racine =
            std::filesystem::temp_directory_path() / ("tarvo-rt-" + nom + "-" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(racine, ec);
        dossier = racine / "install";
        const std::filesystem::path cle = racine / "config" / "Quenor" / "Tarvo Vocoder";
        std::filesystem::create_directories(dossier);
        std::filesystem::create_directories(cle);
        ecrire(cle / "InstallDirectory", dossier.string() + "/\n");
        for (int slot = 0; slot < kNombrePresets; ++slot)
            poserPreset(slot);
    }
    ~InstallationEssai()
    {
        std::error_code ec;
        std::filesystem::remove_all(racine, ec);
    }
    InstallationEssai(const InstallationEssai&) = delete;
    InstallationEssai& operator=(const InstallationEssai&) = delete;

    // The folder as the registry value gives it.
    std::string valeurRegistre() const { return dossier.string() + "/"; }

    // Points the registry stand-in of this process at the folder.
    void publier() const
    {
        const std::string config = (racine / "config").string();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", config.c_str(), 1);
    }

private:
    static void ecrire(const std::filesystem::path& chemin, const std::string& contenu)
    {
        std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
        f << contenu;
    }

    void poserPreset(int slot) const
    {
        char nom[32];
        std::snprintf(nom, sizeof nom, "preset%.4d.", slot);
        const std::string banque = slot < 2 ? "Voices" : "Robots";
        ecrire(dossier / (std::string(nom) + "inf"),
               "!DEBUT_INFORMATION#\n!NOM_PRESET#Preset " + std::to_string(slot) + "#\n!NOM_BANQUE#" +
                   banque +
                   "#\n!NOM_AUTEUR#Tests#\n!NOM_PROJET#Checks#\n"
                   "!DATE_CREATION#01/02/2007#\n!DATE_MODIFICATION#03/04/2007#\n"
                   "!NUMERO_PRESET#" +
                   std::to_string(slot) + "#\n!USINE#" + std::to_string(slot == 2 ? 1 : 0) +
                   "#\n!FIN_INFORMATION#\n");
        // A few levels, a routing matrix row and a held note; the rest
        // comes from the defaults.
        ecrire(dossier / (std::string(nom) + "prt"),
               "!VOLUME_GENERAL#0." + std::to_string(5 + slot) +
                   "#\n!LEVEL_OSCILLATEUR1#0.8#\n!LEVEL_NOISE#0.3#\n!LEVEL_VOCODEUR#0.9#\n"
                   "!LEVEL_EXCITATION#0.2#\n!LEVEL_VOIE#0.1#\n"
                   "!MATRICE_SWITCH#3#\n!M0#1#\n!M1#0.5#\n!M2#0#\n"
                   "!MEMO_NOTE_CLAVIER#2#\n!N0#-1#\n!N1#-1#\n");
    }

    std::filesystem::path racine;
    std::filesystem::path dossier;
};
