/*
 * Loads a VST 2 plug-in from a dynamic library, drives it through its dispatcher and process
 * calls, and answers its callbacks. charge checks the descriptor that the entry returns and
 * registers it in a process-wide table, through which rappel finds the host concerned. rend starts
 * the plug-in, feeds it audio and MIDI block by block, and stops it again. ferme closes the
 * instance, which must happen before the library is unloaded. Callbacks are counted and journalled
 * under a lock of their own, apart from the one that guards the table.
 */
#include "host/HoteVst.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace
{

// The entry's signature: it takes the host's callback and returns the descriptor of a new
// instance.
typedef AEffect*(VST_APPEL* PointEntreeVst)(audioMasterCallback);

// Inputs or outputs beyond this are taken for a broken descriptor.
constexpr int32_t kCanauxMax = 256;
// rend allocates this many floats per channel at most, about a million.
constexpr int32_t kTailleBlocMax = 1 << 20;
// Callbacks kept for inspection; a plug-in that calls without end must not
// exhaust memory.
constexpr size_t kJournalMax = 1 << 16;
// Room for any getter's string, well past the interface's own limits.
constexpr size_t kTailleTexte = 512;

// Set on the thread inside processReplacing: the editor's calls from the
// interface thread meanwhile are not the audio thread's.
thread_local bool filEnTraitement = false;

// Which host a callback belongs to. The plug-in may call back from inside its
// entry, before we know its descriptor: that is the host being loaded on this
// thread.
std::mutex verrouHotes;
// Guarded by verrouHotes. Neither pointer is owned: ferme takes the pair out before the host
// forgets its descriptor.
std::vector<std::pair<AEffect*, HoteVst*>> hotes;
// One per thread, so that hosts loading on two threads at once do not receive each other's
// callbacks.
thread_local HoteVst* hoteEnChargement = nullptr;

void inscrit(AEffect* effet, HoteVst* hote)
{
    std::lock_guard<std::mutex> garde(verrouHotes);
    hotes.emplace_back(effet, hote);
}

void desinscrit(HoteVst* hote)
{
    std::lock_guard<std::mutex> garde(verrouHotes);
    hotes.erase(std::remove_if(hotes.begin(), hotes.end(),
                               [hote](const std::pair<AEffect*, HoteVst*>& e) { return e.second == hote; }),
                hotes.end());
}

// A registered descriptor wins. A null or unregistered one falls back to the host loading on this
// thread, which covers a plug-in that passes its new descriptor from inside its entry. Outside a
// load that fallback is null.
HoteVst* trouve(AEffect* effet)
{
    if (effet)
    {
        std::lock_guard<std::mutex> garde(verrouHotes);
        for (const auto& e : hotes)
            if (e.first == effet)
                return e.second;
    }
    return hoteEnChargement;
}

// Writes exactly taille bytes, since strncpy fills the rest with zeros, so the target must have
// that much room. With a taille of 64, at most 63 characters survive.
void copieTexte(void* ptr, const char* texte, size_t taille)
{
    if (!ptr || taille == 0)
        return;
    char* cible = static_cast<char*>(ptr);
    std::strncpy(cible, texte, taille - 1);
    cible[taille - 1] = '\0';
}

// Stops at the terminator or after taille characters, so a text that fills its field without a
// terminator is not read beyond it.
std::string texteBorne(const char* texte, size_t taille)
{
    size_t n = 0;
    while (n < taille && texte[n] != '\0')
        ++n;
    return std::string(texte, n);
}

// The position in the table is the category's number, so the order of the names must not change.
// Numbers outside it give a question mark.
const char* nomCategorie(int32_t categorie)
{
    static const char* const noms[] = {"unknown",     "effect",         "synth",  "analysis",
                                       "mastering",   "spacializer",    "roomFx", "surroundFx",
                                       "restoration", "offlineProcess", "shell",  "generator"};
    if (categorie >= 0 && categorie < static_cast<int32_t>(sizeof(noms) / sizeof(noms[0])))
        return noms[categorie];
    return "?";
}

std::string nomsDrapeauxEffet(int32_t drapeaux)
{
    static const std::pair<int32_t, const char*> noms[] = {
        {effFlagsHasEditor, "hasEditor"},         {effFlagsCanReplacing, "canReplacing"},
        {effFlagsProgramChunks, "programChunks"}, {effFlagsIsSynth, "isSynth"},
        {effFlagsNoSoundInStop, "noSoundInStop"}, {effFlagsCanDoubleReplacing, "canDoubleReplacing"},
    };
    std::string texte;
    // Starts with all the bits and loses each one that gets a name; what remains is shown in
    // hexadecimal, so an unfamiliar flag still appears in the output.
    int32_t reste = drapeaux;
    for (const auto& n : noms)
    {
        if (drapeaux & n.first)
        {
            texte += texte.empty() ? "" : " ";
            texte += n.second;
            reste &= ~n.first;
        }
    }
    if (reste)
    {
        char autre[32];
        std::snprintf(autre, sizeof(autre), "%s0x%x", texte.empty() ? "" : " ", static_cast<unsigned>(reste));
        texte += autre;
    }
    return texte;
}

std::string nomsDrapeauxBroche(int32_t drapeaux)
{
    std::string texte;
    if (drapeaux & kVstPinIsActive)
        texte += "active";
    if (drapeaux & kVstPinIsStereo)
        texte += texte.empty() ? "stereo" : " stereo";
    if (drapeaux & kVstPinUseSpeaker)
        texte += texte.empty() ? "useSpeaker" : " useSpeaker";
    return texte;
}

// canDo has three answers: above zero is yes, below is no, and zero means that the plug-in doesn't
// know the string.
const char* sensReponse(intptr_t reponse)
{
    return reponse > 0 ? "yes" : reponse < 0 ? "no" : "don't know";
}

} // namespace

