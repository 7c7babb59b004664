// What any 22-band vocoder could score on the clarity measure, and where a
// preset's timing is lost.
//
//   tarvo-plafond-clarte [PLUGIN PRESETS_FOLDER [--slot N]...]
//
// First the ideal vocoder (OracleClarte) on the bench's espeak-ng speech:
// with a band-limited saw at note 45 (110 Hz), the chord 45/52/57/61, white
// noise and the speech itself as carriers; with the measure's bands, the
// plug-in's default bank (100 Hz to 10 kHz) and a per-bin envelope; with no
// delay and 10 ms late. Then, for each preset given (note 45 held), the
// timing split by frame class: the speech's frames are sorted into pauses
// (more than 40 dB below its loudest frame), the tails just after speech
// stops (the first 200 ms of a pause), onsets and decays (the level rising
// or falling by more than 6 dB over two frames) and steady speech; for each
// class the timing is worked out again with the output's contour made the
// speech's (plus its mean offset) in that class only, and the output's mean
// excess over the speech there is shown. The class whose repair gains most
// is where the timing is lost.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/MesureClarte.h"
#include "tools/OracleClarte.h"
#include "tools/ParoleSynthetique.h"
#include "tools/RenduPreset.h"

namespace
{

double frequenceNote(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct Porteuse
{
    const char* nom;
    int type; // 0 saw at note 45, 1 chord, 2 noise, 3 the speech
};

struct Variante
{
    const char* nom;
    int bandes; // 0 the measure's, 1 the plug-in's
    bool fine;
    size_t retard;
};

enum Classe
{
    kPause,
    kQueue,
    kAttaque,
    kDeclin,
    kStable,
    kNombreClasses
};
const char* const kNomsClasses[kNombreClasses] = {"pause", "tail", "onset", "decay", "steady"};

constexpr double kSilence = 40.0;  // dB below the loudest frame: a pause
constexpr double kFront = 6.0;     // dB over two frames: an onset or a decay
constexpr size_t kDureeQueue = 20; // frames: 200 ms

struct Decoupe
{
    double temps = 0.0;
    double tempsRepare[kNombreClasses] = {};
    double exces[kNombreClasses] = {};
    int trames[kNombreClasses] = {};
};

// The split of one phrase: contours floored as the measure floors them.
Decoupe decoupe(const MesureClarte& mesure, const MesureClarte::Analyse& ax, std::vector<float> y, int avance)
{
    const size_t n = ax.energies.size();
    y.resize(n * MesureClarte::kPas, 0.0f);
    if (avance > 0)
    {
        y.erase(y.begin(), y.begin() + avance * MesureClarte::kPas);
        y.resize(n * MesureClarte::kPas, 0.0f);
    }
    const MesureClarte::Analyse ay = mesure.analyse(y, false);
    const double mx = *std::max_element(ax.energies.begin(), ax.energies.end());
    const double my = *std::max_element(ay.energies.begin(), ay.energies.end());
    std::vector<double> cx(n), cy(n);
    for (size_t t = 0; t < n; ++t)
    {
        cx[t] = std::max(ax.energies[t], mx - MesureClarte::kPlageContour);
        cy[t] = std::max(ay.energies[t], my - MesureClarte::kPlageContour);
    }
    std::vector<int> classe(n);
    size_t depuisParole = kDureeQueue + 1;
    for (size_t t = 0; t < n; ++t)
    {
        if (cx[t] < mx - kSilence)
        {
            classe[t] = depuisParole < kDureeQueue ? kQueue : kPause;
            ++depuisParole;
            continue;
        }
        depuisParole = 0;
        const double pente = t >= 2 ? cx[t] - cx[t - 2] : 0.0;
        classe[t] = pente > kFront ? kAttaque : pente < -kFront ? kDeclin : kStable;
    }
    // The output's offset from the speech over the steady frames.
    double decalage = 0.0;
    int stables = 0;
    for (size_t t = 0; t < n; ++t)
        if (classe[t] == kStable)
        {
            decalage += cy[t] - cx[t];
            ++stables;
        }
    decalage = stables > 0 ? decalage / stables : 0.0;

    Decoupe d;
    d.temps = MesureClarte::correlation(cx.data(), cy.data(), n);
    for (int c = 0; c < kNombreClasses; ++c)
    {
        std::vector<double> repare = cy;
        double exces = 0.0;
        for (size_t t = 0; t < n; ++t)
            if (classe[t] == c)
            {
                exces += cy[t] - cx[t] - decalage;
                repare[t] = cx[t] + decalage;
                ++d.trames[c];
            }
        d.exces[c] = d.trames[c] > 0 ? exces / d.trames[c] : 0.0;
        d.tempsRepare[c] = MesureClarte::correlation(cx.data(), repare.data(), n);
    }
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    std::string plugin, presets;
    std::vector<int> slots;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--slot" && i + 1 < argc)
            slots.push_back(std::atoi(argv[++i]));
        else if (plugin.empty())
            plugin = a;
        else if (presets.empty())
            presets = a;
        else
        {
            std::fprintf(stderr, "usage: tarvo-plafond-clarte [PLUGIN PRESETS_FOLDER [--slot N]...]\n");
            return 2;
        }
    }
    if (!ParoleSynthetique::disponible())
    {
        std::fprintf(stderr, "tarvo-plafond-clarte: espeak-ng is not installed\n");
        return 1;
    }
    char modele[] = "/tmp/tarvo-plafond-XXXXXX";
    const char* dossierTemp = mkdtemp(modele);
    if (!dossierTemp)
        return 1;
    const std::string travail = dossierTemp;

    const MesureClarte mesure;
    std::vector<std::vector<float>> paroles;
    std::vector<MesureClarte::Analyse> analyses;
    for (const ParoleSynthetique::Enonce& e : ParoleSynthetique::enonces())
    {
        std::vector<float> s;
        std::string erreur;
        if (!ParoleSynthetique::genere(e, travail, s, erreur))
        {
            std::fprintf(stderr, "tarvo-plafond-clarte: %s\n", erreur.c_str());
            return 1;
        }
        analyses.push_back(mesure.analyse(s, true));
        paroles.push_back(std::move(s));
    }
    const double n = static_cast<double>(paroles.size());

    const Porteuse porteuses[] = {
        {"saw note 45", 0}, {"saw chord", 1}, {"white noise", 2}, {"the speech", 3}};
    const Variante variantes[] = {{"measure's bands", 0, false, 0},
                                  {"plug-in's bands", 1, false, 0},
                                  {"measure's bands, 10 ms late", 0, false, MesureClarte::kPas},
                                  {"per-bin envelope", 0, true, 0}};
    const OracleClarte oracles[2][2] = {
        {OracleClarte(MesureClarte::kNombreBandes, MesureClarte::kFrequenceMin, MesureClarte::kFrequenceMax,
                      false),
         OracleClarte(MesureClarte::kNombreBandes, MesureClarte::kFrequenceMin, MesureClarte::kFrequenceMax,
                      true)},
        {OracleClarte(22, 100.0, 10000.0, false), OracleClarte(22, 100.0, 10000.0, true)}};
    std::printf("# the ideal vocoder, %zu phrases\n", paroles.size());
    std::printf("# %-12s %-30s %6s %6s %6s %6s\n", "carrier", "envelope", "shape", "timing", "worst",
                "worst");
    for (const Porteuse& p : porteuses)
        for (const Variante& v : variantes)
        {
            double forme = 0.0, temps = 0.0, pireForme = 1.0, pireTemps = 1.0;
            for (size_t i = 0; i < paroles.size(); ++i)
            {
                const size_t longueur = paroles[i].size();
                std::vector<float> c;
                if (p.type == 0)
                    c = OracleClarte::scies({frequenceNote(45)}, longueur);
                else if (p.type == 1)
                    c = OracleClarte::scies(
                        {frequenceNote(45), frequenceNote(52), frequenceNote(57), frequenceNote(61)},
                        longueur);
                else if (p.type == 2)
                    c = OracleClarte::bruit(longueur);
                else
                    c = paroles[i];
                const std::vector<float> y = OracleClarte::retarde(
                    oracles[v.bandes][v.fine ? 1 : 0].synthese(paroles[i], c), v.retard);
                const MesureClarte::Resultat r = mesure.mesure(analyses[i], y);
                forme += r.forme;
                temps += r.temps;
                pireForme = std::min(pireForme, r.forme);
                pireTemps = std::min(pireTemps, r.temps);
            }
            std::printf("  %-12s %-30s %6.3f %6.3f %6.3f %6.3f\n", p.nom, v.nom, forme / n, temps / n,
                        pireForme, pireTemps);
            std::fflush(stdout);
        }

    if (!plugin.empty())
    {
        if (slots.empty())
            slots.push_back(0);
        RenduPreset rendu(plugin, travail);
        std::printf("\n# timing split, note 45: the timing with the output made the speech in one class "
                    "of frames\n");
        for (int slot : slots)
        {
            std::string info, parametres, erreur;
            if (!RenduPreset::litPreset(presets, slot, info, parametres))
            {
                std::fprintf(stderr, "tarvo-plafond-clarte: no preset in slot %d\n", slot);
                continue;
            }
            std::vector<std::vector<float>> sorties;
            for (size_t i = 0; i < paroles.size(); ++i)
            {
                std::vector<std::vector<float>> sortie;
                if (!rendu.rend(info, parametres, paroles[i], {45}, sortie, erreur))
                {
                    std::fprintf(stderr, "tarvo-plafond-clarte: %s\n", erreur.c_str());
                    return 1;
                }
                sorties.push_back(RenduPreset::mono(sortie));
            }
            for (int avance : {0, 1})
            {
                Decoupe total;
                for (size_t i = 0; i < paroles.size(); ++i)
                {
                    const Decoupe d = decoupe(mesure, analyses[i], sorties[i], avance);
                    total.temps += d.temps / n;
                    for (int c = 0; c < kNombreClasses; ++c)
                    {
                        total.tempsRepare[c] += d.tempsRepare[c] / n;
                        total.exces[c] += d.exces[c] / n;
                        total.trames[c] += d.trames[c];
                    }
                }
                int toutes = 0;
                for (int c = 0; c < kNombreClasses; ++c)
                    toutes += total.trames[c];
                std::printf("  slot %d %s, %s: timing %.3f\n", slot,
                            RenduPreset::valeurCle(info, "NOM_PRESET").c_str(),
                            avance ? "output one frame earlier" : "as rendered", total.temps);
                for (int c = 0; c < kNombreClasses; ++c)
                    std::printf(
                        "    %-7s %5.1f %% of frames: timing %.3f if repaired (%+.3f), output %+5.1f dB "
                        "against the speech\n",
                        kNomsClasses[c], 100.0 * total.trames[c] / std::max(toutes, 1), total.tempsRepare[c],
                        total.tempsRepare[c] - total.temps, total.exces[c]);
                std::fflush(stdout);
            }
        }
    }
    std::system(("rm -rf '" + travail + "'").c_str());
    return 0;
}
