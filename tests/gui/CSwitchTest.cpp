// The stepped controls driven by scripted mouse input: the switch's click
// sequences, the position switch's drag steps and wrapping clicks, the kick
// button's two values, the lamp reading the effect, appearances, received
// values and the frames they draw.
#include "EssaiControles.h"

#include "gui/CKick.h"
#include "gui/CLed.h"
#include "gui/CSwitch.h"
#include "gui/CSwitchXPos.h"

#include <gtest/gtest.h>

using namespace essai;

namespace
{

constexpr int kTag = 50;
const CPoint kCentre(20, 20);

// Controls under test share one rectangle and one tag, and read their state from effet. The frame
// is declared last and so destroyed first, while the listener and the effect that the controls
// point to still exist.
struct CSwitchEssai : ::testing::Test
{
    // A control of n frames of 40 x 40 at (0, 0), attached to the frame.
    template <typename C, typename... Args>
    C* ajouter(int n, float valeur, Args... args)
    {
        // The starting value is passed to the control nowhere else: it has to be in the effect
        // before the control is built and attached.
        effet.parametres[kTag] = valeur;
        CBitmap* strip = bande(40, 40, n);
        C* c = new C(CRect(0, 0, 40, 40), &ecouteur, kTag, n, 40, false, strip, args...);
        // Gives up the creator's reference; the control keeps the strip alive with its own.
        strip->forget();
        c->setTransparency(true);
        cadre.frame->addView(c);
        return c;
    }
    CSwitch* creerSwitch(int n, float valeur)
    {
        return ajouter<CSwitch>(n, valeur, nullptr, nullptr, nullptr, &effet);
    }
    CSwitchXPos* creerXPos(int n, float valeur)
    {
        return ajouter<CSwitchXPos>(n, valeur, nullptr, &effet, 20, 20, cadre.frame);
    }
    // Plays the given number of samples with the buttons held at the centre, then one with none.
    // The repeated held samples show whether a control acts once per click or once per reading.
    void clic(int boutons, int passes = 3)
    {
        std::vector<EchantillonSouris> e(static_cast<size_t>(passes), EchantillonSouris{kCentre, boutons});
        e.push_back({kCentre, 0});
        cadre.glisser(e);
    }
    AdaptateurEnregistreur effet;
    EcouteurEssai ecouteur;
    CadreEssai cadre;
};

} // namespace

TEST_F(CSwitchEssai, SwitchClicksFollowTheirFrameCountAndButton)
{
    struct Cas
    {
        int n;
        float depart;
        int boutons;
        float tenu; // shown while held; the final value when the click is a flip
        float fin;
    };
    // Frame i of n has the value (i + 0.5) / n, so three frames give 1/6, 1/2 and 5/6. Two frames
    // flip with either button. With more, a left press shows an intermediate frame and the release
    // goes to the opposite end: 1/6, then 0.5 while held, then 5/6. A right or shift press shows
    // the opposite end only while held: 1/6, then 5/6, then 1/6 again.
    const Cas cas[] = {
        {2, 0.0f, kLButton, 0.75f, 0.75f},           {2, 0.75f, kLButton, 0.25f, 0.25f},
        {2, 0.25f, kRButton, 0.75f, 0.75f},          {3, 1.0f / 6, kLButton, 0.5f, 5.0f / 6},
        {3, 1.0f / 6, kRButton, 5.0f / 6, 1.0f / 6}, {3, 5.0f / 6, kLButton, 0.5f, 1.0f / 6},
        {3, 5.0f / 6, kShift, 1.0f / 6, 5.0f / 6},   {4, 0.125f, kLButton, 0.375f, 0.875f},
        {4, 0.875f, kLButton, 0.375f, 0.125f},
    };
    for (const Cas& c : cas)
    {
        CSwitch* s = creerSwitch(c.n, c.depart);
        cadre.dessiner();
        // Creation and the first drawing may leave records behind; only those of the click are to
        // be judged.
        ecouteur.valeurs.clear();
        effet.appels.clear();
        clic(c.boutons);
        ASSERT_FALSE(ecouteur.valeurs.empty());
        // The first value reported is the one shown while held; the final one is read from the
        // control itself.
        EXPECT_FLOAT_EQ(ecouteur.valeurs.front(), c.tenu) << c.n << " " << c.depart << " " << c.boutons;
        EXPECT_FLOAT_EQ(s->getValue(), c.fin) << c.n << " " << c.depart << " " << c.boutons;
        // A two-frame switch makes no recorded call to the effect. The others must end by telling
        // it that the buttons are up, hence the 0.
        if (c.n == 2)
            EXPECT_TRUE(effet.appels.empty());
        else
            EXPECT_EQ(effet.appelsDe("etatSouris").back(), (Appel{"etatSouris", kTag, 0.0f}));
        // The next case puts its switch at the same place, so this one must not stay under the
        // mouse.
        cadre.frame->removeView(s);
    }
}

