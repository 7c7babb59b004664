// The skin's fifteen factories: each control at its place in the size its
// record gives, with its transparency, in the container given or the
// default one, and registered under its tag (both tags for the two-ring
// knob).
#include "EssaiPeau.h"

#include "gui/CAfficheTexte.h"
#include "gui/CBoutonLineaire.h"
#include "gui/CBoutonRotatif.h"
#include "gui/CBoutonRotatifDouble.h"
#include "gui/CChoix.h"
#include "gui/CEditTexte.h"
#include "gui/CElementClavier.h"
#include "gui/CKick.h"
#include "gui/CLed.h"
#include "gui/CMatriceSwitch.h"
#include "gui/CPopUp.h"
#include "gui/CSwitch.h"
#include "gui/CSwitchXPos.h"
#include "gui/CVuMetre.h"
#include "gui/CVuMetreAiguille.h"
#include "platform/gui/CViewContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace essai;

namespace
{

// One row of the table of control kinds: how to make the control, and how to read its expected
// size and transparency from the skin. The expectations are functions because each case builds its
// own skin, whose style records can be read only once it exists.
struct Fabrique
{
    // Not just a label for failure messages: the placement test compares it to decide whether the
    // kind should hide, so renaming "needle" here alone would make that test expect the needle to
    // leave its container.
    const char* nom;
    // Makes the control at (x, y) under tag 7 with the skin's style 0.
    std::function<CView*(CNorvaInterfaceGUI&, CControlListener*, CViewContainer*)> creer;
    std::function<CPoint(CNorvaInterfaceGUI&)> taille;
    // Rows that return a constant state a value the factory fixes itself, such as true for the
    // lamp and false for the keyboard; the others read it from the style record.
    std::function<bool(CNorvaInterfaceGUI&)> transparence;
};

// A missing bitmap gives a default point instead of a crash, and the test's check for a positive
// width then reports it.
CPoint taille(const CBitmap* b)
{
    return b ? CPoint(b->getWidth(), b->getHeight()) : CPoint();
}

// Shared by the rows. The two-ring knob also takes T + 1, that is 8, as its second tag.
constexpr int X = 30, Y = 40, T = 7;

// The table is built at the first call and reused. Its functions capture nothing and are handed
// the skin each time, so it can safely outlive the skin of any one case.
const std::vector<Fabrique>& fabriques()
{
    using P = CNorvaInterfaceGUI;
    using L = CControlListener*;
    using C = CViewContainer*;
    static const std::vector<Fabrique> f{
        {"fader", [](P& p, L l, C c) { return p.creerBoutonLineaire(X, Y, T, 0, l, c); },
         [](P& p) { return taille(p.getStyleBoutonLineaire(0)->piste); },
         [](P& p) { return p.getStyleBoutonLineaire(0)->transparence; }},
        {"two-ring knob", [](P& p, L l, C c) { return p.creerBoutonRotatifDouble(X, Y, T, T + 1, 0, l, c); },
         [](P& p)
         {
             return CPoint(p.getStyleBoutonRotatifDouble(0)->largeurImageBague,
                           p.getStyleBoutonRotatifDouble(0)->hauteurImageBague);
         },
         [](P& p) { return p.getStyleBoutonRotatifDouble(0)->transparence; }},
        {"knob", [](P& p, L l, C c) { return p.creerBoutonRotatif(X, Y, T, 0, l, c); },
         [](P& p) {
             return CPoint(p.getStyleBoutonRotatif(0)->largeurImage,
                           p.getStyleBoutonRotatif(0)->hauteurImage);
         },
         [](P& p) { return p.getStyleBoutonRotatif(0)->transparence; }},
        {"switch", [](P& p, L l, C c) { return p.creerSwitch(X, Y, T, 0, l, c); },
         [](P& p) { return CPoint(p.getStyleSwitch(0)->largeurImage, p.getStyleSwitch(0)->hauteurImage); },
         [](P&) { return true; }},
        {"position switch", [](P& p, L l, C c) { return p.creerSwitchXPos(X, Y, T, 0, l, c); },
         [](P& p)
         { return CPoint(p.getStyleSwitchXPos(0)->largeurImage, p.getStyleSwitchXPos(0)->hauteurImage); },
         [](P&) { return true; }},
        {"lamp", [](P& p, L l, C c) { return p.creerLed(X, Y, T, 0, l, c); },
         [](P& p) { return CPoint(p.getStyleLed(0)->largeurImage, p.getStyleLed(0)->hauteurImage); },
         [](P&) { return true; }},
        {"kick", [](P& p, L l, C c) { return p.creerKick(X, Y, T, 0, l, c); },
         [](P& p) { return CPoint(p.getStyleKick(0)->largeurImage, p.getStyleKick(0)->hauteurImage); },
         [](P&) { return true; }},
        {"menu", [](P& p, L l, C c) { return p.creerChoix(X, Y, T, 1, 0, nullptr, l, c); },
         [](P& p) { return CPoint(p.getStyleChoix(1)->largeurFond, p.getStyleChoix(1)->hauteurFond); },
         [](P&) { return false; }},
        {"display", [](P& p, L l, C c) { return p.creerAfficheTexte(X, Y, T, 0, l, c); },
         [](P& p) { return CPoint(p.getStyleTexte(0)->largeurFond, p.getStyleTexte(0)->hauteurFond); },
         [](P&) { return true; }},
        {"field", [](P& p, L l, C c) { return p.creerEditTexte(X, Y, T, 0, l, c); },
         [](P& p) { return CPoint(p.getStyleTexte(0)->largeurFond, p.getStyleTexte(0)->hauteurFond); },
         [](P&) { return true; }},
        {"pop-up", [](P& p, L, C c) { return p.creerPopUp(X, Y, T, 0, c); },
         [](P& p) { return taille(p.getStylePopUp(0)->fonds[0]); }, [](P&) { return false; }},
        {"keyboard", [](P& p, L l, C c) { return p.creerClavier(X, Y, T, 0, l, c); },
         [](P& p) { return CPoint(p.getStyleClavier(0)->largeurFond, p.getStyleClavier(0)->hauteurFond); },
         [](P&) { return false; }},
        {"matrix", [](P& p, L l, C c) { return p.creerMatrice(X, Y, T, 0, l, c); },
         [](P& p) { return taille(p.getStyleMatrice(0)->fond); },
         [](P& p) { return p.getStyleMatrice(0)->transparence; }},
        {"bar meter", [](P& p, L l, C c) { return p.creerVuMetre(X, Y, T, 0, l, c); },
         [](P& p) { return taille(p.getStyleVuMetre(0)->fond); },
         [](P& p) { return p.getStyleVuMetre(0)->transparence; }},
        {"needle", [](P& p, L l, C c) { return p.creerVuMetreAiguille(X, Y, T, 0, l, c); },
         [](P& p) { return taille(p.getStyleVuMetreAiguille(0)->fond); },
         [](P& p) { return p.getStyleVuMetreAiguille(0)->transparence; }},
    };
    return f;
}

} // namespace

