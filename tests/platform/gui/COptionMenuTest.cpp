/*
 * Tests a pop-up menu's entries, marks, submenus, choices and closed appearance without showing a
 * real pop-up. The scripted source stands in for the user: a test queues a path of entry indices,
 * one per menu level, then clicks the menu through the frame, and the menu asks the source for the
 * choice. The listener of the menu holding the chosen entry receives the index as a value. Drawing
 * tests read the frame's pixels, one of them from inside the request for a choice.
 */
#include "EssaiKit.h"

#include "platform/gui/COptionMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace essai;

namespace
{

struct Menus : ::testing::Test
{
    Menus()
        : frame(CRect(0, 0, 120, 60), nullptr, nullptr)
    {
        frame.setSourceEntree(&souris);
    }
    std::string entree(const COptionMenu& m, int i)
    {
        char texte[256];
        // The result is not looked at: for an index past the end the buffer must still come back
        // as an empty text, which the lookup of entry 4 below relies on.
        m.getEntry(i, texte);
        return texte;
    }
    CFrame frame;
    EntreeScriptee souris{{{CPoint(10, 10), 0}}};
    EcouteurEssai ecouteur;
};

int detruits = 0;
struct SousMenuCompte : COptionMenu
{
    SousMenuCompte(CControlListener* l, int t)
        : COptionMenu(CRect(), l, t)
    {
    }
    ~SousMenuCompte() override { ++detruits; }
};

} // namespace

TEST_F(Menus, SeparatorsTakeAnIndexAndEntriesGoWhereTheyAreAsked)
{
    COptionMenu menu(CRect(0, 0, 50, 14), nullptr, 1);
    EXPECT_TRUE(menu.addEntry("Init"));
    EXPECT_TRUE(menu.addEntry("-"));
    // -1 appends and 0 inserts in front, which gives First, Init, -, PopUp On; 9 lies past the end
    // and is refused.
    EXPECT_TRUE(menu.addEntry("PopUp On", -1));
    EXPECT_TRUE(menu.addEntry("First", 0));
    EXPECT_FALSE(menu.addEntry("Far", 9));
    ASSERT_EQ(menu.getNbEntries(), 4);
    EXPECT_EQ(entree(menu, 0), "First");
    EXPECT_EQ(entree(menu, 2), "-");
    EXPECT_TRUE(menu.isSeparator(2));
    EXPECT_FALSE(menu.isSeparator(3));
    EXPECT_EQ(entree(menu, 3), "PopUp On");
    EXPECT_EQ(entree(menu, 4), "");
    EXPECT_FALSE(menu.getEntry(-1, nullptr));
}

TEST_F(Menus, CheckMarksShowOnlyWithTheirStyleAndOutOfRangeDoesNothing)
{
    COptionMenu avec(CRect(), nullptr, 1, nullptr, nullptr, kCheckStyle);
    COptionMenu sans(CRect(), nullptr, 2);
    // Both menus must store the mark alike; the style decides just whether it is shown.
    for (COptionMenu* m : {&avec, &sans})
    {
        m->addEntry("a");
        m->addEntry("b");
        EXPECT_TRUE(m->checkEntry(1, true));
        EXPECT_FALSE(m->checkEntry(2, true));
        EXPECT_FALSE(m->checkEntry(-1, true));
        EXPECT_TRUE(m->isCheckEntry(1));
        EXPECT_FALSE(m->isCheckEntry(0));
        EXPECT_FALSE(m->isCheckEntry(2));
    }
    EXPECT_TRUE(avec.afficheCoche(1));
    EXPECT_FALSE(sans.afficheCoche(1));
    avec.checkEntry(1, false);
    EXPECT_FALSE(avec.afficheCoche(1));
}

TEST_F(Menus, SubmenusAreCountedAmongSubmenusAndReleasedWithTheEntries)
{
    detruits = 0;
    COptionMenu menu(CRect(), nullptr, 192);
    auto* misc = new SousMenuCompte(nullptr, 193);
    auto* autre = new SousMenuCompte(nullptr, 194);
    menu.addEntry("x");
    menu.addEntry(misc, "Misc");
    menu.addEntry("-");
    menu.addEntry(autre, "Other");
    misc->forget();
    autre->forget();
    // Submenus have their own numbering: entries 1 and 3 are submenus 0 and 1. The menu's
    // references keep them alive after the two forget calls.
    EXPECT_EQ(menu.getSubMenu(0), misc);
    EXPECT_EQ(menu.getSubMenu(1), autre);
    EXPECT_EQ(menu.getSubMenu(2), nullptr);
    EXPECT_EQ(entree(menu, 1), "Misc");
    EXPECT_EQ(detruits, 0);
    // Releases the last references, so misc and autre must not be used below.
    menu.removeAllEntry();
    EXPECT_EQ(detruits, 2);
    EXPECT_EQ(menu.getNbEntries(), 0);
    EXPECT_EQ(menu.getSubMenu(0), nullptr);
}

TEST_F(Menus, SetValueSelectsThatEntry)
{
    COptionMenu menu(CRect(), nullptr, 1);
    menu.addEntry("a");
    menu.addEntry("b");
    menu.setValue(1.0f);
    EXPECT_EQ(menu.getCurrent(), 1);
    menu.setValue(5.0f);
    EXPECT_EQ(menu.getCurrent(), 1) << "no such entry";
    // NaN has no int value and compares false with every bound, so it needs the same refusal as an
    // index past the end.
    menu.setValue(std::nanf(""));
    EXPECT_EQ(menu.getCurrent(), 1);
}

