/*
 * Draws bitmaps into a 40 x 30 frame and reads pixels back to check source offsets, transparency,
 * blending, clipping and bad sources. The fixture hands each test a frame already painted grey;
 * the test draws through a context on that frame, then compares single pixels or the whole surface
 * with the expected colours. Bitmaps come from resource ids, generated images or a helper strip
 * that the test releases itself. The last test needs no frame and follows a reference count.
 */
#include "EssaiKit.h"

#include <gtest/gtest.h>

using namespace essai;

namespace
{

constexpr int kIdBandePng = 61001; // red, blue around transparent green, white at half alpha
constexpr int kIdTronque = 61002;
constexpr int kIdBandeBmp = 61003; // yellow above cyan
constexpr uint32_t kFond = 0xFF303030u;

struct CBitmapRendu : ::testing::Test
{
    CBitmapRendu()
        : frame(CRect(0, 0, 40, 30), nullptr, nullptr)
    {
        frame.setBackgroundColor(CColor{0x30, 0x30, 0x30, 255});
        // Painted at once, because the tests draw straight into the surface and expect the grey
        // around their image.
        frame.draw();
    }
    // Every pixel of rect has `dedans`, every other one the background.
    void verifierZone(const CRect& rect, uint32_t dedans)
    {
        // Right and bottom edges are exclusive: CRect(10, 12, 14, 15) covers 4 x 3 pixels. A
        // failed ASSERT leaves just this helper, and the calling test goes on.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(pixel(frame, x, y), rect.pointInside(CPoint(x, y)) ? dedans : kFond)
                    << x << ", " << y;
    }
    CFrame frame;
};

} // namespace

TEST_F(CBitmapRendu, EachFrameOfAStripIsDrawnFromItsSourceOffset)
{
    CBitmap* strip = bande(4, 3, 5);
    for (int k = 0; k < 5; ++k)
    {
        frame.draw();
        CDrawContext context(&frame);
        // Offset 3 * k skips k frames of 3 rows: k = 2 reads rows 6 to 8.
        strip->draw(&context, CRect(10, 12, 14, 15), CPoint(0, 3 * k));
        verifierZone(CRect(10, 12, 14, 15), couleurImage(k));
    }
    strip->forget();
}

