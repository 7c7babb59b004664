// Where every control of the editor's window sits: the front panel in
// creation order and the nine hidden panels with their controls. The skin
// generator letters its labels from this table and the editor builds its
// controls from it, so the two can never drift apart. Plain data: nothing
// here knows the GUI kit.
#pragma once

#include <vector>

enum class GenreControle
{
    Choix,
    BoutonRotatif,
    BoutonRotatifDouble,
    BoutonLineaire,
    Switch,
    SwitchXPos,
    Led,
    Kick,
    VuMetre,
    VuMetreAiguille,
    Clavier,
    Matrice,
    EditTexte,
    AfficheTexte,
    PopUp
};

// Where the skin letters a control's label. A position switch's label names
// its positions from the top one down, separated by '|'.
enum class PlaceLibelle
{
    Aucune,
    Dessous,
    Dessus,
    Gauche,
    Droite
};

struct ControleDispose
{
    int tag = 0;
    // The inner knob's tag of a two-ring knob; -1 for every other control.
    int tag2 = -1;
    GenreControle genre = GenreControle::BoutonRotatif;
    // The index in the control kind's style list.
    int style = 0;
    // Top-left corner: window pixels on the front panel, pixels from the
    // panel's top-left corner inside a panel.
    int x = 0;
    int y = 0;
    const char* libelle = "";
    PlaceLibelle place = PlaceLibelle::Aucune;
};

struct PanneauDispose
{
    // The editor's builder step that makes this panel.
    const char* constructeur = "";
    int bitmap = 0;
    int x = 0;
    int y = 0;
    const char* titre = "";
    std::vector<ControleDispose> controles;
};

// The 115 front-panel controls in creation order.
const std::vector<ControleDispose>& dispositionFacade();
// The nine hidden panels in the order they are built.
const std::vector<PanneauDispose>& dispositionPanneaux();