TEST_F(Menus, AChoiceInASubmenuReachesTheSubmenusListenerWithItsTag)
{
    // A listener of its own shows which of the two menus reports the choice.
    EcouteurEssai ecouteurSousMenu;
    auto* menu = new COptionMenu(CRect(10, 10, 60, 24), &ecouteur, 192);
    frame.addView(menu);
    auto* misc = new COptionMenu(CRect(), &ecouteurSousMenu, 193);
    misc->addEntry("Init");
    misc->addEntry("-");
    misc->addEntry("PopUp On");
    menu->addEntry(misc, "Misc");
    menu->addEntry("-");
    menu->addEntry("Save Options");
    misc->forget();

    // Entry 0 opens Misc, and 2 is PopUp On within it, counting the separator.
    souris.ajouterChoixMenu({0, 2});
    frame.souris(CPoint(20, 15), kLButton);
    EXPECT_TRUE(ecouteur.changements.empty());
    ASSERT_EQ(ecouteurSousMenu.changements.size(), 1u);
    EXPECT_EQ(ecouteurSousMenu.changements[0].tag, 193);
    EXPECT_EQ(ecouteurSousMenu.changements[0].valeur, 2.0f);
    EXPECT_EQ(souris.positionDernierMenu(), CPoint(20, 15));

    souris.ajouterChoixMenu({2});
    frame.souris(CPoint(20, 15), kLButton);
    ASSERT_EQ(ecouteur.changements.size(), 1u);
    EXPECT_EQ(ecouteur.changements[0].tag, 192);
    EXPECT_EQ(ecouteur.changements[0].valeur, 2.0f);
    EXPECT_EQ(menu->getCurrent(), 2);

    // A separator, a submenu title, a path past the entries, or nothing
    // chosen: nobody is told.
    for (std::vector<int> chemin : {std::vector<int>{1}, {0}, {0, 1}, {0, 7}, {5, 0}, {}})
    {
        // In turn: separator, title of Misc, separator inside Misc, no entry 7 in Misc, no entry
        // 5, closed without a choice.
        souris.ajouterChoixMenu(chemin);
        frame.souris(CPoint(20, 15), kLButton);
    }
    EXPECT_EQ(ecouteur.changements.size(), 1u);
    EXPECT_EQ(ecouteurSousMenu.changements.size(), 1u);
    // Two successful choices and six fruitless ones; the menu is shown for each.
    EXPECT_EQ(souris.menusMontres(), 8);
    EXPECT_EQ(frame.getFocusView(), nullptr) << "the menu lost the focus when it closed";
}

TEST_F(Menus, TheClickedBitmapShowsWhileTheMenuIsUp)
{
    CBitmap* fond = new CBitmap(imageUnie(40, 10, 0xFF202020u));
    CBitmap* clic = new CBitmap(imageUnie(40, 10, 0xFFE0E0E0u));
    auto* menu = new COptionMenu(CRect(0, 0, 40, 10), &ecouteur, 1, fond, clic, kNoTextStyle);
    fond->forget();
    clic->forget();
    frame.addView(menu);
    frame.idle();
    uint32_t pendant = 0;
    // Looks at the surface at the moment the choice is asked for, which is while the menu is up.
    struct Espion : EntreeScriptee
    {
        using EntreeScriptee::EntreeScriptee;
        bool choisirDansMenu(COptionMenu& m, const CPoint& p, std::vector<int>& c) override
        {
            vu = pixel(*cadre, 5, 5);
            return EntreeScriptee::choisirDansMenu(m, p, c);
        }
        CFrame* cadre = nullptr;
        uint32_t vu = 0;
    } espion({{CPoint(5, 5), 0}});
    // Must be set before the click, as the override reads through it.
    espion.cadre = &frame;
    frame.setSourceEntree(&espion);
    frame.souris(CPoint(5, 5), kLButton);
    pendant = espion.vu;
    // The plain bitmap is back after this redraw; the clicked one had to be visible without any
    // idle() in between.
    frame.idle();
    EXPECT_EQ(pendant, 0xFFE0E0E0u);
    EXPECT_EQ(pixel(frame, 5, 5), 0xFF202020u);
}

TEST_F(Menus, StyleBitsDecideWhatTheClosedMenuDraws)
{
    // The current entry in white on a black back over a grey frame.
    struct Cas
    {
        int style;
        bool fond;
        bool texte;
    };
    for (const Cas& c : {Cas{kNoFrame, true, true}, Cas{kNoFrame | kNoTextStyle, true, false},
                         Cas{kNoFrame | kNoDrawStyle, false, false}})
    {
        CFrame cadre(CRect(0, 0, 60, 20), nullptr, nullptr);
        // Grey, so that black or white pixels can come from the menu alone.
        cadre.setBackgroundColor(CColor{128, 128, 128, 255});
        auto* menu = new COptionMenu(CRect(0, 0, 60, 20), nullptr, 1, nullptr, nullptr, c.style);
        menu->addEntry("MMMM");
        // Makes the entry current, since the closed menu shows the current entry's text.
        menu->setValue(0.0f);
        menu->setFontColor(kWhiteCColor);
        cadre.addView(menu);
        cadre.idle();
        int blancs = 0, noirs = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x)
            {
                // Counts pure colours; blended glyph edges fall in neither sum.
                blancs += pixel(cadre, x, y) == 0xFFFFFFFFu;
                noirs += pixel(cadre, x, y) == 0xFF000000u;
            }
        EXPECT_EQ(noirs > 0, c.fond) << std::hex << c.style;
        EXPECT_EQ(blancs > 0, c.texte) << std::hex << c.style;
    }
}
