// Fuzz target for sequences of host calls: arbitrary dispatcher opcodes with
// arbitrary index, value and float, each pointer argument a buffer of
// exactly the size its opcode needs (so that a write past it is caught),
// mixed with parameter changes and audio blocks no longer than the block
// size last announced. A fresh effect for each input.
//
// Input: records of 17 bytes: the opcode (as a signed byte: the private
// negative opcodes too; 100..109 are parameter and audio calls), index (4),
// value (8), float (4); string arguments take their text from the bytes
// that follow.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DossierFuzz.h"
#include "effect/CNorva.h"
#include "rt/HoteTempsReel.h"
#include "rt/OrageMidi.h"

namespace
{

// Frames the reused noise arrays `g` and `d` can hold. Case 104 caps its frame count with this
// too, so the indexing there stays in range whatever block size was announced.
constexpr int kBlocMax = 256;

// Aborts instead of using `assert`, so a broken condition still stops the run as a crash in builds
// that define NDEBUG.
void verifier(bool condition)
{
    if (!condition)
        std::abort();
}

// A buffer of exactly `taille` bytes on the heap, zeroed.
struct Tampon
{
    // A request for 0 bytes still allocates one, so `ptr()` has a real element to point at.
    explicit Tampon(size_t taille)
        : octets(taille ? taille : 1, 0)
    {
    }
    void* ptr() { return octets.data(); }
    std::vector<uint8_t> octets;
};

// Cursor over the fuzz input. `position` never passes `taille`, so input that runs out shows up as
// zeros or shorter texts and not as a read beyond the end.
class Lecteur
{
public:
    Lecteur(const uint8_t* d, size_t n)
        : donnees(d)
        , taille(n)
    {
    }
    bool reste(size_t n) const { return position + n <= taille; }
    template <typename T>
    T lire()
    {
        // `T{}` is the result when too few bytes are left. That case also moves the cursor to the
        // end, so a cut value is not picked up again by a smaller read.
        T v{};
        if (reste(sizeof v))
        {
            // Copied bytewise because records are 17 bytes long and texts vary in length, so a
            // value can start at an unaligned address.
            std::memcpy(&v, donnees + position, sizeof v);
            position += sizeof v;
        }
        else
        {
            position = taille;
        }
        return v;
    }
    // A terminated text of at most `maximum` characters from the input.
    std::vector<char> texte(size_t maximum)
    {
        std::vector<char> t;
        // The first byte picks the length, modulo `maximum` + 1: with a maximum of 64, a byte of
        // 200 asks for 200 % 65 = 5 characters. The loop stops earlier if the input ends, and the
        // zero added after it keeps even an empty text terminated.
        const size_t n = reste(1) ? donnees[position++] % (maximum + 1) : 0;
        for (size_t i = 0; i < n && reste(1); ++i)
            t.push_back(static_cast<char>(donnees[position++]));
        t.push_back(0);
        return t;
    }

private:
    const uint8_t* donnees;
    size_t taille;
    size_t position = 0;
};

} // namespace

