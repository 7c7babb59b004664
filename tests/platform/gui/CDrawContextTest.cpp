/*
 * Draws text, lines, rectangles and an offscreen buffer into small black frames and checks where
 * the paint lands. For text, the surface is reduced to the list of columns that differ from black,
 * so that alignments can be compared as shifts of the same ink without knowing the glyph shapes.
 * The last test reads buttons and position from a context fed by a scripted mouse.
 */
#include "EssaiKit.h"

#include "platform/gui/COffscreenContext.h"
#include "platform/gui/Polices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace essai;

namespace
{

constexpr uint32_t kNoir = 0xFF000000u;

// The columns of the frame that carry ink in rows top..bottom.
std::vector<int> colonnesEncrees(CFrame& frame)
{
    std::vector<int> colonnes;
    for (int x = 0; x < frame.getSurface().largeur; ++x)
        for (int y = 0; y < frame.getSurface().hauteur; ++y)
            if (pixel(frame, x, y) != kNoir)
            {
                colonnes.push_back(x);
                // One entry per column, in rising order, so front() and back() are the leftmost
                // and rightmost inked columns.
                break;
            }
    return colonnes;
}

// Works on a copy, so the unshifted columns stay available for the next comparison.
std::vector<int> decales(std::vector<int> colonnes, int d)
{
    for (int& c : colonnes)
        c += d;
    return colonnes;
}

} // namespace

TEST(CDrawContext, TextOfFontsFourAndSixIsPlacedLeftCentredAndRightByArialsAdvances)
{
    // "Mill Lines" is 44 pixels wide in Arial 11 and 38 in Arial 9.
    struct Cas
    {
        int font;
        int largeur;
    };
    // The rectangle is 100 pixels wide, which leaves 56 and 62 free; both are even, so their
    // halves, 28 and 31, are exact.
    for (const Cas& c : {Cas{4, 44}, Cas{6, 38}})
    {
        std::vector<int> encre[3];
        const CHoriTxtAlign alignements[] = {kLeftText, kCenterText, kRightText};
        for (int a = 0; a < 3; ++a)
        {
            CFrame frame(CRect(0, 0, 120, 20), nullptr, nullptr);
            frame.draw();
            CDrawContext context(&frame);
            context.setFont(c.font);
            context.setFontColor(kWhiteCColor);
            ASSERT_EQ(context.getStringWidth("Mill Lines"), c.largeur);
            context.drawString("Mill Lines", CRect(10, 0, 110, 20), false, alignements[a]);
            encre[a] = colonnesEncrees(frame);
            ASSERT_FALSE(encre[a].empty());
        }
        // The same ink, moved by the free space or half of it.
        EXPECT_EQ(encre[2], decales(encre[0], 100 - c.largeur)) << "font " << c.font;
        EXPECT_EQ(encre[1], decales(encre[0], (100 - c.largeur) / 2)) << "font " << c.font;
        EXPECT_GE(encre[0].front(), 10);
        EXPECT_LE(encre[0].back(), 10 + c.largeur);
    }
}

TEST(CDrawContext, TextStaysInsideItsRectangleAndTheClip)
{
    CFrame frame(CRect(0, 0, 60, 20), nullptr, nullptr);
    frame.draw();
    CDrawContext context(&frame);
    context.setFontColor(kWhiteCColor);
    context.setFont(4);
    context.drawString("A long text that does not fit", CRect(5, 2, 30, 18), false, kLeftText);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
        {
            if (x < 5 || x >= 30 || y < 2 || y >= 18)
            {
                ASSERT_EQ(pixel(frame, x, y), kNoir) << x << ", " << y;
            }
        }
    // Without this a call that draws nothing would pass.
    EXPECT_FALSE(colonnesEncrees(frame).empty());
}

TEST(CDrawContext, LinesAndFramesLandOnTheirPixels)
{
    CFrame frame(CRect(0, 0, 20, 20), nullptr, nullptr);
    frame.draw();
    CDrawContext context(&frame);
    context.setFrameColor(kWhiteCColor);
    // Right and bottom are exclusive: columns 2 to 5 and rows 2 to 4, hence an outline of 10
    // pixels around a hole of 2.
    context.drawRect(CRect(2, 2, 6, 5));
    context.moveTo(CPoint(10, 10));
    context.lineTo(CPoint(14, 12));
    // Both ends of this line lie outside the frame; just the 20 pixels within it can be painted.
    context.moveTo(CPoint(-5, 0));
    context.lineTo(CPoint(30, 0));
    int blancs = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            blancs += pixel(frame, x, y) == 0xFFFFFFFFu;
    // The outline: 4 + 4 + 1 + 1; the slanted line: 5; the top row: 20.
    EXPECT_EQ(blancs, 10 + 5 + 20);
    EXPECT_EQ(pixel(frame, 3, 3), kNoir);
    EXPECT_EQ(pixel(frame, 5, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(frame, 14, 12), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(frame, 12, 11), 0xFFFFFFFFu);
}

TEST(CDrawContext, AnOffscreenBufferIsDrawnIntoAndCopiedOver)
{
    CFrame frame(CRect(0, 0, 20, 20), nullptr, nullptr);
    frame.draw();
    COffscreenContext tampon(&frame, 8, 8, CColor{0, 0, 255, 255});
    tampon.setFillColor(CColor{255, 0, 0, 255});
    // Reaches past the 8 x 8 buffer, so its lower right quarter, from (4, 4) to (7, 7), turns red
    // and the rest stays blue.
    tampon.fillRect(CRect(4, 4, 20, 20));
    CDrawContext context(&frame);
    tampon.copyFrom(&context, CRect(10, 10, 18, 18));
    EXPECT_EQ(pixel(frame, 11, 11), 0xFF0000FFu);
    // Frame (15, 15) less the copy's origin (10, 10) is buffer pixel (5, 5), in the red quarter.
    EXPECT_EQ(pixel(frame, 15, 15), 0xFFFF0000u);
    EXPECT_EQ(pixel(frame, 18, 18), kNoir);
    EXPECT_EQ(pixel(frame, 9, 9), kNoir);
}

TEST(CDrawContext, TheFirstButtonsReadAreTheEventsThenTheLiveOnes)
{
    CFrame frame(CRect(0, 0, 20, 20), nullptr, nullptr);
    EntreeScriptee souris({{CPoint(3, 4), kRButton | kShift}});
    frame.setSourceEntree(&souris);
    CDrawContext context(&frame, kLButton);
    EXPECT_EQ(context.getMouseButtons(), kLButton);
    // The constructor's buttons are used up by the first read; after that the scripted source is
    // asked, and its single step keeps answering.
    EXPECT_EQ(context.getMouseButtons(), kRButton | kShift);
    CDrawContext sansEvenement(&frame);
    EXPECT_EQ(sansEvenement.getMouseButtons(), kRButton | kShift);
    sansEvenement.setOffset(CPoint(1, 1));
    CPoint p;
    sansEvenement.getMouseLocation(p);
    // The offset is taken off the scripted position: (3, 4) - (1, 1).
    EXPECT_EQ(p, CPoint(2, 3));
}
