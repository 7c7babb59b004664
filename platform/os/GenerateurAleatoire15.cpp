/*
 * Advances one shared state by compare-and-swap, so concurrent calls each take their own step;
 * from state 1 the first result is 16838.
 */
#include "platform/os/GenerateurAleatoire15.h"

int GenerateurAleatoire15::suivant()
{
    uint32_t ancien = etat.load(std::memory_order_relaxed);
    uint32_t nouveau;
    do
    {
        nouveau = ancien * 1103515245u + 12345u;
    } while (!etat.compare_exchange_weak(ancien, nouveau, std::memory_order_relaxed));
    return static_cast<int>((nouveau >> 16) & 0x7FFF);
}
