/*
 * Exercises the base editor through an effect and its dispatcher, the way a host reaches it: the
 * editor flag, the rectangle, the knob mode and the idle call. The editors are created with new
 * and handed to an effect, which deletes them, so no test does. The knob mode is the one state
 * shared between editors, and it outlives each test.
 */
#include "EssaiKit.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace essai;

namespace
{

struct EditeurAvecFenetre : AEffGUIEditor
{
    using AEffGUIEditor::AEffGUIEditor;
    bool peutOuvrirFenetre() const override { return true; }
};

struct EditeurSansFenetre : AEffGUIEditor
{
    using AEffGUIEditor::AEffGUIEditor;
};

} // namespace

// The flag is set by annoncerEditeur() and not while the editor is built, because a virtual call
// made in a base constructor doesn't reach the derived override. The three blocks cover an editor
// that can open a window, one that keeps the base's answer, and no editor.
TEST(AEffGUIEditor, TheHasEditorFlagIsDecidedByTheWholeEditor)
{
    {
        EffetEssai effet;
        new EditeurAvecFenetre(&effet);
        EXPECT_EQ(effet.getAeffect()->flags & effFlagsHasEditor, 0) << "not announced yet";
        effet.annoncerEditeur();
        EXPECT_EQ(effet.getAeffect()->flags & effFlagsHasEditor, effFlagsHasEditor)
            << "the override answers, not the base";
    }
    {
        EffetEssai effet;
        new EditeurSansFenetre(&effet);
        effet.annoncerEditeur();
        EXPECT_EQ(effet.getAeffect()->flags & effFlagsHasEditor, 0);
    }
    {
        EffetEssai effet;
        effet.annoncerEditeur();
        EXPECT_EQ(effet.getAeffect()->flags & effFlagsHasEditor, 0);
    }
}

TEST(AEffGUIEditor, TheRectangleIsAnsweredThroughTheDispatcherBeforeAnyOpening)
{
    EffetEssai effet;
    new EditeurEssai(&effet, 599, 791);
    ERect* rect = nullptr;
    ASSERT_EQ(effet.dispatcher(effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 599);
    EXPECT_EQ(rect->bottom - rect->top, 791);
}

TEST(AEffGUIEditor, TheKnobModeIsOneForTheProcessWhateverThreadSetsIt)
{
    EffetEssai a, b;
    auto* premier = new EditeurSansFenetre(&a);
    auto* second = new EditeurSansFenetre(&b);
    std::vector<std::thread> fils;
    for (int i = 0; i < 4; ++i)
        fils.emplace_back(
            [&, i]
            {
                // The threads write 0, 1, 2 and 0 through two editors. Which write comes last is
                // not fixed, so only the range 0 to 2 can be checked afterwards.
                for (int n = 0; n < 1000; ++n)
                    (i % 2 ? premier : second)->setKnobMode(i % 3);
            });
    for (std::thread& f : fils)
        f.join();
    EXPECT_GE(AEffGUIEditor::getKnobMode(), 0);
    EXPECT_LE(AEffGUIEditor::getKnobMode(), 2);
    // From here a single thread writes, so exact values can be expected.
    EXPECT_EQ(a.dispatcher(effSetEditKnobMode, 0, kLinearMode, nullptr, 0.0f), 1);
    EXPECT_EQ(AEffGUIEditor::getKnobMode(), kLinearMode);
    second->setKnobMode(kCircularMode);
    EXPECT_EQ(AEffGUIEditor::getKnobMode(), kCircularMode);
}

TEST(AEffGUIEditor, TheHostsIdleRedrawsWhatChanged)
{
    EffetEssai effet;
    auto* editeur = new EditeurEssai(&effet, 20, 20);
    auto* vue = new VuePeinte(CRect(0, 0, 5, 5), 0xFFFFFFFFu);
    editeur->getFrame()->addView(vue);
    // One idle call is enough to draw the newly added view, without any window being opened.
    effet.dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(vue->dessins, 1);
    EXPECT_EQ(pixel(*editeur->getFrame(), 2, 2), 0xFFFFFFFFu);
}
