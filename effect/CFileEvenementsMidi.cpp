/*
 * An event is spread over three arrays at one shared index, and nombre moves only once all three
 * entries are written.
 */
#include "effect/CFileEvenementsMidi.h"

bool CFileEvenementsMidi::ajouter(int n, int v, int p)
{
    if (nombre >= kMaximum)
        return false;
    note[nombre] = n;
    velocite[nombre] = v;
    position[nombre] = p;
    ++nombre;
    return true;
}

void CFileEvenementsMidi::vider(bool toutEffacer)
{
    nombre = 0;
    lecture = 0;
    if (toutEffacer)
        for (int i = 0; i < kCapacite; ++i)
            note[i] = velocite[i] = position[i] = 0;
}
