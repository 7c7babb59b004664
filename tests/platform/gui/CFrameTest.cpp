/*
 * Checks which views a frame redraws, how it routes clicks through nested containers, and what
 * happens when views are detached or deleted, even during their own callbacks. Views that count
 * their draws and record clips and clicks are added to a 100 x 80 frame; idle() carries out
 * pending redraws, souris() plays a click, and the results are read from the views and from the
 * pixels. Where a control follows the mouse, a scripted source must be installed before the click.
 * A second fixture adds a panel with a button whose listener can run test code.
 */
#include "EssaiKit.h"

#include "platform/gui/CKickButton.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/CViewContainer.h"
#include "platform/vst/AEffEditor.h"

#include <gtest/gtest.h>

using namespace essai;

namespace
{

constexpr uint32_t kNoir = 0xFF000000u;

struct CFrameRedessin : ::testing::Test
{
    CFrameRedessin()
        : frame(CRect(0, 0, 100, 80), nullptr, nullptr)
    {
    }
    // Adds the view to the given container, or to the frame when there is none, and returns its
    // concrete type so that a test can read its counters. Tests leave deleting it to the view
    // tree.
    template <typename V>
    V* ajouter(V* vue, CViewContainer* dans = nullptr)
    {
        (dans ? dans : static_cast<CViewContainer*>(&frame))->addView(vue);
        return vue;
    }
    CFrame frame;
};

} // namespace

TEST_F(CFrameRedessin, OnlyViewsOverlappingADirtyRegionDrawAgainClippedToIt)
{
    auto* a = ajouter(new VuePeinte(CRect(0, 0, 20, 20), 0xFFFF0000u));
    auto* b = ajouter(new VuePeinte(CRect(15, 15, 40, 40), 0xFF00FF00u));
    auto* c = ajouter(new VuePeinte(CRect(60, 60, 80, 80), 0xFF0000FFu));
    frame.idle();
    ASSERT_EQ(a->dessins, 1);
    ASSERT_EQ(b->dessins, 1);
    ASSERT_EQ(c->dessins, 1);
    frame.idle();
    EXPECT_EQ(a->dessins + b->dessins + c->dessins, 3) << "nothing changed, nothing drawn";

    // The dirty region is a's rectangle, (0, 0) to (20, 20); b shares the corner from (15, 15), c
    // shares nothing.
    a->setDirty(true);
    frame.idle();
    EXPECT_EQ(a->dessins, 2);
    EXPECT_EQ(b->dessins, 2) << "b lies over a's region";
    EXPECT_EQ(c->dessins, 1);
    EXPECT_EQ(b->clips.back(), CRect(15, 15, 20, 20));
    // Back to front: b stays on top of a where they overlap.
    EXPECT_EQ(pixel(frame, 17, 17), 0xFF00FF00u);
    EXPECT_EQ(pixel(frame, 5, 5), 0xFFFF0000u);
}

TEST_F(CFrameRedessin, AViewDrawingPastItsRectangleIsRedrawnWhereItDrew)
{
    // Clear of the other view's rectangle, which ends at 30, but partly inside the zone up to 37
    // that it paints.
    auto* dessous = ajouter(new VuePeinte(CRect(32, 32, 60, 60), 0xFF0000FFu));
    auto* clavier = ajouter(new VuePeinte(CRect(20, 20, 30, 30), 0xFFFFFF00u));
    clavier->setZoneDessin(CRect(13, 13, 37, 37));
    frame.idle();
    EXPECT_EQ(pixel(frame, 35, 35), 0xFFFFFF00u);

    // The view below redraws; the part of it under the wide view's images
    // gets those images again.
    dessous->setDirty(true);
    frame.idle();
    EXPECT_EQ(clavier->dessins, 2);
    EXPECT_EQ(clavier->clips.back(), CRect(32, 32, 37, 37));
    EXPECT_EQ(pixel(frame, 35, 35), 0xFFFFFF00u);
    EXPECT_EQ(pixel(frame, 45, 45), 0xFF0000FFu);

    // Detached, it leaves nothing behind, even past its rectangle.
    frame.removeView(clavier, true);
    frame.idle();
    EXPECT_EQ(pixel(frame, 14, 14), kNoir);
    EXPECT_EQ(pixel(frame, 35, 35), 0xFF0000FFu);
}

