// The meters: their thresholds as amplitudes, which bar segments a level
// lights and how, the needle's frame on and between thresholds, hiding, and
// what each draws where.
#include "EssaiControles.h"

#include "gui/CVuMetre.h"
#include "gui/CVuMetreAiguille.h"
#include "gui/SeuilsDecibels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace essai;

namespace
{

// 25 segments of 10 x 6, pitch 3, over a 10 x 80 background at (20, 30);
// level k's segment bitmap in couleurImage(k).
struct CVuMetreEssai : ::testing::Test
{
    CVuMetreEssai()
    {
        CBitmap* fond = unie(10, 80, couleurImage(9));
        CBitmap* niveaux[4];
        for (int k = 0; k < 4; ++k)
            niveaux[k] = unie(10, 6, couleurImage(k));
        // The rectangle has no area and gives only the top left corner.
        metre = new CVuMetre(CRect(20, 30, 20, 30), nullptr, 224, &effet, cadre.frame, 25, 3, fond,
                             niveaux[0], niveaux[1], niveaux[2], niveaux[3]);
        fond->forget();
        for (CBitmap* b : niveaux)
            b->forget();
        cadre.frame->addView(metre);
    }
    // The state of every segment, bottom first, so that a whole bar can be compared in one go.
    std::vector<int> segments() const
    {
        std::vector<int> s;
        for (int i = 0; i < 25; ++i)
            s.push_back(metre->niveauSegment(i));
        return s;
    }
    AdaptateurEnregistreur effet;
    CadreEssai cadre;
    CVuMetre* metre;
};

} // namespace