// Runs once, before the first input. The folder and its two presets have to exist before an effect
// is constructed, since construction reads the install folder; they are not written again between
// inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DossierFuzz::courant();
    poserPresetSimple(0);
    poserPresetSimple(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    // Held by a plain pointer because the effClose sent after the loop ends the instance; an
    // owning pointer would end it a second time.
    auto* effet = new CNorva(&HoteTempsReel::rappel);
    AEffect* e = effet->getAeffect();
    Lecteur lecteur(donnees, taille);
    // Zero until an effSetBlockSize record arrives, which keeps the audio cases from running
    // before a size is announced.
    int32_t blocAnnonce = 0;
    static std::vector<float> g(kBlocMax), d(kBlocMax), sg(kBlocMax), sd(kBlocMax);
    static ListeMidiFixe midi;
    // Seeded from the input's length alone, so replaying an input gives the same noise and a
    // failure can be reproduced.
    AleaEssai alea(static_cast<uint32_t>(taille) + 3u);

    // The 17 bytes are checked once here, so the four reads below cannot come up short. Extra
    // bytes taken by texts or MIDI events shift where the next record starts. The limit of 200
    // bounds the time one input can take.
    for (int appels = 0; appels < 200 && lecteur.reste(17); ++appels)
    {
        // Read as int8_t so that the byte 0xFF becomes -1 and reaches the private opcode's case.
        const int32_t opcode = lecteur.lire<int8_t>();
        const int32_t index = lecteur.lire<int32_t>();
        const intptr_t valeur = static_cast<intptr_t>(lecteur.lire<int64_t>());
        const float opt = lecteur.lire<float>();
        intptr_t r = 0;
        switch (opcode)
        {
        case effClose:
            // Ends the instance: what follows is for none.
            break;
        case effGetProgramName:
        case effGetProgramNameIndexed:
        {
            Tampon t(kVstMaxProgNameLen + 1);
            r = e->dispatcher(e, opcode, index, valeur, t.ptr(), opt);
            // The terminator must lie within the announced maximum plus one. The buffer starts
            // zeroed, so this fails only when the effect has filled every byte.
            verifier(std::memchr(t.ptr(), 0, t.octets.size()) != nullptr);
            break;
        }
        case effGetParamLabel:
        case effGetParamDisplay:
        case effGetParamName:
        {
            Tampon t(kVstMaxParamStrLen + 1);
            r = e->dispatcher(e, opcode, index, valeur, t.ptr(), opt);
            break;
        }
        case effGetEffectName:
        case effGetErrorText:
        {
            Tampon t(kVstMaxEffectNameLen + 1);
            r = e->dispatcher(e, opcode, index, valeur, t.ptr(), opt);
            break;
        }
        case effGetVendorString:
        case effGetProductString:
        {
            Tampon t(kVstMaxVendorStrLen + 1);
            r = e->dispatcher(e, opcode, index, valeur, t.ptr(), opt);
            break;
        }
        case effSetProgramName:
        case effCanDo:
        case effString2Parameter:
        {
            std::vector<char> t = lecteur.texte(opcode == effSetProgramName ? kVstMaxProgNameLen : 64);
            r = e->dispatcher(e, opcode, index, valeur, t.data(), opt);
            break;
        }
        case effEditGetRect:
        {
            // The effect hands back the address of a rectangle instead of filling one, so what is
            // passed is a pointer to a pointer. The rectangle is examined only if the call reports
            // success.
            ERect* rect = nullptr;
            r = e->dispatcher(e, opcode, index, valeur, &rect, opt);
            if (r && rect)
                verifier(rect->right >= rect->left && rect->bottom >= rect->top);
            break;
        }
        case effEditOpen:
        {
            // Stands in for the parent window and is gone at the end of this case, so the editor
            // is closed at once and not left open on a dead address.
            Tampon fenetre(64);
            r = e->dispatcher(e, opcode, index, valeur, fenetre.ptr(), opt);
            e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
            break;
        }
        case effGetChunk:
        {
            void* morceau = nullptr;
            r = e->dispatcher(e, opcode, index, valeur, &morceau, opt);
            if (r > 0 && morceau)
            {
                // Reading all `r` bytes shows whether the returned size really matches the memory
                // behind it. The block stays the effect's and is not freed here.
                std::vector<uint8_t> copie(static_cast<size_t>(r));
                std::memcpy(copie.data(), morceau, copie.size());
            }
            break;
        }
        case effSetChunk:
        {
            // The size passed is the text's own, terminator included (1 to 256 bytes), because the
            // record's arbitrary value would announce bytes that the buffer does not have.
            std::vector<char> t = lecteur.texte(255);
            r = e->dispatcher(e, opcode, index, static_cast<intptr_t>(t.size()), t.data(), opt);
            break;
        }
        case effProcessEvents:
        {
            // The list is static and outlives the call, so it is emptied first or the events of an
            // earlier record would be sent again.
            midi.vider();
            const int n = lecteur.reste(1) ? lecteur.lire<uint8_t>() : 0;
            for (int k = 0; k < n && lecteur.reste(4); ++k)
            {
                // Signed, so offsets run from -128 to 127 and can fall before the block or past
                // its end.
                const int32_t delta = lecteur.lire<int8_t>();
                const uint8_t a = lecteur.lire<uint8_t>();
                const uint8_t b = lecteur.lire<uint8_t>();
                const uint8_t c = lecteur.lire<uint8_t>();
                midi.ajouter(delta, a, b, c);
            }
            r = e->dispatcher(e, opcode, index, valeur, midi.evenements(), opt);
            break;
        }
        case effGetInputProperties:
        case effGetOutputProperties:
        {
            Tampon t(sizeof(VstPinProperties));
            r = e->dispatcher(e, opcode, index, valeur, t.ptr(), opt);
            break;
        }
        case effGetParameterProperties:
        {
            Tampon t(sizeof(VstParameterProperties));
            r = e->dispatcher(e, opcode, index, valeur, t.ptr(), opt);
            break;
        }
        case effSetBlockSize:
            r = e->dispatcher(e, opcode, index, valeur, nullptr, opt);
            // Follows the size just announced, even a zero or negative one, which then silences
            // the audio cases until a better one comes.
            blocAnnonce = static_cast<int32_t>(valeur);
            break;
        case effVendorSpecific:
        case effGetMidiProgramName:
        case effGetCurrentMidiProgram:
        case effGetMidiProgramCategory:
        case effGetMidiKeyName:
        case effGetSpeakerArrangement:
        case effSetSpeakerArrangement:
        case effShellGetNextPlugin:
        case effOfflineNotify:
        case effOfflinePrepare:
        case effOfflineRun:
        case effProcessVarIo:
        case effGetIcon:
        case effEditKeyDown:
        case effEditKeyUp:
        {
            // Structures the effect does not use: room for any of them.
            Tampon t(256);
            Tampon t2(256);
            // The speaker arrangement calls carry a second pointer in the value argument, so it
            // must be a real buffer; an arbitrary number there would crash through the harness's
            // own doing.
            const intptr_t v = (opcode == effSetSpeakerArrangement || opcode == effGetSpeakerArrangement)
                                   ? reinterpret_cast<intptr_t>(t2.ptr())
                                   : valeur;
            r = e->dispatcher(e, opcode, index, v, t.ptr(), opt);
            break;
        }
        case -1:
        {
            // Four 16-bit fields cut from the record: an index of 0x00020001 gives 1, then 2.
            // Nothing orders them, so the rectangle may be inverted.
            ERect rect{static_cast<int16_t>(index), static_cast<int16_t>(index >> 16),
                       static_cast<int16_t>(valeur), static_cast<int16_t>(valeur >> 16)};
            r = e->dispatcher(e, opcode, index, valeur, &rect, opt);
            break;
        }
        case 100:
        case 101:
        case 102:
            e->setParameter(e, index, opt);
            break;
        case 103:
            e->getParameter(e, index);
            break;
        case 104:
        case 105:
        case 106:
        {
            if (blocAnnonce < 1)
                break;
            // Frame count from 1 to the smaller of the announced size and 256. The unsigned modulo
            // keeps a negative index in range: -1 with a ceiling of 64 gives 1 + 63 = 64.
            const int32_t plafond = blocAnnonce < kBlocMax ? blocAnnonce : kBlocMax;
            const int32_t n =
                1 + static_cast<int32_t>(static_cast<uint32_t>(index) % static_cast<uint32_t>(plafond));
            for (int32_t k = 0; k < n; ++k)
            {
                // Left gets noise, right the record's raw float, which may be NaN or infinite. The
                // left output must be finite even so.
                g[static_cast<size_t>(k)] = alea.unite() - 0.5f;
                d[static_cast<size_t>(k)] = opt;
            }
            // Mono and stereo buffers, as hosts give them.
            std::vector<float> entreeG(g.begin(), g.begin() + n), entreeD(d.begin(), d.begin() + n);
            std::vector<float> sortieG(static_cast<size_t>(n)), sortieD(static_cast<size_t>(n));
            // Bit 0 of the value drops the right input and bit 1 the right output, so 3 makes both
            // sides mono. That is why only the left output, which is always present, is checked.
            float* entrees[2] = {entreeG.data(), (valeur & 1) ? nullptr : entreeD.data()};
            float* sorties[2] = {sortieG.data(), (valeur & 2) ? nullptr : sortieD.data()};
            HoteTempsReel::courant().preparerBloc(44100.0);
            e->processReplacing(e, entrees, sorties, n);
            HoteTempsReel::courant().avancer(n);
            for (int32_t k = 0; k < n; ++k)
                verifier(std::isfinite(sortieG[static_cast<size_t>(k)]));
            break;
        }
        case 107:
            effet->rafraichirInterface();
            effet->livrerEchos();
            break;
        default:
            // Opcodes without a case of their own go out with a null pointer, but still with
            // arbitrary index, value and float.
            r = e->dispatcher(e, opcode, index, valeur, nullptr, opt);
            break;
        }
        (void)r;
    }
    // Sent exactly once per input, since the loop skips effClose records.
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