TEST_F(CBitmapRendu, TheTransparentColourVanishesOnlyWhenDrawnTransparently)
{
    CBitmap strip(kIdBandePng);
    ASSERT_EQ(strip.getWidth(), 4);
    ASSERT_EQ(strip.getHeight(), 12);
    strip.setTransparentColor(0, 255, 0);
    CDrawContext context(&frame);
    strip.drawTransparent(&context, CRect(2, 2, 6, 6), CPoint(0, 4));
    strip.draw(&context, CRect(20, 2, 24, 6), CPoint(0, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Offset 4 picked the second band, whose green square fills columns and rows 1 and 2
            // inside the blue border.
            const bool centre = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(pixel(frame, 2 + x, 2 + y), centre ? kFond : 0xFF0000FFu) << x << ", " << y;
            EXPECT_EQ(pixel(frame, 20 + x, 2 + y), centre ? 0xFF00FF00u : 0xFF0000FFu) << x << ", " << y;
        }
}

TEST_F(CBitmapRendu, TranslucentPixelsBlendOverWhatLiesBelow)
{
    CBitmap strip(kIdBandePng);
    CDrawContext context(&frame);
    // White at alpha 128 over the 0x30 grey: 128 + 0x30 x 127 / 255 = 152.
    strip.draw(&context, CRect(0, 0, 4, 4), CPoint(0, 8));
    EXPECT_EQ(pixel(frame, 1, 1), 0xFF989898u);
    // Opaque red at a global alpha of 64: 64 red over 0x30 x 191 / 255 = 36.
    strip.drawAlphaBlend(&context, CRect(10, 0, 14, 4), CPoint(0, 0), 64);
    // Red sums to 64 + 36 = 100 = 0x64; green and blue keep the 36 = 0x24.
    EXPECT_EQ(pixel(frame, 11, 1), 0xFF642424u);
}

TEST_F(CBitmapRendu, DrawingIsClippedAtTheWindowsEdgesAndKeepsTheSourceMapping)
{
    ImageRgba degrade = imageUnie(10, 10, 0);
    // Each pixel carries its own position, red = 20x and green = 20y, at most 180, so a colour
    // read back tells which source pixel it was: (100, 60) is (5, 3).
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            degrade.pixels[static_cast<size_t>(y) * 10 + x] =
                pixelArgb(255, uint8_t(x * 20), uint8_t(y * 20), 9);
    CBitmap image(std::move(degrade));
    CDrawContext context(&frame);
    image.draw(&context, CRect(-5, -3, 5, 7));
    image.draw(&context, CRect(36, 27, 46, 37));
    // Top-left corner: the image's pixel (5, 3); bottom-right: its (3, 2).
    EXPECT_EQ(pixel(frame, 0, 0), pixelArgb(255, 100, 60, 9));
    EXPECT_EQ(pixel(frame, 4, 6), pixelArgb(255, 180, 180, 9));
    EXPECT_EQ(pixel(frame, 5, 0), kFond);
    EXPECT_EQ(pixel(frame, 39, 29), pixelArgb(255, 60, 40, 9));
    EXPECT_EQ(pixel(frame, 35, 29), kFond);
}

TEST_F(CBitmapRendu, ADestinationLargerThanTheImageDrawsOnlyTheImage)
{
    CBitmap* strip = bande(4, 3, 2);
    CDrawContext context(&frame);
    // The last frame asked for from a rectangle taller than what is left.
    strip->draw(&context, CRect(10, 10, 20, 20), CPoint(0, 3));
    // Below offset 3 the 4 x 6 strip has 3 rows left, so 4 x 3 pixels are painted and the rest of
    // the 10 x 10 rectangle stays grey.
    verifierZone(CRect(10, 10, 14, 13), couleurImage(1));
    strip->forget();
}

TEST_F(CBitmapRendu, BitmapResourcesDecodeToo)
{
    CBitmap strip(kIdBandeBmp);
    ASSERT_EQ(strip.getWidth(), 3);
    ASSERT_EQ(strip.getHeight(), 4);
    CDrawContext context(&frame);
    strip.draw(&context, CRect(5, 5, 8, 7), CPoint(0, 2));
    // Offset 2 selects the lower half; rows decoded upside down would show yellow here.
    verifierZone(CRect(5, 5, 8, 7), 0xFF00FFFFu);
}

TEST_F(CBitmapRendu, AMissingOrCutResourceIsAnEmptyBitmapThatDrawsNothing)
{
    for (int id : {9999, kIdTronque, 0, -1, 70000})
    {
        CBitmap vide(id);
        EXPECT_EQ(vide.getWidth(), 0) << id;
        EXPECT_EQ(vide.getHeight(), 0) << id;
        EXPECT_FALSE(vide.isLoaded());
        CDrawContext context(&frame);
        vide.draw(&context, CRect(0, 0, 40, 30));
        vide.drawTransparent(&context, CRect(0, 0, 40, 30), CPoint(3, 3));
        vide.drawAlphaBlend(&context, CRect(0, 0, 40, 30));
        // An empty rectangle contains no point, so the whole surface must still be grey and the 0
        // is never compared.
        verifierZone(CRect(), 0);
    }
    // An image whose pixels do not fill its size counts as corrupt too.
    ImageRgba boiteuse = imageUnie(5, 5, 0xFFFFFFFFu);
    boiteuse.pixels.resize(7);
    EXPECT_EQ(CBitmap(std::move(boiteuse)).getWidth(), 0);
}

TEST(CBitmap, ReferencesKeepItUntilTheLastForget)
{
    // Static, because a local class cannot use its function's automatic variables.
    static int detruits;
    struct Compte : CBitmap
    {
        Compte()
            : CBitmap(imageUnie(1, 1, 0))
        {
        }
        ~Compte() override { ++detruits; }
    };
    detruits = 0;
    Compte* image = new Compte;
    {
        CView vue(CRect(0, 0, 1, 1));
        vue.setBackground(image);
        EXPECT_EQ(image->getNbReference(), 2);
        // Drops the creator's reference; the view's own keeps the image alive until the view goes
        // out of scope.
        image->forget();
        EXPECT_EQ(detruits, 0);
    }
    EXPECT_EQ(detruits, 1);
}
