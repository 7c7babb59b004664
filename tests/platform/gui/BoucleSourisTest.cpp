/*
 * Runs the mouse loops of the controls against scripted input instead of a real mouse. A press
 * enters through CFrame::souris(), the control's loop then takes one sample per pass until the
 * buttons are up, and the call returns only after that, so results can be checked straight away.
 * Along the way the listener records value changes, the fake host records its calls, and the
 * editor's tick runs between samples. Replay has to be set up before the press.
 */
#include "EssaiKit.h"

#include "platform/gui/CAnimKnob.h"
#include "platform/gui/CKickButton.h"
#include "platform/gui/CVerticalSlider.h"
#include "platform/gui/CVerticalSwitch.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace essai;

namespace
{

struct BoucleSouris : ::testing::Test
{
    // The references rely on the order of the members: effet has to exist before the editor built
    // on it, and the editor before its frame is fetched.
    BoucleSouris()
        : editeur(*new EditeurEssai(&effet, 200, 160))
        , frame(*editeur.getFrame())
    {
        frame.setSourceEntree(&souris);
    }
    // The knob mode belongs to the process, so a mode left by one test would change the drags of
    // the next.
    ~BoucleSouris() override { AEffGUIEditor(nullptr).setKnobMode(kCircularMode); }

    template <typename V>
    V* ajouter(V* vue)
    {
        frame.addView(vue);
        // Draws the view once now, so that later idle calls show the effect of the test's own
        // changes.
        frame.idle();
        return vue;
    }
    // A press at the first sample's point with its buttons, then one sample
    // per pass.
    void glisser(std::vector<EchantillonSouris> echantillons)
    {
        // A copy, because the vector is moved away on the next line while the press is still
        // needed after it.
        const EchantillonSouris appui = echantillons.front();
        souris.rejouer(std::move(echantillons));
        // Forgets earlier host calls so that editions() covers this drag alone. The listener's
        // record is not cleared and goes on growing through a test.
        HoteFactice::courant().appels.clear();
        frame.souris(appui.position, appui.boutons);
    }
    // Keeps the order of the calls, which lets a test check that the begin comes before the end.
    std::vector<AppelHote> editions() const
    {
        std::vector<AppelHote> e;
        for (const AppelHote& a : HoteFactice::courant().appels)
            if (a.opcode == audioMasterBeginEdit || a.opcode == audioMasterEndEdit)
                e.push_back(a);
        return e;
    }

    EffetEssai effet;
    EditeurEssai& editeur; // the effect's, deleted with it
    CFrame& frame;
    EntreeScriptee souris;
    EcouteurEssai ecouteur;
};

constexpr int kGauche = kLButton;

} // namespace

// A press at 105 takes hold of the handle at its lowest position. Moving to 90 is 15 of the 90
// pixels of travel, or 1/6; moving to 60 is 45 of 90, or 0.5.
TEST_F(BoucleSouris, ASliderFollowsTheDragOfItsHandleAndTellsTheHostAroundIt)
{
    CBitmap* poignee = new CBitmap(imageUnie(20, 10, 0xFFFFFFFFu));
    auto* fader =
        ajouter(new CVerticalSlider(CRect(10, 10, 30, 110), &ecouteur, 42, 0, 100, poignee, nullptr));
    // Gives up the test's own reference; the slider goes on drawing with the bitmap.
    poignee->forget();
    // Minimum at the bottom: the handle's top at 90, the travel 90 pixels.
    glisser({{CPoint(20, 105), kGauche},
             {CPoint(20, 90), kGauche},
             {CPoint(20, 60), kGauche},
             {CPoint(20, 60), 0}});
    EXPECT_FLOAT_EQ(fader->getValue(), 0.5f);
    ASSERT_EQ(ecouteur.changements.size(), 2u) << "one change per pass that moved it";
    EXPECT_FLOAT_EQ(ecouteur.changements[0].valeur, 1.0f / 6.0f);
    EXPECT_EQ(ecouteur.changements[0].tag, 42);
    const auto e = editions();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(e[0].index, 42);
    EXPECT_EQ(e[1].opcode, audioMasterEndEdit);
    EXPECT_EQ(e[1].index, 42);
    // Drawn where the value puts it: top at 10 + 45.
    EXPECT_EQ(pixel(frame, 15, 55), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(frame, 15, 54), 0xFF000000u);
}

