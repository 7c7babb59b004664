/*
 * Turns a preset's two texts, some speech and a list of notes into the audio the plug-in produces.
 * The render rebuilds a small install tree on disk, points the configuration variables at it, then
 * loads the plug-in and plays the speech through it. That order matters, because the plug-in finds
 * its folder through those variables. The other helpers stand alone: they fetch a preset, read a
 * value out of its text, and fold a render down to one channel.
 */
#include "tools/RenduPreset.h"

#include "host/HoteVst.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace
{

constexpr double kFrequence = 44100.0;
constexpr int32_t kTailleBloc = 512;
constexpr uint8_t kVelocite = 100;
constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80;

bool lireFichier(const std::string& chemin, std::string& contenu)
{
    std::ifstream f(chemin, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream o;
    o << f.rdbuf();
    contenu = o.str();
    return true;
}

bool ecrireFichier(const std::string& chemin, const std::string& contenu)
{
    std::ofstream f(chemin, std::ios::binary);
    f << contenu;
    return static_cast<bool>(f);
}

// The configuration folder the plug-in reads its install folder from, set
// for the life of the object and put back afterwards.
class Environnement
{
public:
    explicit Environnement(const std::string& configuration)
    {
        for (size_t i = 0; i < 2; ++i)
        {
            const char* v = std::getenv(kNoms[i]);
            // The value is copied before setenv runs, since the pointer from getenv may not
            // survive the change. The flag keeps an unset variable apart from one set to nothing.
            avant[i] = v ? std::make_pair(true, std::string(v)) : std::make_pair(false, std::string());
            ::setenv(kNoms[i], configuration.c_str(), 1);
        }
    }
    ~Environnement()
    {
        for (size_t i = 0; i < 2; ++i)
        {
            if (avant[i].first)
                ::setenv(kNoms[i], avant[i].second.c_str(), 1);
            else
                ::unsetenv(kNoms[i]);
        }
    }
    Environnement(const Environnement&) = delete;
    Environnement& operator=(const Environnement&) = delete;

private:
    static constexpr const char* kNoms[2] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
    std::pair<bool, std::string> avant[2];
};

} // namespace

RenduPreset::RenduPreset(std::string pluginVoulu, std::string dossierVoulu)
    : plugin(std::move(pluginVoulu))
    , dossier(std::move(dossierVoulu))
{
}

bool RenduPreset::rend(const std::string& info, const std::string& parametres,
                       const std::vector<float>& parole, const std::vector<int>& notes,
                       std::vector<std::vector<float>>& sortie, std::string& erreur)
{
    // Steps: the install folder with the preset as slot 0 and the
    // configuration pointing at it, the plug-in loaded there, the render.
    const std::string installation = dossier + "/install/";
    const std::string configuration = dossier + "/config";
    const std::string cle = configuration + "/Quenor/Tarvo Vocoder";
    if (std::system(("rm -rf '" + dossier + "/install' '" + configuration + "' && mkdir -p '" + installation +
                     "' '" + cle + "'")
                        .c_str()) != 0 ||
        !ecrireFichier(installation + "preset0000.inf", info) ||
        !ecrireFichier(installation + "preset0000.prt", parametres) ||
        !ecrireFichier(cle + "/InstallDirectory", installation + "\n"))
    {
        erreur = "cannot prepare the install folder in " + dossier;
        return false;
    }
    // Declared before the host so that it is destroyed after it: the variables are in place while
    // the plug-in loads and until the host is gone, on the error returns too.
    Environnement environnement(configuration);

    HoteVst hote;
    if (!hote.charge(plugin))
    {
        erreur = hote.erreur();
        return false;
    }
    const size_t trames = parole.size();
    std::vector<EvenementMidi> evenements;
    for (int note : notes)
    {
        const uint8_t n = static_cast<uint8_t>(note);
        evenements.push_back({0, {kNoteOn, n, kVelocite}});
        // The release falls on the last frame, 44099 for one second of speech. Empty speech gives
        // 0, where the unsigned subtraction would wrap.
        evenements.push_back({static_cast<int64_t>(trames > 0 ? trames - 1 : 0), {kNoteOff, n, 0}});
    }
    if (!hote.rend({parole}, trames, kFrequence, kTailleBloc, evenements, sortie))
    {
        erreur = hote.erreur();
        return false;
    }
    return true;
}

std::vector<float> RenduPreset::mono(const std::vector<std::vector<float>>& canaux)
{
    if (canaux.empty())
        return {};
    // The first channel sets the length. A shorter channel counts as silence past its end and a
    // longer one is cut; 0.5 and 0.25 average to 0.375.
    std::vector<float> m(canaux[0].size(), 0.0f);
    for (const std::vector<float>& c : canaux)
        for (size_t i = 0; i < m.size() && i < c.size(); ++i)
            m[i] += c[i] / static_cast<float>(canaux.size());
    return m;
}

bool RenduPreset::litPreset(const std::string& dossierPresets, int slot, std::string& info,
                            std::string& parametres)
{
    char base[32];
    // The precision pads with zeros, so slot 7 gives /preset0007.
    std::snprintf(base, sizeof base, "/preset%.4d", slot);
    return lireFichier(dossierPresets + base + ".inf", info) &&
           lireFichier(dossierPresets + base + ".prt", parametres);
}

std::string RenduPreset::valeurCle(const std::string& contenu, const std::string& cle)
{
    const std::string motif = "!" + cle + "#";
    const size_t debut = contenu.find(motif);
    if (debut == std::string::npos)
        return "";
    const size_t valeur = debut + motif.size();
    // In "!NAME#Robot#" the key NAME puts valeur at 6 and the closing # at 11, so five characters
    // are taken. Without a closing # the count is huge and substr stops at the end of the text.
    return contenu.substr(valeur, contenu.find('#', valeur) - valeur);
}
