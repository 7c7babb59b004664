/*
 * Compares the editor's layout tables with a full copy written out here. The front panel and each
 * hidden panel are reduced to rows of tag, second tag, kind, style and position, and one helper
 * checks them row by row, so the order counts as much as the contents. The hidden panels are also
 * checked for their constructor's name, bitmap and place. A last test walks the front panel itself
 * and asks for a label on the kinds that carry one. A deliberate change to the layout therefore
 * has to be made in both places.
 */
#include "gui/DispositionEditeur.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using G = GenreControle;

// One expected control. The rows below are filled by position, so the order of these fields must
// not change. tag2 is the second parameter of a double knob, and -1 for a control with a single
// one.
struct Ligne
{
    int tag;
    int tag2;
    G genre;
    int style;
    int x;
    int y;
};

// The front panel in creation order.
std::vector<Ligne> facadeAttendue()
{
    // The first 28 rows. Inserting or moving one shifts all those after it, so a single misplaced
    // control makes many later rows fail; the first failure is the one to look at.
    std::vector<Ligne> l = {
        {192, -1, G::Choix, 4, 472, 3},
        {0, -1, G::BoutonRotatif, 0, 502, 360},
        {49, -1, G::BoutonRotatif, 0, 17, 44},
        {50, -1, G::BoutonRotatif, 0, 96, 44},
        {216, -1, G::Switch, 4, 160, 96},
        {24, -1, G::BoutonRotatif, 0, 502, 131},
        {25, -1, G::BoutonRotatif, 0, 502, 208},
        {26, -1, G::BoutonRotatif, 0, 502, 285},
        {110, 1, G::BoutonRotatifDouble, 0, 262, 123},
        {6, -1, G::BoutonRotatif, 0, 259, 208},
        {2, -1, G::BoutonRotatif, 0, 259, 435},
        {103, -1, G::SwitchXPos, 1, 280, 373},
        {248, -1, G::Led, 0, 310, 379},
        {105, -1, G::SwitchXPos, 1, 280, 321},
        {104, -1, G::SwitchXPos, 1, 280, 271},
        {213, -1, G::Switch, 4, 320, 488},
        {119, 10, G::BoutonRotatifDouble, 0, 343, 123},
        {15, -1, G::BoutonRotatif, 0, 340, 208},
        {11, -1, G::BoutonRotatif, 0, 340, 435},
        {112, -1, G::SwitchXPos, 1, 360, 373},
        {249, -1, G::Led, 0, 390, 379},
        {114, -1, G::SwitchXPos, 1, 360, 321},
        {113, -1, G::SwitchXPos, 1, 360, 271},
        {214, -1, G::Switch, 4, 401, 488},
        {19, -1, G::BoutonRotatif, 0, 502, 435},
        {20, -1, G::BoutonRotatif, 0, 422, 435},
        {121, -1, G::SwitchXPos, 1, 443, 373},
        {250, -1, G::Led, 0, 472, 379},
    };
    // Rows 29 to 50: 22 sliders with tags 27 to 48, spaced 23 pixels apart, from x = 51 to 51 + 23
    // x 21 = 534.
    for (int i = 0; i < 22; ++i)
        l.push_back({27 + i, -1, G::BoutonLineaire, 0, 51 + 23 * i, 605});
    // Rows 51 to 72: the meters, tags 224 to 245, each 16 pixels to the right of its slider and 2
    // lower. All the sliders come before the first meter; the two are not created in pairs.
    for (int i = 0; i < 22; ++i)
        l.push_back({224 + i, -1, G::VuMetre, 0, 67 + 23 * i, 607});
    // The remaining 43 rows, which bring the front panel to 115 controls. The pop-up is the last
    // one created.
    const std::vector<Ligne> suite = {
        {123, -1, G::SwitchXPos, 0, 41, 449},
        {55, -1, G::BoutonRotatif, 0, 97, 435},
        {251, -1, G::Led, 0, 72, 455},
        {217, -1, G::Switch, 4, 161, 488},
        {57, -1, G::BoutonRotatif, 0, 17, 131},
        {137, 58, G::BoutonRotatifDouble, 1, 183, 123},
        {136, -1, G::SwitchXPos, 0, 117, 143},
        {220, -1, G::Switch, 4, 239, 193},
        {93, -1, G::BoutonRotatif, 0, 180, 435},
        {211, -1, G::Switch, 4, 239, 488},
        {61, -1, G::BoutonRotatif, 0, 17, 513},
        {62, -1, G::BoutonRotatif, 0, 97, 513},
        {127, -1, G::SwitchXPos, 2, 218, 525},
        {128, -1, G::SwitchXPos, 0, 280, 527},
        {129, -1, G::SwitchXPos, 2, 539, 525},
        {63, -1, G::BoutonRotatif, 0, 342, 513},
        {64, -1, G::BoutonRotatif, 0, 422, 513},
        {219, -1, G::Switch, 4, 563, 566},
        {252, -1, G::Led, 0, 320, 533},
        {210, -1, G::Switch, 4, 563, 410},
        {76, -1, G::BoutonRotatif, 0, 422, 131},
        {81, -1, G::BoutonRotatif, 0, 422, 208},
        {83, -1, G::BoutonRotatif, 0, 422, 285},
        {212, -1, G::Switch, 4, 482, 334},
        {223, -1, G::Clavier, 0, 182, 707},
        {141, -1, G::SwitchXPos, 0, 135, 722},
        {98, -1, G::BoutonRotatif, 2, 45, 697},
        {99, -1, G::BoutonRotatif, 2, 70, 697},
        {215, -1, G::Switch, 4, 563, 760},
        {173, -1, G::Matrice, 1, 40, 234},
        {218, -1, G::Switch, 4, 188, 209},
        {247, -1, G::Choix, 5, 31, 417},
        {246, -1, G::VuMetreAiguille, 0, 200, 33},
        {207, -1, G::Switch, 1, 372, 3},
        {208, -1, G::Switch, 2, 433, 3},
        {182, -1, G::Kick, 0, 403, 3},
        {209, -1, G::Switch, 3, 553, 3},
        {180, -1, G::Choix, 1, 20, 3},
        {184, -1, G::EditTexte, 1, 71, 7},
        {181, -1, G::Choix, 2, 165, 3},
        {185, -1, G::EditTexte, 1, 226, 7},
        {183, -1, G::Kick, 1, 320, 3},
        {253, -1, G::PopUp, 0, 403, 41},
    };
    l.insert(l.end(), suite.begin(), suite.end());
    return l;
}

