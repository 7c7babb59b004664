// The filmstrip knob driven by scripted mouse input: the linear drag, the
// re-basing when the fine buttons change, the Control-clicks, the middle
// button, the hot zone, the wheel and its drawing.
#include "EssaiControles.h"

#include "gui/CBoutonRotatif.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace essai;

namespace
{

constexpr int kTag = 40;

// A knob of five 40 x 40 frames at (50, 50); its hot zone 30 x 30 around
// (70, 70).
struct CBoutonRotatifEssai : ::testing::Test
{
    CBoutonRotatifEssai()
    {
        // Differs from the values the tests send, so a loaded default cannot be mistaken for an
        // unchanged value.
        effet.defauts[kTag] = 0.3f;
        CBitmap* strip = bande(40, 40, 5);
        knob = new CBoutonRotatif(CRect(50, 50, 90, 90), &ecouteur, kTag, 5, 40, strip, &effet, cadre.frame,
                                  15, 15, 20, 20, 20.0f);
        strip->forget();
        cadre.frame->addView(knob);
    }
    AdaptateurEnregistreur effet;
    EcouteurEssai ecouteur;
    CadreEssai cadre;
    CBoutonRotatif* knob;
};

// Gives a mouse sample as an offset from the knob's centre, so the numbers in a script are
// directly the travel; a negative dy is upward.
EchantillonSouris en(int dx, int dy, int boutons)
{
    return {CPoint(70 + dx, 70 + dy), boutons};
}

} // namespace

TEST_F(CBoutonRotatifEssai, RightAndUpwardTravelAddUpOverTwoHundredPixels)
{
    // 100 pixels right plus 100 up make 200, the full range from 0 to 1.
    cadre.glisser({en(0, 0, kLButton), en(100, -100, kLButton), en(100, -100, kLButton), en(100, -100, 0)});
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    // This drag starts from the 1.0 left by the previous one: 30 pixels left and 10 down make -40
    // / 200 = -0.2.
    cadre.glisser({en(0, 0, kLButton), en(-30, 10, kLButton), en(-30, 10, kLButton), en(-30, 10, 0)});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.8f);
    EXPECT_EQ(effet.appelsDe("etatSouris").back(), (Appel{"etatSouris", kTag, 0.0f}));
}

TEST_F(CBoutonRotatifEssai, ReleasingShiftGoesOnAtTheNormalRateWithoutAJump)
{
    // With Shift, 400 pixels count 400 / 200 / 20 = 0.1. Shift is then released without moving,
    // and the next 20 pixels still add only 20 / 4000 = 0.005. That move sets the new base, so the
    // last 20 pixels add 20 / 200 = 0.1, giving 0.205. Without a new base, 440 pixels at the
    // normal rate would throw the value to its maximum.
    cadre.glisser({en(0, 0, kLButton | kShift), en(400, 0, kLButton | kShift), en(400, 0, kLButton | kShift),
                   en(400, 0, kLButton), en(400, 0, kLButton), en(420, 0, kLButton), en(420, 0, kLButton),
                   en(440, 0, kLButton), en(440, 0, kLButton), en(440, 0, 0)});
    std::vector<float> v = ecouteur.valeurs;
    // Samples held in place report the same value again; only the distinct steps matter, and
    // unique needs nothing more than adjacent repeats.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[1], 0.1f);
    EXPECT_FLOAT_EQ(v[2], 0.105f) << "the move that re-bases still counts at the fine rate";
    EXPECT_NEAR(v[3], 0.205f, 1e-6f);
}