// Runs the fifteen rows twice, once without a container and once with one, which makes thirty
// cases.
TEST(CInterfaceComposantGraphiqueFabriques, EveryKindIsPlacedSizedAttachedAndRegistered)
{
    for (bool avecConteneur : {false, true})
        for (const Fabrique& f : fabriques())
        {
            // A new skin for each case keeps tag 7 for a single control; in a shared one, the
            // visibility updates below would also reach the controls of earlier rows.
            PeauEssai p;
            // Added to the frame in both passes, even when the factory is not given it: the
            // default parent must be the frame although another container is there to be picked.
            auto* conteneur = new CViewContainer(CRect(0, 0, 600, 600), p.cadre.frame);
            p.cadre.frame->addView(conteneur);
            CView* v = f.creer(p.peau, &p.ecouteur, avecConteneur ? conteneur : nullptr);
            // Fatal, since the lines below dereference the control.
            ASSERT_NE(v, nullptr) << f.nom;
            const CPoint t = f.taille(p.peau);
            EXPECT_GT(t.h, 0) << f.nom;
            // The right and bottom edges are the position plus the size: a control 50 wide made at
            // 30 ends at 80.
            EXPECT_EQ(v->getViewSize(), CRect(X, Y, X + t.h, Y + t.v)) << f.nom;
            EXPECT_EQ(v->getTransparency(), f.transparence(p.peau)) << f.nom;
            EXPECT_EQ(v->getParentView(),
                      avecConteneur ? conteneur : static_cast<CViewContainer*>(p.cadre.frame))
                << f.nom;
            // Registered: a visibility update for its tag reaches the kinds that
            // answer one, which then leave their container.
            p.peau.envoyerVisibilite(T, false);
            // Must be read before the update that shows the control again, which gives it back its
            // parent.
            const bool seCache = v->getParentView() == nullptr;
            // A std::string makes the comparisons below compare the characters; with const char*
            // they would compare addresses.
            const std::string nom = f.nom;
            // Six kinds ignore the visibility update and must still have their parent; the other
            // nine must have lost it.
            const bool doitSeCacher = nom != "switch" && nom != "kick" && nom != "menu" &&
                                      nom != "keyboard" && nom != "matrix" && nom != "needle";
            EXPECT_EQ(seCache, doitSeCacher) << f.nom;
            // A kind that was hidden must return to the container it came from, not to the default
            // one. For the six that ignore the update, this checks that showing them changes
            // nothing either.
            p.peau.envoyerVisibilite(T, true);
            EXPECT_EQ(v->getParentView(),
                      avecConteneur ? conteneur : static_cast<CViewContainer*>(p.cadre.frame))
                << f.nom;
        }
}

