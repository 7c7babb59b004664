// Fuzz target for the files the effect reads from its install folder: the
// input is a preset's information file, its parameter file, the user
// defaults and the options, separated by NUL bytes. The effect is built over
// them (the scan, the load of slot 0, the defaults and options), loads the
// preset again from the window and answers its texts; no value that is not
// finite may reach the state record.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "DossierFuzz.h"
#include "effect/CNorva.h"
#include "rt/HoteTempsReel.h"

namespace
{

void verifier(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    DossierFuzz& dossier = DossierFuzz::courant();
    static const char* const fichiers[] = {"preset0000.inf", "preset0000.prt", "InitSettings", "options"};
    size_t debut = 0;
    for (int f = 0; f < 4; ++f)
    {
        if (debut > taille)
        {
            dossier.effacer(fichiers[f]);
            continue;
        }
        const void* fin = std::memchr(donnees + debut, 0, taille - debut);
        const size_t n =
            fin ? static_cast<size_t>(static_cast<const uint8_t*>(fin) - (donnees + debut)) : taille - debut;
        dossier.ecrire(fichiers[f], donnees + debut, n);
        debut += n + 1;
    }

    auto effet = std::make_unique<CNorva>(&HoteTempsReel::rappel);
    effet->chargerPreset(0);
    char etiquette[64];
    char nom[64];
    effet->getNomPreset(etiquette, nom, 0, 0);
    effet->getNomBanque(nom, 0);
    for (int tag = 180; tag < 200; ++tag)
        verifier(effet->getTexteParametre(tag) != nullptr);
    char programme[kVstMaxProgNameLen + 1];
    effet->getProgramName(programme);
    verifier(std::strlen(programme) <= kVstMaxProgNameLen);
    const CEtatPreset* etat = effet->getEtat();
    for (int mot = CEtatPreset::kPremierMotParametres; mot <= CEtatPreset::kDernierMotParametres; ++mot)
        verifier(std::isfinite(etat->reel(mot)));
    for (int i = 0; i < CEtatPreset::kTailleMatrice; ++i)
        verifier(std::isfinite(etat->reel(CEtatPreset::kPremierMotMatrice + i)));
    return 0;
}
