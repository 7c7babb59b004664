// What the fuzz targets share: an install folder of their own (in memory
// when the system has a memory file system), the recording services that
// point the effect at it, and files written into it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ServicesFactices.h"

class DossierFuzz
{
public:
    static DossierFuzz& courant()
    {
        static DossierFuzz dossier;
        return dossier;
    }

    std::string chemin(const char* nom) const { return racine + nom; }
    void ecrire(const char* nom, const void* octets, size_t taille) const
    {
        if (FILE* f = std::fopen(chemin(nom).c_str(), "wb"))
        {
            if (taille)
                std::fwrite(octets, 1, taille, f);
            std::fclose(f);
        }
    }
    void effacer(const char* nom) const { std::remove(chemin(nom).c_str()); }

    ServicesFactices services;

private:
    DossierFuzz()
    {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        const std::filesystem::path d = base / ("tarvo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d, ec);
        racine = d.string() + "/";
        services.valeur = racine;
    }
    ~DossierFuzz()
    {
        std::error_code ec;
        std::filesystem::remove_all(racine, ec);
    }

    std::string racine;
};

// One well-formed preset in slot `slot`, so that the effect ends ready.
inline void poserPresetSimple(int slot)
{
    char nom[32];
    std::snprintf(nom, sizeof nom, "preset%.4d.inf", slot);
    const std::string info = "!DEBUT_INFORMATION#\n!NOM_PRESET#Fuzz#\n!NOM_BANQUE#Bank#\n"
                             "!USINE#0#\n!FIN_INFORMATION#\n";
    DossierFuzz::courant().ecrire(nom, info.data(), info.size());
    std::snprintf(nom, sizeof nom, "preset%.4d.prt", slot);
    const std::string parametres = "!LEVEL_EXCITATION#0.3#\n!LEVEL_VOCODEUR#0.8#\n";
    DossierFuzz::courant().ecrire(nom, parametres.data(), parametres.size());
}