TEST(SeuilsDecibels, ThresholdsBecomeSinglePrecisionAmplitudes)
{
    // The amplitude is 10 to the power dB / 20: 0 dB gives 1, 6 dB about 1.995 and -20 dB 0.1.
    EXPECT_EQ(amplitudeSeuil(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(amplitudeSeuil(6.0f), 1.9952624f);
    EXPECT_FLOAT_EQ(amplitudeSeuil(-20.0f), 0.1f);
}

TEST_F(CVuMetreEssai, LevelsLightTheSegmentsTheirThresholdsGive)
{
    // N is the answer for a segment that is not drawn at all, here the overload mark at index 24
    // while the level is too low for it. The other segments are drawn as off instead.
    constexpr int E = CVuMetre::kEteint, T = CVuMetre::kTiers, P = CVuMetre::kPlein, N = -1;
    struct Cas
    {
        float niveau;
        std::vector<int> attendu;
    };
    const std::vector<int> toutEteint{E, E, E, E, E, E, E, E, E, E, E, E, E,
                                      E, E, E, E, E, E, E, E, E, E, E, N};
    // At exactly 1.0, which is 0 dB, segments 0 to 20 are full and 21 to 23 are off.
    std::vector<int> a0dB(25, P);
    for (int i = 21; i < 24; ++i)
        a0dB[static_cast<size_t>(i)] = E;
    a0dB[24] = N;
    // Just above -3 dB, segments 0 to 17 are full, 18 is in its partly lit state and the rest are
    // off.
    std::vector<int> sousMoins3(25, P);
    sousMoins3[18] = T;
    for (int i = 19; i < 24; ++i)
        sousMoins3[static_cast<size_t>(i)] = E;
    sousMoins3[24] = N;
    // 2.0 is above the 6 dB threshold of about 1.995, so it lights the overload mark too.
    // nextafter gives the first float above -3 dB, the smallest level that passes that threshold.
    const Cas cas[] = {{0.0f, toutEteint},
                       {1.0f, a0dB},
                       {2.0f, std::vector<int>(25, P)},
                       {std::nextafter(amplitudeSeuil(-3.0f), 1.0f), sousMoins3}};
    for (const Cas& c : cas)
    {
        metre->recevoirValeur(224, c.niveau);
        EXPECT_EQ(segments(), c.attendu) << c.niveau;
    }
}

TEST_F(CVuMetreEssai, TablesFollowTheSegmentCount)
{
    EXPECT_EQ(metre->getSeuilsDb().size(), 25u);
    EXPECT_EQ(metre->getSeuilsDb()[0], -140.0f);
    EXPECT_EQ(metre->getSeuilsDb()[24], 6.0f);
    // Configuring again replaces the table with the one for the new count instead of shortening
    // the old: the last of 14 thresholds is 0 dB, the last of 8 is -15.
    metre->configurer(14, 3, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(metre->getSeuilsDb().size(), 14u);
    EXPECT_EQ(metre->getSeuilsDb()[13], 0.0f);
    metre->configurer(8, 3, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(metre->getSeuilsDb(), (std::vector<float>{-100, -90, -80, -70, -60, -50, -16, -15}));
    // A negative count leaves an empty table. Receiving a level, asking for a segment and drawing
    // must all still work with it, and with null bitmaps.
    metre->configurer(-3, 3, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(metre->getSeuils().empty());
    metre->recevoirValeur(224, 5.0f);
    EXPECT_EQ(metre->niveauSegment(0), -1);
    cadre.dessiner();
}

TEST_F(CVuMetreEssai, SegmentsAreDrawnFromTheBottomTwoPixelsAboveTheirPlaces)
{
    metre->recevoirValeur(224, std::nextafter(amplitudeSeuil(-3.0f), 1.0f));
    cadre.dessiner();
    // Segment i's top at (24 - i) x 3 + 30 - 2; each covers the upper half
    // of the one below, so a segment's own pixels are its lower half.
    auto haut = [](int i) { return (24 - i) * 3 + 28; };
    // Segment 0 starts at 24 x 3 + 28 = 100, so row 105 is its last, which no other segment
    // covers.
    EXPECT_EQ(cadre.imageEn(20, haut(0) + 5), CVuMetre::kPlein);
    EXPECT_EQ(cadre.imageEn(25, haut(18) + 4), CVuMetre::kTiers);
    EXPECT_EQ(cadre.imageEn(29, haut(19) + 4), CVuMetre::kEteint);
    EXPECT_EQ(cadre.imageEn(20, haut(23) + 4), CVuMetre::kEteint);
    EXPECT_EQ(cadre.imageEn(20, haut(24)), -1)
        << "the overload mark stays undrawn, and so does the background";
    // Row 33 would belong to segment 24 if that were drawn, since it spans rows 28 to 33. Seeing
    // segment 23 there confirms that it was left out.
    EXPECT_EQ(cadre.imageEn(20, haut(23) + 2), CVuMetre::kEteint);
    EXPECT_EQ(cadre.imageEn(30, haut(10)), -1);
}

TEST_F(CVuMetreEssai, AHiddenMeterShowsItsLastLevelWhenAttachedAgain)
{
    metre->recevoirVisibilite(224, false);
    EXPECT_FALSE(cadre.frame->isChild(metre));
    // The level arrives while the meter is out of the frame; it has to be stored then, as nothing
    // sends it again after the meter returns.
    metre->recevoirValeur(224, 2.0f);
    metre->recevoirVisibilite(224, true);
    ASSERT_TRUE(cadre.frame->isChild(metre));
    cadre.dessiner();
    // Row 30 lies within the overload mark, which only a level above 6 dB lights.
    EXPECT_EQ(cadre.imageEn(20, 30), CVuMetre::kPlein);
}

TEST(CVuMetreAiguille, TheNeedleFindsTheIntervalThatHoldsTheLevel)
{
    AdaptateurEnregistreur effet;
    CVuMetreAiguille aiguille(CRect(0, 0, 10, 10), nullptr, 246, &effet, 64, nullptr, nullptr);
    const auto& s = aiguille.getSeuils();
    ASSERT_EQ(s.size(), 64u);
    EXPECT_EQ(CVuMetreAiguille::seuilDb(42), 0.0f);
    EXPECT_EQ(CVuMetreAiguille::seuilDb(24), -7.0f);
    EXPECT_EQ(CVuMetreAiguille::seuilDb(52), 2.5f);
    EXPECT_EQ(CVuMetreAiguille::seuilDb(62), 5.5f);
    struct Cas
    {
        float niveau;
        int image;
    };
    // Image i covers levels above threshold i up to and including threshold i + 1. Threshold 42 is
    // 1.0, so 1.0 itself still gives 41 and the next float gives 42. 2.0 is past the last
    // threshold and gives the last image, 63; NAN gives 0.
    for (const Cas& c : {Cas{0.0f, 0}, Cas{0.000001f, 0}, Cas{std::nextafter(1.0f, 2.0f), 42},
                         Cas{amplitudeSeuil(0.125f), 42}, Cas{1.0f, 41}, Cas{2.0f, 63}, Cas{NAN, 0},
                         Cas{amplitudeSeuil(6.0f), 62}})
        EXPECT_EQ(aiguille.image(c.niveau), c.image) << c.niveau;
    // On every threshold: the interval that threshold closes.
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(aiguille.image(s[static_cast<size_t>(i)]), i - 1) << i;
    // Halfway between two neighbouring thresholds there is no doubt about the side, so the lower
    // index is expected.
    for (int i = 0; i < 63; ++i)
    {
        const float milieu = (s[static_cast<size_t>(i)] + s[static_cast<size_t>(i + 1)]) / 2.0f;
        EXPECT_EQ(aiguille.image(milieu), i) << i;
    }
}

TEST(CVuMetreAiguille, ACountBeyondTheTableReadsNothingPastIt)
{
    AdaptateurEnregistreur effet;
    // A count above 64 is limited to the table's 64 entries. The highest image allowed is then 63
    // for 100, 11 for 12, and 0 for both 0 and -4.
    for (int n : {100, 0, -4, 12})
    {
        CVuMetreAiguille aiguille(CRect(0, 0, 10, 10), nullptr, 246, &effet, n, nullptr, nullptr);
        EXPECT_LE(aiguille.getSeuils().size(), 64u);
        EXPECT_LE(aiguille.image(100.0f), std::max(std::min(n, 64) - 1, 0));
        EXPECT_EQ(aiguille.image(0.0f), 0);
    }
}

TEST(CVuMetreAiguille, ItDrawsTheBackgroundThenTheNeedleFrameOfTheLevel)
{
    AdaptateurEnregistreur effet;
    CadreEssai cadre;
    CBitmap* fond = unie(30, 20, couleurImage(9));
    // The frames are 20 rows high and stacked in one strip, with zero pixels that let the
    // background through. Frame 42 has its pixel in column 42 % 30 = 12 and colour 42 % 8 = 2.
    ImageRgba image = imageUnie(30, 20 * 64, 0);
    for (int k = 0; k < 64; ++k) // frame k: a needle of one pixel at x = k % 30
        image.pixels[static_cast<size_t>((k * 20 + 10) * 30 + k % 30)] = couleurImage(k % 8);
    CBitmap* bande = new CBitmap(std::move(image));
    auto* aiguille = new CVuMetreAiguille(CRect(5, 5, 35, 25), nullptr, 246, &effet, 64, fond, bande);
    fond->forget();
    bande->forget();
    cadre.frame->addView(aiguille);
    aiguille->recevoirValeur(246, std::nextafter(1.0f, 2.0f));
    cadre.dessiner();
    EXPECT_EQ(cadre.imageEn(5 + 42 % 30, 15), 42 % 8);
    // Column 11 is where frame 41 has its pixel. Finding the background there shows that the
    // neighbouring frame was not drawn.
    EXPECT_EQ(cadre.imageEn(5 + 41 % 30, 15), 9);
    EXPECT_EQ(cadre.imageEn(5, 5), 9);
}
