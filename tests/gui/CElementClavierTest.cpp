// The skin's keyboard: the key under a point (notches and the top row
// included), slides, latched keys, the keys the effect reports and the
// images drawn for them.
#include "EssaiPeau.h"

#include "gui/CElementClavier.h"

#include <gtest/gtest.h>

using namespace essai;

namespace
{

constexpr int kTag = 223;

struct CElementClavierEssai : ::testing::Test
{
    CElementClavierEssai() { clavier = p.peau.creerClavier(0, 0, kTag, 0, &p.ecouteur); }
    // Keeps only the note calls, in order, so the mouse states sent between them do not disturb
    // the comparisons.
    std::vector<Appel> notes() const { return p.effet.appelsDe("jouerNote"); }
    PeauEssai p;
    CElementClavier* clavier;
};

} // namespace

TEST_F(CElementClavierEssai, TheKeyTablesCoverNotes48To84)
{
    ASSERT_NE(clavier, nullptr);
    EXPECT_EQ(clavier->getNombreTouches(), 37);
    EXPECT_EQ(clavier->note(0), 48);
    // Key i plays note 48 + i, so 37 keys, three octaves and a final Do, end at 84.
    EXPECT_EQ(clavier->note(36), 84);
    // 22 white keys of 17 pixels from x = 3.
    EXPECT_EQ(clavier->toucheEn(CPoint(3 + 374 - 1, 50)), 36);
    // The bounds are half open: x = 376 is the last pixel of the last key and 377 is already
    // outside.
    EXPECT_EQ(clavier->toucheEn(CPoint(3 + 374, 50)), -1);
    // A pressed image is larger than its key and starts before it, 7 pixels up and left for this
    // white key, 8 for the black key at x = 14, so the rectangle may begin at a negative x.
    EXPECT_EQ(clavier->rectangleImage(0), CRect(3 - 7, 4 - 7, 3 - 7 + 27, 4 - 7 + 74));
    EXPECT_EQ(clavier->rectangleImage(1), CRect(14 - 8, 4 - 8, 14 - 8 + 21, 4 - 8 + 50));
}

TEST_F(CElementClavierEssai, PressesPlayTheKeyUnderThemNotchesAndTopRowIncluded)
{
    struct Cas
    {
        CPoint ou;
        int note; // -1: nothing
    };
    // The black key starts at x = 14: that pixel plays 49 and x = 13 still plays 48. It also
    // reaches over the second white key, so x = 21 plays 49 at y = 10, while lower down that key
    // plays 50. The notch at (16, 40) and the top row y = 4 belong to no key.
    const Cas cas[] = {{CPoint(3 + 11, 10), 49},     {CPoint(3 + 10, 10), 48}, {CPoint(3 + 5, 50), 48},
                       {CPoint(3 + 17 + 1, 10), 49}, {CPoint(3 + 13, 40), -1}, {CPoint(3 + 5, 4), -1},
                       {CPoint(3 + 17 + 5, 50), 50}};
    for (const Cas& c : cas)
    {
        p.effet.appels.clear();
        p.cadre.glisser({{c.ou, kLButton}, {c.ou, 0}});
        if (c.note < 0)
            EXPECT_TRUE(notes().empty()) << c.ou.h << "," << c.ou.v;
        else
            EXPECT_EQ(notes(),
                      (std::vector<Appel>{{"jouerNote", c.note, 60.0f}, {"jouerNote", c.note, 0.0f}}))
                << c.ou.h << "," << c.ou.v;
        // Checked even where no key was hit: the effect is told of the release in each case.
        EXPECT_EQ(p.effet.appelsDe("etatSouris").back(), (Appel{"etatSouris", kTag, 0.0f}));
    }
}

TEST_F(CElementClavierEssai, SlidingStopsEachKeyBeforeTheNext)
{
    // x = 8 lies in the first white key (3 to 19) and x = 25 in the second (20 to 36). Each place
    // is held for two samples, yet a key must sound only once, and 48 must stop before 50 starts.
    p.cadre.glisser({{CPoint(8, 50), kLButton},
                     {CPoint(8, 50), kLButton},
                     {CPoint(25, 50), kLButton},
                     {CPoint(25, 50), kLButton},
                     {CPoint(25, 50), 0}});
    EXPECT_EQ(notes(), (std::vector<Appel>{{"jouerNote", 48, 60.0f},
                                           {"jouerNote", 48, 0.0f},
                                           {"jouerNote", 50, 60.0f},
                                           {"jouerNote", 50, 0.0f}}));
}

