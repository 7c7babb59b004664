// tarvo-host: a command-line VST 2.4 host. Prints a plug-in's identity,
// renders a WAV file (or silence) with MIDI notes through it, offline, or
// opens its editor in a window of its own, rendering at the same time.
#include "host/FenetreHote.h"
#include "host/FichierAudio.h"
#include "host/HoteVst.h"
#include "host/LecteurMidi.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Adjacent literals joined into one string and printed with fputs, so a percent sign here would
// need no escaping. The options, defaults and limits it describes are set in OptionsRendu and
// main, so a change there has to be copied here by hand.
const char* const kAide =
    "usage:\n"
    "  tarvo-host --info PLUGIN\n"
    "  tarvo-host --render PLUGIN (--in IN.wav | --silence SECONDS) --out OUT.wav [options]\n"
    "  tarvo-host --editor SECONDS PLUGIN [--in IN.wav | --silence SECONDS] [--out OUT.wav]\n"
    "             [options] [editor options]\n"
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
    "--editor opens the plug-in's editor for SECONDS in a window of the size it\n"
    "asks for (effEditGetRect), whether or not it has the has-editor flag, calls\n"
    "effEditIdle about 30 times a second and closes it after SECONDS or when the\n"
    "window is closed. With --out, the input and notes are rendered at the same\n"
    "time, paced to the clock, so what is done in the window is heard. Prints\n"
    "\"editor: open WIDTHxHEIGHT window 0xID at X,Y\" once open (X,Y: the window's\n"
    "inside on the screen), then, at the end, every\n"
    "beginEdit, endEdit and automate call of the plug-in, one a line\n"
    "(\"beginEdit INDEX\", \"endEdit INDEX\", \"automate INDEX VALUE\"), and the\n"
    "windows left inside ours after each close, with what the system counts\n"
    "(every window on the X display and the open file descriptors; on Windows\n"
    "the process's windows and its GDI and USER objects).\n"
    "  --edits FILE        the edit lines to this file instead of standard output\n"
    "  --parent VALUE      passes VALUE (a number) to effEditOpen instead of the\n"
    "                      window, to see a plug-in refuse a parent that is none\n"
    "  --reopen COUNT      after the session, opens and closes the editor COUNT\n"
    "                      more times, reporting what each close left\n"
    "\n"
    "Exit status: 0 done, 1 failure (an editor that did not open too), 2 bad\n"
    "command line.\n";

// Seconds of audio to render, not of waiting: rendu compares it with the frame count, so at 44100
// Hz progress appears above 220500 frames.
constexpr double kDureeAvecProgression = 5.0;

// The whole text must be a finite number: "1.5" passes, "1.5s" fails because fin stops at the s,
// and "inf" and "nan" fail the last test. valeur may be overwritten on failure too, so callers
// look at the result first.
bool litNombre(const std::string& texte, double& valeur)
{
    if (texte.empty())
        return false;
    // strtod sets errno on a range error but does not clear it on success, so an old error would
    // make a good number look bad.
    errno = 0;
    char* fin = nullptr;
    valeur = std::strtod(texte.c_str(), &fin);
    return errno == 0 && fin && *fin == '\0' && std::isfinite(valeur);
}

// Decimal integers, both bounds included. "1.5" fails at the point, and a number too large for
// long fails through errno before the bounds matter.
bool litEntier(const std::string& texte, long minimum, long maximum, long& valeur)
{
    if (texte.empty())
        return false;
    errno = 0;
    char* fin = nullptr;
    valeur = std::strtol(texte.c_str(), &fin, 10);
    return errno == 0 && fin && *fin == '\0' && valeur >= minimum && valeur <= maximum;
}

// A note from the command line, times in seconds. litNote has checked the ranges, which is what
// lets prepareRendu narrow the number and velocity to bytes without looking again.
struct Note
{
    long numero;
    double debut;
    double duree;
    long velocite;
};