const std::vector<std::string>& HoteVst::chainesPeutFaire()
{
    // The last is a near miss of a real capability: a plug-in that matches
    // prefixes instead of whole strings answers it wrongly.
    static const std::vector<std::string> chaines = {
        "receiveVstEvents", "receiveVstMidiEvent", "2in2out", "1in1out", "1in2out", "receiveVstMidiEvents"};
    return chaines;
}

HoteVst::HoteVst() = default;

HoteVst::~HoteVst()
{
    decharge();
}

// Unloads the previous plug-in first, so a failed load leaves none in place. The checks go from
// the library to the entry, then to the descriptor, and effet is set only when they have all
// passed.
bool HoteVst::charge(const std::string& chemin)
{
    decharge();
    message.clear();
    if (!bibliotheque.ouvre(chemin))
    {
        message = bibliotheque.erreur();
        return false;
    }
    void* adresse = bibliotheque.symbole("VSTPluginMain");
    if (!adresse)
        adresse = bibliotheque.symbole("main"); // what older plug-ins export
    if (!adresse)
    {
        message = chemin + ": exports neither VSTPluginMain nor main";
        bibliotheque.ferme();
        return false;
    }
    PointEntreeVst entree = reinterpret_cast<PointEntreeVst>(adresse);
    // Set around the entry alone: the plug-in may ask for the host's version before it returns a
    // descriptor. Cleared at once, so that later calls from unknown instances are not taken for
    // ours.
    hoteEnChargement = this;
    AEffect* resultat = entree(&HoteVst::rappel);
    hoteEnChargement = nullptr;
    if (!resultat)
    {
        message = chemin + ": the plug-in's entry returned no effect";
        bibliotheque.ferme();
        return false;
    }
    // Checked before the other fields, which mean nothing if this is not an effect's descriptor.
    if (resultat->magic != kEffectMagic)
    {
        char texte[64];
        std::snprintf(texte, sizeof(texte), "0x%08x", static_cast<unsigned>(resultat->magic));
        message = chemin + ": not a VST 2 effect (magic " + texte + ")";
        bibliotheque.ferme();
        return false;
    }
    if (!resultat->dispatcher)
    {
        message = chemin + ": the effect has no dispatcher";
        bibliotheque.ferme();
        return false;
    }
    if (resultat->numInputs < 0 || resultat->numInputs > kCanauxMax || resultat->numOutputs < 0 ||
        resultat->numOutputs > kCanauxMax)
    {
        message = chemin + ": implausible channel counts (" + std::to_string(resultat->numInputs) + " in, " +
                  std::to_string(resultat->numOutputs) + " out)";
        // The instance exists: let it go before the library does.
        resultat->dispatcher(resultat, effClose, 0, 0, nullptr, 0.0f);
        bibliotheque.ferme();
        return false;
    }
    // Set before the registration, so that a callback that finds this host through the table also
    // finds its descriptor.
    effet = resultat;
    inscrit(effet, this);
    return true;
}