TEST_F(CSwitchEssai, PositionSwitchDragsStepEverySixPixelsWithoutWrapping)
{
    struct Cas
    {
        float depart;
        std::vector<int> ys; // the mouse's heights after the press at 20
        float fin;
    };
    // Heights grow downwards, so moving down lowers the value. From 0.5, a move from 20 to 26
    // steps to 1/6, and 32 and 38 change nothing more because a drag stops at the end. From 1/6,
    // 14 gives 0.5 and 8 gives 5/6. Going back and forth between 15 and 20 never gets 6 pixels
    // away from the press, so those moves do not add up and the release counts as a left click,
    // 0.5 to 5/6.
    const Cas cas[] = {
        {5.0f / 6, {10, 10}, 5.0f / 6},     {5.0f / 6, {26, 26}, 0.5f},
        {5.0f / 6, {25, 25}, 1.0f / 6}, // 5 pixels never step: a left click, wrapping
        {0.5f, {26, 32, 38, 38}, 1.0f / 6}, {0.5f, {15, 20, 15, 20, 20}, 5.0f / 6},
        {1.0f / 6, {14, 8, 8}, 5.0f / 6},
    };
    for (const Cas& c : cas)
    {
        CSwitchXPos* s = creerXPos(3, c.depart);
        std::vector<EchantillonSouris> e{{kCentre, kLButton}, {kCentre, kLButton}};
        for (int y : c.ys)
            e.push_back({CPoint(20, y), kLButton});
        // The last height is read once more with the button held, and the release comes at that
        // same height, so the release itself carries no movement.
        e.push_back({CPoint(20, c.ys.back()), kLButton});
        e.push_back({CPoint(20, c.ys.back()), 0});
        cadre.glisser(e);
        EXPECT_FLOAT_EQ(s->getValue(), c.fin) << c.depart << " " << c.ys.size();
        cadre.frame->removeView(s);
    }
}

TEST_F(CSwitchEssai, PositionSwitchClicksWrapAndTakeTheirDirectionFromThePress)
{
    struct Cas
    {
        float depart;
        int boutons;
        float fin;
    };
    // A left click goes up one frame and a right or shift click goes down one. Past either end the
    // value comes round: 5/6 up gives 1/6, and 1/6 down gives 5/6.
    for (const Cas& c : {Cas{5.0f / 6, kLButton, 1.0f / 6}, Cas{1.0f / 6, kRButton, 5.0f / 6},
                         Cas{0.5f, kShift, 1.0f / 6}, Cas{0.5f, kLButton, 5.0f / 6}})
    {
        CSwitchXPos* s = creerXPos(3, c.depart);
        effet.appels.clear();
        // A quick click: released before the control reads the buttons again.
        cadre.souris.rejouer({{kCentre, 0}});
        // The buttons exist only in this argument, since the replayed sample already says
        // released. A control that took its direction from a later reading would not know which
        // button was used.
        cadre.frame->souris(kCentre, c.boutons);
        EXPECT_FLOAT_EQ(s->getValue(), c.fin) << c.depart << " " << c.boutons;
        // The effect hears of the mouse exactly twice, first with the buttons pressed and then
        // with 0, even when the click is over at once.
        EXPECT_EQ(effet.appelsDe("etatSouris"),
                  (std::vector<Appel>{{"etatSouris", kTag, static_cast<float>(c.boutons)},
                                      {"etatSouris", kTag, 0.0f}}));
        cadre.frame->removeView(s);
    }
    // Outside its hot zone (here 20 x 20 around the centre) a press does nothing.
    CSwitchXPos* s = ajouter<CSwitchXPos>(3, 0.5f, nullptr, &effet, 5, 5, cadre.frame);
    cadre.glisser({{CPoint(26, 20), kLButton}, {CPoint(26, 20), 0}});
    EXPECT_FLOAT_EQ(s->getValue(), 0.5f);
}

