/*
 * Turns control positions from 0 to 1 into values and display texts, and table values back into
 * positions. The table readers do the numeric work: texteDecibels and valeurResonance interpolate
 * between entries, while texteFrequence looks up the note below a frequency and then decides which
 * name and sign to show.
 */
#include "model/Convertisseurs.h"

#include <cmath>
#include <cstdio>

#include "model/TablesConversion.h"

float interpoleTable(float x, const float* table, int n)
{
    if (x >= 1.0f)
        return table[n - 1];
    // A value that is not a number falls here too, and never reaches the index.
    if (!(x > 0.0f))
        return table[0];
    // n points make n - 1 segments: for n = 5, x = 0.6 gives p = 2.4, so entries 2 and 3 are mixed
    // 0.6 to 0.4.
    const double p = static_cast<double>(x) * (n - 1);
    int k = static_cast<int>(p);
    if (k > n - 2)
        k = n - 2;
    const double f = p - k;
    return static_cast<float>((1.0 - f) * table[k] + f * table[k + 1]);
}

float interpoleInverse(float v, const float* table, int n)
{
    if (v >= table[n - 1])
        return 1.0f;
    if (!(v >= table[0]))
        return 0.0f;
    // The scan stops at the first entry above v, so the divisor below is not zero. For the table
    // 0, 10, 20 and v = 15, k is 2 and the result is 1/2 + 5/20 = 0.75.
    int k = 1;
    while (k < n - 1 && !(table[k] > v))
        ++k;
    const double pas = static_cast<double>(n - 1);
    return static_cast<float>((k - 1) / pas + (static_cast<double>(v) - table[k - 1]) /
                                                  (pas * (static_cast<double>(table[k]) - table[k - 1])));
}

float valeurInferieure(float x, const float* table, int n, int* index)
{
    // The margin lets a value that rounding left just under an entry still count as that entry.
    const float t = x + 0.01f;
    int i;
    if (t >= table[n - 1])
    {
        i = n - 1;
    }
    else if (!(t > table[0]))
    {
        i = 0;
    }
    else
    {
        int k = 1;
        while (k < n - 1 && !(table[k] > t))
            ++k;
        i = k - 1;
    }
    if (index)
        *index = i;
    return table[i];
}

int rapportTempo(float x)
{
    // Sixteen steps of 1/16; each bound belongs to the step above it.
    static const int pas[16] = {-8, -7, -6, -5, -4, -3, -2, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // 7/16 gives 1 and 0.5 gives 2.
    for (int i = 0; i < 15; ++i)
        if (x < static_cast<float>(i + 1) / 16.0f)
            return pas[i];
    return pas[15];
}

namespace
{

void ecrire(char* texte, size_t taille, const char* s)
{
    if (texte && taille > 0)
        std::snprintf(texte, taille, "%s", s);
}

} // namespace

int texteGammeVco(float x, char* texte, size_t taille)
{
    static const float bornes[5] = {0.16666667f, 0.33333334f, 0.5f, 0.6666667f, 0.8333333f};
    static const char* const textes[6] = {"Low", "32", "16", "8", "4", "2"};
    int pas = 0;
    // 0.6 passes three bounds and gives step 3, "8"; a value that is not a number passes all five
    // and gives step 5.
    while (pas < 5 && !(x < bornes[pas]))
        ++pas;
    ecrire(texte, taille, textes[pas]);
    return pas;
}

void texteBalance(float x, char* texte, size_t taille)
{
    if (!texte || taille == 0)
        return;
    if (x == 0.5f)
        std::snprintf(texte, taille, " C ");
    else if (x == 0.0f)
        std::snprintf(texte, taille, "L ");
    else if (x == 1.0f)
        std::snprintf(texte, taille, "R ");
    else if (x < 0.5f)
        std::snprintf(texte, taille, "L:%.2f%%", (0.5 - x) * 200.0);
    else
        std::snprintf(texte, taille, "R:%.2f%%", (x - 0.5) * 200.0);
}

float texteDecibels(float x, char* texte, size_t taille)
{
    const float d = interpoleTable(x, tableDecibels, tailleTable(tableDecibels));
    if (texte && taille > 0)
    {
        if (x == 0.0f)
            std::snprintf(texte, taille, "-inf");
        else
            std::snprintf(texte, taille, "%.2f", static_cast<double>(d));
    }
    return d;
}

void texteFrequence(float frequence, int modeNote, char* texte, size_t taille)
{
    if (!texte || taille == 0)
        return;
    const double f = frequence;
    if (modeNote == 0)
    {
        std::snprintf(texte, taille, "%.2f Hz", f);
        return;
    }
    int i = 0;
    const double v = valeurInferieure(frequence, tableFrequencesNotes, kNombreNotes, &i);
    const char* nom = tableNomsNotes[i];
    const char* signe = "";
    // The wider bound is tested first, since a frequency above it also passes the second one.
    // 1.029 is about a quarter tone, half way to the next note: with v = 440, 450 Hz gets a "+"
    // and 455 Hz the next name with a "-". The last note has no next name and keeps its own.
    if (f > 1.029 * v)
    {
        if (i < kNombreNotes - 1)
        {
            nom = tableNomsNotes[i + 1];
            signe = "-";
        }
        else
        {
            signe = "+";
        }
    }
    else if (f > 1.005 * v)
    {
        signe = "+";
    }
    std::snprintf(texte, taille, "%s%s(%.2f Hz)", nom, signe, f);
}

float valeurResonance(float x, int autreType)
{
    if (autreType)
        return interpoleTable(x, tableResonance, tailleTable(tableResonance));
    return interpoleTable(x, tableResonancePasseBas, tailleTable(tableResonancePasseBas));
}
