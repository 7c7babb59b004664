// The state record: 749 32-bit words holding the parameter floats, the band
// routing matrix, the held notes, the preset information, the program name,
// the modified flags and the options. Both of the host's threads read and
// write it, so every word is an atomic 32-bit cell: no reader ever sees a
// torn value and nothing locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

class CEtatPreset {
public:
    static constexpr int kNombreMots = 749;

    // Words of the held-note memory, the modified flag and its announced copy.
    static constexpr int kPremiereNoteTenue = 662;
    static constexpr int kNombreNotesTenues = 10;
    static constexpr int kMotModifie = 737;
    static constexpr int kMotModifieAnnonce = 738;
    // The program name: 24 characters with the terminator.
    static constexpr int kPremierMotNomProgramme = 731;
    static constexpr int kMotsNomProgramme = 6;

    CEtatPreset() { effacer(); }

    void effacer()
    {
        for (auto& m : mots)
            m.store(0, std::memory_order_relaxed);
    }

    float reel(int mot) const { return depuisBits(mots[mot].load(std::memory_order_relaxed)); }
    void setReel(int mot, float v) { mots[mot].store(versBits(v), std::memory_order_relaxed); }
    int32_t entier(int mot) const
    {
        return static_cast<int32_t>(mots[mot].load(std::memory_order_relaxed));
    }
    void setEntier(int mot, int32_t v)
    {
        mots[mot].store(static_cast<uint32_t>(v), std::memory_order_relaxed);
    }

    // Texts stored in consecutive words, as the bytes of those words.
    void lireTexte(int premierMot, int nombreMots, char* destination) const
    {
        for (int i = 0; i < nombreMots; ++i) {
            uint32_t b = mots[premierMot + i].load(std::memory_order_relaxed);
            std::memcpy(destination + 4 * i, &b, 4);
        }
        destination[4 * nombreMots - 1] = 0;
    }
    void ecrireTexte(int premierMot, int nombreMots, const char* source)
    {
        char octets[4 * kNombreMots] = {};
        size_t n = std::strlen(source);
        if (n > static_cast<size_t>(4 * nombreMots - 1))
            n = static_cast<size_t>(4 * nombreMots - 1);
        std::memcpy(octets, source, n);
        for (int i = 0; i < nombreMots; ++i) {
            uint32_t b;
            std::memcpy(&b, octets + 4 * i, 4);
            mots[premierMot + i].store(b, std::memory_order_relaxed);
        }
    }

    static bool motValide(int mot) { return mot >= 0 && mot < kNombreMots; }

private:
    static uint32_t versBits(float v)
    {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }
    static float depuisBits(uint32_t b)
    {
        float v;
        std::memcpy(&v, &b, sizeof v);
        return v;
    }

    std::atomic<uint32_t> mots[kNombreMots];
};