TEST_F(CSwitchEssai, KickReportsHeldAndReleasedOnlyWhenTheyChangeWhatWasDrawn)
{
    CKick* k = ajouter<CKick>(2, 0.25f, nullptr, nullptr, nullptr, &effet);
    cadre.dessiner();
    // Five held samples give a single 0.75: once that value is shown, further samples change
    // nothing. The release then reports 0.25.
    clic(kLButton, 5);
    EXPECT_EQ(ecouteur.valeurs, (std::vector<float>{0.75f, 0.25f}));
    EXPECT_FLOAT_EQ(k->getValue(), 0.25f);
    // Receiving stores the raw 1.0; it is the drawing that brings it to 0.75, the middle of the
    // second of two frames.
    k->recevoirValeur(kTag, 1.0f);
    EXPECT_FLOAT_EQ(k->getValue(), 1.0f) << "stored unchanged";
    cadre.dessiner();
    EXPECT_FLOAT_EQ(k->getValue(), 0.75f);
    EXPECT_EQ(cadre.imageEn(10, 10), 1);
}

TEST_F(CSwitchEssai, ReceivedValuesAreKeptOnTheGridAndDrawTheirFrame)
{
    struct Cas
    {
        int n;
        float recu;
        float garde;
        int image;
    };
    // Values beyond the middle of an end frame are brought back to it: with three frames 1.0
    // becomes 5/6, and with four -5 becomes 0.125. Values in between are not rounded: 0.3 stays
    // 0.3 and draws frame 1, since 0.3 x 4 = 1.2.
    for (const Cas& c : {Cas{3, 1.0f, 5.0f / 6, 2}, Cas{3, 0.0f, 1.0f / 6, 0}, Cas{3, 0.5f, 0.5f, 1},
                         Cas{4, 0.3f, 0.3f, 1}, Cas{2, 0.75f, 0.75f, 1}, Cas{4, -5.0f, 0.125f, 0}})
    {
        CSwitch* s = creerSwitch(c.n, 0.0f);
        s->recevoirValeur(kTag, c.recu);
        EXPECT_FLOAT_EQ(s->getValue(), c.garde);
        cadre.dessiner();
        // Two opposite corners show that one frame fills the whole control, with no part of its
        // neighbours.
        EXPECT_EQ(cadre.imageEn(0, 0), c.image) << c.n << " " << c.recu;
        EXPECT_EQ(cadre.imageEn(39, 39), c.image);
        cadre.frame->removeView(s);
    }
}

TEST_F(CSwitchEssai, AppearancesChangeTheStripOnlyForVariantsThatHaveOne)
{
    CBitmap* a1 = bande(40, 40, 2);
    CBitmap* a2 = bande(40, 40, 2);
    // Set before the switch is built, because its constructor asks the effect for the current
    // appearance.
    effet.apparences[kTag] = 2;
    CSwitch* s = ajouter<CSwitch>(2, 0.25f, a1, a2, nullptr, &effet);
    EXPECT_EQ(s->getBackground(), a2) << "the effect's appearance at construction";
    CBitmap* zero = s->getBackground();
    s->recevoirApparence(kTag, 1);
    EXPECT_EQ(s->getBackground(), a1);
    EXPECT_FALSE(s->isDirty()) << "shown at the next redraw";
    // 3 names the variant passed as null, while 7 and -1 name none at all. In each case the strip
    // in use stays.
    for (int v : {3, 7, -1})
    {
        s->recevoirApparence(kTag, v);
        EXPECT_EQ(s->getBackground(), a1) << v;
    }
    (void)zero;
    // The lamp has a single variant and takes 7 for it, a number the switch ignored; 0 goes back
    // to the strip it had before.
    CLed* l = ajouter<CLed>(2, 0.0f, a2, &effet, cadre.frame);
    CBitmap* bande0 = l->getBackground();
    l->recevoirApparence(kTag, 7);
    EXPECT_EQ(l->getBackground(), a2);
    l->recevoirApparence(kTag, 0);
    EXPECT_EQ(l->getBackground(), bande0);
    a1->forget();
    a2->forget();
}

