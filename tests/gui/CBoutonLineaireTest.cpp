// The fader driven by scripted mouse input: the drag from the cap, the fine
// buttons re-scaling the whole displacement, the Control-clicks, a press
// beside the cap, the wheel, and its drawing.
#include "EssaiControles.h"

#include "gui/CBoutonLineaire.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace essai;

namespace
{

constexpr int kTag = 30;

// A 20 x 100 track at (10, 10), a 20 x 10 cap, travel 15 .. 85 (70 pixels):
// at 0.5 the cap covers y 55 .. 65.
struct CBoutonLineaireEssai : ::testing::Test
{
    // The parameter and its default are set before the fader is built, and differ (0.5 and 0.2) so
    // that a test can tell a loaded default from an untouched value. Image numbers 0 (track) and 3
    // (cap) are what `imageEn` returns in the drawing test. Each `forget` gives up the fixture's
    // own reference to a bitmap, and `addView` hands the fader to the frame, so nothing is deleted
    // here.
    CBoutonLineaireEssai()
    {
        effet.parametres[kTag] = 0.5f;
        effet.defauts[kTag] = 0.2f;
        CBitmap* piste = unie(20, 100, couleurImage(0));
        CBitmap* capuchon = unie(20, 10, couleurImage(3));
        fader = new CBoutonLineaire(CRect(10, 10, 30, 110), &ecouteur, kTag, 15, 85, capuchon, piste, 0,
                                    &effet, cadre.frame, 20.0f);
        piste->forget();
        capuchon->forget();
        cadre.frame->addView(fader);
    }
    // Declared before `cadre` so that they are destroyed after it: the fader in the frame holds
    // pointers to both.
    AdaptateurEnregistreur effet;
    EcouteurEssai ecouteur;
    CadreEssai cadre;
    CBoutonLineaire* fader;
};

} // namespace

TEST_F(CBoutonLineaireEssai, UpwardTravelFromTheCapRaisesTheValueOverSeventyPixels)
{
    // The press is at the cap's centre. 14 pixels up over a travel of 70 add 0.2 to the starting
    // 0.5.
    cadre.glisser({{CPoint(20, 60), kLButton},
                   {CPoint(20, 46), kLButton},
                   {CPoint(20, 46), kLButton},
                   {CPoint(20, 46), 0}});
    EXPECT_FLOAT_EQ(fader->getValue(), 0.7f);
    EXPECT_FLOAT_EQ(ecouteur.valeurs.back(), 0.7f);
    const auto etats = effet.appelsDe("etatSouris");
    ASSERT_FALSE(etats.empty());
    EXPECT_EQ(etats.front(), (Appel{"etatSouris", kTag, 1.0f}));
    EXPECT_EQ(etats.back(), (Appel{"etatSouris", kTag, 0.0f}));
}

TEST_F(CBoutonLineaireEssai, ReleasingShiftRescalesTheWholeDisplacementAtOnce)
{
    // The pointer stays at y 32 while Shift is released. The same 28 pixels count 28 / 1400 = 0.02
    // with Shift (0.52) and 28 / 70 = 0.4 without (0.9), so the fine travel is 20 times longer.
    cadre.glisser({{CPoint(20, 60), kLButton | kShift},
                   {CPoint(20, 32), kLButton | kShift},
                   {CPoint(20, 32), kLButton | kShift},
                   {CPoint(20, 32), kLButton},
                   {CPoint(20, 32), 0}});
    ASSERT_GE(ecouteur.valeurs.size(), 3u);
    EXPECT_NE(std::find(ecouteur.valeurs.begin(), ecouteur.valeurs.end(), 0.5f + 28.0f / 1400.0f),
              ecouteur.valeurs.end());
    EXPECT_FLOAT_EQ(fader->getValue(), 0.9f) << "start value + 28 / 70";
}