TEST(CInterfaceComposantGraphiqueFabriques, ControlsHiddenByVisibilityAreKeptAndReleasedAtTheEnd)
{
    PeauEssai p;
    // Its two tags, 20 and 21, lead to one control, which is what the count of hidden views below
    // depends on.
    CBoutonRotatifDouble* double1 = p.peau.creerBoutonRotatifDouble(X, Y, 20, 21, 0, &p.ecouteur);
    CBoutonLineaire* fader = p.peau.creerBoutonLineaire(X, Y, 30, 0, &p.ecouteur);
    CBoutonLineaire* autre = p.peau.creerBoutonLineaire(X + 40, Y, 31, 0, &p.ecouteur);
    ASSERT_TRUE(double1 && fader && autre);
    EXPECT_EQ(p.peau.getNombreVuesCachees(), 0);
    // Hidden under both of its tags, it is kept once.
    p.peau.envoyerVisibilite(20, false);
    // The knob is already hidden at this point. Adding it to the list a second time would make the
    // count 3 and have it released twice.
    p.peau.envoyerVisibilite(21, false);
    p.peau.envoyerVisibilite(30, false);
    EXPECT_EQ(p.peau.getNombreVuesCachees(), 2);
    // Shown again, its container has it back.
    p.peau.envoyerVisibilite(30, true);
    EXPECT_EQ(p.peau.getNombreVuesCachees(), 1);
    // Hidden again so that the release below has both the knob and the fader to free.
    p.peau.envoyerVisibilite(30, false);
    // A hidden control is no one else's: released here, and out of the
    // registry (an update for its tag reaches nothing; the sanitizer's leak
    // checker sees it freed).
    p.peau.libererVuesCachees();
    // From here on double1 and fader point to freed controls and must not be read.
    EXPECT_EQ(p.peau.getNombreVuesCachees(), 0);
    p.peau.envoyerValeur(20, 0.5f);
    p.peau.envoyerValeur(30, 0.5f);
    // The third control was never hidden, so the release must have left it registered and
    // attached.
    p.peau.envoyerValeur(31, 0.25f);
    EXPECT_FLOAT_EQ(autre->getValue(), 0.25f);
    EXPECT_EQ(autre->getParentView(), static_cast<CViewContainer*>(p.cadre.frame));
}