TEST_F(CSwitchEssai, TheLampDrawsTheEffectsStateAndHandsClicksToIt)
{
    CLed* l = ajouter<CLed>(2, 0.0f, nullptr, &effet, cadre.frame);
    effet.leds[kTag] = 0.0f;
    // The lamp must not draw this value: the effect's own state is 0, so frame 0 is expected.
    l->recevoirValeur(kTag, 1.0f);
    cadre.dessiner();
    EXPECT_EQ(cadre.imageEn(5, 5), 0);
    effet.leds[kTag] = 1.0f;
    // Changing the effect's state does not tell the lamp, so the redraw has to be asked for.
    l->setDirty(true);
    cadre.dessiner();
    EXPECT_EQ(cadre.imageEn(5, 5), 1);
    clic(kLButton);
    // Three held samples make one clicLed, and the listener receives no value: what a click does
    // is left to the effect.
    EXPECT_EQ(effet.appels, (std::vector<Appel>{{"clicLed", kTag, 0.0f}}));
    EXPECT_TRUE(ecouteur.valeurs.empty());
}

TEST_F(CSwitchEssai, AStripWithFramesOfHeightZeroDrawsNothing)
{
    // An empty image with a frame height of 0 gives nothing to divide or copy by. The four
    // controls also do without a listener, and two of them without a frame.
    CBitmap* vide = new CBitmap(ImageRgba{});
    std::vector<CControl*> c{
        new CSwitch(CRect(0, 0, 40, 40), nullptr, kTag, 3, 0, false, vide, nullptr, nullptr, nullptr, &effet),
        new CSwitchXPos(CRect(0, 0, 40, 40), nullptr, kTag, 3, 0, false, vide, nullptr, &effet, 5, 5,
                        nullptr),
        new CLed(CRect(0, 0, 40, 40), nullptr, kTag, 2, 0, false, vide, nullptr, &effet, nullptr),
        new CKick(CRect(0, 0, 40, 40), nullptr, kTag, 2, 0, false, vide, nullptr, nullptr, nullptr, &effet)};
    vide->forget();
    for (CControl* v : c)
    {
        cadre.frame->addView(v);
        cadre.dessiner();
        // The redraw request must be cleared even though nothing was painted, or the control would
        // stay waiting for a drawing.
        EXPECT_FALSE(v->isDirty());
        cadre.frame->removeView(v);
    }
}

TEST_F(CSwitchEssai, AnInvertedPositionSwitchReadsItsStripUpsideDown)
{
    struct Cas
    {
        bool inverse;
        float valeur;
        int image;
    };
    // Inversion changes the frame and not the value: of three frames, value 1/6 draws frame 2 in
    // place of 0, 5/6 draws 0, and the middle one stays at 1.
    for (const Cas& c :
         {Cas{false, 1.0f / 6, 0}, Cas{true, 1.0f / 6, 2}, Cas{true, 0.5f, 1}, Cas{true, 5.0f / 6, 0}})
    {
        CBitmap* strip = bande(40, 40, 3);
        auto* s = new CSwitchXPos(CRect(0, 0, 40, 40), nullptr, kTag, 3, 40, c.inverse, strip, nullptr,
                                  &effet, 20, 20, cadre.frame);
        strip->forget();
        cadre.frame->addView(s);
        s->recevoirValeur(kTag, c.valeur);
        cadre.dessiner();
        EXPECT_EQ(cadre.imageEn(20, 20), c.image) << c.inverse << " " << c.valeur;
        cadre.frame->removeView(s);
    }
}