// Closes the instance but leaves the library loaded. The order matters: processing stops first,
// and the registration lasts through effClose because the plug-in may still call back from there.
// Does nothing when no plug-in is loaded.
void HoteVst::ferme()
{
    if (!effet)
        return;
    arrete();
    dispatche(effClose);
    desinscrit(this);
    // The descriptor belongs to the plug-in and may be gone after effClose, so nothing may use it
    // from here on.
    effet = nullptr;
    ouvert = false;
}

// The instance's code lives in the library, so it is closed before the library goes.
void HoteVst::decharge()
{
    ferme();
    bibliotheque.ferme();
}

// Without a plug-in the answer is 0, the same as for an opcode that a plug-in does not handle.
intptr_t HoteVst::dispatche(int32_t opcode, int32_t index, intptr_t valeur, void* ptr, float opt)
{
    if (!effet)
        return 0;
    return effet->dispatcher(effet, opcode, index, valeur, ptr, opt);
}

// The buffer starts as zeros, so a plug-in that ignores the opcode gives an empty string. The
// dispatcher's return value is not consulted.
std::string HoteVst::chaine(int32_t opcode, int32_t index)
{
    char tampon[kTailleTexte] = {};
    dispatche(opcode, index, 0, tampon);
    return texteBorne(tampon, sizeof(tampon));
}

intptr_t HoteVst::peutFaire(const std::string& texte)
{
    // The dispatcher takes a pointer to writable memory, so the plug-in gets a terminated copy
    // rather than the caller's string.
    std::vector<char> copie(texte.begin(), texte.end());
    copie.push_back('\0');
    return dispatche(effCanDo, 0, 0, copie.data());
}

// Sends effOpen once per instance. The methods that need an opened plug-in call this themselves,
// so callers need not care about the order.
void HoteVst::ouvre()
{
    if (!effet || ouvert)
        return;
    dispatche(effOpen);
    ouvert = true;
}

bool HoteVst::litChunk(std::vector<uint8_t>& octets)
{
    octets.clear();
    if (!effet)
    {
        message = "no plug-in loaded";
        return false;
    }
    ouvre();
    if (!(effet->flags & effFlagsProgramChunks))
    {
        message = "the plug-in keeps no chunk (no programChunks flag)";
        return false;
    }
    // The plug-in puts the address of its own data here; the host supplies no buffer.
    void* donnees = nullptr;
    const intptr_t taille = dispatche(effGetChunk, 0, 0, &donnees);
    if (taille <= 0 || !donnees)
    {
        message = "the plug-in answered an empty chunk";
        return false;
    }
    const uint8_t* debut = static_cast<const uint8_t*>(donnees);
    // Copied at once, because the memory stays the plug-in's and may change with a later call.
    octets.assign(debut, debut + taille);
    return true;
}

bool HoteVst::chargeChunk(const std::vector<uint8_t>& octets)
{
    if (!effet)
    {
        message = "no plug-in loaded";
        return false;
    }
    ouvre();
    if (!(effet->flags & effFlagsProgramChunks))
    {
        message = "the plug-in keeps no chunk (no programChunks flag)";
        return false;
    }
    // The plug-in reads the data only during the call; a copy of ours keeps
    // the caller's bytes out of its reach.
    std::vector<uint8_t> copie(octets);
    // An answer of 0 counts as a refusal. Empty input is passed on as a null pointer with size 0,
    // and the plug-in decides what to make of it.
    if (dispatche(effSetChunk, 0, static_cast<intptr_t>(copie.size()),
                  copie.empty() ? nullptr : copie.data()) == 0)
    {
        message = "the plug-in refused the chunk";
        return false;
    }
    return true;
}