// Cuts the text at its colons and then parses the fields: "60:0.5:1:100" is note 60 from 0.5 s for
// 1 s at velocity 100. An empty field, as in "60::1:100", is kept as an empty string and refused
// by the number parser.
bool litNote(const std::string& texte, Note& note)
{
    std::vector<std::string> champs;
    size_t debut = 0;
    for (;;)
    {
        const size_t deuxPoints = texte.find(':', debut);
        // For the last field deuxPoints is npos, and the count is then still far larger than what
        // remains, so substr stops at the end of the text.
        champs.push_back(texte.substr(debut, deuxPoints - debut));
        if (deuxPoints == std::string::npos)
            break;
        debut = deuxPoints + 1;
    }
    // The count is tested first, which keeps the indexing in bounds, and each range test comes
    // after the parse that fills its value.
    return champs.size() == 4 && litEntier(champs[0], 0, 127, note.numero) &&
           litNombre(champs[1], note.debut) && note.debut >= 0.0 && litNombre(champs[2], note.duree) &&
           note.duree > 0.0 && litEntier(champs[3], 1, 127, note.velocite);
}

// Returns the exit status for a bad command line, so main can report and leave in one return
// statement.
int erreurUsage(const std::string& texte)
{
    std::fprintf(stderr, "tarvo-host: %s\n(tarvo-host --help shows the usage)\n", texte.c_str());
    return 2;
}

// The counterpart of erreurUsage for failures of the work itself, with exit status 1.
int echec(const std::string& texte)
{
    std::fprintf(stderr, "tarvo-host: %s\n", texte.c_str());
    return 1;
}

// The text is built while the plug-in is loaded and printed from our own string after it is
// unloaded.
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

// What main gathers from the command line for both rendu and editeur. An empty path means the
// option was not given; the ranges are checked in main, and neither function checks them again.
struct OptionsRendu
{
    // --editor: the window's time, 0 for a plain render.
    double dureeEditeur = 0.0;
    std::string fichierEditions;
    // A flag apart from the value, because 0 is itself a value to pass: "--parent 0" hands the
    // plug-in a null parent.
    bool avecParent = false;
    uintptr_t parentImpose = 0;
    long reouvertures = 0;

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

// Reads in pieces until fread gives 0, so the size need not be known beforehand. An empty file
// succeeds with an empty vector.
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
    // fread also gives 0 on an error; ferror tells that from the end of the file, and must be
    // asked before the close.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// An empty vector skips fwrite and leaves an empty file, which counts as success.
bool ecritFichierBinaire(const std::string& chemin, const std::vector<uint8_t>& octets)
{
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f)
        return false;
    const bool ecrit = octets.empty() || std::fwrite(octets.data(), 1, octets.size(), f) == octets.size();
    // The close may still have to flush buffered bytes and can fail on a full disk, so its result
    // counts. It stands first in the condition so that the file is closed even after a failed
    // write.
    return std::fclose(f) == 0 && ecrit;
}

// What prepareRendu fills and the render consumes. trames is kept apart from entree because
// silence has a length but no channels: entree then stays empty.
struct Rendu
{
    SignalAudio entree;
    double frequence = 0.0;
    size_t trames = 0;
    std::vector<EvenementMidi> evenements;
};

