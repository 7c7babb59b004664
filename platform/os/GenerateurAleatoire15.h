// The 15-bit linear congruential generator the platforms share, so that the
// same unseeded sequence (and so the same instance numbers) comes out on
// every platform.
#pragma once

#include <atomic>
#include <cstdint>

class GenerateurAleatoire15
{
public:
    // 0..32767.
    int suivant();
    void reinitialiser() { etat.store(1, std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> etat{1};
};
