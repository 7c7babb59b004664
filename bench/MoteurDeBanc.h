// The engine set-up and the input shared by the engine's benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/engine/CMoteurVocodeur.h"
#include "tests/commun/MoteurEssai.h"

// An engine prepared at `rythme` with the gate open, every band and the
// vocoder layer at 0 dB, the speech and excitation layers at -20 dB, both
// oscillators at -6 dB and the noise at -12 dB; null when preparation fails.
inline MoteurEssai moteurDeBanc(float rythme)
{
    MoteurEssai m = moteurPret(rythme);
    if (!m->estPret())
        return nullptr;
    ouvreEntreeEtBandes(*m);
    m->setNiveauParole(-20.0f);
    m->setNiveauExcitation(-20.0f);
    m->setNiveauVco(0, -6.0f, 0);
    m->setNiveauVco(1, -6.0f, 0);
    m->setNiveauBruit(-12.0f, 0);
    return m;
}

// Typical voicing on top: the band slew and the detector, both oscillators
// and the noise each through its filter, the second oscillator on its
// pulse wave.
inline void voixDeBanc(CMoteurVocodeur& m)
{
    m.setGlissementBandes(5.0f, 11, 0.0f);
    m.setDetecteurVoise(10.0f, 10.0f, 0.0f, 1000.0f, -10.0f, 3.0f, -3.0f, 0, 1);
    m.setFiltreVco(0, 1, 0, 3000.0f, 0.7f, 0.0f);
    m.setFiltreVco(1, 1, 0, 3000.0f, 0.7f, 0.0f);
    m.setFiltreBruit(1, 1, 2000.0f, 0.7f, -6.0f);
    m.setFormeOndeVco(1, 0, 1, 0, 0, 0);
}

// `n` samples of noise-like input on the left, the right at half its level;
// `decorrelee` adds noise of its own to the right.
inline void entreeDeBanc(int n, std::vector<float>& l, std::vector<float>& r, bool decorrelee)
{
    l.assign(static_cast<size_t>(n), 0.0f);
    r.assign(static_cast<size_t>(n), 0.0f);
    uint32_t s = 1;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        s = s * 1664525u + 1013904223u;
        l[i] = static_cast<float>(static_cast<int32_t>(s)) * 1e-10f;
        r[i] = 0.5f * l[i];
        if (decorrelee)
        {
            s = s * 1664525u + 1013904223u;
            r[i] += static_cast<float>(static_cast<int32_t>(s)) * 5e-11f;
        }
    }
}