TEST_F(CBoutonRotatifEssai, ControlClicksLoadOrKeepStoringTheDefault)
{
    knob->recevoirValeur(kTag, 0.6f);
    cadre.glisser({en(0, 0, kLButton | kControl), en(0, 0, 0)});
    ASSERT_FALSE(ecouteur.valeurs.empty());
    EXPECT_FLOAT_EQ(ecouteur.valeurs.front(), 0.3f) << "the first pass reports the loaded default";

    struct Cas
    {
        int appui;
        int ensuite;
    };
    // In both cases Control is let go after the press while something else stays down: the right
    // button in one, Shift alone in the other. Storing must go on through each of the three held
    // samples, always with 0.6, since the value itself does not move.
    for (const Cas& c : {Cas{kRButton | kControl, kRButton}, Cas{kLButton | kShift | kControl, kShift}})
    {
        knob->recevoirValeur(kTag, 0.6f);
        effet.appels.clear();
        cadre.glisser({en(0, 0, c.appui), en(0, 0, c.ensuite), en(0, 0, c.ensuite), en(0, 0, 0)});
        const auto stockes = effet.appelsDe("setValeurDefaut");
        ASSERT_GE(stockes.size(), 3u) << c.appui;
        for (const Appel& a : stockes)
            EXPECT_EQ(a, (Appel{"setValeurDefaut", kTag, 0.6f}));
    }
}

TEST_F(CBoutonRotatifEssai, TheMiddleButtonRunsOnePassThatReportsTheUnchangedValue)
{
    knob->recevoirValeur(kTag, 0.4f);
    // As an ordinary drag these 50 pixels would add 0.25 and report 0.65; here the listener hears
    // 0.4 just once.
    cadre.glisser({en(0, 0, kMButton), en(50, 0, kMButton), en(50, 0, 0)});
    EXPECT_EQ(ecouteur.valeurs, std::vector<float>{0.4f});
}

TEST_F(CBoutonRotatifEssai, PressesOutsideTheHotZoneDoNothing)
{
    // The zone reaches 15 pixels from the centre, so -16 is just outside it. Coming back with the
    // button down must not start a drag either, and the effect is not even told the mouse state.
    cadre.glisser({en(-16, 0, kLButton), en(100, -100, kLButton), en(100, -100, 0)});
    EXPECT_TRUE(ecouteur.valeurs.empty());
    EXPECT_TRUE(effet.appels.empty());
}

TEST_F(CBoutonRotatifEssai, TheWheelStepsFinerWithShiftAndEndsWithNoButtonHeld)
{
    struct Cas
    {
        int boutons;
        float attendu;
    };
    // A distance of 3 adds 0.03, or 0.03 / 20 = 0.0015 with Shift.
    for (const Cas& c : {Cas{0, 0.53f}, Cas{kShift, 0.5015f}})
    {
        knob->recevoirValeur(kTag, 0.5f);
        effet.appels.clear();
        // Emptied for each case, otherwise the count of one below would include earlier reports.
        ecouteur.valeurs.clear();
        cadre.molette(CPoint(70, 70), c.boutons, 3.0f);
        EXPECT_FLOAT_EQ(knob->getValue(), c.attendu);
        EXPECT_EQ(ecouteur.valeurs.size(), 1u);
        if (c.boutons)
        {
            EXPECT_EQ(effet.appelsDe("etatSouris").back(), (Appel{"etatSouris", kTag, 0.0f}));
        }
    }
}

TEST_F(CBoutonRotatifEssai, ItDrawsTheFrameOfItsValue)
{
    struct Cas
    {
        float valeur;
        int image;
    };
    // The frame is the value times 4, rounded down: 0.24 gives 0.96, frame 0, and 0.99 gives 3.96,
    // frame 3. The last frame needs 1.0, and 7.0 is clamped to it.
    for (const Cas& c :
         {Cas{0.0f, 0}, Cas{0.24f, 0}, Cas{0.25f, 1}, Cas{0.99f, 3}, Cas{1.0f, 4}, Cas{7.0f, 4}})
    {
        knob->recevoirValeur(kTag, c.valeur);
        cadre.dessiner();
        // The first and last pixels of the view must both show the frame, and the pixel just left
        // of it none, which pins the drawing to its rectangle.
        EXPECT_EQ(cadre.imageEn(50, 50), c.image) << c.valeur;
        EXPECT_EQ(cadre.imageEn(89, 89), c.image) << c.valeur;
        EXPECT_EQ(cadre.imageEn(49, 50), -1);
    }
}
