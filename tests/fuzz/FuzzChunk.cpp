// Fuzz target for the chunk a host gives back from its project: the input is
// the chunk, handed to a running effect through the dispatcher. A refused
// chunk must leave the state's chunk byte for byte as it was; an accepted
// one must leave a state whose own chunk the effect accepts again (a project
// saved after it reopens) and audio that stays finite. Each input starts
// from the same state.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DossierFuzz.h"
#include "effect/CNorva.h"
#include "rt/HoteTempsReel.h"

namespace
{

constexpr int32_t kBloc = 64;

void verifier(bool condition)
{
    if (!condition)
        std::abort();
}

CNorva* effet = nullptr;
std::vector<uint8_t> depart;

AEffect* descripteur()
{
    return effet->getAeffect();
}

std::vector<uint8_t> chunkCourant()
{
    void* donnees = nullptr;
    const intptr_t n = descripteur()->dispatcher(descripteur(), effGetChunk, 0, 0, &donnees, 0.0f);
    verifier(n > 0 && donnees != nullptr);
    const uint8_t* d = static_cast<const uint8_t*>(donnees);
    return std::vector<uint8_t>(d, d + n);
}

intptr_t donner(const uint8_t* donnees, size_t taille)
{
    // A copy of exactly the input's size, so that a read past it is caught.
    std::vector<uint8_t> copie(donnees, donnees + taille);
    return descripteur()->dispatcher(descripteur(), effSetChunk, 0, static_cast<intptr_t>(taille),
                                     copie.empty() ? nullptr : copie.data(), 0.0f);
}

void bloc()
{
    static float entree[kBloc], gauche[kBloc], droite[kBloc];
    for (int32_t i = 0; i < kBloc; ++i)
        entree[i] = (i % 17 == 0) ? 0.5f : 0.0f;
    float* entrees[2] = {entree, entree};
    float* sorties[2] = {gauche, droite};
    HoteTempsReel::courant().preparerBloc(44100.0);
    descripteur()->processReplacing(descripteur(), entrees, sorties, kBloc);
    HoteTempsReel::courant().avancer(kBloc);
    for (int32_t i = 0; i < kBloc; ++i)
        verifier(std::isfinite(gauche[i]) && std::isfinite(droite[i]));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DossierFuzz::courant();
    poserPresetSimple(0);
    effet = new CNorva(&HoteTempsReel::rappel);
    descripteur()->dispatcher(descripteur(), effOpen, 0, 0, nullptr, 0.0f);
    descripteur()->dispatcher(descripteur(), effMainsChanged, 0, 1, nullptr, 0.0f);
    bloc();
    depart = chunkCourant();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    verifier(donner(depart.data(), depart.size()) == 1);
    bloc();
    const std::vector<uint8_t> avant = chunkCourant();

    if (donner(donnees, taille) == 0)
    {
        verifier(chunkCourant() == avant);
        return 0;
    }
    bloc();
    const std::vector<uint8_t> apres = chunkCourant();
    verifier(donner(apres.data(), apres.size()) == 1);
    bloc();
    return 0;
}
