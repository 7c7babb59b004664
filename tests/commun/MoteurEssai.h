// The engine set-up and render loop the engine's tests and benchmarks share.
#pragma once

#include <memory>
#include <vector>

#include "dsp/engine/CMoteurVocodeur.h"
#include "tests/commun/RenduParMorceaux.h"

// The engine is large: it lives on the heap, and its buffers are freed
// before it is destroyed, as its owner does.
struct LibereMoteur
{
    void operator()(CMoteurVocodeur* m) const
    {
        m->libere();
        delete m;
    }
};
using MoteurEssai = std::unique_ptr<CMoteurVocodeur, LibereMoteur>;

// An engine prepared at fs; estPret() tells whether the preparation held.
inline MoteurEssai moteurPret(float fs = 44100.0f)
{
    MoteurEssai m(new CMoteurVocodeur);
    m->prepare(fs);
    return m;
}

// The input at 0 dB through an open gate, the vocoder layer and every band
// at 0 dB.
inline void ouvreEntreeEtBandes(CMoteurVocodeur& m)
{
    m.setNiveauEntree(0.0f);
    m.setPorteEntree(-90.0f, -5.0f, -6.0f, 1.0f, 10.0f);
    m.setNiveauVocodeur(0.0f);
    for (int i = 0; i < CMoteurVocodeur::kNombreBandes; ++i)
        m.setNiveauBande(i, 0.0f);
}

// The settings under which the vocoder layer alone is heard: speech and
// excitation layers off, the output at 0 dB, a moderate slew.
inline void reglageVocodeur(CMoteurVocodeur& m)
{
    ouvreEntreeEtBandes(m);
    m.setNiveauParole(-100.0f);
    m.setNiveauExcitation(-100.0f);
    m.setNiveauSortie(0.0f);
    m.setGlissementBandes(5.0f, 11, 0.0f);
    m.setDetecteurVoise(10.0f, 10.0f, 0.0f, 1000.0f, -10.0f, 3.0f, -3.0f, 0, 1);
}

// The coloured noise as the carrier, through the voices, with a held note.
inline void porteurBruit(CMoteurVocodeur& m, int note = 57)
{
    m.setNiveauVco(0, -100.0f, 1);
    m.setNiveauVco(1, -100.0f, 1);
    m.setNiveauBruit(0.0f, 0);
    m.ajouteNote(note, 1, 127);
}

// One saw oscillator at the keyboard's pitch: VCO1 at 261.62 Hz for middle
// C, no drift, the others off; `note` is played when given.
inline void porteurScie(CMoteurVocodeur& m, int note = 57)
{
    m.setNiveauVco(0, 0.0f, 0);
    m.setNiveauVco(1, -100.0f, 1);
    m.setNiveauBruit(-100.0f, 1);
    m.setDesaccord(0.0f);
    m.setGammeVco(0, 3);
    m.setAccordVco(0, 1.0f);
    m.setModeClavierVco(0, 1);
    if (note > 0)
        m.ajouteNote(note, 1, 127);
}

// Runs the engine over [0, n) of the given buffers in chunks of `morceau`;
// a null right buffer is an absent channel.
inline void rendMoteur(CMoteurVocodeur& m, size_t n, int morceau, const float* entreeGauche,
                       const float* entreeDroite, float* sortieGauche, float* sortieDroite)
{
    parMorceaux(n, morceau,
                [&](size_t p, int t)
                {
                    m.traite(entreeGauche + p, entreeDroite ? entreeDroite + p : nullptr, sortieGauche + p,
                             sortieDroite ? sortieDroite + p : nullptr, t, entreeDroite ? 2 : 1,
                             sortieDroite ? 2 : 1);
                });
}

// Runs a mono input through the engine in chunks of `morceau`, into two
// outputs when `stereo`; returns the left output (and the right in *droite).
inline std::vector<float> rend(CMoteurVocodeur& m, const std::vector<float>& entree, int morceau = 44,
                               std::vector<float>* droite = nullptr,
                               const std::vector<float>* entreeDroite = nullptr)
{
    std::vector<float> g(entree.size()), d(entree.size());
    rendMoteur(m, entree.size(), morceau, entree.data(), entreeDroite ? entreeDroite->data() : nullptr,
               g.data(), droite ? d.data() : nullptr);
    if (droite)
        *droite = d;
    return g;
}