namespace
{

// Where appui and arrivee are the same point, the case is a click without movement.
struct CasBouton
{
    int mode;
    float depart;
    CPoint appui;
    CPoint arrivee;
    float attendue;
};

} // namespace

// In linear mode 0.9 plus 100 of 200 pixels would be 1.4 and is held at 1.0. Circular mode takes
// the value from the angle alone, so the start of 0.3 leaves no trace, while relative mode adds
// the turn to the start: 0.2 + 90/270 is about 0.533.
TEST_F(BoucleSouris, AKnobDragFollowsTheKnobModeOfTheProcess)
{
    // A 40 x 40 knob at (50, 50): centre (70, 70).
    const CasBouton cas[] = {
        // Linear: 50 right and 50 up are 100 of 200 pixels.
        {kLinearMode, 0.0f, CPoint(70, 70), CPoint(120, 20), 0.5f},
        {kLinearMode, 0.9f, CPoint(70, 70), CPoint(170, 70), 1.0f},
        // Circular: straight up is the middle, straight right 225 / 270.
        {kCircularMode, 0.0f, CPoint(70, 50), CPoint(70, 50), 0.5f},
        {kCircularMode, 0.0f, CPoint(70, 50), CPoint(90, 70), 225.0f / 270.0f},
        // Below the centre, in the gap between the ends: the nearer end.
        {kCircularMode, 0.3f, CPoint(70, 50), CPoint(65, 90), 0.0f},
        {kCircularMode, 0.3f, CPoint(70, 50), CPoint(75, 90), 1.0f},
        // Relative: a quarter turn clockwise adds 90 / 270 to where it was.
        {kRelativCircularMode, 0.2f, CPoint(70, 50), CPoint(90, 70), 0.2f + 1.0f / 3.0f},
        {kRelativCircularMode, 0.2f, CPoint(70, 50), CPoint(70, 50), 0.2f},
    };
    for (const CasBouton& c : cas)
    {
        AEffGUIEditor(nullptr).setKnobMode(c.mode);
        auto* bouton = ajouter(new CAnimKnob(CRect(50, 50, 90, 90), &ecouteur, 3, 8, 40, nullptr));
        bouton->setValue(c.depart);
        frame.idle();
        glisser({{c.appui, kGauche}, {c.arrivee, kGauche}, {c.arrivee, 0}});
        // The angles are computed in floating point, hence a tolerance here.
        EXPECT_NEAR(bouton->getValue(), c.attendue, 1e-5f)
            << "mode " << c.mode << " to " << c.arrivee.h << ", " << c.arrivee.v;
        EXPECT_EQ(editions().size(), 2u);
        // Without this the next case's knob would share its rectangle with this one, and the press
        // could go to either.
        frame.removeView(bouton, true);
    }
}

TEST_F(BoucleSouris, AKnobShowsTheFrameOfItsValue)
{
    CBitmap* strip = bande(10, 10, 5);
    auto* bouton = ajouter(new CAnimKnob(CRect(0, 0, 10, 10), nullptr, 1, 5, 10, strip));
    strip->forget();
    for (int k = 0; k < 5; ++k)
    {
        // Five images cover 0 to 1 in steps of 0.25, so k / 4 should show image k: 0.5 gives image
        // 2.
        bouton->setValue(k / 4.0f);
        frame.idle();
        EXPECT_EQ(pixel(frame, 5, 5), couleurImage(k)) << k;
    }
}

