#pragma once

#include <atomic>

// Holder count and on/off state that a producer keeps beside each output
// descriptor. Owners acquire and release from the thread that applies a
// routing change while the audio thread reads the flags, so every word is
// atomic.
class EtatSortie
{
public:
    // Back to the state after a producer's prepare: nobody holds the output.
    void reinitialise()
    {
        users.store(0, std::memory_order_relaxed);
        clearOnce.store(0, std::memory_order_relaxed);
        active.store(0, std::memory_order_release);
    }

    // One more holder; the output is computed from the next block on and will
    // be cleared once when the last holder lets go.
    void acquiert()
    {
        users.fetch_add(1, std::memory_order_acq_rel);
        clearOnce.store(1, std::memory_order_relaxed);
        active.store(1, std::memory_order_release);
    }

    // One holder fewer, never below none. Returns true when nobody holds the
    // output any more.
    bool relache()
    {
        int n = users.load(std::memory_order_acquire);
        while (n > 0 && !users.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel))
        {
        }
        if (n - 1 <= 0)
        {
            users.store(0, std::memory_order_release);
            active.store(0, std::memory_order_release);
            return true;
        }
        return false;
    }

    bool estActive() const { return active.load(std::memory_order_acquire) != 0; }

    int nombreUtilisateurs() const { return users.load(std::memory_order_acquire); }

    // Called by the producer once per block while the output is inactive:
    // true exactly once after the last release, when the buffer must be
    // cleared (or the producer's state reset).
    bool doitEffacer()
    {
        if (active.load(std::memory_order_acquire) != 0)
            return false;
        return clearOnce.exchange(0, std::memory_order_acq_rel) != 0;
    }

    // For a producer that also stops while still held (a voice going
    // inactive): true exactly once after each acquire, whatever the holders.
    bool prendEffacement() { return clearOnce.exchange(0, std::memory_order_acq_rel) != 0; }

private:
    std::atomic<int> users{0};
    std::atomic<int> active{0};
    std::atomic<int> clearOnce{0};
};
