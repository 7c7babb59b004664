// tarvo-host: a command-line VST 2.4 host. Prints a plug-in's identity, or
// renders a WAV file (or silence) with MIDI notes through it, offline.
#include "host/FichierAudio.h"
#include "host/HoteVst.h"
#include "host/LecteurMidi.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

const char* const kAide =
    "usage:\n"
    "  tarvo-host --info PLUGIN\n"
    "  tarvo-host --render PLUGIN (--in IN.wav | --silence SECONDS) --out OUT.wav [options]\n"
    "  tarvo-host --help\n"
    "\n"
    "--info prints the plug-in's names, vendor version, category, input and output\n"
    "counts, programs, parameters, unique id, flags, its answers to a few canDo\n"
    "strings and its output pins.\n"
    "\n"
    "--render runs the plug-in offline over the input and writes its outputs.\n"
    "  --in FILE           input audio file; a mono file feeds every input, a wider\n"
    "                      one is mixed down for a mono input\n"
    "  --silence SECONDS   silent input of that length instead of a file\n"
    "  --out FILE          output WAV file (float 32-bit), one channel per output\n"
    "  --pcm16             write 16-bit PCM instead\n"
    "  --rate HZ           sample rate (default: the input file's, else 44100); a\n"
    "                      file at another rate is played unchanged at this one\n"
    "  --block FRAMES      host block size (default 512)\n"
    "  --tempo BPM         tempo in the time info (default 120)\n"
    "  --note N:START:LENGTH:VELOCITY\n"
    "                      a note on MIDI channel 1: note number 0-127, start and\n"
    "                      length in seconds, velocity 1-127; repeatable\n"
    "  --midi FILE         a standard MIDI file (format 0 or 1) to play as well\n"
    "  --load-chunk FILE   gives the plug-in this state (a chunk, as a host keeps\n"
    "                      it in a project) before the render; a refused chunk\n"
    "                      is a failure\n"
    "  --save-chunk FILE   writes the plug-in's state (its chunk) to the file\n"
    "                      after the render\n"
    "Progress goes to standard error for renders longer than 5 seconds.\n"
    "\n"
    "Exit status: 0 done, 1 failure, 2 bad command line.\n";

constexpr double kDureeAvecProgression = 5.0;

bool litNombre(const std::string& texte, double& valeur)
{
    if (texte.empty())
        return false;
    errno = 0;
    char* fin = nullptr;
    valeur = std::strtod(texte.c_str(), &fin);
    return errno == 0 && fin && *fin == '\0' && std::isfinite(valeur);
}

bool litEntier(const std::string& texte, long minimum, long maximum, long& valeur)
{
    if (texte.empty())
        return false;
    errno = 0;
    char* fin = nullptr;
    valeur = std::strtol(texte.c_str(), &fin, 10);
    return errno == 0 && fin && *fin == '\0' && valeur >= minimum && valeur <= maximum;
}

struct Note
{
    long numero;
    double debut;
    double duree;
    long velocite;
};

bool litNote(const std::string& texte, Note& note)
{
    std::vector<std::string> champs;
    size_t debut = 0;
    for (;;)
    {
        const size_t deuxPoints = texte.find(':', debut);
        champs.push_back(texte.substr(debut, deuxPoints - debut));
        if (deuxPoints == std::string::npos)
            break;
        debut = deuxPoints + 1;
    }
    return champs.size() == 4 && litEntier(champs[0], 0, 127, note.numero) &&
           litNombre(champs[1], note.debut) && note.debut >= 0.0 && litNombre(champs[2], note.duree) &&
           note.duree > 0.0 && litEntier(champs[3], 1, 127, note.velocite);
}

int erreurUsage(const std::string& texte)
{
    std::fprintf(stderr, "tarvo-host: %s\n(tarvo-host --help shows the usage)\n", texte.c_str());
    return 2;
}

int echec(const std::string& texte)
{
    std::fprintf(stderr, "tarvo-host: %s\n", texte.c_str());
    return 1;
}

int info(const std::string& chemin)
{
    HoteVst hote;
    if (!hote.charge(chemin))
        return echec(hote.erreur());
    const std::string texte = HoteVst::texteInfo(hote.info());
    hote.decharge();
    std::fputs(texte.c_str(), stdout);
    return 0;
}

