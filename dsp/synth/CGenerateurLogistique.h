#pragma once

#include <atomic>

// A chaotic logistic map x <- k x (1 - x) on one double shared by every
// instance of a module kind across the process. Instances on different
// threads may draw at the same time: each draw is one atomic step, so the
// sequence of values handed out stays the map's own and no draw is lost.
class CGenerateurLogistique
{
public:
    explicit constexpr CGenerateurLogistique(double valeurDepart)
        : depart(valeurDepart)
        , etat(valeurDepart)
    {
    }

    CGenerateurLogistique(const CGenerateurLogistique&) = delete;
    CGenerateurLogistique& operator=(const CGenerateurLogistique&) = delete;

    // One step of the map; returns the new state. With bornes set, a state
    // of exactly 0 or 1 (where the map would stick) is nudged back inside.
    double avance(double k, bool bornes)
    {
        double x = etat.load(std::memory_order_relaxed);
        double y;
        do
        {
            y = k * x * (1.0 - x);
            if (bornes)
            {
                if (y == 0.0)
                    y = 1e-6;
                else if (y == 1.0)
                    y = 0.999999;
            }
        } while (!etat.compare_exchange_weak(x, y, std::memory_order_relaxed));
        return y;
    }

    double valeur() const { return etat.load(std::memory_order_relaxed); }

    // Back to the value the process starts with.
    void reinitialise() { etat.store(depart, std::memory_order_relaxed); }

private:
    const double depart;
    std::atomic<double> etat;
};
