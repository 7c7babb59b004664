// The editor echoes raised on the audio thread: the audio thread must not
// call into GUI objects, so it leaves each echo here and the interface thread
// delivers them from the editor's idle. One writer (the audio thread), one
// reader (the interface thread); fixed size, nothing locks or allocates. A
// full ring keeps what it holds, drops the new echo and counts it.
#pragma once

#include <atomic>
#include <cstdint>

struct EchoEditeur
{
    enum Type : int32_t
    {
        valeur,
        visibilite,
        touche,
        rafraichir
    };
    Type type;
    int32_t tag;
    float nombre; // the value of a value echo
    int32_t note; // the key of a keyboard echo
    int32_t etat; // visibility (0/1) or key state
};

class CAnneauEchos
{
public:
    static constexpr uint32_t kCapacite = 512;

    // Writer side: false (and the echo dropped) when the ring is full.
    bool deposer(const EchoEditeur& echo);

    // Reader side: hands every waiting echo, oldest first, to `livrer`.
    template <typename F>
    int vider(F&& livrer)
    {
        uint32_t lu = lecture.load(std::memory_order_relaxed);
        const uint32_t ecrit = ecriture.load(std::memory_order_acquire);
        int n = 0;
        while (lu != ecrit)
        {
            const EchoEditeur e = echos[lu % kCapacite];
            ++lu;
            lecture.store(lu, std::memory_order_release);
            livrer(e);
            ++n;
        }
        return n;
    }

    uint32_t enAttente() const
    {
        return ecriture.load(std::memory_order_acquire) - lecture.load(std::memory_order_acquire);
    }
    uint32_t perdus() const { return nombrePerdus.load(std::memory_order_relaxed); }

private:
    EchoEditeur echos[kCapacite] = {};
    std::atomic<uint32_t> ecriture{0};
    std::atomic<uint32_t> lecture{0};
    std::atomic<uint32_t> nombrePerdus{0};
};
