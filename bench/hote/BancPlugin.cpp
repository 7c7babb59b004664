// Cost of the whole plug-in per second of audio, through our offline host:
// the built library loaded with an install folder holding the factory
// presets (so the preset loaded at construction is the default one), fed a
// speech-like phrase with notes held from the start. For each case the host
// renders the given seconds in 512-frame blocks and the process CPU time of
// the rendering is divided by the seconds of audio: a fraction of one core.
//
//   tarvo_bench_plugin PLUGIN PRESETS_FOLDER [SECONDS]
//
// Prints one line per case: "plugin <rate> <mono|stereo> <notes> <fraction>".
// A mono case feeds the same signal to both inputs, a stereo case two
// different ones.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/HoteVst.h"

namespace
{
namespace fs = std::filesystem;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kBloc = 512;
// The oscillators' wave form parameters; their values are the wave choices.
constexpr int32_t kParametreFormeVco1 = 144;
constexpr int32_t kParametreFormeVco2 = 147;

double tempsProcessus()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Syllables of a voiced buzz through two formants, gliding in pitch, with a
// breath of noise at the end of every third one; a second voice, detuned and
// on other vowels, for the right channel of the stereo cases.
std::vector<float> phrase(size_t trames, double frequence, int voix)
{
    struct Voyelle
    {
        double f1, f2;
    };
    const Voyelle voyelles[5] = {{730, 1090}, {270, 2290}, {300, 870}, {530, 1840}, {570, 840}};
    std::vector<float> x(trames);
    double phase = 0.0, y1[2] = {0, 0}, y2[2] = {0, 0}, bruitPrecedent = 0.0;
    uint32_t alea = 12345u + static_cast<uint32_t>(voix);
    const double syllabe = 0.22 + 0.03 * voix;
    for (size_t i = 0; i < trames; ++i)
    {
        const double t = static_cast<double>(i) / frequence;
        const long s = static_cast<long>(t / syllabe);
        const double u = t / syllabe - static_cast<double>(s);
        const double enveloppe = std::sin(kPi * u) * (u < 0.8 ? 1.0 : 0.0);
        const double f0 = (voix ? 165.0 : 115.0) * (1.0 + 0.1 * std::sin(2.0 * kPi * 0.7 * t));
        phase += f0 / frequence;
        double source = 0.0;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            source = 1.0;
        }
        const Voyelle& v = voyelles[(s + voix * 2) % 5];
        double son = 0.0;
        const double formants[2] = {v.f1, v.f2};
        for (int k = 0; k < 2; ++k)
        {
            const double r = std::exp(-kPi * 80.0 / frequence);
            const double c = 2.0 * r * std::cos(2.0 * kPi * formants[k] / frequence);
            const double y = (1.0 - r) * source + c * y1[k] - r * r * y2[k];
            y2[k] = y1[k];
            y1[k] = y;
            son += y * (k == 0 ? 1.0 : 0.5);
        }
        alea = alea * 1664525u + 1013904223u;
        const double bruit = static_cast<double>(alea >> 8) / 8388608.0 - 1.0;
        const double souffle = bruit - bruitPrecedent;
        bruitPrecedent = bruit;
        const double sifflement = (s % 3 == 2 && u >= 0.8) ? 0.05 * souffle : 0.0;
        x[i] = static_cast<float>(4.0 * son * enveloppe + sifflement);
    }
    float crete = 0.0f;
    for (float v : x)
        crete = std::fmax(crete, std::fabs(v));
    if (crete > 0.0f)
        for (float& v : x)
            v *= 0.5f / crete;
    return x;
}