// Used for the front panel and for each hidden panel. A failed ASSERT leaves only this function,
// so a caller looping over panels goes on to the next.
void comparer(const std::vector<ControleDispose>& obtenu, const std::vector<Ligne>& attendu)
{
    // Must come first: the loop indexes both lists by the expected size.
    ASSERT_EQ(obtenu.size(), attendu.size());
    for (size_t i = 0; i < attendu.size(); ++i)
    {
        // Names the row, counted from 1, and its expected tag in each failure message, since the
        // numbers compared would not say which control is meant.
        SCOPED_TRACE("row " + std::to_string(i + 1) + ", tag " + std::to_string(attendu[i].tag));
        EXPECT_EQ(obtenu[i].tag, attendu[i].tag);
        EXPECT_EQ(obtenu[i].tag2, attendu[i].tag2);
        EXPECT_EQ(obtenu[i].genre, attendu[i].genre);
        EXPECT_EQ(obtenu[i].style, attendu[i].style);
        EXPECT_EQ(obtenu[i].x, attendu[i].x);
        EXPECT_EQ(obtenu[i].y, attendu[i].y);
    }
}

TEST(DispositionEditeur, FrontPanelRowsInCreationOrder)
{
    comparer(dispositionFacade(), facadeAttendue());
}

TEST(DispositionEditeur, HiddenPanelsWithTheirBitmapsPositionsAndControls)
{
    // A hidden panel: the name of its constructor, its bitmap, its own position and its controls
    // in creation order.
    struct Panneau
    {
        const char* constructeur;
        int bitmap, x, y;
        std::vector<Ligne> controles;
    };
    // The controls' positions are smaller than a panel's own in places, such as y = 7 in a panel
    // at y = 116: they count from the panel's corner, not from the window's. Tags repeat between
    // panels, 198 in six of them, so a tag alone does not identify a control here. The last two
    // panels differ in nothing but the constructor's name.
    const std::vector<Panneau> attendus = {
        {"creerPanneauInfoPreset",
         2000,
         160,
         27,
         {{195, -1, G::Kick, 2, 202, 7},
          {185, -1, G::EditTexte, 5, 58, 20},
          {186, -1, G::EditTexte, 5, 58, 49},
          {187, -1, G::EditTexte, 5, 58, 80},
          {189, -1, G::EditTexte, 5, 58, 109},
          {190, -1, G::AfficheTexte, 5, 58, 139},
          {191, -1, G::AfficheTexte, 5, 58, 171}}},
        {"creerPanneauRaccourcis", 2008, 19, 116, {{195, -1, G::Kick, 2, 526, 7}}},
        {"creerPanneauAPropos",
         2006,
         142,
         116,
         {{195, -1, G::Kick, 2, 285, 3}, {206, -1, G::AfficheTexte, 4, 142, 248}}},
        {"creerPanneauNouveau",
         2001,
         183,
         62,
         {{197, -1, G::Kick, 3, 39, 62}, {196, -1, G::Kick, 3, 162, 63}, {198, -1, G::Kick, 4, 101, 100}}},
        {"creerPanneauBanqueExiste",
         2003,
         183,
         65,
         {{200, -1, G::Kick, 3, 41, 65}, {199, -1, G::Kick, 3, 165, 65}, {198, -1, G::Kick, 4, 103, 99}}},
        {"creerPanneauBanque",
         2002,
         160,
         59,
         {{200, -1, G::Kick, 3, 25, 68},
          {199, -1, G::Kick, 3, 124, 68},
          {201, -1, G::Kick, 3, 222, 68},
          {198, -1, G::Kick, 4, 124, 103}}},
        {"creerPanneauPreset",
         2004,
         183,
         65,
         {{202, -1, G::Kick, 3, 39, 62}, {203, -1, G::Kick, 3, 162, 62}, {198, -1, G::Kick, 4, 101, 100}}},
        {"creerPanneauSupprimerPreset",
         2005,
         186,
         88,
         {{204, -1, G::Kick, 3, 38, 49}, {198, -1, G::Kick, 4, 161, 49}}},
        {"creerPanneauSupprimerBanque",
         2005,
         186,
         88,
         {{204, -1, G::Kick, 3, 38, 49}, {198, -1, G::Kick, 4, 161, 49}}},
    };
    const std::vector<PanneauDispose>& obtenus = dispositionPanneaux();
    // Stops the test on a missing or extra panel, before the loop indexes the obtained list by the
    // expected size.
    ASSERT_EQ(obtenus.size(), attendus.size());
    for (size_t i = 0; i < attendus.size(); ++i)
    {
        SCOPED_TRACE(attendus[i].constructeur);
        // Compares the characters and not the pointers. It is the only check that tells the two
        // deletion panels apart, should they change places.
        EXPECT_STREQ(obtenus[i].constructeur, attendus[i].constructeur);
        EXPECT_EQ(obtenus[i].bitmap, attendus[i].bitmap);
        EXPECT_EQ(obtenus[i].x, attendus[i].x);
        EXPECT_EQ(obtenus[i].y, attendus[i].y);
        // The panel's name is still in scope as a trace, so a failure inside shows both the panel
        // and the row.
        comparer(obtenus[i].controles, attendus[i].controles);
    }
}

TEST(DispositionEditeur, EveryControlThatTheSkinLettersHasALabelAndAPlace)
{
    // Goes through the real table and not the expected copy, whose rows hold no label. A control
    // added to the front panel is thus checked as well.
    for (const ControleDispose& c : dispositionFacade())
    {
        // Only single knobs, double knobs and position switches need a label; sliders, lamps,
        // meters and the other kinds are passed over.
        const bool lettre =
            c.genre == G::BoutonRotatif || c.genre == G::BoutonRotatifDouble || c.genre == G::SwitchXPos;
        if (!lettre)
            continue;
        SCOPED_TRACE("tag " + std::to_string(c.tag));
        EXPECT_STRNE(c.libelle, "");
        // A label also needs a side to be written on: text without a place is as much a failure as
        // a place without text.
        EXPECT_NE(c.place, PlaceLibelle::Aucune);
    }
}

} // namespace