// The input and the events of a render; 0, or the exit status of a failure.
int prepareRendu(const OptionsRendu& o, FichierAudio& fichiers, Rendu& r)
{
    SignalAudio& entree = r.entree;
    double& frequence = r.frequence;
    size_t& trames = r.trames;
    std::vector<EvenementMidi>& evenements = r.evenements;
    // 0 here means that no --rate was given; both branches below replace it, by 44100 for silence
    // or by the file's own rate.
    frequence = o.frequence;
    if (o.silence)
    {
        if (frequence == 0.0)
            frequence = 44100.0;
        // Rounded to the nearest frame: 2.5 s at 44100 Hz gives 110250 frames.
        trames = static_cast<size_t>(std::llround(o.dureeSilence * frequence));
    }
    else
    {
        std::string erreur;
        if (!fichiers.lit(o.entree, entree, erreur))
            return echec(erreur);
        if (frequence == 0.0)
        {
            frequence = entree.frequence;
        }
        else if (frequence != entree.frequence)
        {
            // No resampling is done: a file of 48000 frames at 48000 Hz, played at 44100 Hz, lasts
            // about 1.09 s instead of 1 s and sounds lower.
            std::fprintf(stderr, "tarvo-host: warning: %s is at %g Hz; it is played at %g Hz unchanged\n",
                         o.entree.c_str(), entree.frequence, frequence);
        }
        trames = entree.trames();
    }

    // Notes and MIDI file events go through the same rounding, so equal times land on the same
    // frame: 0.5 s at 44100 Hz is frame 22050.
    auto trameDe = [frequence](double secondes)
    { return static_cast<int64_t>(std::llround(secondes * frequence)); };
    for (const Note& n : o.notes)
    {
        // Each note becomes a pair of messages on channel 1, note-on (0x90) and note-off (0x80)
        // with the same number.
        EvenementMidi marche;
        marche.trame = trameDe(n.debut);
        marche.octets[0] = 0x90;
        marche.octets[1] = static_cast<uint8_t>(n.numero);
        marche.octets[2] = static_cast<uint8_t>(n.velocite);
        EvenementMidi arret;
        // The end is rounded as a point in time, rather than adding a rounded length to a rounded
        // start, so the two roundings do not add up.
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
                         // True for a note-off against anything else, and false between two
                         // note-offs, as a strict ordering needs; such equals keep their
                         // command-line order through the stable sort.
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
            // The reader has already applied the file's tempo map, so --tempo, which goes to the
            // plug-in's time info, does not move these events.
            e.trame = trameDe(f.seconde);
            std::memcpy(e.octets, f.octets, sizeof(e.octets));
            evenements.push_back(e);
        }
    }
    return 0;
}

// Runs in a fixed order: input and events, plug-in, state, render, state again, unload, output
// file. An unreadable input thus fails before the plug-in is loaded, and the output file is
// written only after a render that succeeded.
int rendu(const OptionsRendu& o)
{
    std::unique_ptr<FichierAudio> fichiers = FichierAudio::cree();
    Rendu r;
    if (const int statut = prepareRendu(o, *fichiers, r))
        return statut;
    const SignalAudio& entree = r.entree;
    const double frequence = r.frequence;
    const size_t trames = r.trames;
    std::vector<EvenementMidi>& evenements = r.evenements;

    HoteVst hote;
    if (!hote.charge(o.plugin))
        return echec(hote.erreur());
    hote.fixeTempo(o.tempo);
    // The state has to be in place before rend, since the whole render happens inside that one
    // call.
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
        // Truncates to steps of ten before comparing: 4410 of 10000 frames gives 4.41, then 4,
        // then 40. A line is thus written when the step changes and not at each call.
        const int pourcent =
            10 * static_cast<int>(10.0 * static_cast<double>(fait) / static_cast<double>(total));
        if (pourcent != dernierPourcent)
        {
            dernierPourcent = pourcent;
            // The carriage return rewrites the same terminal line; the newline put out after rend
            // ends it, so that an error message starts on a line of its own.
            std::fprintf(stderr, "\rrendering: %3d%%", pourcent);
            std::fflush(stderr);
        }
    };

    SignalAudio sortie;
    sortie.frequence = frequence;
    // The events are moved into the call, so r.evenements must not be used afterwards. An empty
    // function stands for no progress report.
    const bool ok = hote.rend(
        entree.canaux, trames, frequence, static_cast<int32_t>(o.bloc), std::move(evenements), sortie.canaux,
        progression ? std::function<void(size_t, size_t)>(avance) : std::function<void(size_t, size_t)>());
    if (progression)
        std::fputc('\n', stderr);
    if (!ok)
        return echec(hote.erreur());
    // Must come before decharge, as the plug-in itself supplies its state.
    if (!o.chunkEcrit.empty())
    {
        std::vector<uint8_t> chunk;
        if (!hote.litChunk(chunk))
            return echec(hote.erreur());
        if (!ecritFichierBinaire(o.chunkEcrit, chunk))
            return echec("cannot write " + o.chunkEcrit);
    }
    // The rendered samples are in our own vectors, so the plug-in is no longer needed for writing
    // the file.
    hote.decharge();

    std::string erreur;
    if (!fichiers->ecrit(o.sortie, sortie, o.pcm16 ? FormatEcriture::Pcm16 : FormatEcriture::Flottant32,
                         erreur))
        return echec(erreur);
    return 0;
}

