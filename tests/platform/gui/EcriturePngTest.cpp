/*
 * Draws frames full of the kit's controls and writes their surfaces to PNG files in the renders
 * directory. The first test builds its bitmaps in memory, reads the file back with decoderPng and
 * compares every pixel with the frame; the second uses bitmaps loaded by resource number and is
 * skipped when they do not have the expected size. In both, controls share bitmaps whose creator's
 * reference is dropped by forget once the views have them, and idle runs after the last change and
 * before the surface is read.
 */
#include "EssaiKit.h"

#include "platform/gui/CAnimKnob.h"
#include "platform/gui/CKickButton.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CParamDisplay.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/CVerticalSlider.h"
#include "platform/gui/CVerticalSwitch.h"
#include "platform/gui/DecodeurPng.h"
#include "platform/gui/EcriturePng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace essai;

namespace
{

// A knob strip drawn here: a disc with a pointer swept over 270 degrees.
CBitmap* bandeBouton(int taille, int images)
{
    // Everything starts as pure green, the key colour set at the end, so the corners outside the
    // disc become transparent. No disc or pointer colour equals that key. There must be at least 2
    // images, since the angle divides by images - 1.
    ImageRgba image = imageUnie(taille, taille * images, pixelArgb(255, 0, 255, 0));
    // Serves as both centre and radius: for 32 pixels it is 15.5, midway between pixels 15 and 16.
    const double c = (taille - 1) / 2.0;
    for (int k = 0; k < images; ++k)
    {
        // Runs from 225 degrees (lower left) to -45 (lower right). With 31 images, image 15 is at
        // 90 degrees, straight up.
        const double angle = (225.0 - 270.0 * k / (images - 1)) * 3.14159265358979 / 180.0;
        for (int y = 0; y < taille; ++y)
            for (int x = 0; x < taille; ++x)
            {
                // Rows grow downwards, so dy is reversed to make angles turn the usual way.
                const double dx = x - c, dy = c - y, r = std::hypot(dx, dy);
                if (r > c)
                    continue;
                // Distance from the pointer's segment.
                const double t = dx * std::cos(angle) + dy * std::sin(angle);
                // t is the distance along the pointer and d the distance to its side. Requiring t
                // > 0 keeps only the half that starts at the centre.
                const double d = std::fabs(dx * std::sin(angle) - dy * std::cos(angle));
                const bool aiguille = t > 0 && t < c - 1 && d < 1.2;
                // Shades from 150 at the centre to 90 at the rim, so adding 20 for blue still fits
                // in a byte.
                const uint8_t g = static_cast<uint8_t>(90 + 60 * (1.0 - r / c));
                // Images are stacked downwards: for 32-pixel images, row 5 of image 2 is row 69 of
                // the strip.
                image.pixels[static_cast<size_t>(k * taille + y) * taille + x] =
                    aiguille ? pixelArgb(255, 255, 200, 40)
                             : pixelArgb(255, g, g, static_cast<uint8_t>(g + 20));
            }
    }
    CBitmap* b = new CBitmap(std::move(image));
    b->setTransparentColor(0, 255, 0);
    return b;
}

// Two pictures of height h, one above the other: rows 0 to h - 1 in the first colour, h to 2h - 1
// in the second. The caller owns the returned reference.
CBitmap* deuxEtats(int l, int h, uint32_t haut, uint32_t bas)
{
    ImageRgba image = imageUnie(l, 2 * h, haut);
    for (int y = h; y < 2 * h; ++y)
        for (int x = 0; x < l; ++x)
            image.pixels[static_cast<size_t>(y) * l + x] = bas;
    return new CBitmap(std::move(image));
}

} // namespace

