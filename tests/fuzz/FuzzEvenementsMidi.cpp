// Fuzz target for MIDI event streams: a ready effect, fresh for each input,
// gets the input as blocks of events with their frame offsets (any offset,
// in or out of the block, any bytes), interleaved with notes of the window's
// keyboard and idle ticks, and renders each block; the output must stay
// finite.
//
// Input: records. A byte with the top bit set ends a block of
// (byte & 0x3F) + 1 frames, and with 0x40 also set the window plays a
// note from the next byte; any other byte starts an event: the offset is
// byte - 16, then three MIDI bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "DossierFuzz.h"
#include "effect/CNorva.h"
#include "rt/HoteTempsReel.h"
#include "rt/OrageMidi.h"

namespace
{

constexpr int kBlocMax = 64;

void verifier(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DossierFuzz::courant();
    poserPresetSimple(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    auto effet = std::make_unique<CNorva>(&HoteTempsReel::rappel);
    verifier(effet->estPret());
    AEffect* e = effet->getAeffect();
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    e->dispatcher(e, effSetBlockSize, 0, kBlocMax, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);

    static std::vector<float> g(kBlocMax), d(kBlocMax), sg(kBlocMax), sd(kBlocMax);
    static ListeMidiFixe midi;
    midi.vider();
    AleaEssai alea(static_cast<uint32_t>(taille) + 1u);
    size_t i = 0;
    int blocs = 0;
    while (i < taille && blocs < 16)
    {
        const uint8_t c = donnees[i++];
        if (c & 0x80)
        {
            const int n = (c & 0x3F) + 1;
            if ((c & 0x40) && i < taille)
            {
                const uint8_t note = donnees[i++];
                effet->jouerNote(note & 0x7F, (note & 0x80) ? 0 : 100);
                effet->rafraichirInterface();
                effet->livrerEchos();
            }
            for (int k = 0; k < n; ++k)
            {
                g[static_cast<size_t>(k)] = 0.5f * (alea.unite() - 0.5f);
                d[static_cast<size_t>(k)] = g[static_cast<size_t>(k)];
            }
            float* entrees[2] = {g.data(), d.data()};
            float* sorties[2] = {sg.data(), sd.data()};
            HoteTempsReel::courant().preparerBloc(44100.0);
            if (midi.nombre() > 0)
                e->dispatcher(e, effProcessEvents, 0, 0, midi.evenements(), 0.0f);
            e->processReplacing(e, entrees, sorties, n);
            HoteTempsReel::courant().avancer(n);
            midi.vider();
            for (int k = 0; k < n; ++k)
                verifier(std::isfinite(sg[static_cast<size_t>(k)]) &&
                         std::isfinite(sd[static_cast<size_t>(k)]));
            ++blocs;
        }
        else if (i + 3 <= taille)
        {
            midi.ajouter(static_cast<int32_t>(c) - 16, donnees[i], donnees[i + 1], donnees[i + 2]);
            i += 3;
        }
        else
        {
            break;
        }
    }
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    return 0;
}
