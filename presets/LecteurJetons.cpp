/*
 * Cuts a character stream into short tokens and converts their text to numbers without consulting
 * the C locale. The typed readers each fetch one token into a local buffer, convert whatever it
 * holds and pass on the token reader's status. The conversions report no error: text without a
 * number gives 0 and integers out of range are clamped. File deletion stands apart from this path.
 */
#include "presets/LecteurJetons.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

int lireJeton(FILE* fichier, char* tampon)
{
    int longueur = 0;
    tampon[0] = 0;
    // A null file behaves like an empty one, so the result of a failed fopen can be passed
    // straight in.
    if (!fichier)
        return 1;
    for (;;)
    {
        int c = std::fgetc(fichier);
        if (c == EOF)
        {
            tampon[longueur] = 0;
            return 1;
        }
        if (c == '!')
            continue;
        if (c == '#' || c == '\n' || c == '\r')
        {
            // Empty tokens are skipped, so the "#\n" closing a line counts as one end, and
            // "!KEY##" yields KEY alone.
            if (longueur == 0)
                continue;
            tampon[longueur] = 0;
            return 0;
        }
        tampon[longueur++] = static_cast<char>(c);
        // Index 32 is the buffer's last byte, kept for the terminator. A run of 40 characters
        // comes back as 32, then 8; after exactly 32, the pending separator is skipped by the next
        // call.
        if (longueur == kTailleJeton)
        {
            tampon[longueur] = 0;
            return 0;
        }
    }
}

namespace
{

// Rough decimal magnitude of a number text already known to be well formed:
// positive when it is at least 1, otherwise zero or negative.
long ordreDeGrandeur(const char* debut, const char* fin)
{
    const char* p = debut;
    while (p < fin && *p == '0')
        ++p;
    long entiers = 0;
    while (p < fin && *p >= '0' && *p <= '9')
    {
        ++entiers;
        ++p;
    }
    long zeros = 0;
    if (p < fin && *p == '.')
    {
        ++p;
        // Zeros after the point matter only without integer digits: "0.05" gives -1, "1e400" gives
        // 1 + 400 = 401.
        if (entiers == 0)
            while (p < fin && *p == '0')
            {
                ++zeros;
                ++p;
            }
        while (p < fin && *p >= '0' && *p <= '9')
            ++p;
    }
    long exposant = 0;
    if (p < fin && (*p == 'e' || *p == 'E'))
    {
        ++p;
        bool negatif = false;
        if (p < fin && (*p == '+' || *p == '-'))
            negatif = (*p++ == '-');
        while (p < fin && *p >= '0' && *p <= '9')
        {
            // Growth stops at 999999 at most, which keeps a long exponent from overflowing; the
            // remaining digits are still consumed.
            if (exposant < 100000)
                exposant = exposant * 10 + (*p - '0');
            ++p;
        }
        if (negatif)
            exposant = -exposant;
    }
    return (entiers > 0 ? entiers : -zeros) + exposant;
}

} // namespace

double convertirReel(const char* texte)
{
    const char* p = texte;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negatif = false;
    // The sign is taken here because from_chars does not accept a leading plus.
    if (*p == '+' || *p == '-')
    {
        negatif = (*p == '-');
        ++p;
    }
    // Find the longest prefix that is digits [. digits] [exponent].
    const char* debut = p;
    const char* q = p;
    int chiffres = 0;
    while (*q >= '0' && *q <= '9')
    {
        ++q;
        ++chiffres;
    }
    if (*q == '.')
    {
        ++q;
        while (*q >= '0' && *q <= '9')
        {
            ++q;
            ++chiffres;
        }
    }
    // Digits on either side of the point count, so ".5" and "5." are numbers, while "." or "inf"
    // stops here.
    if (chiffres == 0)
        return 0.0;
    if (*q == 'e' || *q == 'E')
    {
        const char* r = q + 1;
        if (*r == '+' || *r == '-')
            ++r;
        // An exponent without digits is left out of the prefix: "2e+" converts as 2.
        if (*r >= '0' && *r <= '9')
        {
            while (*r >= '0' && *r <= '9')
                ++r;
            q = r;
        }
    }
    double valeur = 0.0;
    auto resultat = std::from_chars(debut, q, valeur, std::chars_format::general);
    // from_chars leaves the value unchanged here and gives the same code for too large and too
    // small, hence the estimate from the text.
    if (resultat.ec == std::errc::result_out_of_range)
    {
        // Like the C conversion: overflow gives infinity, underflow zero.
        valeur = ordreDeGrandeur(debut, q) > 0 ? HUGE_VAL : 0.0;
    }
    else if (resultat.ec != std::errc())
    {
        valeur = 0.0;
    }
    return negatif ? -valeur : valeur;
}

int convertirEntier(const char* texte)
{
    const char* p = texte;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negatif = false;
    if (*p == '+' || *p == '-')
    {
        negatif = (*p == '-');
        ++p;
    }
    long long valeur = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Accumulation stops once the value passes 2147483648, so one more digit still fits in a
        // long long. That bound itself must stay reachable, since its negative is INT_MIN.
        if (valeur <= static_cast<long long>(INT_MAX) + 1)
            valeur = valeur * 10 + (*p - '0');
        ++p;
    }
    if (negatif)
        valeur = -valeur;
    if (valeur > INT_MAX)
        return INT_MAX;
    if (valeur < INT_MIN)
        return INT_MIN;
    return static_cast<int>(valeur);
}

int lireJetonReel(FILE* fichier, float* valeur)
{
    char tampon[kTailleJeton + 1];
    int resultat = lireJeton(fichier, tampon);
    *valeur = static_cast<float>(convertirReel(tampon));
    return resultat;
}

int lireJetonEntier(FILE* fichier, int* valeur)
{
    char tampon[kTailleJeton + 1];
    int resultat = lireJeton(fichier, tampon);
    *valeur = convertirEntier(tampon);
    return resultat;
}

bool supprimerFichier(const char* chemin)
{
    // Opening for writing creates a missing file, which is then removed, so an absent path also
    // ends in true.
    if (FILE* f = std::fopen(chemin, "wb"))
    {
        std::fputs("!removed#", f);
        std::fclose(f);
    }
    std::remove(chemin);
    // The answer rests on this attempt to open the path, not on the result of remove.
    FILE* reste = std::fopen(chemin, "rb");
    if (reste)
    {
        std::fclose(reste);
        return false;
    }
    return true;
}