TEST_F(CBoutonLineaireEssai, APressBesideTheCapChangesNothingButStillReportsTheButtonsAndTheirRelease)
{
    // y 20 is well above the cap, which covers 55 to 65 at 0.5, so the 10 pixels of movement must
    // not start a drag.
    cadre.glisser({{CPoint(20, 20), kLButton}, {CPoint(20, 10), kLButton}, {CPoint(20, 10), 0}});
    EXPECT_FLOAT_EQ(fader->getValue(), 0.5f);
    EXPECT_TRUE(ecouteur.valeurs.empty());
    EXPECT_EQ(effet.appelsDe("etatSouris"),
              (std::vector<Appel>{{"etatSouris", kTag, 1.0f}, {"etatSouris", kTag, 0.0f}}));

    effet.appels.clear();
    cadre.glisser({{CPoint(20, 20), kLButton | kControl}, {CPoint(20, 20), 0}});
    EXPECT_FLOAT_EQ(fader->getValue(), 0.2f) << "the Control action happens beside the cap too";
    EXPECT_EQ(ecouteur.valeurs, std::vector<float>{0.2f});
}

TEST_F(CBoutonLineaireEssai, ControlClicksLoadOrStoreTheDefault)
{
    cadre.glisser({{CPoint(20, 60), kLButton | kControl}, {CPoint(20, 60), 0}});
    ASSERT_FALSE(ecouteur.valeurs.empty());
    EXPECT_FLOAT_EQ(ecouteur.valeurs.front(), 0.2f);
    EXPECT_TRUE(effet.appelsDe("setValeurDefaut").empty());

    // The left click has moved the value to 0.2. Back at 0.5, the stores below can be told apart
    // from the old default, and the calls recorded so far are dropped.
    fader->recevoirValeur(kTag, 0.5f);
    effet.appels.clear();
    cadre.glisser({{CPoint(20, 60), kRButton | kControl},
                   {CPoint(20, 60), kRButton | kControl},
                   {CPoint(20, 60), kRButton},
                   {CPoint(20, 60), 0}});
    const auto stockes = effet.appelsDe("setValeurDefaut");
    ASSERT_GE(stockes.size(), 3u) << "at the press, then at every pass with a fine button held";
    for (const Appel& a : stockes)
        EXPECT_EQ(a, (Appel{"setValeurDefaut", kTag, 0.5f}));
}

TEST_F(CBoutonLineaireEssai, TheWheelStepsByTheEffectsStepFinerWithShiftAndEndsWithNoButtonHeld)
{
    struct Cas
    {
        int boutons;
        float distance;
        float attendu;
    };
    // The coarse step is 0.01 per unit of distance: 2 units give 0.52. Shift divides it by 20, so
    // 2 units add only 0.001. The right button alone keeps the coarse step, -3 units giving 0.47,
    // but its state is reported like Shift's and then cleared to 0.
    for (const Cas& c : {Cas{0, 2.0f, 0.52f}, Cas{kShift, 2.0f, 0.501f}, Cas{kRButton, -3.0f, 0.47f}})
    {
        fader->recevoirValeur(kTag, 0.5f);
        effet.appels.clear();
        cadre.molette(CPoint(20, 60), c.boutons, c.distance);
        EXPECT_FLOAT_EQ(fader->getValue(), c.attendu) << c.boutons;
        const auto etats = effet.appelsDe("etatSouris");
        if (c.boutons == 0)
            EXPECT_TRUE(etats.empty());
        else
            EXPECT_EQ(etats, (std::vector<Appel>{{"etatSouris", kTag, static_cast<float>(c.boutons)},
                                                 {"etatSouris", kTag, 0.0f}}));
    }
}

TEST_F(CBoutonLineaireEssai, AReceivedValueIsClampedAndTheCapDrawnWhereItSays)
{
    fader->recevoirValeur(kTag, 1.5f);
    EXPECT_FLOAT_EQ(fader->getValue(), 1.0f);
    cadre.dessiner();
    // Value 1: the cap's centre at the top travel limit, y 20 .. 30.
    EXPECT_EQ(cadre.imageEn(20, 20), 3);
    // The cap covers rows 20 to 29; rows 19 and 30 already show the track, which pins both edges
    // to the pixel.
    EXPECT_EQ(cadre.imageEn(20, 29), 3);
    EXPECT_EQ(cadre.imageEn(20, 30), 0);
    EXPECT_EQ(cadre.imageEn(20, 19), 0);
}
