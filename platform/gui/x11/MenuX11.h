// The pop-up menu on X11, drawn by the kit in override-redirect windows of
// its own: the entries, separators, check marks and submenu arrows; the
// entry under the mouse highlighted; a submenu beside its entry when the
// mouse rests on it (or Right is pressed); every level kept on the screen.
// A click (or Enter) on an entry chooses it; Escape or a click outside
// every level cancels. The pointer and keyboard are grabbed while it is up.
#pragma once

#include "platform/gui/CRect.h"
#include "platform/gui/x11/ImageX11.h"

#include <X11/Xlib.h>

#include <memory>
#include <vector>

class COptionMenu;

class MenuX11
{
public:
    MenuX11(Display* affichage, Visual* visuel, int profondeur, Colormap palette);
    ~MenuX11();
    MenuX11(const MenuX11&) = delete;
    MenuX11& operator=(const MenuX11&) = delete;

    // Shows the menu with its top left corner at a point of the screen and
    // waits: the chosen entry as the path of indices down the submenus.
    bool choisir(COptionMenu& menu, int xEcran, int yEcran, std::vector<int>& chemin);

    static constexpr int kHauteurEntree = 18;
    static constexpr int kHauteurSeparateur = 7;

private:
    struct Niveau;

    void ouvrirNiveau(COptionMenu* menu, int x, int y, int gaucheParent);
    void fermerDepuis(size_t niveau);
    void dessiner(Niveau& niveau);
    // The level and entry under a point of the screen; false outside.
    bool trouver(int x, int y, size_t& niveau, int& entree) const;
    bool choisissable(const Niveau& niveau, int entree) const;
    void survoler(size_t niveau, int entree);
    void deplacer(int sens);

    Display* affichage;
    Visual* visuel;
    int profondeur;
    Colormap palette;
    GC contexte = nullptr;
    int largeurEcran;
    int hauteurEcran;
    std::vector<std::unique_ptr<Niveau>> niveaux;
};
