// The menu and the text controls: the entries and value the factory gives,
// a value before its entries, the open bitmap while open, prefixes, and the
// field re-reading the effect's text.
#include "EssaiPeau.h"

#include "gui/CAfficheTexte.h"
#include "gui/CChoix.h"
#include "gui/CEditTexte.h"

#include <gtest/gtest.h>

#include <string>

using namespace essai;

TEST(CChoix, TheFactoryGivesExactlyTheTextsAndTheEffectsValue)
{
    PeauEssai p;
    // Set before the menu is created, because the factory reads the current entry from the effect:
    // 2.0 becomes index 2.
    p.effet.parametres[60] = 2.0f;
    const char* textes[] = {"Un", "-", "Trois"};
    CChoix* c = p.peau.creerChoix(20, 30, 60, 1, 3, textes, &p.ecouteur);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getNbEntries(), 3);
    EXPECT_STREQ(c->getEntryText(0), "Un");
    // The "-" text becomes a separator but still takes an index, so "Trois" stays at 2.
    EXPECT_TRUE(c->isSeparator(1));
    EXPECT_STREQ(c->getEntryText(2), "Trois");
    EXPECT_EQ(c->getCurrent(), 2);

    // With 3 as fourth argument and no entries, the control gets an empty rectangle in spite of
    // its position at (20, 30).
    CChoix* sansFond = p.peau.creerChoix(20, 30, 61, 3, 0, nullptr, &p.ecouteur);
    EXPECT_EQ(sansFond->getViewSize(), CRect(0, 0, 0, 0));
}

TEST(CChoix, AValueBeforeItsEntriesDrawsNoEntry)
{
    PeauEssai p;
    // Neither 4 nor 6 has an entry to point to, so drawing has to cope with a current index of -1.
    // Entries may be added later, and the next value then selects normally.
    p.effet.parametres[62] = 4.0f;
    CChoix* c = p.peau.creerChoix(20, 30, 62, 1, 0, nullptr, &p.ecouteur);
    c->recevoirValeur(62, 6.0f);
    p.cadre.dessiner();
    EXPECT_EQ(c->getCurrent(), -1);
    c->ajouterEntree("Seul");
    c->recevoirValeur(62, 0.0f);
    p.cadre.dessiner();
    EXPECT_EQ(c->getCurrent(), 0);
}

TEST(CChoix, TheOpenBitmapShowsFromTheClickUntilFocusIsLost)
{
    PeauEssai p;
    const char* textes[] = {"A", "B"};
    CChoix* c = p.peau.creerChoix(20, 30, 63, 1, 2, textes, &p.ecouteur);
    p.cadre.dessiner();
    // The closed colour, two pixels inside the control's corner, is the reference for both
    // comparisons below.
    const uint32_t ferme = p.cadre.pixel(22, 32);
    // Queued before the click, because the menu opens and closes inside the scripted drag.
    p.cadre.souris.ajouterChoixMenu({});
    p.cadre.glisser({{CPoint(25, 35), kLButton}, {CPoint(25, 35), 0}});
    // What the window showed while the menu was up, not yet drawn again.
    EXPECT_NE(p.cadre.pixel(22, 32), ferme);
    EXPECT_FALSE(c->getOuvert()) << "the menu gave its focus back when it closed";
    // The control must ask for a redraw itself, or the open bitmap would stay on screen.
    EXPECT_TRUE(c->isDirty());
    p.cadre.dessiner();
    EXPECT_EQ(p.cadre.pixel(22, 32), ferme);
}

TEST(CAfficheTexte, ThePrefixGoesStraightBeforeTheEffectsText)
{
    PeauEssai p;
    p.effet.textes[185] = "Mon preset";
    struct Cas
    {
        const char* prefixe;
        std::string attendu;
    };
    // A null and an empty prefix give the same text, and no space is put after "Nom:".
    for (const Cas& c : {Cas{nullptr, "Mon preset"}, Cas{"", "Mon preset"}, Cas{"Nom:", "Nom:Mon preset"}})
    {
        auto* t = new CAfficheTexte(CRect(0, 0, 100, 20), nullptr, 185, nullptr, 0, &p.effet, p.cadre.frame,
                                    c.prefixe);
        p.cadre.frame->addView(t);
        p.cadre.dessiner();
        EXPECT_EQ(t->getTexte(), c.attendu);
        // Removed before the next case, which puts its own control in the same rectangle; t must
        // not be used afterwards.
        p.cadre.frame->removeView(t);
    }
    // The prefix counts in the limit: 1 + 300 characters are cut to 255.
    p.effet.textes[185] = std::string(300, 'y');
    auto* t = new CAfficheTexte(CRect(0, 0, 100, 20), nullptr, 185, nullptr, 0, &p.effet, p.cadre.frame, "P");
    p.cadre.frame->addView(t);
    p.cadre.dessiner();
    EXPECT_EQ(std::string(t->getTexte()).size(), 255u);
}

TEST(CEditTexte, TheFieldShowsTheEffectsTextAgainAtEveryUpdateAndDrawing)
{
    PeauEssai p;
    p.effet.textes[186] = "Auteur";
    CEditTexte* e = p.peau.creerEditTexte(0, 0, 186, 0, &p.ecouteur);
    ASSERT_NE(e, nullptr);
    // The number sent is irrelevant; the update only makes the field fetch its text again.
    p.peau.envoyerValeur(186, 0.0f);
    EXPECT_EQ(e->getTexte(), "Auteur");
    // No update is sent this time, so drawing alone has to fetch the new text.
    p.effet.textes[186] = "Autre";
    p.cadre.dessiner();
    EXPECT_EQ(e->getTexte(), "Autre");
    // Hiding takes the field out of the frame, yet it must stay alive, since showing it puts the
    // same object back.
    e->recevoirVisibilite(186, false);
    EXPECT_FALSE(p.cadre.frame->isChild(e));
    e->recevoirVisibilite(186, true);
    EXPECT_TRUE(p.cadre.frame->isChild(e));
}