// An install folder with the factory presets and a configuration folder
// that names it, published to this process.
class Installation
{
public:
    explicit Installation(const fs::path& presets)
    {
        racine = fs::temp_directory_path() / ("tarvo-bench-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(racine, ec);
        const fs::path dossier = racine / "install";
        const fs::path cle = racine / "config" / "Quenor" / "Tarvo Vocoder";
        fs::create_directories(dossier);
        fs::create_directories(cle);
        for (const fs::directory_entry& e : fs::directory_iterator(presets))
            if (e.is_regular_file())
                fs::copy_file(e.path(), dossier / e.path().filename(), ec);
        std::ofstream(cle / "InstallDirectory", std::ios::binary) << dossier.string() << "/\n";
        const std::string config = (racine / "config").string();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", config.c_str(), 1);
    }
    ~Installation()
    {
        std::error_code ec;
        fs::remove_all(racine, ec);
    }

private:
    fs::path racine;
};

// A parameter set through the host before the notes, over the default preset.
struct Reglage
{
    int32_t parametre;
    float valeur;
};

// Returns the CPU time per second of audio, or a negative value on failure.
double mesure(const std::string& plugin, double frequence, bool stereo, const std::vector<int>& notes,
              double secondes, const std::vector<Reglage>& reglages = {})
{
    HoteVst hote;
    if (!hote.charge(plugin))
    {
        std::fprintf(stderr, "cannot load %s: %s\n", plugin.c_str(), hote.erreur().c_str());
        return -1.0;
    }
    if (!hote.demarre(frequence, kBloc))
        return -1.0;
    AEffect* e = hote.descripteur();
    const int entrees = e->numInputs, sorties = e->numOutputs;
    const size_t trames = static_cast<size_t>(secondes * frequence);
    const std::vector<float> gauche = phrase(trames, frequence, 0);
    const std::vector<float> droite = stereo ? phrase(trames, frequence, 1) : gauche;
    std::vector<std::vector<float>> sortie(static_cast<size_t>(sorties),
                                           std::vector<float>(static_cast<size_t>(kBloc)));
    std::vector<std::vector<float>> entree(static_cast<size_t>(entrees),
                                           std::vector<float>(static_cast<size_t>(kBloc)));
    std::vector<float*> pe, ps;
    for (auto& c : entree)
        pe.push_back(c.data());
    for (auto& c : sortie)
        ps.push_back(c.data());

    for (const Reglage& r : reglages)
        e->setParameter(e, r.parametre, r.valeur);
    std::vector<EvenementMidi> debut;
    for (int note : notes)
        debut.push_back({0, {0x90, static_cast<uint8_t>(note), 100}});

    const double t0 = tempsProcessus();
    for (size_t p = 0; p < trames; p += kBloc)
    {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(kBloc, trames - p));
        for (int c = 0; c < entrees; ++c)
        {
            const std::vector<float>& source = (c % 2) ? droite : gauche;
            std::copy(source.begin() + static_cast<long>(p), source.begin() + static_cast<long>(p) + n,
                      entree[static_cast<size_t>(c)].begin());
        }
        if (!hote.traiteBloc(pe.data(), ps.data(), n, p == 0 ? debut : std::vector<EvenementMidi>{}))
            return -1.0;
    }
    const double cpu = tempsProcessus() - t0;
    hote.arrete();
    hote.decharge();
    return cpu / secondes;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s PLUGIN PRESETS_FOLDER [SECONDS]\n", argv[0]);
        return 2;
    }
    const std::string plugin = argv[1];
    const double secondes = argc > 3 ? std::atof(argv[3]) : 5.0;
    if (!(secondes > 0.0))
        return 2;
    Installation installation(argv[2]);
    // Notes spread over four octaves from C2, held from the first block.
    auto repandues = [](int n)
    {
        std::vector<int> notes;
        for (int i = 0; i < n; ++i)
            notes.push_back(36 + (i * 7) % 48);
        return notes;
    };
    for (double frequence : {44100.0, 96000.0})
        for (bool stereo : {false, true})
            for (int notes : {0, 8, 16, 32})
            {
                const double f = mesure(plugin, frequence, stereo, repandues(notes), secondes);
                if (f < 0.0)
                    return 1;
                std::printf("plugin %.0f %s %d %.5f\n", frequence, stereo ? "stereo" : "mono", notes, f);
                std::fflush(stdout);
            }

    // As a player would try it: 16 notes from C2 to C7 four semitones
    // apart; 16 notes from C7 up, on the default preset and with both
    // oscillators on their double pulse trains (wave choice 5).
    std::vector<int> etalees, aigues;
    for (int i = 0; i < 16; ++i)
    {
        etalees.push_back(36 + 4 * i);
        aigues.push_back(96 + i);
    }
    const std::vector<Reglage> trains = {{kParametreFormeVco1, 5.0f}, {kParametreFormeVco2, 5.0f}};
    struct Cas
    {
        const char* nom;
        const std::vector<int>& notes;
        std::vector<Reglage> reglages;
    };
    const Cas cas[] = {
        {"16-notes-36-to-96", etalees, {}},
        {"16-notes-from-96", aigues, {}},
        {"16-notes-from-96-pulse-trains", aigues, trains},
    };
    for (const Cas& c : cas)
    {
        const double f = mesure(plugin, 44100.0, true, c.notes, secondes, c.reglages);
        if (f < 0.0)
            return 1;
        std::printf("plugin 44100 stereo %s %.5f\n", c.nom, f);
        std::fflush(stdout);
    }
    return 0;
}