TEST_F(CElementClavierEssai, KeysKeptByTheEffectWithShiftHeldGetNoNoteOff)
{
    // The effect now says it keeps the notes, so neither the slide nor the final release may send
    // a 0 for them.
    p.effet.garderNotes = true;
    p.cadre.glisser({{CPoint(8, 50), kLButton | kShift},
                     {CPoint(8, 50), kLButton | kShift},
                     {CPoint(25, 50), kLButton | kShift},
                     {CPoint(25, 50), kLButton | kShift},
                     {CPoint(25, 50), 0}});
    EXPECT_EQ(notes(), (std::vector<Appel>{{"jouerNote", 48, 60.0f}, {"jouerNote", 50, 60.0f}}));
    // Key 48 was left held above; once the effect no longer keeps notes, a plain click must play
    // and stop it as usual.
    p.effet.garderNotes = false;
    p.effet.appels.clear();
    p.cadre.glisser({{CPoint(8, 50), kLButton}, {CPoint(8, 50), 0}});
    EXPECT_EQ(notes(), (std::vector<Appel>{{"jouerNote", 48, 60.0f}, {"jouerNote", 48, 0.0f}}));
    EXPECT_EQ(p.effet.appelsDe("etatSouris").back(), (Appel{"etatSouris", kTag, 0.0f}));
}

TEST_F(CElementClavierEssai, ReportedNotesLightTheirKeysOnly)
{
    struct Cas
    {
        int note;
        int touche; // -1: none
    };
    for (const Cas& c : {Cas{84, 36}, Cas{48, 0}, Cas{61, 13}, Cas{85, -1}, Cas{96, -1}, Cas{47, -1}})
    {
        // Note -1 with state 0 puts out every key; without it the key lit by the previous case
        // would still be on.
        p.peau.envoyerNote(kTag, -1, 0);
        p.peau.envoyerNote(kTag, c.note, 1);
        // All 37 keys are checked, so a note outside 48 to 84 that wrapped onto another key would
        // be caught.
        for (int i = 0; i < clavier->getNombreTouches(); ++i)
            EXPECT_EQ(clavier->getEtatTouche(i), i == c.touche ? 1 : 0) << c.note << " " << i;
    }
    p.peau.envoyerNote(kTag, -1, 0);
    for (int i = 0; i < clavier->getNombreTouches(); ++i)
        EXPECT_EQ(clavier->getEtatTouche(i), 0);
}

TEST_F(CElementClavierEssai, PressedKeysAreDrawnWithTheImageOfTheirShape)
{
    const CStyleClavier& s = *p.peau.getStyleClavier(0);
    // The first argument is the white key's rank in its octave, or 7 for a black key; the second
    // is the key's index. Keys 0 and 36 share rank 0 but not their image, as the last Do has no
    // black key on its right.
    EXPECT_EQ(clavier->choisirBitmapTouche(0, 36), s.imagesTouches[CStyleClavier::kImageDoFinal]);
    EXPECT_EQ(clavier->choisirBitmapTouche(0, 0), s.imagesTouches[CStyleClavier::kImageDoFa]);
    EXPECT_EQ(clavier->choisirBitmapTouche(7, 1), s.imagesTouches[CStyleClavier::kImageNoire]);
    EXPECT_EQ(clavier->choisirBitmapTouche(4, 7), s.imagesTouches[CStyleClavier::kImageSol]);
    EXPECT_EQ(clavier->choisirBitmapTouche(6, 11), s.imagesTouches[CStyleClavier::kImageMiSi]);

    // Drawn: the pressed image changes the pixels of its key and no other.
    p.cadre.dessiner();
    // The first key's image covers x = -4 to 22, so the sample at x = 11 must change while the one
    // at x = 28, in the next key, must not.
    const uint32_t avantDo = p.cadre.pixel(3 + 8, 60);
    const uint32_t avantRe = p.cadre.pixel(3 + 17 + 8, 60);
    p.peau.envoyerNote(kTag, 48, 1);
    p.peau.envoyerNote(kTag, 84, 1);
    p.cadre.dessiner();
    EXPECT_NE(p.cadre.pixel(3 + 8, 60), avantDo);
    EXPECT_EQ(p.cadre.pixel(3 + 17 + 8, 60), avantRe);
    EXPECT_TRUE(ecrireRendu(p.cadre.frame, "clavier.png"));
}