// Returns the defaults when nothing is loaded. Otherwise it opens the plug-in if needed, then asks
// for the strings and answers through the dispatcher and reads the counts straight from the
// descriptor.
InfoPlugin HoteVst::info()
{
    InfoPlugin info;
    if (!effet)
        return info;
    ouvre();
    info.effet = chaine(effGetEffectName);
    info.vendeur = chaine(effGetVendorString);
    info.produit = chaine(effGetProductString);
    info.versionVendeur = static_cast<int32_t>(dispatche(effGetVendorVersion));
    info.categorie = static_cast<int32_t>(dispatche(effGetPlugCategory));
    info.entrees = effet->numInputs;
    info.sorties = effet->numOutputs;
    info.programmes = effet->numPrograms;
    info.parametres = effet->numParams;
    info.identifiant = effet->uniqueID;
    info.drapeaux = effet->flags;
    for (const std::string& s : chainesPeutFaire())
        info.peutFaire.emplace_back(s, peutFaire(s));
    for (int32_t i = 0; i < effet->numOutputs; ++i)
    {
        // Generous room: a plug-in that writes past the structure hurts no one.
        union
        {
            VstPinProperties proprietes;
            char octets[1024];
        } tampon;
        std::memset(&tampon, 0, sizeof(tampon));
        // The first pin left undescribed ends the list, so there may be fewer pins than outputs.
        if (dispatche(effGetOutputProperties, i, 0, &tampon.proprietes) == 0)
            break;
        BrocheSortie broche;
        broche.libelle = texteBorne(tampon.proprietes.label, sizeof(tampon.proprietes.label));
        broche.libelleCourt = texteBorne(tampon.proprietes.shortLabel, sizeof(tampon.proprietes.shortLabel));
        broche.drapeaux = tampon.proprietes.flags;
        info.broches.push_back(broche);
    }
    return info;
}

std::string HoteVst::texteInfo(const InfoPlugin& info)
{
    std::string texte;
    char ligne[512];
    auto ajoute = [&texte, &ligne]() { texte += ligne; };
    std::snprintf(ligne, sizeof(ligne), "effect:          %s\n", info.effet.c_str());
    ajoute();
    std::snprintf(ligne, sizeof(ligne), "vendor:          %s\n", info.vendeur.c_str());
    ajoute();
    std::snprintf(ligne, sizeof(ligne), "product:         %s\n", info.produit.c_str());
    ajoute();
    std::snprintf(ligne, sizeof(ligne), "vendor version:  %d\n", info.versionVendeur);
    ajoute();
    std::snprintf(ligne, sizeof(ligne), "category:        %d (%s)\n", info.categorie,
                  nomCategorie(info.categorie));
    ajoute();
    std::snprintf(ligne, sizeof(ligne), "inputs:          %d\n", info.entrees);
    ajoute();
    std::snprintf(ligne, sizeof(ligne), "outputs:         %d\n", info.sorties);
    ajoute();
    std::snprintf(ligne, sizeof(ligne), "programs:        %d\n", info.programmes);
    ajoute();
    std::snprintf(ligne, sizeof(ligne), "parameters:      %d\n", info.parametres);
    ajoute();
    char code[5];
    for (int i = 0; i < 4; ++i)
    {
        // Takes the bytes from the highest down, with shifts of 24, 16, 8 and 0: 0x41424344 reads
        // 'ABCD'. Bytes that are not printable ASCII become dots, so they cannot upset the output.
        const unsigned char c =
            static_cast<unsigned char>(static_cast<uint32_t>(info.identifiant) >> (24 - 8 * i));
        code[i] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    }
    code[4] = '\0';
    std::snprintf(ligne, sizeof(ligne), "unique id:       '%s' (0x%08x)\n", code,
                  static_cast<unsigned>(info.identifiant));
    ajoute();
    std::snprintf(ligne, sizeof(ligne), "flags:           0x%08x (%s)\n",
                  static_cast<unsigned>(info.drapeaux), nomsDrapeauxEffet(info.drapeaux).c_str());
    ajoute();
    for (const auto& p : info.peutFaire)
    {
        std::snprintf(ligne, sizeof(ligne), "canDo %-22s %ld (%s)\n", (p.first + ":").c_str(),
                      static_cast<long>(p.second), sensReponse(p.second));
        ajoute();
    }
    if (info.broches.empty())
    {
        std::snprintf(ligne, sizeof(ligne), "output pins:     none described\n");
        ajoute();
    }
    for (size_t i = 0; i < info.broches.size(); ++i)
    {
        const BrocheSortie& b = info.broches[i];
        std::snprintf(ligne, sizeof(ligne), "output pin %zu:    \"%s\" short \"%s\" flags 0x%x (%s)\n", i,
                      b.libelle.c_str(), b.libelleCourt.c_str(), static_cast<unsigned>(b.drapeaux),
                      nomsDrapeauxBroche(b.drapeaux).c_str());
        ajoute();
    }
    return texte;
}

