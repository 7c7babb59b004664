// The state record: 749 32-bit words holding the parameter floats, the band
// routing matrix, the held notes, the preset information, the program name,
// the modified flags and the options. Both of the host's threads read and
// write it, so every word is an atomic 32-bit cell: no reader ever sees a
// torn value and nothing locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "model/CInfoPreset.h"

class CEtatPreset
{
public:
    static constexpr int kNombreMots = 749;

    // The word map. Word 0 holds 1.0 after the reset and nothing reads it.
    static constexpr int kMotUnite = 0;
    // Parameter floats: words 1..161 (105, 140..148 and 153 are unused),
    // 646..661, 739, 740 and the options 742..748; which parameter owns
    // which word is the parameter table's business.
    static constexpr int kPremierMotParametres = 1;
    static constexpr int kDernierMotParametres = 161;
    // The 22 x 22 band routing matrix.
    static constexpr int kPremierMotMatrice = 162;
    static constexpr int kTailleMatrice = 22 * 22;
    // Choices, pitch bend, wheel, controller assignments, play mode, glide.
    static constexpr int kPremierMotChoix = 646;
    static constexpr int kDernierMotChoix = 661;
    static constexpr int kMotChoixFiltrage = 646;
    static constexpr int kMotNombreBandes = 647;
    // Held notes: MIDI note numbers as ints, -1 for an empty entry.
    static constexpr int kPremiereNoteTenue = 662;
    static constexpr int kNombreNotesTenues = 10;
    // The current preset's information.
    static constexpr int kPremierMotInfoPreset = 688;
    static constexpr int kMotsInfoPreset = 43;
    // The program name: 24 characters with the terminator.
    static constexpr int kPremierMotNomProgramme = 731;
    static constexpr int kMotsNomProgramme = 6;
    // Ints: the preset was changed by the user since its load, and that flag
    // as last announced to the editor.
    static constexpr int kMotModifie = 737;
    static constexpr int kMotModifieAnnonce = 738;
    static constexpr int kMotFrequencePasseBas = 739;
    static constexpr int kMotFrequencePasseHaut = 740;
    // The A/B selection: only the reset writes it.
    static constexpr int kMotAB = 741;
    static constexpr int kPremierMotOptions = 742;
    static constexpr int kNombreOptions = 7;

    static_assert(kPremierMotMatrice + kTailleMatrice == kPremierMotChoix, "word map");
    static_assert(sizeof(CInfoPreset) <= 4 * kMotsInfoPreset, "preset information fits");
    static_assert(kPremierMotOptions + kNombreOptions == kNombreMots, "word map");

    CEtatPreset() { effacer(); }

    void effacer()
    {
        for (auto& m : mots)
            m.store(0, std::memory_order_relaxed);
    }

    float reel(int mot) const { return depuisBits(mots[mot].load(std::memory_order_relaxed)); }
    void setReel(int mot, float v) { mots[mot].store(versBits(v), std::memory_order_relaxed); }
    int32_t entier(int mot) const { return static_cast<int32_t>(mots[mot].load(std::memory_order_relaxed)); }
    void setEntier(int mot, int32_t v)
    {
        mots[mot].store(static_cast<uint32_t>(v), std::memory_order_relaxed);
    }

    // Replaces the int word only while it still holds `attendu`: two threads
    // that both change it never overwrite each other's change unseen.
    bool remplacerEntier(int mot, int32_t attendu, int32_t nouveau)
    {
        uint32_t a = static_cast<uint32_t>(attendu);
        return mots[mot].compare_exchange_strong(a, static_cast<uint32_t>(nouveau),
                                                 std::memory_order_relaxed);
    }

    // Copies the modified flag into its announced copy when they differ;
    // true when the editor is to be told. Once per change, even when both
    // threads look at the same time.
    bool annoncerModifie()
    {
        const int32_t modifie = entier(kMotModifie);
        const int32_t annonce = entier(kMotModifieAnnonce);
        return modifie != annonce && remplacerEntier(kMotModifieAnnonce, annonce, modifie);
    }

    // Texts stored in consecutive words, as the bytes of those words.
    void lireTexte(int premierMot, int nombreMots, char* destination) const
    {
        for (int i = 0; i < nombreMots; ++i)
        {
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
        for (int i = 0; i < nombreMots; ++i)
        {
            uint32_t b;
            std::memcpy(&b, octets + 4 * i, 4);
            mots[premierMot + i].store(b, std::memory_order_relaxed);
        }
    }

    // The current preset's information, as bytes of its words.
    void lireInfo(CInfoPreset& info) const
    {
        char octets[4 * kMotsInfoPreset];
        lireOctets(kPremierMotInfoPreset, kMotsInfoPreset, octets);
        std::memcpy(&info, octets, sizeof info);
    }
    void ecrireInfo(const CInfoPreset& info)
    {
        char octets[4 * kMotsInfoPreset] = {};
        std::memcpy(octets, &info, sizeof info);
        ecrireOctets(kPremierMotInfoPreset, kMotsInfoPreset, octets);
    }

    static bool motValide(int mot) { return mot >= 0 && mot < kNombreMots; }

private:
    void lireOctets(int premierMot, int nombreMots, char* destination) const
    {
        for (int i = 0; i < nombreMots; ++i)
        {
            uint32_t b = mots[premierMot + i].load(std::memory_order_relaxed);
            std::memcpy(destination + 4 * i, &b, 4);
        }
    }
    void ecrireOctets(int premierMot, int nombreMots, const char* source)
    {
        for (int i = 0; i < nombreMots; ++i)
        {
            uint32_t b;
            std::memcpy(&b, source + 4 * i, 4);
            mots[premierMot + i].store(b, std::memory_order_relaxed);
        }
    }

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
