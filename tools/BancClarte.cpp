// Measures how clearly each preset of a bank speaks: espeak-ng speech
// through the built plug-in with note 45 held, then with a chord, scored by
// MesureClarte (shape and timing) per phrase and over the material.
//
//   tarvo-clarte PLUGIN PRESETS_FOLDER [--slot N]... [--note-only] [--detail] [--half 0|1]
//
// prints one line per preset and holding (the means over the phrases, the
// worst phrase, the output's peak), and with --detail one line per phrase;
// --note-only leaves the chord out; --half keeps the even (0) or odd (1)
// phrases only, so that settings fitted on one half can be checked on the
// other.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/MesureClarte.h"
#include "tools/ParoleSynthetique.h"
#include "tools/RenduPreset.h"

namespace
{

struct Tenue
{
    const char* nom;
    std::vector<int> notes;
};

const std::vector<Tenue>& tenues()
{
    // One low note, and an A major chord spread over two octaves from it.
    static const std::vector<Tenue> t = {{"note 45", {45}}, {"chord", {45, 52, 57, 61}}};
    return t;
}

int usage()
{
    std::fprintf(stderr, "usage: tarvo-clarte PLUGIN PRESETS_FOLDER [--slot N]... [--note-only] [--detail] "
                         "[--half 0|1]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string plugin = argv[1], presets = argv[2];
    std::vector<int> slots;
    bool detail = false, noteSeule = false;
    int moitie = -1;
    for (int i = 3; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--slot" && i + 1 < argc)
            slots.push_back(std::atoi(argv[++i]));
        else if (a == "--detail")
            detail = true;
        else if (a == "--note-only")
            noteSeule = true;
        else if (a == "--half" && i + 1 < argc &&
                 (std::string(argv[i + 1]) == "0" || std::string(argv[i + 1]) == "1"))
            moitie = std::atoi(argv[++i]);
        else
            return usage();
    }
    if (slots.empty())
    {
        std::string info, parametres;
        for (int s = 0; s < 104 && RenduPreset::litPreset(presets, s, info, parametres); ++s)
            slots.push_back(s);
    }
    if (!ParoleSynthetique::disponible())
    {
        std::fprintf(stderr, "tarvo-clarte: espeak-ng is not installed\n");
        return 1;
    }

    char modele[] = "/tmp/tarvo-clarte-XXXXXX";
    const char* dossierTemp = mkdtemp(modele);
    if (!dossierTemp)
    {
        std::fprintf(stderr, "tarvo-clarte: no temporary folder\n");
        return 1;
    }
    const std::string travail = dossierTemp;

    // The speech, analysed once.
    const MesureClarte mesure;
    std::vector<std::vector<float>> paroles;
    std::vector<MesureClarte::Analyse> analyses;
    double duree = 0.0;
    std::vector<const ParoleSynthetique::Enonce*> enonces;
    for (size_t p = 0; p < ParoleSynthetique::enonces().size(); ++p)
        if (moitie < 0 || static_cast<int>(p % 2) == moitie)
            enonces.push_back(&ParoleSynthetique::enonces()[p]);
    for (const ParoleSynthetique::Enonce* e : enonces)
    {
        std::vector<float> s;
        std::string erreur;
        if (!ParoleSynthetique::genere(*e, travail, s, erreur))
        {
            std::fprintf(stderr, "tarvo-clarte: %s\n", erreur.c_str());
            return 1;
        }
        duree += static_cast<double>(s.size()) / ParoleSynthetique::kFrequence;
        analyses.push_back(mesure.analyse(s, true));
        paroles.push_back(std::move(s));
    }
    std::printf("# %zu phrases, %.1f s of speech\n", paroles.size(), duree);
    std::printf("# %-4s %-22s %-9s %6s %6s %6s %6s %8s\n", "slot", "preset", "holding", "shape", "timing",
                "worst", "worst", "peak dB");

    // Two reference rows: the speech itself scores 1, and a bare 110 Hz saw
    // (note 45 with no speech) shows what the shape gives for nothing, as
    // speech and carrier share a falling spectrum.
    {
        double forme = 0.0, temps = 0.0;
        for (size_t p = 0; p < paroles.size(); ++p)
        {
            std::vector<float> scie(paroles[p].size());
            double phase = 0.0;
            for (float& v : scie)
            {
                v = static_cast<float>(0.25 * (2.0 * phase - 1.0));
                phase += 110.0 / MesureClarte::kFrequence;
                phase -= std::floor(phase);
            }
            const MesureClarte::Resultat r = mesure.mesure(analyses[p], scie);
            forme += r.forme;
            temps += r.temps;
        }
        const double n = static_cast<double>(paroles.size());
        std::printf("  %-4s %-22s %-9s %6.3f %6.3f\n", "-", "(saw alone)", "note 45", forme / n, temps / n);
    }

    RenduPreset rendu(plugin, travail);
    int code = 0;
    for (int slot : slots)
    {
        std::string info, parametres;
        if (!RenduPreset::litPreset(presets, slot, info, parametres))
        {
            std::fprintf(stderr, "tarvo-clarte: no preset in slot %d\n", slot);
            code = 1;
            continue;
        }
        const std::string nom = RenduPreset::valeurCle(info, "NOM_PRESET");
        for (const Tenue& t : tenues())
        {
            if (noteSeule && t.notes.size() > 1)
                continue;
            double forme = 0.0, temps = 0.0, pireForme = 1.0, pireTemps = 1.0, crete = 0.0;
            for (size_t p = 0; p < paroles.size(); ++p)
            {
                std::vector<std::vector<float>> sortie;
                std::string erreur;
                if (!rendu.rend(info, parametres, paroles[p], t.notes, sortie, erreur))
                {
                    std::fprintf(stderr, "tarvo-clarte: %s: %s\n", nom.c_str(), erreur.c_str());
                    return 1;
                }
                for (const std::vector<float>& c : sortie)
                    for (float v : c)
                        crete = std::max(crete, static_cast<double>(std::fabs(v)));
                const MesureClarte::Resultat r = mesure.mesure(analyses[p], RenduPreset::mono(sortie));
                forme += r.forme;
                temps += r.temps;
                pireForme = std::min(pireForme, r.forme);
                pireTemps = std::min(pireTemps, r.temps);
                if (detail)
                {
                    std::printf("  %-4d %-22s %-9s %6.3f %6.3f   %s: %d voiced loud frames; timing %.3f %d "
                                "frames later; lean by band:",
                                slot, nom.c_str(), t.nom, r.forme, r.temps, enonces[p]->nom, r.tramesRetenues,
                                r.tempsRecale, r.retard);
                    for (double e : r.ecart)
                        std::printf(" %.0f", e);
                    std::printf("\n");
                }
            }
            const double n = static_cast<double>(paroles.size());
            std::printf("  %-4d %-22s %-9s %6.3f %6.3f %6.3f %6.3f %8.2f\n", slot, nom.c_str(), t.nom,
                        forme / n, temps / n, pireForme, pireTemps, 20.0 * std::log10(crete + 1e-30));
            std::fflush(stdout);
        }
    }
    std::system(("rm -rf '" + travail + "'").c_str());
    return code;
}
