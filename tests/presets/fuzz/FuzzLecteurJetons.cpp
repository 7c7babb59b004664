// Fuzz target for the token reader, its number conversions and the keyword
// table: any bytes, read as the plug-in reads its files, give bounded tokens
// and never store a value that is not finite.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/CEtatPreset.h"
#include "presets/LecteurJetons.h"
#include "presets/TableMotsCles.h"

namespace
{

void verifier(bool condition)
{
    if (!condition)
        std::abort();
}

void verifierJeton(const char* jeton)
{
    const size_t n = std::strlen(jeton);
    verifier(n <= static_cast<size_t>(kTailleJeton));
    for (size_t i = 0; i < n; ++i)
        verifier(jeton[i] != '#' && jeton[i] != '!' && jeton[i] != '\n' && jeton[i] != '\r');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    FILE* f = std::tmpfile();
    if (!f)
        return 0;
    if (taille)
        std::fwrite(donnees, 1, taille, f);
    std::rewind(f);

    // Keys and values in turn, as the user defaults and presets are read,
    // with the value converted each way.
    CEtatPreset etat;
    char cle[kTailleJeton + 1];
    char valeur[kTailleJeton + 1];
    long tours = 0;
    while (!lireJeton(f, cle))
    {
        verifierJeton(cle);
        const int fin = lireJeton(f, valeur);
        verifierJeton(valeur);
        const float v = static_cast<float>(convertirReel(valeur));
        (void)convertirEntier(valeur);
        appliquerMotCle(etat, cle, v);
        // Every call consumes at least one byte.
        verifier(++tours <= static_cast<long>(taille));
        if (fin)
            break;
    }
    for (int m = 0; m < CEtatPreset::kNombreMots; ++m)
        verifier(std::isfinite(etat.reel(m)));

    // The same bytes through the number readers.
    std::rewind(f);
    float reel = 0.0f;
    int entier = 0;
    for (tours = 0; !lireJetonReel(f, &reel) && !lireJetonEntier(f, &entier); ++tours)
        verifier(tours <= static_cast<long>(taille));
    std::fclose(f);
    return 0;
}