struct OptionsRendu
{
    std::string plugin;
    std::string entree;
    bool silence = false;
    double dureeSilence = 0.0;
    std::string sortie;
    bool pcm16 = false;
    double frequence = 0.0; // 0: from the input
    long bloc = 512;
    double tempo = 120.0;
    std::vector<Note> notes;
    std::string midi;
    std::string chunkLu;
    std::string chunkEcrit;
};

bool litFichierBinaire(const std::string& chemin, std::vector<uint8_t>& octets)
{
    std::FILE* f = std::fopen(chemin.c_str(), "rb");
    if (!f)
        return false;
    octets.clear();
    uint8_t tampon[4096];
    size_t n;
    while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0)
        octets.insert(octets.end(), tampon, tampon + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool ecritFichierBinaire(const std::string& chemin, const std::vector<uint8_t>& octets)
{
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f)
        return false;
    const bool ecrit = octets.empty() || std::fwrite(octets.data(), 1, octets.size(), f) == octets.size();
    return std::fclose(f) == 0 && ecrit;
}

int rendu(const OptionsRendu& o)
{
    std::unique_ptr<FichierAudio> fichiers = FichierAudio::cree();
    SignalAudio entree;
    double frequence = o.frequence;
    size_t trames = 0;
    if (o.silence)
    {
        if (frequence == 0.0)
            frequence = 44100.0;
        trames = static_cast<size_t>(std::llround(o.dureeSilence * frequence));
    }
    else
    {
        std::string erreur;
        if (!fichiers->lit(o.entree, entree, erreur))
            return echec(erreur);
        if (frequence == 0.0)
        {
            frequence = entree.frequence;
        }
        else if (frequence != entree.frequence)
        {
            std::fprintf(stderr, "tarvo-host: warning: %s is at %g Hz; it is played at %g Hz unchanged\n",
                         o.entree.c_str(), entree.frequence, frequence);
        }
        trames = entree.trames();
    }

    std::vector<EvenementMidi> evenements;
    auto trameDe = [frequence](double secondes)
    { return static_cast<int64_t>(std::llround(secondes * frequence)); };
    for (const Note& n : o.notes)
    {
        EvenementMidi marche;
        marche.trame = trameDe(n.debut);
        marche.octets[0] = 0x90;
        marche.octets[1] = static_cast<uint8_t>(n.numero);
        marche.octets[2] = static_cast<uint8_t>(n.velocite);
        EvenementMidi arret;
        arret.trame = trameDe(n.debut + n.duree);
        arret.octets[0] = 0x80;
        arret.octets[1] = static_cast<uint8_t>(n.numero);
        arret.octets[2] = 0;
        evenements.push_back(marche);
        evenements.push_back(arret);
    }
    // At the same frame a note ends before another begins, so a note played
    // again right after itself sounds.
    std::stable_sort(evenements.begin(), evenements.end(),
                     [](const EvenementMidi& a, const EvenementMidi& b)
                     {
                         if (a.trame != b.trame)
                             return a.trame < b.trame;
                         return (a.octets[0] & 0xF0) == 0x80 && (b.octets[0] & 0xF0) != 0x80;
                     });
    if (!o.midi.empty())
    {
        LecteurMidi lecteur;
        if (!lecteur.litFichier(o.midi))
            return echec(lecteur.erreur());
        for (const EvenementMidiFichier& f : lecteur.evenements())
        {
            EvenementMidi e;
            e.trame = trameDe(f.seconde);
            std::memcpy(e.octets, f.octets, sizeof(e.octets));
            evenements.push_back(e);
        }
    }

    HoteVst hote;
    if (!hote.charge(o.plugin))
        return echec(hote.erreur());
    hote.fixeTempo(o.tempo);
    if (!o.chunkLu.empty())
    {
        std::vector<uint8_t> chunk;
        if (!litFichierBinaire(o.chunkLu, chunk))
            return echec("cannot read " + o.chunkLu);
        if (!hote.chargeChunk(chunk))
            return echec(o.chunkLu + ": " + hote.erreur());
    }

    const bool progression = static_cast<double>(trames) > kDureeAvecProgression * frequence;
    int dernierPourcent = -1;
    auto avance = [&dernierPourcent](size_t fait, size_t total)
    {
        const int pourcent =
            10 * static_cast<int>(10.0 * static_cast<double>(fait) / static_cast<double>(total));
        if (pourcent != dernierPourcent)
        {
            dernierPourcent = pourcent;
            std::fprintf(stderr, "\rrendering: %3d%%", pourcent);
            std::fflush(stderr);
        }
    };

    SignalAudio sortie;
    sortie.frequence = frequence;
    const bool ok = hote.rend(
        entree.canaux, trames, frequence, static_cast<int32_t>(o.bloc), std::move(evenements), sortie.canaux,
        progression ? std::function<void(size_t, size_t)>(avance) : std::function<void(size_t, size_t)>());
    if (progression)
        std::fputc('\n', stderr);
    if (!ok)
        return echec(hote.erreur());
    if (!o.chunkEcrit.empty())
    {
        std::vector<uint8_t> chunk;
        if (!hote.litChunk(chunk))
            return echec(hote.erreur());
        if (!ecritFichierBinaire(o.chunkEcrit, chunk))
            return echec("cannot write " + o.chunkEcrit);
    }
    hote.decharge();

    std::string erreur;
    if (!fichiers->ecrit(o.sortie, sortie, o.pcm16 ? FormatEcriture::Pcm16 : FormatEcriture::Flottant32,
                         erreur))
        return echec(erreur);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return erreurUsage("nothing to do");
    if (args[0] == "--help" || args[0] == "-h")
    {
        std::fputs(kAide, stdout);
        return 0;
    }
    if (args[0] == "--info")
    {
        if (args.size() != 2)
            return erreurUsage("--info takes one plug-in path");
        return info(args[1]);
    }
    if (args[0] != "--render")
        return erreurUsage("unknown mode " + args[0]);
    if (args.size() < 2)
        return erreurUsage("--render needs a plug-in path");

    OptionsRendu o;
    o.plugin = args[1];
    bool avecEntree = false;
    for (size_t i = 2; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (a == "--pcm16")
        {
            o.pcm16 = true;
            continue;
        }
        if (i + 1 >= args.size())
            return erreurUsage(a + " needs a value");
        const std::string& v = args[++i];
        long entier = 0;
        if (a == "--in")
        {
            o.entree = v;
            avecEntree = true;
        }
        else if (a == "--silence")
        {
            if (!litNombre(v, o.dureeSilence) || o.dureeSilence < 0.0 || o.dureeSilence > 86400.0)
                return erreurUsage("bad --silence length " + v);
            o.silence = true;
        }
        else if (a == "--out")
        {
            o.sortie = v;
        }
        else if (a == "--rate")
        {
            if (!litNombre(v, o.frequence) || o.frequence < 1000.0 || o.frequence > 1536000.0)
                return erreurUsage("bad --rate " + v);
        }
        else if (a == "--block")
        {
            if (!litEntier(v, 1, 1 << 20, entier))
                return erreurUsage("bad --block " + v);
            o.bloc = entier;
        }
        else if (a == "--tempo")
        {
            if (!litNombre(v, o.tempo) || o.tempo <= 0.0)
                return erreurUsage("bad --tempo " + v);
        }
        else if (a == "--note")
        {
            Note n{};
            if (!litNote(v, n))
                return erreurUsage("bad --note " + v + " (NOTE:START:LENGTH:VELOCITY)");
            o.notes.push_back(n);
        }
        else if (a == "--midi")
        {
            o.midi = v;
        }
        else if (a == "--load-chunk")
        {
            o.chunkLu = v;
        }
        else if (a == "--save-chunk")
        {
            o.chunkEcrit = v;
        }
        else
        {
            return erreurUsage("unknown option " + a);
        }
    }
    if (avecEntree == o.silence)
        return erreurUsage("--render needs exactly one of --in and --silence");
    if (o.sortie.empty())
        return erreurUsage("--render needs --out");
    return rendu(o);
}