TEST_F(CFrameRedessin, ContainersClipTheirChildrenAndDrawThemAtTheirOrigin)
{
    auto* panneau = ajouter(new CViewContainer(CRect(50, 10, 70, 30), &frame));
    panneau->setBackgroundColor(CColor{0, 0, 128, 255});
    auto* vue = ajouter(new VuePeinte(CRect(5, 5, 40, 40), 0xFFFFFFFFu), panneau);
    frame.idle();
    // The child spans (55, 15) to (90, 50) in the frame; the panel's edge cuts it at (70, 30).
    EXPECT_EQ(vue->clips.back(), CRect(55, 15, 70, 30));
    EXPECT_EQ(pixel(frame, 54, 14), 0xFF000080u);
    EXPECT_EQ(pixel(frame, 55, 15), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(frame, 69, 29), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(frame, 70, 30), kNoir);
}

TEST_F(CFrameRedessin, TheTopmostMouseEnabledViewGetsTheClickInItsContainersCoordinates)
{
    auto* exterieur = ajouter(new CViewContainer(CRect(30, 40, 90, 80), &frame));
    auto* interieur = ajouter(new CViewContainer(CRect(5, 6, 50, 30), &frame), exterieur);
    auto* dessous = ajouter(new VuePeinte(CRect(1, 2, 11, 12), 0), interieur);
    // Added last, so it lies on top.
    auto* dessus = ajouter(new VuePeinte(CRect(0, 0, 11, 12), 0), interieur);
    EntreeScriptee souris({{CPoint(38, 50), 0}});
    frame.setSourceEntree(&souris);

    frame.souris(CPoint(38, 50), kLButton);
    ASSERT_EQ(dessus->clics.size(), 1u);
    EXPECT_EQ(dessus->clics[0], CPoint(3, 4));
    EXPECT_TRUE(dessous->clics.empty());

    dessus->setMouseEnabled(false);
    frame.souris(CPoint(38, 50), kLButton);
    ASSERT_EQ(dessous->clics.size(), 1u);
    // 38 - 30 - 5 and 50 - 40 - 6: each container's origin is taken off, the view's own is not,
    // though this view starts at (1, 2).
    EXPECT_EQ(dessous->clics[0], CPoint(3, 4));
    EXPECT_EQ(frame.getCurrentView(), dessous);

    // A point outside every view reaches nobody.
    frame.souris(CPoint(2, 2), kLButton);
    EXPECT_EQ(dessous->clics.size(), 1u);
}

TEST_F(CFrameRedessin, TheMouseLocationOfAClickIsInTheClickedViewsCoordinates)
{
    auto* panneau = ajouter(new CViewContainer(CRect(30, 40, 90, 80), &frame));
    auto* vue = ajouter(new VuePeinte(CRect(0, 0, 20, 20), 0), panneau);
    EntreeScriptee souris({{CPoint(35, 47), 0}});
    frame.setSourceEntree(&souris);
    struct Lecteur : CView
    {
        using CView::CView;
        // Asks the context for the position and ignores the point argument, so the context's own
        // offset is what gets tested.
        void mouse(CDrawContext* context, CPoint&, int) override { context->getMouseLocation(lue); }
        CPoint lue;
    };
    auto* lecteur = ajouter(new Lecteur(CRect(0, 0, 20, 20)), panneau);
    frame.souris(CPoint(35, 47), kLButton);
    EXPECT_EQ(lecteur->lue, CPoint(5, 7));
    EXPECT_TRUE(vue->clics.empty());
}

namespace
{

int boutonsDetruits = 0;
struct BoutonCompte : CKickButton
{
    using CKickButton::CKickButton;
    ~BoutonCompte() override { ++boutonsDetruits; }
};

// A red panel holding one two-image button. The click point (20, 20) is (10, 10) in the panel,
// inside the button, which spans (5, 5) to (25, 15).
struct PanneauFerme : CFrameRedessin
{
    PanneauFerme()
    {
        panneau = ajouter(new CViewContainer(CRect(10, 10, 60, 40), &frame));
        panneau->setBackgroundColor(CColor{200, 0, 0, 255});
        bouton = ajouter(new BoutonCompte(CRect(5, 5, 25, 15), &ecouteur, 7, 10, bande(20, 10, 2)), panneau);
        // The button holds its own reference, so the one that came with bande can go.
        bouton->getBackground()->forget();
        frame.idle();
        // The counter outlives each test, so buttons destroyed earlier must not be included.
        boutonsDetruits = 0;
    }
    EcouteurEssai ecouteur;
    CViewContainer* panneau;
    BoutonCompte* bouton;
};

} // namespace