// Checks its arguments before it changes anything, so a refusal leaves a running plug-in as it
// was. May be called while running: the plug-in is then stopped and started again with the new
// settings.
bool HoteVst::demarre(double frequenceVoulue, int32_t tailleBlocVoulue)
{
    if (!effet)
    {
        message = "no plug-in loaded";
        return false;
    }
    // NaN fails both comparisons, so the negation refuses it too.
    if (!(frequenceVoulue > 0.0 && frequenceVoulue < 1e7))
    {
        message = "bad sample rate";
        return false;
    }
    if (tailleBlocVoulue < 1 || tailleBlocVoulue > kTailleBlocMax)
    {
        message = "bad block size";
        return false;
    }
    arrete();
    ouvre();
    frequence = frequenceVoulue;
    tailleBloc = tailleBlocVoulue;
    // Time starts again at zero with each start, and audioMasterGetTime is answered from this
    // position.
    position = 0.0;
    dispatche(effSetSampleRate, 0, 0, nullptr, static_cast<float>(frequence));
    dispatche(effSetBlockSize, 0, tailleBloc);
    // Switched on last: the plug-in must know its rate and block size before it prepares to
    // process.
    dispatche(effMainsChanged, 0, 1);
    enMarche = true;
    return true;
}

// Can be called at any time: effMainsChanged goes out only if demarre has switched the plug-in on.
void HoteVst::arrete()
{
    if (!enMarche)
        return;
    dispatche(effMainsChanged, 0, 0);
    enMarche = false;
}

// Processes one block of n frames, which may be shorter than the size announced in demarre but not
// longer. Event positions count from the start of this block, and the pointer arrays must cover
// the plug-in's inputs and outputs. Returns false without calling the plug-in if it is not running
// or n is out of range.
bool HoteVst::traiteBloc(float* const* entrees, float* const* sorties, int32_t n,
                         const std::vector<EvenementMidi>& evenements)
{
    if (!effet || !enMarche || n < 1 || n > tailleBloc)
        return false;
    if (!evenements.empty())
    {
        const size_t nb = evenements.size();
        // Sized in one go because the list below points into it, and growth would move the
        // elements. Being a member, it also outlives the dispatcher call, for a plug-in that keeps
        // the pointers until it processes the block.
        midiBloc.assign(nb, VstMidiEvent{});
        // The header, then one pointer per event: the structure's own array
        // only has room for two.
        const size_t mots = (offsetof(VstEvents, events) + sizeof(VstEvent*) * std::max<size_t>(nb, 2) +
                             sizeof(uintptr_t) - 1) /
                            sizeof(uintptr_t);
        // Whole words keep the list aligned for its pointers. With a 16-byte header and 8-byte
        // pointers, three events take 16 + 24 = 40 bytes, or 5 words.
        tamponEvenements.assign(mots, 0);
        unsigned char* base = reinterpret_cast<unsigned char*>(tamponEvenements.data());
        VstEvents* liste = reinterpret_cast<VstEvents*>(base);
        VstEvent** pointeurs = reinterpret_cast<VstEvent**>(base + offsetof(VstEvents, events));
        liste->numEvents = static_cast<int32_t>(nb);
        for (size_t i = 0; i < nb; ++i)
        {
            VstMidiEvent& m = midiBloc[i];
            m.type = kVstMidiType;
            m.byteSize = static_cast<int32_t>(sizeof(VstMidiEvent));
            // Keeps the position inside the block: with n at 64, a position of 70 becomes 63 and a
            // negative one 0.
            m.deltaFrames =
                static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(evenements[i].trame, 0), n - 1));
            for (int k = 0; k < 3; ++k)
                m.midiData[k] = static_cast<char>(evenements[i].octets[k]);
            pointeurs[i] = reinterpret_cast<VstEvent*>(&m);
        }
        dispatche(effProcessEvents, 0, 0, liste);
    }
    // Raised for the process call alone, on this thread alone, and read when the plug-in asks for
    // its process level.
    filEnTraitement = true;
    if (effet->processReplacing)
    {
        effet->processReplacing(effet, const_cast<float**>(entrees), const_cast<float**>(sorties), n);
    }
    else if (effet->process)
    {
        // The accumulating call adds to what is in the outputs.
        for (int32_t c = 0; c < effet->numOutputs; ++c)
            std::fill(sorties[c], sorties[c] + n, 0.0f);
        effet->process(effet, const_cast<float**>(entrees), const_cast<float**>(sorties), n);
    }
    filEnTraitement = false;
    // Moves on only after the call, so a plug-in that asks for the time while processing gets the
    // position of the block's first frame.
    position += n;
    return true;
}

