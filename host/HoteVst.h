// An offline VST 2.4 host: loads a plug-in library by path, answers its
// callbacks (recording them for inspection), supplies time info with a
// settable tempo, and runs it over audio in host blocks with MIDI events.
// It knows plug-ins only through the binary interface, never through their
// own code, so it loads ours and others alike.
#pragma once

#include "host/BibliothequeDynamique.h"
#include "host/EvenementMidi.h"
#include "platform/vst/VstAbi.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One call the plug-in made to the host.
struct RappelHote
{
    int32_t opcode = 0;
    int32_t index = 0;
    intptr_t valeur = 0;
    float opt = 0.0f;
    std::string texte; // the string passed by canDo and similar calls
};

struct BrocheSortie
{
    std::string libelle;
    std::string libelleCourt;
    int32_t drapeaux = 0;
};

struct InfoPlugin
{
    std::string effet;
    std::string vendeur;
    std::string produit;
    int32_t versionVendeur = 0;
    int32_t categorie = 0;
    int32_t entrees = 0;
    int32_t sorties = 0;
    int32_t programmes = 0;
    int32_t parametres = 0;
    int32_t identifiant = 0;
    int32_t drapeaux = 0;
    std::vector<std::pair<std::string, intptr_t>> peutFaire; // canDo string, answer
    std::vector<BrocheSortie> broches;
};

class HoteVst
{
public:
    // The host's version answer: VST 2.4.
    static constexpr intptr_t kVersionHote = 2400;
    // Playing, with tempo, musical position, bars and a 4/4 signature.
    static constexpr int32_t kDrapeauxTempsParDefaut = kVstTransportPlaying | kVstNanosValid |
                                                       kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
                                                       kVstTimeSigValid;

    // The capability strings --info asks the plug-in about.
    static const std::vector<std::string>& chainesPeutFaire();

    HoteVst();
    ~HoteVst();
    HoteVst(const HoteVst&) = delete;
    HoteVst& operator=(const HoteVst&) = delete;

    // Loads the library, calls its entry (VSTPluginMain, else main) and checks
    // the descriptor. Returns false with erreur() set on any failure; the
    // library is then unloaded again.
    bool charge(const std::string& chemin);
    // Stops, closes and unloads whatever is loaded.
    void decharge();
    bool estCharge() const { return effet != nullptr; }
    AEffect* descripteur() const { return effet; }
    const std::string& erreur() const { return message; }

    // Raw dispatcher call (0 when nothing is loaded).
    intptr_t dispatche(int32_t opcode, int32_t index = 0, intptr_t valeur = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    // A string answer of the getters (effGetEffectName and the like), cut at
    // the buffer we give even when the plug-in writes past its limit.
    std::string chaine(int32_t opcode, int32_t index = 0);
    intptr_t peutFaire(const std::string& texte);

    // effOpen, at most once per load. ferme() stops the effect, sends effClose
    // (which ends the plug-in's instance, opened or not) and forgets the
    // descriptor; the library stays loaded until decharge() or the next charge().
    void ouvre();
    void ferme();
    bool estOuvert() const { return ouvert; }

    // The plug-in's state as hosts keep it in a project (effGetChunk and
    // effSetChunk, index 0: the whole bank, as a project saves it). Opens the
    // effect when needed. litChunk answers false, with erreur() set, when the
    // plug-in gives no chunk; chargeChunk when it refuses the one given.
    bool litChunk(std::vector<uint8_t>& octets);
    bool chargeChunk(const std::vector<uint8_t>& octets);

    // The plug-in's identity and capabilities, as --info prints them. Opens
    // the effect when it is not open yet.
    InfoPlugin info();
    static std::string texteInfo(const InfoPlugin& info);

    // Preparing for audio: opens when needed, then sample rate, block size and
    // mains on; the sample position restarts at 0. arrete() turns mains off.
    bool demarre(double frequence, int32_t tailleBloc);
    void arrete();
    bool estDemarre() const { return enMarche; }

    // One host block of at most the announced block size: the events (whose
    // trame counts within this block, 0 .. n-1) go through effProcessEvents,
    // then processReplacing runs and the sample position advances by n.
    // entrees holds numInputs pointers, sorties numOutputs. Refuses (false) a
    // block when not started or longer than the announced size.
    bool traiteBloc(float* const* entrees, float* const* sorties, int32_t n,
                    const std::vector<EvenementMidi>& evenements = {});

    // A whole offline render: demarre, the input spread over the plug-in's
    // inputs (a mono file feeds every input, a wider file is mixed down to a
    // mono input), the events handed out in the blocks that hold their frames,
    // then arrete. The output has numOutputs channels of the input's length.
    // progression, when given, hears the frames done after every block.
    // entree may have any number of channels (none for silence); channels
    // shorter than trames are padded with silence.
    bool rend(const std::vector<std::vector<float>>& entree, size_t trames, double frequence,
              int32_t tailleBloc, std::vector<EvenementMidi> evenements,
              std::vector<std::vector<float>>& sortie,
              const std::function<void(size_t fait, size_t total)>& progression = {});

    // Time info handed to the plug-in.
    void fixeTempo(double bpm) { tempo = bpm; }
    double tempoCourant() const { return tempo; }
    void fixeDrapeauxTemps(int32_t drapeaux) { drapeauxTemps = drapeaux; }
    int32_t drapeauxTempsCourants() const { return drapeauxTemps; }
    // When false, the host answers getTime with null, as some hosts do.
    void fixeTempsDisponible(bool disponible) { tempsDisponible = disponible; }
    double positionEchantillon() const { return position; }
    double frequenceCourante() const { return frequence; }
    int32_t tailleBlocCourante() const { return tailleBloc; }

    // Every call the plug-in made, in order, but getTime and the process
    // level, which come every block and are only counted. The plug-in may
    // call from the audio thread and the editor's at once: rappels() is read
    // once both are quiet, copieRappels() at any time.
    const std::vector<RappelHote>& rappels() const { return journal; }
    std::vector<RappelHote> copieRappels() const;
    size_t nombreAppels(int32_t opcode) const;
    void videRappels();

    // The host callback itself, for plug-ins and tests.
    static intptr_t VST_APPEL rappel(AEffect* effet, int32_t opcode, int32_t index, intptr_t valeur,
                                     void* ptr, float opt);

private:
    intptr_t repond(int32_t opcode, int32_t index, intptr_t valeur, void* ptr, float opt);
    void enregistre(int32_t opcode, int32_t index, intptr_t valeur, float opt, const char* texte);

    BibliothequeDynamique bibliotheque;
    AEffect* effet = nullptr;
    std::string message;
    bool ouvert = false;
    bool enMarche = false;

    double frequence = 44100.0;
    int32_t tailleBloc = 512;
    double tempo = 120.0;
    int32_t drapeauxTemps = kDrapeauxTempsParDefaut;
    bool tempsDisponible = true;
    double position = 0.0;
    VstTimeInfo temps{};

    mutable std::mutex verrouJournal;
    std::vector<RappelHote> journal;
    std::map<int32_t, size_t> compteurs;
    std::vector<uintptr_t> tamponEvenements; // VstEvents header + pointers
    std::vector<VstMidiEvent> midiBloc;
};
