// Records, as readable lines and in order, what the effect's updates bring
// to the controls of its open window: a receiver registered under every tag
// of the window's composition layer, after the controls, so each line has
// passed through the real editor's update entry points. The window is
// opened headless (no system window) when it is not open yet.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "gui/CNorvaInterfaceGUI.h"
#include "gui/CReceptionMiseAJourComposant.h"
#include "gui/NorvaEdit.h"

class EnregistreurFenetre : public CReceptionMiseAJourComposant
{
public:
    // Beyond the parameters and the GUI's own tags, the bank submenus.
    static constexpr int kDernierTag = 300;

    EnregistreurFenetre() = default;
    EnregistreurFenetre(const EnregistreurFenetre&) = delete;
    EnregistreurFenetre& operator=(const EnregistreurFenetre&) = delete;
    ~EnregistreurFenetre() { taire(); }

    // Opens the editor's window when it is closed, then listens to it from
    // now on, its earlier lines forgotten. False when no window opened.
    bool ecouter(NorvaEdit* editeur)
    {
        taire();
        appels.clear();
        if (!editeur)
            return false;
        if (!editeur->estOuvert())
            editeur->open(nullptr);
        if (!editeur->estOuvert() || !editeur->getComposition())
            return false;
        fenetre = editeur;
        composition = editeur->getComposition();
        for (int tag = 0; tag <= kDernierTag; ++tag)
            composition->enregistrer(tag, this);
        return true;
    }

    // Stops listening (nothing when the window closed meanwhile: its
    // composition layer went with it).
    void taire()
    {
        if (fenetre && composition && fenetre->estOuvert() && fenetre->getComposition() == composition)
            composition->retirer(this);
        fenetre = nullptr;
        composition = nullptr;
    }

    void recevoirValeur(int tag, float v) override { ajouter("valeur %d %g", tag, v); }
    void recevoirApparence(int tag, int variante) override { ajouter("apparence %d %d", tag, variante); }
    void recevoirVisibilite(int tag, bool visible) override
    {
        ajouter("visibilite %d %d", tag, visible ? 1 : 0);
    }
    void recevoirNote(int tag, int n, int etat) override { ajouter("note %d %d %d", tag, n, etat); }

    std::vector<std::string> appels;

private:
    template <typename... A>
    void ajouter(const char* format, A... args)
    {
        char ligne[128];
        std::snprintf(ligne, sizeof ligne, format, args...);
        appels.emplace_back(ligne);
    }

    NorvaEdit* fenetre = nullptr;
    CInterfaceComposantGraphique* composition = nullptr;
};