// Renders trames frames in one run, from start to stop. The events come by value because they are
// sorted here. Their positions count from the start of the render, and those at or after trames
// are not sent. sortie is replaced once the plug-in has started, with one channel per output.
bool HoteVst::rend(const std::vector<std::vector<float>>& entree, size_t trames, double frequenceVoulue,
                   int32_t tailleBlocVoulue, std::vector<EvenementMidi> evenements,
                   std::vector<std::vector<float>>& sortie,
                   const std::function<void(size_t fait, size_t total)>& progression)
{
    if (!effet)
    {
        message = "no plug-in loaded";
        return false;
    }
    const int32_t nbEntrees = effet->numInputs;
    const int32_t nbSorties = effet->numOutputs;
    if (nbSorties < 1)
    {
        message = "the plug-in has no outputs";
        return false;
    }
    if (!effet->processReplacing && !effet->process)
    {
        message = "the plug-in has no process call";
        return false;
    }
    if (!demarre(frequenceVoulue, tailleBlocVoulue))
        return false;

    const size_t bloc = static_cast<size_t>(tailleBloc);
    // A plug-in without inputs still gets a valid (silent) input array.
    std::vector<std::vector<float>> tamponsEntree(static_cast<size_t>(std::max(nbEntrees, 1)),
                                                  std::vector<float>(bloc, 0.0f));
    std::vector<std::vector<float>> tamponsSortie(static_cast<size_t>(nbSorties),
                                                  std::vector<float>(bloc, 0.0f));
    std::vector<float*> pointeursEntree;
    std::vector<float*> pointeursSortie;
    // The pointers stay good for the whole render because the block buffers are not resized after
    // this.
    for (auto& t : tamponsEntree)
        pointeursEntree.push_back(t.data());
    for (auto& t : tamponsSortie)
        pointeursSortie.push_back(t.data());

    sortie.assign(static_cast<size_t>(nbSorties), std::vector<float>(trames, 0.0f));

    // A stable sort keeps events at the same position in the order given, which matters for a
    // note-off followed by a note-on.
    std::stable_sort(evenements.begin(), evenements.end(),
                     [](const EvenementMidi& a, const EvenementMidi& b) { return a.trame < b.trame; });
    // Index of the next event to send. It only moves forward, so an event goes out once.
    size_t prochain = 0;
    std::vector<EvenementMidi> duBloc;

    const size_t nbCanauxFichier = entree.size();
    // Channels may differ in length, and the render may outlast them; past the end they give
    // silence.
    auto echantillonFichier = [&entree](size_t c, size_t t)
    { return t < entree[c].size() ? entree[c][t] : 0.0f; };

    for (size_t debut = 0; debut < trames; debut += bloc)
    {
        // The last block takes what is left: 1000 frames in blocks of 512 give 512 and 488.
        const size_t n = std::min(bloc, trames - debut);
        for (int32_t i = 0; i < nbEntrees; ++i)
        {
            float* cible = tamponsEntree[static_cast<size_t>(i)].data();
            for (size_t t = 0; t < n; ++t)
            {
                float x = 0.0f;
                if (nbCanauxFichier == 0)
                {
                    x = 0.0f;
                }
                else if (nbEntrees == 1 && nbCanauxFichier > 1)
                {
                    // A plug-in with one input gets the average of the file's channels: 0.5 and
                    // 0.1 give 0.3. Dividing by the count keeps the mix within full scale.
                    for (size_t c = 0; c < nbCanauxFichier; ++c)
                        x += echantillonFichier(c, debut + t);
                    x /= static_cast<float>(nbCanauxFichier);
                }
                else
                {
                    // Inputs beyond the file's channels start again from the first: a mono file
                    // feeds both inputs of a stereo plug-in. With three channels and two inputs,
                    // the third is left out.
                    x = echantillonFichier(static_cast<size_t>(i) % nbCanauxFichier, debut + t);
                }
                cible[t] = x;
            }
        }
        // Cleared before each block, so an output that the plug-in leaves untouched is silent
        // instead of repeating the previous block.
        for (auto& t : tamponsSortie)
            std::fill(t.begin(), t.end(), 0.0f);

        duBloc.clear();
        while (prochain < evenements.size() && evenements[prochain].trame < static_cast<int64_t>(debut + n))
        {
            EvenementMidi e = evenements[prochain++];
            // Makes the position relative to the block: with blocks of 512, position 700 falls in
            // the second one at 188. Negative positions go to the start of the first block.
            e.trame = std::max<int64_t>(e.trame - static_cast<int64_t>(debut), 0);
            duBloc.push_back(e);
        }
        traiteBloc(pointeursEntree.data(), pointeursSortie.data(), static_cast<int32_t>(n), duBloc);
        for (int32_t c = 0; c < nbSorties; ++c)
            std::copy(tamponsSortie[static_cast<size_t>(c)].begin(),
                      tamponsSortie[static_cast<size_t>(c)].begin() + static_cast<std::ptrdiff_t>(n),
                      sortie[static_cast<size_t>(c)].begin() + static_cast<std::ptrdiff_t>(debut));
        // Called after each block with the frames done so far; the last call has both numbers
        // equal.
        if (progression)
            progression(debut + n, trames);
    }
    arrete();
    return true;
}

