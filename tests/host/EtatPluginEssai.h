// What the test plug-in saw of its host, shared with the tests that load it in
// the same process: the plug-in hands out a pointer to its copy through
// effVendorSpecific.
#pragma once

#include <cstdint>

constexpr int32_t kIndexEtatEssai = 0x45746174; // effVendorSpecific index asking for the state
constexpr int32_t kEditionEssai = 7;            // the parameter index of its begin/end edit
constexpr int kJournalEssaiMax = 64;
constexpr int kBlocsEssaiMax = 1024;

struct EtatPluginEssai
{
    intptr_t versionHote = 0;
    // The host's canDo answers to "sendVstTimeInfo" and to a near miss of it.
    intptr_t hotePeutTemps = 0;
    intptr_t hotePeutAutre = 0;
    // Dispatcher opcodes in the order they came (value in the second array).
    int nbOpcodes = 0;
    int32_t opcodes[kJournalEssaiMax] = {};
    intptr_t valeurs[kJournalEssaiMax] = {};
    float frequence = 0.0f;
    intptr_t tailleBloc = 0;
    // Per processReplacing call.
    int nbBlocs = 0;
    int32_t longueurs[kBlocsEssaiMax] = {};
    double positions[kBlocsEssaiMax] = {};
    double tempos[kBlocsEssaiMax] = {};
    int32_t drapeauxTemps[kBlocsEssaiMax] = {};
    bool tempsNul[kBlocsEssaiMax] = {};
    intptr_t niveauTraitement[kBlocsEssaiMax] = {};
    // Events as received: block number and delta frame.
    int nbEvenements = 0;
    int blocEvenement[kBlocsEssaiMax] = {};
    int32_t deltaEvenement[kBlocsEssaiMax] = {};
    uint8_t octetsEvenement[kBlocsEssaiMax][3] = {};
};