TEST(CInterfaceComposantGraphiqueFabriques, TheTwoRingKnobAnswersBothTagsAndBadIndexesMakeNothing)
{
    PeauEssai p;
    CBoutonRotatifDouble* k = p.peau.creerBoutonRotatifDouble(X, Y, 20, 21, 0, &p.ecouteur);
    // The first tag given to the factory drives the outer ring and the second the inner one; two
    // different values would reveal a swap.
    p.peau.envoyerValeur(20, 0.25f);
    p.peau.envoyerValeur(21, 0.75f);
    EXPECT_FLOAT_EQ(k->getValeurExterieure(), 0.25f);
    EXPECT_FLOAT_EQ(k->getValeurInterieure(), 0.75f);
    // A style index outside the skin's records, too high here and negative below, gives a null
    // pointer rather than some default style, so a caller has to test the result.
    EXPECT_EQ(p.peau.creerBoutonRotatif(X, Y, T, 999, &p.ecouteur), nullptr);
    EXPECT_EQ(p.peau.creerChoix(X, Y, T, -1, 0, nullptr, &p.ecouteur), nullptr);
}

TEST(CInterfaceComposantGraphiqueFabriques, OneControlOfEachKindDrawnFromTheSkin)
{
    PeauEssai p(620, 420);
    // The answers are put in the adapter before any control exists, so they are there whether a
    // control reads them when it is made or when it draws.
    p.effet.parametres[1] = 0.8f;
    p.effet.parametres[2] = 0.5f;
    p.effet.parametres[4] = 0.75f;
    p.effet.leds[6] = 1.0f;
    p.effet.textes[9] = "Texte";
    p.effet.parametres[10] = 1.0f;
    const char* entrees[] = {"Un", "Deux"};
    p.peau.creerBoutonLineaire(10, 10, 1, 0, &p.ecouteur);
    p.peau.creerBoutonRotatif(60, 10, 2, 0, &p.ecouteur);
    p.peau.creerBoutonRotatifDouble(150, 10, 3, 2, 0, &p.ecouteur);
    p.peau.creerSwitch(260, 10, 4, 0, &p.ecouteur);
    p.peau.creerSwitchXPos(320, 10, 5, 0, &p.ecouteur);
    p.peau.creerLed(380, 10, 6, 0, &p.ecouteur);
    p.peau.creerKick(420, 10, 7, 0, &p.ecouteur);
    CVuMetre* metre = p.peau.creerVuMetre(480, 10, 8, 0, &p.ecouteur);
    // Shares tag 8 with the bar meter on purpose: the single envoyerValeur(8, 0.5f) below has to
    // reach both.
    CVuMetreAiguille* aiguille = p.peau.creerVuMetreAiguille(10, 150, 8, 0, &p.ecouteur);
    p.peau.creerAfficheTexte(260, 150, 9, 0, &p.ecouteur);
    p.peau.creerChoix(260, 200, 10, 1, 2, entrees, &p.ecouteur);
    p.peau.creerClavier(10, 300, 223, 0, &p.ecouteur);
    // The value and the note are sent before drawing so that the picture shows them.
    p.peau.envoyerValeur(8, 0.5f);
    p.peau.envoyerNote(223, 60, 1);
    p.cadre.dessiner();
    EXPECT_FLOAT_EQ(metre->getNiveau(), 0.5f);
    EXPECT_FLOAT_EQ(aiguille->getNiveau(), 0.5f);
    // The test checks that the picture is written, not what it looks like.
    EXPECT_TRUE(ecrireRendu(p.cadre.frame, "controles.png"));
}