// Counts the calls since the last videRappels, including those that the journal leaves out.
size_t HoteVst::nombreAppels(int32_t opcode) const
{
    std::lock_guard<std::mutex> garde(verrouJournal);
    auto it = compteurs.find(opcode);
    return it == compteurs.end() ? 0 : it->second;
}

// Returns a copy made under the lock, so the caller can go through it while the plug-in keeps
// calling back.
std::vector<RappelHote> HoteVst::copieRappels() const
{
    std::lock_guard<std::mutex> garde(verrouJournal);
    return journal;
}

void HoteVst::videRappels()
{
    std::lock_guard<std::mutex> garde(verrouJournal);
    journal.clear();
    compteurs.clear();
}

void HoteVst::enregistre(int32_t opcode, int32_t index, intptr_t valeur, float opt, const char* texte)
{
    std::lock_guard<std::mutex> garde(verrouJournal);
    // Counted before the filters below, so the counts stay right when the journal skips a call or
    // is full.
    ++compteurs[opcode];
    // A plug-in may ask for these in each block, which would crowd the other calls out of the
    // journal.
    if (opcode == audioMasterGetTime || opcode == audioMasterGetCurrentProcessLevel)
        return;
    // A full journal keeps its oldest entries and drops the new ones.
    if (journal.size() >= kJournalMax)
        return;
    RappelHote r;
    r.opcode = opcode;
    r.index = index;
    r.valeur = valeur;
    r.opt = opt;
    // The text is copied because the plug-in's pointer may not outlive the call.
    if (texte)
        r.texte = texteBorne(texte, 256);
    journal.push_back(std::move(r));
}