TEST(EcriturePng, AFrameOfStockControlsIsWrittenAndReadsBackPixelForPixel)
{
    CFrame frame(CRect(0, 0, 240, 120), nullptr, nullptr);
    frame.setBackgroundColor(CColor{40, 44, 52, 255});

    CBitmap* strip = bandeBouton(32, 31);
    for (int i = 0; i < 3; ++i)
    {
        // Knobs at x = 10, 50 and 90, with values 0, 0.5 and 1 to cover both ends and the middle
        // of the strip.
        auto* bouton = new CAnimKnob(CRect(10 + 40 * i, 10, 42 + 40 * i, 42), nullptr, i, 31, 32, strip);
        bouton->setTransparency(true);
        bouton->setValue(i / 2.0f);
        frame.addView(bouton);
    }
    strip->forget();

    CBitmap* piste = new CBitmap(imageUnie(8, 80, pixelArgb(255, 20, 20, 24)));
    CBitmap* poignee = new CBitmap(imageUnie(8, 10, pixelArgb(255, 220, 220, 230)));
    auto* fader = new CVerticalSlider(CRect(140, 10, 148, 90), nullptr, 9, 0, 80, poignee, piste);
    fader->setValue(0.7f);
    frame.addView(fader);
    piste->forget();
    poignee->forget();

    // One 16 x 20 picture serves both the switch and the kick button, so its reference is released
    // only after both are built.
    CBitmap* interrupteur = deuxEtats(16, 10, pixelArgb(255, 60, 60, 60), pixelArgb(255, 40, 200, 90));
    auto* commutateur = new CVerticalSwitch(CRect(160, 10, 176, 20), nullptr, 10, 2, 10, 2, interrupteur);
    commutateur->setValue(1.0f);
    frame.addView(commutateur);
    auto* kick = new CKickButton(CRect(160, 30, 176, 40), nullptr, 11, 10, interrupteur);
    frame.addView(kick);
    interrupteur->forget();

    auto* affichage = new CParamDisplay(CRect(10, 50, 130, 64));
    // The converter ignores the value and writes fixed text, so the rendering does not depend on
    // number formatting.
    affichage->setStringConvert([](float, char* t) { std::strcpy(t, "Cutoff 1250 Hz"); });
    affichage->setFrameColor(CColor{120, 120, 130, 255});
    frame.addView(affichage);

    auto* petit = new CParamDisplay(CRect(10, 66, 130, 78), nullptr, kNoFrame);
    petit->setFont(6);
    petit->setHoriAlign(kLeftText);
    petit->setFontColor(CColor{42, 85, 99, 255});
    petit->setBackColor(CColor{202, 222, 222, 255});
    petit->setStringConvert([](float, char* t) { std::strcpy(t, "Wave: Saw  -12.5 dB"); });
    frame.addView(petit);

    auto* champ = new CTextEdit(CRect(10, 82, 130, 96), nullptr, 186, "Preset name");
    champ->setHoriAlign(kLeftText);
    frame.addView(champ);
    frame.setFocusView(champ);

    auto* menu = new COptionMenu(CRect(10, 100, 130, 114), nullptr, 181, nullptr, nullptr, kNoFrame);
    menu->addEntry("Bank 1");
    menu->addEntry("Bank 2");
    menu->setValue(1.0f);
    menu->setHoriAlign(kRightText);
    menu->setBackColor(CColor{0, 0, 90, 255});
    frame.addView(menu);

    frame.idle();

    namespace fs = std::filesystem;
    // The directory is made here because the writer is not expected to create it: the last check
    // of this test requires failure for a missing one.
    fs::create_directories(TARVO_DOSSIER_RENDUS);
    const std::string chemin = std::string(TARVO_DOSSIER_RENDUS) + "/kit.png";
    ASSERT_TRUE(ecrireSurfacePng(frame.getSurface(), chemin));
    std::ifstream fichier(chemin, std::ios::binary);
    // The extra parentheses round the first iterator stop this line from being parsed as a
    // function declaration.
    std::vector<uint8_t> octets((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
    ImageRgba relue;
    ASSERT_TRUE(decoderPng(octets.data(), octets.size(), relue));
    ASSERT_EQ(relue.largeur, 240);
    ASSERT_EQ(relue.hauteur, 120);
    // Premultiplying leaves a pixel of alpha 255 unchanged, so an opaque frame can be compared
    // exactly, with no tolerance. The first mismatch stops the test and prints its coordinates.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x)
            ASSERT_EQ(relue.pixel(x, y), pixel(frame, x, y)) << x << ", " << y;
    EXPECT_FALSE(
        ecrireSurfacePng(frame.getSurface(), std::string(TARVO_DOSSIER_RENDUS) + "/no/such/dir.png"));
}

TEST(EcriturePng, TheSkinsOwnPicturesDrawThroughTheKit)
{
    // The window's background and the knob strip (64 frames of 79 x 66)
    // from the plug-in's resources.
    CBitmap* fond = new CBitmap(10000);
    CBitmap* strip = new CBitmap(1);
    // GTEST_SKIP returns from the test, so both references have to be dropped before it.
    if (fond->getWidth() == 0 || strip->getHeight() != 64 * 66)
    {
        fond->forget();
        strip->forget();
        GTEST_SKIP() << "the skin has no such pictures";
    }
    CFrame frame(CRect(0, 0, fond->getWidth(), fond->getHeight()), nullptr, nullptr);
    frame.setBackground(fond);
    fond->forget();
    strip->setTransparentColor(0, 255, 0);
    std::vector<CAnimKnob*> boutons;
    for (int i = 0; i < 4; ++i)
    {
        // Each rectangle is 79 x 66, the size of one strip image. The left edges are 40, 130, 220
        // and 310, and the values run from 0 to 1 in thirds.
        auto* bouton = new CAnimKnob(CRect(40 + 90 * i, 60, 119 + 90 * i, 126), nullptr, i, 64, 66, strip);
        bouton->setTransparency(true);
        bouton->setValue(i / 3.0f);
        frame.addView(bouton);
        boutons.push_back(bouton);
    }
    strip->forget();
    frame.idle();
    // Each knob shows its own frame of the strip where the strip is opaque.
    int differents = 0;
    // Compares the first knob with the fourth, 3 * 90 = 270 pixels to its right, whose values are
    // 0 and 1. Each differing pixel adds one, out of 79 * 66 = 5214.
    for (int y = 60; y < 126; ++y)
        for (int x = 0; x < 79; ++x)
            differents += pixel(frame, 40 + x, y) != pixel(frame, 40 + 270 + x, y);
    EXPECT_GT(differents, 50);
    std::filesystem::create_directories(TARVO_DOSSIER_RENDUS);
    EXPECT_TRUE(ecrireSurfacePng(frame.getSurface(), std::string(TARVO_DOSSIER_RENDUS) + "/skin.png"));
}