TEST_F(PanneauFerme, APanelDetachedFromItsOwnButtonsCallbackStaysWholeAndIsNoLongerDrawn)
{
    // Pressed, then released on the third pass: the release closes the panel.
    EntreeScriptee souris({{CPoint(20, 20), 1}, {CPoint(20, 20), 1}, {CPoint(20, 20), 0}});
    frame.setSourceEntree(&souris);
    ecouteur.action = [&](CControl* c)
    {
        if (c->getValue() < 0.5f)
            frame.removeView(panneau, false);
    };
    frame.souris(CPoint(20, 20), kLButton);
    EXPECT_EQ(ecouteur.valeurs(), (std::vector<float>{1.0f, 0.0f}));
    // false detaches the panel without freeing it: it keeps its button as a child and can be added
    // again.
    EXPECT_FALSE(frame.isChild(panneau));
    EXPECT_EQ(bouton->getFrame(), nullptr);
    EXPECT_EQ(bouton->getParentView(), panneau);
    frame.idle();
    EXPECT_EQ(pixel(frame, 12, 12), kNoir);

    // Shown again, it is drawn and takes clicks again.
    frame.addView(panneau);
    frame.idle();
    EXPECT_EQ(pixel(frame, 12, 12), 0xFFC80000u);
    // The next click also ends with value 0 and would close the panel again.
    ecouteur.action = nullptr;
    souris.rejouer({{CPoint(20, 20), 0}});
    frame.souris(CPoint(20, 20), kLButton);
    // Two changes from before and two now, even though the script reports the button released at
    // once.
    EXPECT_EQ(ecouteur.changements.size(), 4u);
    panneau = nullptr;
}

TEST_F(PanneauFerme, APanelReleasedFromItsOwnButtonsCallbackIsFreedOnlyAfterTheEvent)
{
    EntreeScriptee souris({{CPoint(20, 20), 1}, {CPoint(20, 20), 0}});
    frame.setSourceEntree(&souris);
    // Stays -1 if the callback never removes the panel, which a start at 0 would hide.
    int detruitsPendant = -1;
    ecouteur.action = [&](CControl* c)
    {
        if (c->getValue() > 0.5f)
        {
            // Asks for deletion while the button's own mouse call is still on the stack; freeing
            // it here would leave that call running on a dead object.
            frame.removeView(panneau, true);
            detruitsPendant = boutonsDetruits;
        }
    };
    frame.souris(CPoint(20, 20), kLButton);
    EXPECT_EQ(detruitsPendant, 0) << "the button's loop still runs";
    EXPECT_EQ(boutonsDetruits, 1);
    ASSERT_FALSE(ecouteur.changements.empty());
    EXPECT_EQ(ecouteur.changements[0].tag, 7);
    EXPECT_EQ(frame.getNbViews(), 0);
}

TEST_F(CFrameRedessin, ADeletedViewIsForgottenByTheFrame)
{
    auto* champ = ajouter(new CTextEdit(CRect(0, 0, 50, 12), nullptr, 1, "abc"));
    frame.setFocusView(champ);
    frame.setModalView(champ);
    ASSERT_EQ(frame.getFocusView(), champ);
    // The focus and modal pointers would dangle if the frame kept them past the deletion.
    frame.removeView(champ, true);
    EXPECT_EQ(frame.getFocusView(), nullptr);
    EXPECT_EQ(frame.getModalView(), nullptr);
    VstKeyCode touche{'x', 0, 0};
    // -1 means that no view took the key.
    EXPECT_EQ(frame.onKeyDown(touche), -1);
    EntreeScriptee souris({{CPoint(5, 5), 0}});
    frame.setSourceEntree(&souris);
    frame.souris(CPoint(5, 5), kLButton);
    EXPECT_EQ(frame.getCurrentView(), nullptr);
}

TEST_F(CFrameRedessin, AViewAddedTwiceOrToItselfIsRefused)
{
    auto* vue = ajouter(new VuePeinte(CRect(0, 0, 5, 5), 0));
    auto* panneau = ajouter(new CViewContainer(CRect(0, 0, 50, 50), &frame));
    EXPECT_FALSE(frame.addView(vue));
    EXPECT_FALSE(panneau->addView(vue));
    // A container inside itself, or the frame inside its own panel, would close a loop in the view
    // tree.
    EXPECT_FALSE(panneau->addView(panneau));
    EXPECT_FALSE(panneau->addView(&frame));
    VuePeinte ailleurs(CRect(), 0);
    EXPECT_FALSE(frame.removeView(&ailleurs, false));
}
