/*
 * Fills two tables, one for the front panel and one for the hidden panels, and hands out constant
 * references to them. Each table is built at the first call of its accessor and kept from then on.
 * Small helpers fill the entries, so a line gives the tag, kind, style, corner and label, and what
 * is left out keeps its default. The order of the entries is part of the data, since the controls
 * are created in that order.
 */
#include "gui/DispositionEditeur.h"

namespace
{

using G = GenreControle;
using P = PlaceLibelle;

// Both band loops use this count, and the tags around them are taken: the faders use 27 to 48 with
// 49 next, the meters 224 to 245 with 246 next. A larger count would run into those tags.
constexpr int kBandes = 22;

// The label is kept as a bare pointer, so it must outlive the table, as string literals do. tag2
// stays at -1 here.
ControleDispose controle(int tag, G genre, int style, int x, int y, const char* libelle = "",
                         P place = P::Aucune)
{
    ControleDispose c;
    c.tag = tag;
    c.genre = genre;
    c.style = style;
    c.x = x;
    c.y = y;
    c.libelle = libelle;
    c.place = place;
    return c;
}

// Starts as an ordinary entry under tag1, then adds the inner knob's tag, the one field controle()
// leaves alone.
ControleDispose boutonDouble(int tag1, int tag2, int style, int x, int y, const char* libelle)
{
    ControleDispose c = controle(tag1, G::BoutonRotatifDouble, style, x, y, libelle, P::Dessous);
    c.tag2 = tag2;
    return c;
}

// There are 28 entries before the band loops, 44 from the loops and 43 after them, which makes
// 115. Inserting an entry shifts the creation order of those behind it.
std::vector<ControleDispose> construireFacade()
{
    std::vector<ControleDispose> f;
    f.push_back(controle(192, G::Choix, 4, 472, 3));
    f.push_back(controle(0, G::BoutonRotatif, 0, 502, 360, "MASTER", P::Dessous));
    f.push_back(controle(49, G::BoutonRotatif, 0, 17, 44, "LEVEL", P::Dessous));
    f.push_back(controle(50, G::BoutonRotatif, 0, 96, 44, "GATE", P::Dessous));
    f.push_back(controle(216, G::Switch, 4, 160, 96));
    f.push_back(controle(24, G::BoutonRotatif, 0, 502, 131, "SPEECH", P::Dessous));
    f.push_back(controle(25, G::BoutonRotatif, 0, 502, 208, "EXCITATION", P::Dessous));
    f.push_back(controle(26, G::BoutonRotatif, 0, 502, 285, "VOCODER", P::Dessous));
    f.push_back(boutonDouble(110, 1, 0, 262, 123, "RANGE/TUNE"));
    f.push_back(controle(6, G::BoutonRotatif, 0, 259, 208, "TRACKING", P::Dessous));
    f.push_back(controle(2, G::BoutonRotatif, 0, 259, 435, "LEVEL", P::Dessous));
    // For the position switches the style goes with the number of names in the label: style 0 has
    // two, style 1 three and style 2 four. Changing one calls for changing the other. Here GATE is
    // the top position and ON the bottom one.
    f.push_back(controle(103, G::SwitchXPos, 1, 280, 373, "GATE|OFF|ON", P::Gauche));
    f.push_back(controle(248, G::Led, 0, 310, 379));
    f.push_back(controle(105, G::SwitchXPos, 1, 280, 321, "KEYB|OFF|TRANS", P::Gauche));
    f.push_back(controle(104, G::SwitchXPos, 1, 280, 271, "VAR|OFF|CAL", P::Gauche));
    f.push_back(controle(213, G::Switch, 4, 320, 488));
    // This column repeats the one before it, about 80 pixels to the right. Its knob and position
    // switch tags are 9 higher (110 and 1 become 119 and 10, 103 becomes 112), while its lamp and
    // its plain switch are only 1 higher.
    f.push_back(boutonDouble(119, 10, 0, 343, 123, "RANGE/TUNE"));
    f.push_back(controle(15, G::BoutonRotatif, 0, 340, 208, "TRACKING", P::Dessous));
    f.push_back(controle(11, G::BoutonRotatif, 0, 340, 435, "LEVEL", P::Dessous));
    f.push_back(controle(112, G::SwitchXPos, 1, 360, 373, "GATE|OFF|ON", P::Gauche));
    f.push_back(controle(249, G::Led, 0, 390, 379));
    f.push_back(controle(114, G::SwitchXPos, 1, 360, 321, "KEYB|OFF|TRANS", P::Gauche));
    f.push_back(controle(113, G::SwitchXPos, 1, 360, 271, "VAR|OFF|CAL", P::Gauche));
    f.push_back(controle(214, G::Switch, 4, 401, 488));
    f.push_back(controle(19, G::BoutonRotatif, 0, 502, 435, "COLOUR", P::Dessous));
    f.push_back(controle(20, G::BoutonRotatif, 0, 422, 435, "LEVEL", P::Dessous));
    f.push_back(controle(121, G::SwitchXPos, 1, 443, 373, "GATE|OFF|ON", P::Gauche));
    f.push_back(controle(250, G::Led, 0, 472, 379));
    // The band-number strip above the faders names them.
    for (int i = 0; i < kBandes; ++i)
        f.push_back(controle(27 + i, G::BoutonLineaire, 0, 51 + 23 * i, 605));
    // The same pitch of 23 keeps each meter 16 pixels to the right of its fader's corner, from x =
    // 67 to 550. The pitch or the starting x has to change in both loops together.
    for (int i = 0; i < kBandes; ++i)
        f.push_back(controle(224 + i, G::VuMetre, 0, 67 + 23 * i, 607));
    f.push_back(controle(123, G::SwitchXPos, 0, 41, 449, "OFF|FREEZE", P::Gauche));
    f.push_back(controle(55, G::BoutonRotatif, 0, 97, 435, "SLEW", P::Dessous));
    f.push_back(controle(251, G::Led, 0, 72, 455));
    f.push_back(controle(217, G::Switch, 4, 161, 488));
    f.push_back(controle(57, G::BoutonRotatif, 0, 17, 131, "Q FACTOR", P::Dessous));
    f.push_back(boutonDouble(137, 58, 1, 183, 123, "RANGE/ZERO"));
    f.push_back(controle(136, G::SwitchXPos, 0, 117, 143, "OFF|SNAP", P::Gauche));
    f.push_back(controle(220, G::Switch, 4, 239, 193));
    f.push_back(controle(93, G::BoutonRotatif, 0, 180, 435, "V/UV", P::Dessous));
    f.push_back(controle(211, G::Switch, 4, 239, 488));
    f.push_back(controle(61, G::BoutonRotatif, 0, 17, 513, "FREQUENCY", P::Dessous));
    f.push_back(controle(62, G::BoutonRotatif, 0, 97, 513, "PITCH", P::Dessous));
    f.push_back(controle(127, G::SwitchXPos, 2, 218, 525, "KEYB|VAR|OFF|CAL", P::Droite));
    f.push_back(controle(128, G::SwitchXPos, 0, 280, 527, "OFF|ON", P::Gauche));
    f.push_back(controle(129, G::SwitchXPos, 2, 539, 525, "SPEECH|EXCIT.|VOCODER|MIX", P::Gauche));
    f.push_back(controle(63, G::BoutonRotatif, 0, 342, 513, "STEREO", P::Dessous));
    f.push_back(controle(64, G::BoutonRotatif, 0, 422, 513, "DRY / WET", P::Dessous));
    f.push_back(controle(219, G::Switch, 4, 563, 566));
    f.push_back(controle(252, G::Led, 0, 320, 533));
    f.push_back(controle(210, G::Switch, 4, 563, 410));
    f.push_back(controle(76, G::BoutonRotatif, 0, 422, 131, "RATE 1", P::Dessous));
    f.push_back(controle(81, G::BoutonRotatif, 0, 422, 208, "RATE 2", P::Dessous));
    f.push_back(controle(83, G::BoutonRotatif, 0, 422, 285, "DELAY 2", P::Dessous));
    f.push_back(controle(212, G::Switch, 4, 482, 334));
    f.push_back(controle(223, G::Clavier, 0, 182, 707));
    f.push_back(controle(141, G::SwitchXPos, 0, 135, 722, "OFF|ON", P::Gauche));
    // These two knobs use style 2 and stand 25 pixels apart, against 80 for the style 0 pair at x
    // = 17 and 97.
    f.push_back(controle(98, G::BoutonRotatif, 2, 45, 697, "BEND", P::Dessous));
    f.push_back(controle(99, G::BoutonRotatif, 2, 70, 697, "MOD", P::Dessous));
    f.push_back(controle(215, G::Switch, 4, 563, 760));
    f.push_back(controle(173, G::Matrice, 1, 40, 234));
    f.push_back(controle(218, G::Switch, 4, 188, 209));
    f.push_back(controle(247, G::Choix, 5, 31, 417));
    f.push_back(controle(246, G::VuMetreAiguille, 0, 200, 33));
    // Tags 207, 208 and 209 take styles 1, 2 and 3, one each. The style 4 switches carry tags 210
    // to 220 and are scattered through the list.
    f.push_back(controle(207, G::Switch, 1, 372, 3));
    f.push_back(controle(208, G::Switch, 2, 433, 3));
    f.push_back(controle(182, G::Kick, 0, 403, 3));
    f.push_back(controle(209, G::Switch, 3, 553, 3));
    f.push_back(controle(180, G::Choix, 1, 20, 3));
    f.push_back(controle(184, G::EditTexte, 1, 71, 7));
    f.push_back(controle(181, G::Choix, 2, 165, 3));
    // Tag 185 returns in the first hidden panel with style 5, so a tag alone does not identify one
    // control across both tables.
    f.push_back(controle(185, G::EditTexte, 1, 226, 7));
    f.push_back(controle(183, G::Kick, 1, 320, 3));
    f.push_back(controle(253, G::PopUp, 0, 403, 41));
    return f;
}

// Panel buttons are kick buttons; the label is lettered on the panel where
// the button's face lets it show.
ControleDispose bouton(int tag, int style, int x, int y, const char* libelle)
{
    return controle(tag, G::Kick, style, x, y, libelle, P::Aucune);
}

std::vector<PanneauDispose> construirePanneaux()
{
    // The vector is sized first and filled by index, so a further panel needs a larger size here
    // as well; p[9] would lie past the end.
    std::vector<PanneauDispose> p(9);
    // The values follow the order of the structure's fields: builder, bitmap, x, y, title,
    // controls. Positions inside are relative to the panel: the Name field at 58, 20 in a panel at
    // 160, 27 lands at 218, 47 in the window.
    p[0] = {"creerPanneauInfoPreset",
            2000,
            160,
            27,
            "PRESET INFORMATION",
            {bouton(195, 2, 202, 7, ""), controle(185, G::EditTexte, 5, 58, 20, "Name", P::Gauche),
             controle(186, G::EditTexte, 5, 58, 49, "Bank", P::Gauche),
             controle(187, G::EditTexte, 5, 58, 80, "Author", P::Gauche),
             controle(189, G::EditTexte, 5, 58, 109, "Project", P::Gauche),
             controle(190, G::AfficheTexte, 5, 58, 139, "Created", P::Gauche),
             controle(191, G::AfficheTexte, 5, 58, 171, "Modified", P::Gauche)}};
    p[1] = {"creerPanneauRaccourcis", 2008, 19, 116, "MOUSE AND KEYBOARD", {bouton(195, 2, 526, 7, "")}};
    p[2] = {"creerPanneauAPropos",
            2006,
            142,
            116,
            "ABOUT",
            {bouton(195, 2, 285, 3, ""), controle(206, G::AfficheTexte, 4, 142, 248, "Version", P::Gauche)}};
    // Tag 198 is on this panel and on each one after it, just as 195 is on the three before, so
    // these button tags are shared between panels and not unique.
    p[3] = {
        "creerPanneauNouveau",
        2001,
        183,
        62,
        "NEW PRESET",
        {bouton(197, 3, 39, 62, "Keep"), bouton(196, 3, 162, 63, "Discard"), bouton(198, 4, 101, 100, "")}};
    p[4] = {"creerPanneauBanqueExiste",
            2003,
            183,
            65,
            "BANK EXISTS",
            {bouton(200, 3, 41, 65, "Use it"), bouton(199, 3, 165, 65, "Back"), bouton(198, 4, 103, 99, "")}};
    // Uses the tags 200 and 199 of the panel before, with other captions and places, and adds 201.
    p[5] = {"creerPanneauBanque",
            2002,
            160,
            59,
            "BANK",
            {bouton(200, 3, 25, 68, "Apply"), bouton(199, 3, 124, 68, "Back"),
             bouton(201, 3, 222, 68, "Skip"), bouton(198, 4, 124, 103, "")}};
    p[6] = {
        "creerPanneauPreset",
        2004,
        183,
        65,
        "RENAME PRESET",
        {bouton(202, 3, 39, 62, "Rename"), bouton(203, 3, 162, 62, "Back"), bouton(198, 4, 101, 100, "")}};
    p[7] = {"creerPanneauSupprimerPreset",
            2005,
            186,
            88,
            "DELETE",
            {bouton(204, 3, 38, 49, "Delete"), bouton(198, 4, 161, 49, "")}};
    // Matches the entry before it in bitmap, place, title and buttons; only the builder name
    // differs. A press on 204 therefore does not tell by its tag which of the two panels it came
    // from.
    p[8] = {"creerPanneauSupprimerBanque",
            2005,
            186,
            88,
            "DELETE",
            {bouton(204, 3, 38, 49, "Delete"), bouton(198, 4, 161, 49, "")}};
    return p;
}

} // namespace

// A local static is built once, even if several threads arrive together, and does not depend on
// the order in which other files' globals are initialised. The reference stays valid until the
// statics are destroyed.
const std::vector<ControleDispose>& dispositionFacade()
{
    static const std::vector<ControleDispose> facade = construireFacade();
    return facade;
}

const std::vector<PanneauDispose>& dispositionPanneaux()
{
    static const std::vector<PanneauDispose> panneaux = construirePanneaux();
    return panneaux;
}
