// The headless backend's input: a list of mouse states (point, buttons)
// replayed one per pass of the window system, the last one held, and the
// menu choices to make, in order. After a cap of passes it reports the
// buttons up, so a mouse loop that would never end stops and its test sees
// depasse(); far past the cap it throws.
#pragma once

#include "platform/gui/SourceEntree.h"

#include <cstddef>
#include <deque>
#include <vector>

struct EchantillonSouris
{
    CPoint position;
    int boutons = 0;
};

class EntreeScriptee : public SourceEntree
{
public:
    explicit EntreeScriptee(std::vector<EchantillonSouris> echantillons = {}, int passesMax = 1000);

    void pomper() override;
    void attendre(int) override {}
    CPoint positionSouris() const override;
    int boutonsSouris() const override;
    bool choisirDansMenu(COptionMenu& menu, const CPoint& position, std::vector<int>& chemin) override;

    void rejouer(std::vector<EchantillonSouris> echantillons);
    // The next menu shown chooses this path (an empty path: nothing).
    void ajouterChoixMenu(std::vector<int> chemin) { choix.push_back(std::move(chemin)); }

    int passes() const { return nombrePasses; }
    bool depasse() const { return nombrePasses > passesMax; }
    int menusMontres() const { return nombreMenus; }
    CPoint positionDernierMenu() const { return dernierMenu; }

private:
    std::vector<EchantillonSouris> echantillons;
    std::deque<std::vector<int>> choix;
    size_t courant = 0;
    int nombrePasses = 0;
    int passesMax;
    int nombreMenus = 0;
    CPoint dernierMenu;
};