intptr_t VST_APPEL HoteVst::rappel(AEffect* effet, int32_t opcode, int32_t index, intptr_t valeur, void* ptr,
                                   float opt)
{
    HoteVst* hote = trouve(effet);
    if (!hote)
    {
        // A call from an instance we don't know (or none): answer what needs
        // no state.
        return opcode == audioMasterVersion ? kVersionHote : 0;
    }
    return hote->repond(opcode, index, valeur, ptr, opt);
}

intptr_t HoteVst::repond(int32_t opcode, int32_t index, intptr_t valeur, void* ptr, float opt)
{
    // Only here does ptr carry text into the host. For the vendor and product strings it is a
    // buffer to fill, whose content must not be read beforehand.
    const bool texteEntrant = opcode == audioMasterCanDo && ptr;
    enregistre(opcode, index, valeur, opt, texteEntrant ? static_cast<const char*>(ptr) : nullptr);
    switch (opcode)
    {
    case audioMasterVersion:
        return kVersionHote;
    case audioMasterCurrentId:
        // During the plug-in's entry the descriptor is not known yet, and the answer is 0.
        return effet ? effet->uniqueID : 0;
    case audioMasterWantMidi:
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return 1;
    case audioMasterSizeWindow:
        // No window here, but the size is taken note of.
        return 1;
    case audioMasterGetTime:
    {
        if (!tempsDisponible)
            return 0;
        // At 48000 Hz and a tempo of 120, position 120000 is 2.5 seconds, or 2.5 * 120 / 60 = 5
        // quarter notes.
        const double secondes = position / frequence;
        temps = VstTimeInfo{};
        temps.samplePos = position;
        temps.sampleRate = frequence;
        temps.nanoSeconds = secondes * 1e9;
        temps.ppqPos = secondes * tempo / 60.0;
        temps.tempo = tempo;
        // Rounds down to a multiple of four quarter notes, one bar of 4/4: 5 gives 4. A position
        // that is not finite gives 0.
        temps.barStartPos = std::isfinite(temps.ppqPos) ? std::floor(temps.ppqPos / 4.0) * 4.0 : 0.0;
        temps.timeSigNumerator = 4;
        temps.timeSigDenominator = 4;
        temps.flags = drapeauxTemps;
        // Points to a member rather than a local, so it stays valid after the return; the next
        // such call overwrites it.
        return reinterpret_cast<intptr_t>(&temps);
    }
    case audioMasterGetSampleRate:
        // Any fraction of the rate is lost in this integer answer; audioMasterGetTime gives the
        // full value.
        return static_cast<intptr_t>(frequence);
    case audioMasterGetBlockSize:
        return tailleBloc;
    case audioMasterGetCurrentProcessLevel:
        // The plug-in is run as a live host runs it: the audio calls count as
        // the real-time thread, everything else as the user interface.
        return filEnTraitement ? 2 : 1;
    case audioMasterGetAutomationState:
        return 1; // automation off
    case audioMasterGetVendorString:
        copieTexte(ptr, "Tarvo", kVstMaxVendorStrLen);
        return 1;
    case audioMasterGetProductString:
        copieTexte(ptr, "tarvo-host", kVstMaxProductStrLen);
        return 1;
    case audioMasterGetVendorVersion:
        return 1;
    case audioMasterGetLanguage:
        return 1; // English
    case audioMasterCanDo:
    {
        if (!ptr)
            return 0;
        static const char* const oui[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                          "sizeWindow"};
        // Compared as a whole string, so a longer or shorter form of a known capability does not
        // match.
        const std::string demande = texteBorne(static_cast<const char*>(ptr), 256);
        for (const char* o : oui)
            if (demande == o)
                return 1;
        // A definite no, whereas 0 would mean that the host doesn't know.
        return -1;
    }
    default:
        // Zero tells the plug-in that the request is not handled.
        return 0;
    }
}
