/*
 * Publishes an echo with free-running counters: their unsigned difference gives the fill even
 * after wrapping past 2^32.
 */
#include "effect/CAnneauEchos.h"

bool CAnneauEchos::deposer(const EchoEditeur& echo)
{
    const uint32_t ecrit = ecriture.load(std::memory_order_relaxed);
    if (ecrit - lecture.load(std::memory_order_acquire) >= kCapacite)
    {
        nombrePerdus.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    echos[ecrit % kCapacite] = echo;
    // Released after the slot is filled, so the reader's acquire sees a complete echo.
    ecriture.store(ecrit + 1, std::memory_order_release);
    return true;
}
