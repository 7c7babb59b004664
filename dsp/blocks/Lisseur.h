#pragma once

#include <cmath>

// A level that glides towards its target: each step closes the given
// fraction of the gap, as a one-pole low-pass would. The caller decides how
// close is close enough and then lets the level land on its target, so a
// glide ends in a finite number of steps and never turns denormal.
class Lisseur
{
public:
    explicit Lisseur(float depart = 0.0f)
        : valeur(depart)
        , cible(depart)
    {
    }

    // Level and target at once: no glide.
    void place(float v) { valeur = cible = v; }
    void vise(float nouvelleCible) { cible = nouvelleCible; }

    float getValeur() const { return valeur; }
    float getCible() const { return cible; }

    // The distance still to go.
    float ecart() const { return std::fabs(valeur - cible); }
    // True while the distance still to go exceeds the threshold.
    bool enRoute(float seuil) const { return ecart() > seuil; }

    // One step of the glide; returns the new level.
    float avance(float coefficient)
    {
        valeur = valeur + coefficient * (cible - valeur);
        return valeur;
    }

    // The rest of the way in one step.
    void arrive() { valeur = cible; }

private:
    float valeur;
    float cible;
};