// The editor's calls the host heard, one a line.
std::string texteEditions(const std::vector<RappelHote>& rappels)
{
    std::string texte;
    // Ample for the longest line: "automate -2147483648 -1.17549e-38" with its newline takes 34
    // characters.
    char ligne[96];
    for (const RappelHote& r : rappels)
    {
        // Other opcodes are left out of the text. The value in opt is printed for automate alone:
        // index 3 at 0.25 gives "automate 3 0.25".
        if (r.opcode == audioMasterBeginEdit)
            std::snprintf(ligne, sizeof(ligne), "beginEdit %d\n", static_cast<int>(r.index));
        else if (r.opcode == audioMasterEndEdit)
            std::snprintf(ligne, sizeof(ligne), "endEdit %d\n", static_cast<int>(r.index));
        else if (r.opcode == audioMasterAutomate)
            std::snprintf(ligne, sizeof(ligne), "automate %d %.6g\n", static_cast<int>(r.index),
                          static_cast<double>(r.opt));
        else
            continue;
        texte += ligne;
    }
    return texte;
}

// numero is 1 for the session and 2 upwards for the reopenings, so the counts can be compared from
// one close to the next; a count that keeps growing points to something left behind.
void rapporteFermeture(const FenetreHote& fenetre, int numero)
{
    std::printf("editor: closed %d: %d child windows left", numero, fenetre.enfants());
    std::printf(", %d windows in all", fenetre.fenetresTotales());
    // A negative count means there is none to show, and that part of the line is left out. The GDI
    // count decides for the USER count as well.
    if (fenetre.descripteurs() >= 0)
        std::printf(", %d file descriptors", fenetre.descripteurs());
    if (fenetre.objetsGdi() >= 0)
        std::printf(", %d GDI objects, %d USER objects", fenetre.objetsGdi(), fenetre.objetsUser());
    std::printf("\n");
    // Puts the line out at once, so it is kept even if the plug-in crashes at a later opening.
    std::fflush(stdout);
}

constexpr int kIdleParSeconde = 30;

