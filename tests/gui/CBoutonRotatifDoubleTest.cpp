// The two-ring knob: which zone a press or a wheel turn works, the ring's
// direction on its left half, the effect told directly with the zone's tag,
// the received values and its drawing.
#include "EssaiControles.h"

#include "gui/CBoutonRotatifDouble.h"

#include <gtest/gtest.h>

using namespace essai;

namespace
{

// The two zones answer to different tags, and the assertions tell which zone acted by the tag
// alone, so these two values must stay distinct.
constexpr int kBague = 10;
constexpr int kBouton = 11;

// A 60 x 60 ring of four frames at (0, 0), centre (30, 30), a 20 x 20 knob
// of five frames inside, inner radius 17; the hot zone is the whole ring.
struct CBoutonRotatifDoubleEssai : ::testing::Test
{
    CBoutonRotatifDoubleEssai()
    {
        // Both parameters start at 0.5 before the control is built; the clamping test expects the
        // ring at 0.5 before anything was sent to it.
        effet.parametres[kBague] = 0.5f;
        effet.parametres[kBouton] = 0.5f;
        // Four 60 x 60 frames are stacked in one 240-row image, so frame k starts at row k * 60.
        // The square from 20 to 39 keeps pixel value 0, just where the 20 x 20 knob centred on
        // (30, 30) is drawn.
        ImageRgba image = imageUnie(60, 240, 0);
        for (int k = 0; k < 4; ++k) // the ring's middle lets the knob show
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x)
                    if (x < 20 || x >= 40 || y < 20 || y >= 40)
                        image.pixels[static_cast<size_t>((k * 60 + y) * 60 + x)] = couleurImage(k);
        CBitmap* bague = new CBitmap(std::move(image));
        CBitmap* bouton = bande(20, 20, 5);
        knob = new CBoutonRotatifDouble(CRect(0, 0, 60, 60), &ecouteur, kBague, kBouton, 4, 5, 60, 20, bague,
                                        bouton, 30, 30, 17, 30, 30, &effet, cadre.frame, 20.0f);
        // The fixture gives up its own references only after the constructor has received both
        // bitmaps; the drawing test still needs them, on the control's references.
        bague->forget();
        bouton->forget();
        cadre.frame->addView(knob);
    }
    // Members are destroyed in reverse order, so the effect and the listener outlive the frame and
    // the view that points to them.
    AdaptateurEnregistreur effet;
    EcouteurEssai ecouteur;
    CadreEssai cadre;
    // Not deleted here: the frame owns the view once it has been added.
    CBoutonRotatifDouble* knob;
};

} // namespace

TEST_F(CBoutonRotatifDoubleEssai, ThePressDistanceChoosesTheZoneAndItsRate)
{
    struct Cas
    {
        CPoint appui;
        int tag;
        float attendu; // after 30 pixels of rightward travel
    };
    // The first two presses lie 16 and 17 pixels from the centre, so a distance equal to the inner
    // radius already belongs to the ring. Thirty pixels add 30 / 200 = 0.15 to the knob but 30 /
    // 150 = 0.2 to the ring. The third press is on the left half, where the same travel subtracts:
    // 0.5 - 0.2 = 0.3, although the drag ends right of the centre at x = 35.
    for (const Cas& c : {Cas{CPoint(46, 30), kBouton, 0.65f}, Cas{CPoint(47, 30), kBague, 0.7f},
                         Cas{CPoint(5, 30), kBague, 0.3f}})
    {
        // A drag is relative to the current value and the same control serves each case, so both
        // values go back to 0.5 first.
        knob->recevoirValeur(kBague, 0.5f);
        knob->recevoirValeur(kBouton, 0.5f);
        effet.appels.clear();
        const CPoint fin(c.appui.h + 30, c.appui.v);
        cadre.glisser({{c.appui, kLButton}, {fin, kLButton}, {fin, kLButton}, {fin, 0}});
        const auto envois = effet.appelsDe("setParametreAutomatise");
        // Must be an ASSERT: back() on an empty vector is undefined.
        ASSERT_FALSE(envois.empty());
        EXPECT_EQ(envois.back().a, c.tag);
        EXPECT_FLOAT_EQ(envois.back().v, c.attendu) << c.appui.h;
        EXPECT_EQ(knob->getTag(), c.tag) << "the host's edit brackets name the zone's tag";
        for (const Appel& a : effet.appelsDe("etatSouris"))
            EXPECT_EQ(a.a, c.tag);
        EXPECT_EQ(effet.appelsDe("etatSouris").back().v, 0.0f);
    }
    EXPECT_TRUE(ecouteur.valeurs.empty()) << "the listener is never called";
}

