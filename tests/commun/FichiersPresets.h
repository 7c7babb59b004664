// Preset files as the tests lay them out in a folder of their own: a slot's
// information and parameter files, and whole rows of slots drawn from a
// pattern, with the check that a scan left the odd files as it found them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// One preset slot as the test writes it.
struct PresetEssai
{
    int slot;
    std::string nom;
    std::string banque = "Bank";
    std::string auteur = "Author";
    std::string projet = "Project";
    int usine = 0;
    std::string parametres = "";
};

inline std::string nomFichier(int slot, const char* extension)
{
    char nom[32];
    std::snprintf(nom, sizeof nom, "preset%.4d.%s", slot, extension);
    return nom;
}

inline std::string texteInfo(const PresetEssai& p)
{
    return "!DEBUT_INFORMATION#\n!NOM_PRESET#" + p.nom + "#\n!NOM_BANQUE#" + p.banque + "#\n!NOM_AUTEUR#" +
           p.auteur + "#\n!NOM_PROJET#" + p.projet +
           "#\n!DATE_CREATION#01/02/2007#\n!DATE_MODIFICATION#03/04/2007#\n!NUMERO_PRESET#" +
           std::to_string(p.slot) + "#\n!USINE#" + std::to_string(p.usine) + "#\n!FIN_INFORMATION#\n";
}

namespace fichiersPresets
{

inline void ecrire(const std::filesystem::path& dossier, const std::string& nom, const std::string& contenu)
{
    std::ofstream f((dossier / nom).string(), std::ios::binary | std::ios::trunc);
    f << contenu;
}

inline std::string lire(const std::filesystem::path& dossier, const std::string& nom)
{
    std::ifstream f((dossier / nom).string(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void poser(const std::filesystem::path& dossier, const PresetEssai& p)
{
    ecrire(dossier, nomFichier(p.slot, "inf"), texteInfo(p));
    ecrire(dossier, nomFichier(p.slot, "prt"), p.parametres);
}

// Four presets for the sort modes: names, banks, authors and projects in
// different orders, a lower-case initial among them.
inline void poserPresetsATrier(const std::filesystem::path& dossier)
{
    poser(dossier, {0, "Delta", "Voices", "B", "Zeta"});
    poser(dossier, {1, "alpha", "Basses", "A", "Zeta"});
    poser(dossier, {2, "Charlie", "Voices", "B", "Alpha"});
    // Bytes above 127 sort after every letter.
    poser(dossier, {3, "Bravo", "Voices", "C", "\xE9t\xE9"});
}

// Layouts of slots for the scan, and the slots it must find in each. Per
// slot: P a preset, R a removed information file, I one that is not ours,
// S an information file without its parameter file, . nothing.
struct MotifScan
{
    const char* slots;
    std::vector<int> listes;
};

inline const std::vector<MotifScan>& motifsScan()
{
    static const std::vector<MotifScan> motifs = {
        {"PP.P...P", {0, 1, 3}},    {"...P", {}}, {"RIP", {2}}, {"P.S.P", {0}}, {"P.R..P", {0, 5}},
        {"P..R..I..P...P", {0, 9}}, {"PS", {0}},
    };
    return motifs;
}

constexpr const char* kInfoRetiree = "!removed#";
constexpr const char* kInfoEtrangere = "!bad*word#\n!NOM_PRESET#Hidden#\n";

// The folder emptied, then laid out as the pattern says.
inline void poserMotif(const std::filesystem::path& dossier, const std::string& motif)
{
    std::error_code ec;
    std::filesystem::remove_all(dossier, ec);
    std::filesystem::create_directories(dossier);
    for (int slot = 0; slot < static_cast<int>(motif.size()); ++slot)
    {
        const std::string inf = nomFichier(slot, "inf");
        const std::string prt = nomFichier(slot, "prt");
        switch (motif[static_cast<size_t>(slot)])
        {
        case 'P':
            poser(dossier, {slot, "Preset " + std::to_string(slot)});
            break;
        case 'R':
            ecrire(dossier, inf, kInfoRetiree);
            ecrire(dossier, prt, "");
            break;
        case 'I':
            ecrire(dossier, inf, kInfoEtrangere);
            ecrire(dossier, prt, "");
            break;
        case 'S':
            ecrire(dossier, inf, texteInfo({slot, "Lonely"}));
            break;
        default:
            break;
        }
    }
}

// Nothing the scan read of the pattern's odd files was changed or deleted.
inline void verifierMotifIntact(const std::filesystem::path& dossier, const std::string& motif)
{
    for (int slot = 0; slot < static_cast<int>(motif.size()); ++slot)
    {
        const char type = motif[static_cast<size_t>(slot)];
        if (type == 'R')
        {
            EXPECT_EQ(lire(dossier, nomFichier(slot, "inf")), kInfoRetiree);
        }
        else if (type == 'I')
        {
            EXPECT_EQ(lire(dossier, nomFichier(slot, "inf")), kInfoEtrangere);
        }
    }
}

} // namespace fichiersPresets