// This thread runs the window and the editor calls while a second one, if there is audio, runs
// rend on the same host object. Until that thread starts, a failure may simply return; afterwards
// each path has to reach the join, because destroying a joinable std::thread ends the program.
// Without audio, r stays empty.
int editeur(const OptionsRendu& o, bool avecAudio)
{
    std::unique_ptr<FichierAudio> fichiers = FichierAudio::cree();
    Rendu r;
    if (avecAudio)
        if (const int statut = prepareRendu(o, *fichiers, r))
            return statut;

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
    hote.ouvre();
    // The plug-in answers with a pointer to a rectangle of its own, so the size is copied into
    // ints below. A missing or empty rectangle is refused before a window is made from it.
    ERect* zone = nullptr;
    if (!hote.dispatche(effEditGetRect, 0, 0, &zone) || !zone || zone->right - zone->left <= 0 ||
        zone->bottom - zone->top <= 0)
        return echec("the plug-in gives no editor rectangle (effEditGetRect)");
    const int largeur = zone->right - zone->left;
    const int hauteur = zone->bottom - zone->top;
    std::string erreur;
    std::unique_ptr<FenetreHote> fenetre =
        FenetreHote::creer(largeur, hauteur, "tarvo-host: " + o.plugin, erreur);
    if (!fenetre)
        return echec(erreur);
    // With --parent our window is still created, pumped and counted; only the handle given to
    // effEditOpen differs.
    void* parent = o.avecParent ? reinterpret_cast<void*>(o.parentImpose) : fenetre->parent();

    // The audio thread, paced to the clock so the editor's changes land
    // where they were made.
    SignalAudio sortie;
    sortie.frequence = r.frequence;
    // Set by the audio thread and read after the join.
    std::atomic<bool> rendaOk{true};
    std::thread audio;
    // The common origin of both clocks: the pacing of the audio and the end of the editor session.
    const auto debut = std::chrono::steady_clock::now();
    if (avecAudio)
    {
        // Captures by reference, so what the thread uses must outlive it; the join further down
        // ensures that.
        audio = std::thread(
            [&]
            {
                auto cadence = [&](size_t fait, size_t)
                {
                    // The deadline comes from the total of frames done, not from the last block,
                    // so errors do not add up: 22050 frames at 44100 Hz are due 0.5 s after the
                    // start. A late render does not sleep and so catches up.
                    const auto echeance =
                        debut + std::chrono::duration<double>(static_cast<double>(fait) / r.frequence);
                    std::this_thread::sleep_until(echeance);
                };
                if (!hote.rend(r.entree.canaux, r.trames, r.frequence, static_cast<int32_t>(o.bloc),
                               std::move(r.evenements), sortie.canaux, cadence))
                    rendaOk = false;
            });
    }

    // The audio thread may already be rendering when the editor opens.
    const bool ouvert = hote.dispatche(effEditOpen, 0, 0, parent) != 0;
    if (ouvert)
    {
        int x = 0, y = 0;
        fenetre->origineEcran(x, y);
        std::printf("editor: open %dx%d window 0x%lx at %d,%d\n", largeur, hauteur,
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(fenetre->parent())), x, y);
        // Standard output is usually buffered when it goes to a pipe; a program waiting for this
        // line would otherwise get it after the session.
        std::fflush(stdout);
        const auto periode = std::chrono::microseconds(1000000 / kIdleParSeconde);
        auto prochain = std::chrono::steady_clock::now();
        // Counted from debut, so the time the plug-in takes to open its editor is part of the
        // session.
        const auto fin = debut + std::chrono::duration<double>(o.dureeEditeur);
        while (std::chrono::steady_clock::now() < fin && fenetre->pomper())
        {
            hote.dispatche(effEditIdle);
            // Advances from the previous deadline, by 33333 microseconds, so a slow idle call is
            // followed by a shorter wait and the average rate holds.
            prochain += periode;
            std::this_thread::sleep_until(prochain);
        }
        hote.dispatche(effEditClose);
        // One more turn of the window's events between the close and the count, done the same way
        // after each reopening so that the reports compare.
        fenetre->pomper();
        rapporteFermeture(*fenetre, 1);
        // k starts at 0 and the session was number 1, hence k + 2: "--reopen 3" reports closes 2,
        // 3 and 4.
        for (long k = 0; k < o.reouvertures; ++k)
        {
            if (!hote.dispatche(effEditOpen, 0, 0, parent))
            {
                // Ends the reopenings but leaves the exit status alone, which depends on the first
                // opening.
                std::fprintf(stderr, "tarvo-host: the editor did not open again (time %ld)\n", k + 2);
                break;
            }
            for (int i = 0; i < 3; ++i)
                hote.dispatche(effEditIdle);
            hote.dispatche(effEditClose);
            fenetre->pomper();
            rapporteFermeture(*fenetre, static_cast<int>(k + 2));
        }
    }
    else
    {
        // No return here: the audio thread may be running, and the render, edits and state are
        // still to be finished. The status 1 is given at the end.
        std::fprintf(stderr, "tarvo-host: the plug-in's editor did not open (effEditOpen answered 0)\n");
    }
    // Waits for the whole input, even when the window closed earlier: 5 s of editor over 20 s of
    // silence takes about 20 s.
    if (audio.joinable())
        audio.join();

    // Taken after the join, so calls the plug-in made during the rest of the render are included.
    const std::string editions = texteEditions(hote.copieRappels());
    if (o.fichierEditions.empty())
        std::fputs(editions.c_str(), stdout);
    else if (FILE* f = std::fopen(o.fichierEditions.c_str(), "w"))
    {
        std::fputs(editions.c_str(), f);
        std::fclose(f);
    }
    else
        return echec("cannot write " + o.fichierEditions);
    // Also after the join, so the state is not read while rend is running.
    if (!o.chunkEcrit.empty())
    {
        std::vector<uint8_t> chunk;
        if (!hote.litChunk(chunk))
            return echec(hote.erreur());
        if (!ecritFichierBinaire(o.chunkEcrit, chunk))
            return echec("cannot write " + o.chunkEcrit);
    }
    hote.decharge();
    if (avecAudio)
    {
        // A failed render is reported this late so that the edit lines and the state are put out
        // first.
        if (!rendaOk)
            return echec(hote.erreur());
        if (!fichiers->ecrit(o.sortie, sortie, o.pcm16 ? FormatEcriture::Pcm16 : FormatEcriture::Flottant32,
                             erreur))
            return echec(erreur);
    }
    return ouvert ? 0 : 1;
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
    OptionsRendu o;
    // Index of the first option: 2 after "--render PLUGIN", 3 after "--editor SECONDS PLUGIN".
    size_t premiere = 2;
    if (args[0] == "--editor")
    {
        if (args.size() < 3)
            return erreurUsage("--editor needs a time in seconds and a plug-in path");
        // Zero must be refused, since a positive time is also what marks the editor mode below.
        // The upper limit is one day.
        if (!litNombre(args[1], o.dureeEditeur) || o.dureeEditeur <= 0.0 || o.dureeEditeur > 86400.0)
            return erreurUsage("bad --editor time " + args[1]);
        o.plugin = args[2];
        premiere = 3;
    }
    else if (args[0] == "--render")
    {
        if (args.size() < 2)
            return erreurUsage("--render needs a plug-in path");
        o.plugin = args[1];
    }
    else
        return erreurUsage("unknown mode " + args[0]);
    const bool modeEditeur = o.dureeEditeur > 0.0;

    bool avecEntree = false;
    for (size_t i = premiere; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        // The one option without a value, so it is handled before the test that a value follows.
        if (a == "--pcm16")
        {
            o.pcm16 = true;
            continue;
        }
        if (i + 1 >= args.size())
            return erreurUsage(a + " needs a value");
        // Takes the next argument whatever it looks like: "--out --pcm16" names a file "--pcm16".
        // A repeated option replaces its earlier value, except --note, which adds one more note.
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
            // The lower limit also keeps 0 out, which in OptionsRendu means no rate given.
            if (!litNombre(v, o.frequence) || o.frequence < 1000.0 || o.frequence > 1536000.0)
                return erreurUsage("bad --rate " + v);
        }
        else if (a == "--block")
        {
            // At most 1048576 frames, which fits the int32_t that rend is given.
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
        else if (modeEditeur && a == "--edits")
        {
            // Accepted in editor mode alone, like --parent and --reopen; with --render these names
            // fall through to the unknown option error.
            o.fichierEditions = v;
        }
        else if (modeEditeur && a == "--parent")
        {
            errno = 0;
            char* finTexte = nullptr;
            // Base 0 takes decimal or a 0x prefix: "0x1a" is 26. Empty text needs its own test, as
            // it would otherwise read as 0, and the comparison with UINTPTR_MAX matters where
            // pointers have 32 bits.
            const unsigned long long p = std::strtoull(v.c_str(), &finTexte, 0);
            if (v.empty() || errno != 0 || !finTexte || *finTexte != '\0' || p > UINTPTR_MAX)
                return erreurUsage("bad --parent " + v);
            o.parentImpose = static_cast<uintptr_t>(p);
            o.avecParent = true;
        }
        else if (modeEditeur && a == "--reopen")
        {
            if (!litEntier(v, 0, 1000, entier))
                return erreurUsage("bad --reopen " + v);
            o.reouvertures = entier;
        }
        else
        {
            return erreurUsage("unknown option " + a);
        }
    }
    if (modeEditeur)
    {
        if (avecEntree && o.silence)
            return erreurUsage("--editor takes at most one of --in and --silence");
        const bool avecAudio = !o.sortie.empty();
        // Output and input go together: --out without a source is refused, and so is a source
        // without --out. With neither, the editor runs without audio.
        if (avecAudio != (avecEntree || o.silence))
            return erreurUsage("--editor renders with --out and one of --in and --silence, or not at all");
        return editeur(o, avecAudio);
    }
    // Equal flags mean both were given or neither was, and both cases are refused.
    if (avecEntree == o.silence)
        return erreurUsage("--render needs exactly one of --in and --silence");
    if (o.sortie.empty())
        return erreurUsage("--render needs --out");
    return rendu(o);
}