TEST_F(BoucleSouris, AClickReleasedBeforeItWasDispatchedStillCounts)
{
    auto* kick = ajouter(new CKickButton(CRect(10, 10, 30, 20), &ecouteur, 9, 10, nullptr));
    // The press reported left; by the time it is handled the button is up.
    glisser({{CPoint(15, 15), 0}});
    // The script says the button is up while the call below says it is down, which is the
    // disagreement being tested.
    souris.rejouer({{CPoint(15, 15), 0}});
    HoteFactice::courant().appels.clear();
    frame.souris(CPoint(15, 15), kGauche);
    // The listener was not cleared after the first call, made with no button, so this also shows
    // that that call reported nothing.
    EXPECT_EQ(ecouteur.valeurs(), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(kick->getValue(), 0.0f);
    EXPECT_EQ(editions().size(), 2u);
}

// Four positions of 10 pixels each: y at 2, 12, 22 and 35 gives 0, 1/3, 2/3 and 1. The tick sees
// the 0 as well, because it runs before the second sample is taken in; the listener doesn't, as 0
// was already the value. Five samples make four passes, the first one serving the press.
TEST_F(BoucleSouris, TheTimedTickRedrawAndHostIdleRunDuringADrag)
{
    auto* interrupteur = ajouter(new CVerticalSwitch(CRect(0, 0, 10, 40), &ecouteur, 5, 4, 10, 4, nullptr));
    std::vector<float> vuesParLeTick;
    editeur.pendantTick = [&] { vuesParLeTick.push_back(interrupteur->getValue()); };
    glisser({{CPoint(5, 2), kGauche},
             {CPoint(5, 12), kGauche},
             {CPoint(5, 22), kGauche},
             {CPoint(5, 35), kGauche},
             {CPoint(5, 35), 0}});
    EXPECT_EQ(vuesParLeTick, (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
    EXPECT_EQ(HoteFactice::courant().nombre(audioMasterIdle), 4);
    EXPECT_EQ(ecouteur.valeurs(), (std::vector<float>{1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
    EXPECT_EQ(souris.passes(), 4);
    EXPECT_FALSE(editeur.estDansBoucleSouris());
}

TEST_F(BoucleSouris, TheTickDoesNotRunInsideItself)
{
    auto* kick = ajouter(new CKickButton(CRect(10, 10, 30, 20), &ecouteur, 9, 10, nullptr));
    int dansLeTick = 0;
    editeur.pendantTick = [&]
    {
        EXPECT_TRUE(editeur.estDansBoucleSouris());
        ++dansLeTick;
        // A tick that itself asks for a pass runs no second tick.
        const int avant = editeur.ticks;
        // Asks for a pass from within the tick, as a nested loop would. Without a guard against
        // re-entry this would recurse.
        kick->doIdleStuff();
        EXPECT_EQ(editeur.ticks, avant);
    };
    glisser({{CPoint(15, 15), kGauche}, {CPoint(15, 15), kGauche}, {CPoint(15, 15), 0}});
    // Makes sure the checks inside the tick did run.
    EXPECT_GE(dansLeTick, 1);
}

TEST_F(BoucleSouris, AButtonHeldForeverEndsTheLoopAtThePassCap)
{
    // A single sample with the button held, so the script itself never brings a release; only the
    // limit of 50 passes ends the loop, on pass 51.
    EntreeScriptee plafond({{CPoint(15, 15), kGauche}}, 50);
    frame.setSourceEntree(&plafond);
    ajouter(new CKickButton(CRect(10, 10, 30, 20), &ecouteur, 9, 10, nullptr));
    frame.souris(CPoint(15, 15), kGauche);
    EXPECT_TRUE(plafond.depasse());
    EXPECT_EQ(plafond.passes(), 51);
}

TEST_F(BoucleSouris, ALoopThatIgnoresTheButtonsThrowsInsteadOfHanging)
{
    struct Obstinee : CView
    {
        using CView::CView;
        void mouse(CDrawContext*, CPoint&, int) override
        {
            // Never looks at the buttons, so an exception from doIdleStuff() is the only way out.
            for (;;)
                doIdleStuff();
        }
    };
    EntreeScriptee plafond({{CPoint(5, 5), kGauche}}, 20);
    frame.setSourceEntree(&plafond);
    ajouter(new Obstinee(CRect(0, 0, 10, 10)));
    EXPECT_THROW(frame.souris(CPoint(5, 5), kGauche), std::runtime_error);
    // The frame takes clicks again afterwards.
    EXPECT_FALSE(frame.estEnEvenement());
}

TEST_F(BoucleSouris, AWindowClosedFromInsideALoopIsFreedWhenTheLoopEnds)
{
    // Gives the test a public way to close the frame from inside the tick.
    struct EditeurFermable : EditeurEssai
    {
        using EditeurEssai::EditeurEssai;
        void fermer() { fermerFrame(); }
    };
    EffetEssai autre;
    auto* editeurFermable = new EditeurFermable(&autre, 100, 100);
    // Kept because getFrame() returns null once the window is closed. The frame goes when the loop
    // ends, so this pointer must not be used after the souris() call below.
    CFrame* cadre = editeurFermable->getFrame();
    cadre->setSourceEntree(&souris);
    auto* kick = new CKickButton(CRect(10, 10, 30, 20), &ecouteur, 9, 10, nullptr);
    cadre->addView(kick);
    // The host closes the window while the button is held (from its idle,
    // say): the loop runs on and the frame goes once it is over.
    int passesApres = 0;
    // The first tick closes the window; any later one would be counted in passesApres.
    editeurFermable->pendantTick = [&]
    {
        if (editeurFermable->getFrame())
            editeurFermable->fermer();
        else
            ++passesApres;
    };
    souris.rejouer({{CPoint(15, 15), kGauche},
                    {CPoint(15, 15), kGauche},
                    {CPoint(15, 15), kGauche},
                    {CPoint(15, 15), 0}});
    cadre->souris(CPoint(15, 15), kGauche);
    EXPECT_EQ(editeurFermable->getFrame(), nullptr);
    EXPECT_EQ(passesApres, 0) << "the editor's tick no longer runs for a frame it let go";
    EXPECT_EQ(souris.passes(), 3) << "the loop saw the release";
    // The button still went back to 0, so closing the window didn't cut the click short.
    EXPECT_EQ(ecouteur.valeurs(), (std::vector<float>{1.0f, 0.0f}));
}

// molette() receives only the distance; the position comes from the input source, so the sample
// must be in place before the call. A distance of 3 moves the value from 0.5 to 0.53, or 0.01 per
// unit.
TEST_F(BoucleSouris, TheWheelTurnsTheControlUnderTheMouseAndTellsTheHostAroundIt)
{
    auto* dessous = ajouter(new CAnimKnob(CRect(50, 50, 90, 90), &ecouteur, 3, 8, 40, nullptr));
    auto* ailleurs = ajouter(new CAnimKnob(CRect(100, 50, 140, 90), &ecouteur, 4, 8, 40, nullptr));
    dessous->setValue(0.5f);
    ailleurs->setValue(0.5f);
    frame.idle();
    souris.rejouer({{CPoint(60, 60), 0}});
    HoteFactice::courant().appels.clear();
    EXPECT_TRUE(frame.molette(3.0f));
    EXPECT_FLOAT_EQ(dessous->getValue(), 0.53f);
    EXPECT_FLOAT_EQ(ailleurs->getValue(), 0.5f);
    // Just one change, although setValue() was called on both knobs: setting a value from code
    // doesn't reach the listener.
    ASSERT_EQ(ecouteur.changements.size(), 1u);
    EXPECT_EQ(ecouteur.changements[0].tag, 3);
    EXPECT_EQ(editions().size(), 2u);
    // Nothing under the mouse: nobody takes it.
    souris.rejouer({{CPoint(5, 5), 0}});
    EXPECT_FALSE(frame.molette(1.0f));
}
