/*
 * Replays a scripted list of mouse states: pomper moves one state forward, the two getters read
 * the current one, and an empty list reads as no buttons at a default point.
 */
#include "platform/gui/EntreeScriptee.h"

#include <stdexcept>
#include <utility>

EntreeScriptee::EntreeScriptee(std::vector<EchantillonSouris> liste, int maximum)
    : echantillons(std::move(liste))
    , passesMax(maximum)
{
}

void EntreeScriptee::rejouer(std::vector<EchantillonSouris> liste)
{
    echantillons = std::move(liste);
    courant = 0;
    nombrePasses = 0;
}

void EntreeScriptee::pomper()
{
    ++nombrePasses;
    // With the default cap of 1000, buttons read as released from pass 1001 and this throws at
    // pass 2001.
    if (nombrePasses > 2 * passesMax)
        throw std::runtime_error("scripted input: a mouse loop went on past its buttons' release");
    if (courant + 1 < echantillons.size())
        ++courant;
}

CPoint EntreeScriptee::positionSouris() const
{
    return echantillons.empty() ? CPoint() : echantillons[courant].position;
}

int EntreeScriptee::boutonsSouris() const
{
    if (depasse() || echantillons.empty())
        return 0;
    return echantillons[courant].boutons;
}

bool EntreeScriptee::choisirDansMenu(COptionMenu&, const CPoint& position, std::vector<int>& chemin)
{
    ++nombreMenus;
    dernierMenu = position;
    if (choix.empty())
        return false;
    // An empty path still uses up its turn.
    chemin = std::move(choix.front());
    choix.pop_front();
    return !chemin.empty();
}
