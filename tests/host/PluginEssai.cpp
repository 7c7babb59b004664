// A small VST 2.4 plug-in for testing the host, built in several variants:
//   1  well-formed: 2 inputs, 2 outputs; output 0 copies input 0, output 1
//      copies input 1 plus a marker at each MIDI event's frame (velocity/127
//      for a note on, -1 for anything else); it records what the host did.
//   2  as 1 but exports only the old entry name `main`
//   3  exports no entry at all
//   4  entry returns no effect
//   5  entry returns a descriptor with a wrong magic number
//   6  as 1 with a single input, which feeds both outputs
#include "platform/vst/VstAbi.h"
#include "tests/host/EtatPluginEssai.h"

#include <cstring>

#if defined(_WIN32)
// C linkage keeps the exported name unmangled, so a host can look the entry up by its plain text.
#define EXPORTE extern "C" __declspec(dllexport)
#else
#define EXPORTE extern "C" __attribute__((visibility("default")))
#endif

namespace
{

// One descriptor, one callback and one record serve the whole library. A second call of the entry
// overwrites them, so two instances cannot live side by side, and the host never frees the pointer
// it receives.
AEffect effet;
audioMasterCallback hote = nullptr;
EtatPluginEssai etat;
// 65536 frames, one marker value for each frame of a block. This size is the longest block that
// traite accepts.
float marqueurs[1 << 16];
int32_t tailleMarqueurs = 0;

// Appends to the life-cycle journal in call order. Once it is full, later opcodes are dropped and
// nbOpcodes stays at kJournalEssaiMax, so a reader can use it as a bound.
void note(int32_t opcode, intptr_t valeur)
{
    if (etat.nbOpcodes < kJournalEssaiMax)
    {
        etat.opcodes[etat.nbOpcodes] = opcode;
        etat.valeurs[etat.nbOpcodes] = valeur;
        ++etat.nbOpcodes;
    }
}

// Copies the terminator too and knows no size: the caller's buffer must have room for the whole
// text.
void copie(void* ptr, const char* texte)
{
    std::strcpy(static_cast<char*>(ptr), texte);
}

intptr_t VST_APPEL dispatcher(AEffect* e, int32_t opcode, int32_t index, intptr_t valeur, void* ptr,
                              float opt)
{
    // This first switch only decides what enters the journal; the second one acts. An opcode
    // listed here is still answered below.
    switch (opcode)
    {
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
    case effCanDo:
    case effGetOutputProperties:
    case effVendorSpecific:
    case effGetVendorVersion:
    case effGetPlugCategory:
        break; // queries: not part of the life-cycle journal
    default:
        note(opcode, valeur);
    }
    switch (opcode)
    {
    case effOpen:
        // Opening calls back into the host at once, so the host must be able to serve these
        // requests before effOpen has returned.
        hote(e, audioMasterBeginEdit, kEditionEssai, 0, nullptr, 0.0f);
        hote(e, audioMasterEndEdit, kEditionEssai, 0, nullptr, 0.0f);
        hote(e, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
        hote(e, audioMasterSizeWindow, 599, 791, nullptr, 0.0f);
        // The second question lacks the last letter of the first. Different answers show that the
        // host compares the whole string and not just a prefix.
        etat.hotePeutTemps = hote(e, audioMasterCanDo, 0, 0, const_cast<char*>("sendVstTimeInfo"), 0.0f);
        etat.hotePeutAutre = hote(e, audioMasterCanDo, 0, 0, const_cast<char*>("sendVstTimeInf"), 0.0f);
        return 0;
    case effSetSampleRate:
        etat.frequence = opt;
        return 0;
    case effSetBlockSize:
        etat.tailleBloc = valeur;
        return 0;
    case effMainsChanged:
        // MIDI is requested on resume (non-zero value) only; the suspend call passes 0 and sends
        // nothing.
        if (valeur)
            hote(e, audioMasterWantMidi, 0, 1, nullptr, 0.0f);
        return 0;
    case effProcessEvents:
    {
        const VstEvents* liste = static_cast<const VstEvents*>(ptr);
        const VstEvent* const* evenements = liste->events;
        tailleMarqueurs = 0;
        for (int32_t i = 0; i < liste->numEvents; ++i)
        {
            const VstMidiEvent* m = reinterpret_cast<const VstMidiEvent*>(evenements[i]);
            // Other event types are skipped, as are events beyond the record's capacity. Neither
            // changes the answer, which stays 1.
            if (m->type != kVstMidiType || etat.nbEvenements >= kBlocsEssaiMax)
                continue;
            const int k = etat.nbEvenements++;
            // nbBlocs still counts finished blocks here, so it is the index of the block about to
            // be processed. traite relies on this to find its events.
            etat.blocEvenement[k] = etat.nbBlocs;
            etat.deltaEvenement[k] = m->deltaFrames;
            // midiData may hold signed chars; the cast makes a status such as 0x90 read as 144 and
            // not as a negative number.
            for (int j = 0; j < 3; ++j)
                etat.octetsEvenement[k][j] = static_cast<uint8_t>(m->midiData[j]);
        }
        return 1;
    }
    case effGetEffectName:
        copie(ptr, "Essai");
        return 1;
    case effGetVendorString:
        copie(ptr, "Tarvo tests");
        return 1;
    case effGetProductString:
        copie(ptr, "Host test plug-in");
        return 1;
    case effGetVendorVersion:
        return 1234;
    case effGetPlugCategory:
        return kPlugCategEffect;
    case effCanDo:
    {
        const char* texte = static_cast<const char*>(ptr);
        // The answers are 1 for yes, -1 for a definite no and 0 for "don't know", so a host can be
        // tested on all three.
        if (std::strcmp(texte, "receiveVstEvents") == 0 || std::strcmp(texte, "receiveVstMidiEvent") == 0 ||
            std::strcmp(texte, "2in2out") == 0)
            return 1;
        if (std::strcmp(texte, "1in1out") == 0)
            return -1;
        return 0;
    }
    case effGetOutputProperties:
    {
        if (index < 0 || index > 1)
            return 0;
        VstPinProperties* p = static_cast<VstPinProperties*>(ptr);
        copie(p->label, index == 0 ? "Essai L" : "Essai R");
        copie(p->shortLabel, index == 0 ? "EsL" : "EsR");
        p->flags = kVstPinIsActive | kVstPinIsStereo;
        return 1;
    }
    case effVendorSpecific:
        // Hands the test the address of the live record, not a copy. It is valid only while the
        // library stays loaded.
        return index == kIndexEtatEssai ? reinterpret_cast<intptr_t>(&etat) : 0;
    default:
        return 0;
    }
}

void VST_APPEL traite(AEffect* e, float** entrees, float** sorties, int32_t n)
{
    const int b = etat.nbBlocs;
    // A longer block would overrun the marker buffer. Returning here writes no output and does not
    // count the block.
    if (n > static_cast<int32_t>(sizeof(marqueurs) / sizeof(marqueurs[0])))
        return;
    // The events of this block were received just before: mark their frames.
    std::memset(marqueurs, 0, sizeof(float) * static_cast<size_t>(n));
    // Events are appended with a block index that never decreases, so those of block b sit at the
    // end. Walking backwards can stop at the first event of an earlier block.
    for (int k = etat.nbEvenements - 1; k >= 0 && etat.blocEvenement[k] == b; --k)
    {
        const int32_t d = etat.deltaEvenement[k];
        // An offset outside the block stays in the record but gets no marker. Events on the same
        // frame add up: a note on at velocity 127 and a note off give 1 - 1 = 0. The mask drops
        // the channel, so 0x93 is also a note on.
        if (d >= 0 && d < n)
            marqueurs[d] +=
                (etat.octetsEvenement[k][0] & 0xF0) == 0x90 ? etat.octetsEvenement[k][2] / 127.0f : -1.0f;
    }
    for (int32_t t = 0; t < n; ++t)
    {
        sorties[0][t] = entrees[0][t];
        // With a single input entrees has no second channel, so index 0 feeds this output as well.
        sorties[1][t] = entrees[effet.numInputs > 1 ? 1 : 0][t] + marqueurs[t];
    }
    // Past the capacity the audio is still produced and nbBlocs still grows; just the details are
    // no longer kept.
    if (b < kBlocsEssaiMax)
    {
        etat.longueurs[b] = n;
        // The host returns the address of its time structure as an integer, or 0 for none. The
        // fields are copied at once, and tempsNul tells a refused request from a position of zero.
        const VstTimeInfo* temps = reinterpret_cast<const VstTimeInfo*>(
            hote(e, audioMasterGetTime, 0, kVstTempoValid, nullptr, 0.0f));
        etat.tempsNul[b] = temps == nullptr;
        if (temps)
        {
            etat.positions[b] = temps->samplePos;
            etat.tempos[b] = temps->tempo;
            etat.drapeauxTemps[b] = temps->flags;
        }
        etat.niveauTraitement[b] = hote(e, audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0.0f);
    }
    // Counted last, so that events received before the next call carry the next index.
    etat.nbBlocs = b + 1;
}

void VST_APPEL fixeParametre(AEffect*, int32_t, float) {}
float VST_APPEL litParametre(AEffect*, int32_t)
{
    return 0.0f;
}

// Variants 3 and 4 never call this, hence the attribute against an unused-function warning.
[[maybe_unused]] AEffect* cree(audioMasterCallback rappel)
{
    hote = rappel;
    etat = EtatPluginEssai{};
    // The version is asked with a null effect because the descriptor is not filled in yet. An
    // answer of 0 makes the entry return no effect.
    etat.versionHote = rappel(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
    if (etat.versionHote == 0)
        return nullptr;
    std::memset(&effet, 0, sizeof(effet));
    effet.magic = kEffectMagic;
    effet.dispatcher = dispatcher;
    effet.setParameter = fixeParametre;
    effet.getParameter = litParametre;
    effet.processReplacing = traite;
    effet.numPrograms = 1;
    effet.numParams = 0;
    effet.numInputs = VARIANTE == 6 ? 1 : 2;
    effet.numOutputs = 2;
    effet.flags = effFlagsCanReplacing;
    effet.uniqueID = codeQuatreCaracteres('T', 's', 't', '1');
    effet.version = 1;
#if VARIANTE == 5
    // Replaces the magic number after everything else is filled in, so it is the one field that
    // differs from variant 1.
    effet.magic = codeQuatreCaracteres('N', 'o', 'p', 'e');
#endif
    return &effet;
}

} // namespace

#if VARIANTE == 1 || VARIANTE == 4 || VARIANTE == 5 || VARIANTE == 6
EXPORTE AEffect* VSTPluginMain(audioMasterCallback rappel)
{
#if VARIANTE == 4
    (void)rappel;
    return nullptr;
#else
    return cree(rappel);
#endif
}
#elif VARIANTE == 2
#if defined(_WIN32)
// Exported as main by PluginEssaiMain.def, as Windows plug-ins do.
extern "C" AEffect* VST_APPEL entreeAncienne(audioMasterCallback rappel)
#else
// The old entry name; an asm label gives the symbol that name without
// declaring a function called main.
EXPORTE AEffect* entreeAncienne(audioMasterCallback rappel) __asm__("main");
// The asm label must stand on a declaration, not on a definition; this definition takes the symbol
// name from the one above.
EXPORTE AEffect* entreeAncienne(audioMasterCallback rappel)
#endif
{
    return cree(rappel);
}
#else
// The library still loads and exports a symbol, but neither entry name, so the host's lookup is
// what fails.
EXPORTE int autreChose()
{
    return 42;
}
#endif