TEST_F(CBoutonRotatifDoubleEssai, TheWheelWorksTheZoneUnderTheMouseShiftSlowingOnlyTheKnob)
{
    struct Cas
    {
        CPoint ou;
        int boutons;
        int tag;
        float attendu;
    };
    // A wheel distance of 2 adds 2 * 0.01 = 0.02. With Shift the knob moves 20 times less, 0.02 /
    // 20 = 0.001, while the ring still moves 0.02.
    for (const Cas& c : {Cas{CPoint(30, 30), 0, kBouton, 0.52f}, Cas{CPoint(30, 30), kShift, kBouton, 0.501f},
                         Cas{CPoint(55, 30), 0, kBague, 0.52f}, Cas{CPoint(55, 30), kShift, kBague, 0.52f}})
    {
        knob->recevoirValeur(kBague, 0.5f);
        knob->recevoirValeur(kBouton, 0.5f);
        effet.appels.clear();
        cadre.molette(c.ou, c.boutons, 2.0f);
        const auto envois = effet.appelsDe("setParametreAutomatise");
        ASSERT_EQ(envois.size(), 1u);
        EXPECT_EQ(envois[0].a, c.tag);
        EXPECT_FLOAT_EQ(envois[0].v, c.attendu);
        // With a modifier held, the effect must hear of it once and then be told 0, so that it is
        // not left believing Shift is down.
        if (c.boutons)
        {
            EXPECT_EQ(effet.appelsDe("etatSouris"),
                      (std::vector<Appel>{{"etatSouris", c.tag, static_cast<float>(c.boutons)},
                                          {"etatSouris", c.tag, 0.0f}}));
        }
    }
}

TEST_F(CBoutonRotatifDoubleEssai, ControlLeftLoadsTheZonesDefaultAndSendsIt)
{
    effet.defauts[kBouton] = 0.9f;
    // Press and release share one point, so no travel can alter the loaded default; the first
    // message sent must already carry 0.9.
    cadre.glisser({{CPoint(30, 30), kLButton | kControl}, {CPoint(30, 30), 0}});
    EXPECT_FLOAT_EQ(knob->getValeurInterieure(), 0.9f);
    ASSERT_FALSE(effet.appelsDe("setParametreAutomatise").empty());
    EXPECT_EQ(effet.appelsDe("setParametreAutomatise").front(),
              (Appel{"setParametreAutomatise", kBouton, 0.9f}));
}

TEST_F(CBoutonRotatifDoubleEssai, ReceivedValuesAreClampedAndTheInnerTagMovesOnlyTheKnob)
{
    knob->recevoirValeur(kBouton, 1.5f);
    EXPECT_FLOAT_EQ(knob->getValeurInterieure(), 1.0f);
    EXPECT_FLOAT_EQ(knob->getValeurExterieure(), 0.5f);
    knob->recevoirValeur(kBague, -2.0f);
    EXPECT_FLOAT_EQ(knob->getValeurExterieure(), 0.0f);
}

TEST_F(CBoutonRotatifDoubleEssai, ItDrawsTheKnobFrameAtTheCentreUnderTheRingFrame)
{
    struct Cas
    {
        float bague, bouton;
        int imageBague, imageBouton;
    };
    // The two strips choose frames differently. The ring multiplies by its 4 frames: 0.74 gives
    // 2.96, frame 2, and 0.75 gives frame 3. The knob multiplies by its 5 frames less one: 0.99
    // gives 3.96, frame 3, and frame 4 needs exactly 1.0.
    for (const Cas& c :
         {Cas{0.0f, 0.0f, 0, 0}, Cas{0.25f, 0.5f, 1, 2}, Cas{0.74f, 0.99f, 2, 3}, Cas{0.75f, 1.0f, 3, 4}})
    {
        knob->recevoirValeur(kBague, c.bague);
        knob->recevoirValeur(kBouton, c.bouton);
        cadre.dessiner();
        EXPECT_EQ(cadre.imageEn(5, 5), c.imageBague) << c.bague;
        EXPECT_EQ(cadre.imageEn(30, 30), c.imageBouton) << c.bouton;
        // (20, 20) is the knob's top left corner, 10 pixels from the centre each way, so a knob
        // drawn one pixel too far right or down fails here.
        EXPECT_EQ(cadre.imageEn(20, 20), c.imageBouton);
    }
}
