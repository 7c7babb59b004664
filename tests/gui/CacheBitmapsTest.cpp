// The process-wide bitmap cache: one object per resource id while any
// editor lives, emptied when the last one goes, shared by the editors of
// several effects, and no image decoded again when a window is closed and
// opened again. Decodes are counted by the kit's bitmaps themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "effect/CNorva.h"
#include "effect/DossierInstallation.h"
#include "gui/CNorvaInterfaceGUI.h"
#include "gui/CacheBitmaps.h"
#include "platform/gui/CBitmap.h"

namespace
{

constexpr int kBouton = 1;       // 79 x 4224
constexpr int kInterrupteur = 2; // 25 x 72

// The cache and the editor count belong to the whole process, so a test can start only when no
// editor is left. Emptying the cache afterwards also covers a test that stopped before its last
// retirerEditeur.
class CacheBitmaps : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(getNombreEditeurs(), 0); }
    // Whatever a test left cached goes with it.
    void TearDown() override { viderCacheBitmaps(); }
};

// The skin's records of every list, as a window's opening asks for them.
void demanderTout(CInterfaceComposantGraphique& peau)
{
    // The records returned are dropped: the calls matter for the bitmaps they fetch, one entry
    // from each of the fifteen lists.
    peau.getStyleBoutonLineaire(0);
    peau.getStyleBoutonRotatifDouble(0);
    peau.getStyleBoutonRotatif(0);
    peau.getStyleSwitch(0);
    peau.getStyleSwitchXPos(0);
    peau.getStyleLed(0);
    peau.getStyleKick(0);
    peau.getStyleChoix(0);
    peau.getStyleTexte(0);
    peau.getStylePopUp(0);
    peau.getStyleClavier(0);
    peau.getStyleMatrice(0);
    peau.getStyleVuMetre(0);
    peau.getStyleVuMetre2(0);
    peau.getStyleVuMetreAiguille(0);
}

TEST_F(CacheBitmaps, OneIdGivesOneObjectDecodedOnce)
{
    ajouterEditeur();
    // The count runs on for the whole process, so only its difference from this point means
    // anything.
    const long avant = CBitmap::nombreDecodages();
    CBitmap* bouton = getBitmap(kBouton);
    EXPECT_EQ(getBitmap(kBouton), bouton);
    EXPECT_EQ(bouton->getResourceId(), kBouton);
    EXPECT_EQ(bouton->getHeight(), 4224);
    CBitmap* interrupteur = getBitmap(kInterrupteur);
    EXPECT_NE(interrupteur, bouton);
    EXPECT_EQ(getBitmap(kInterrupteur), interrupteur);
    // Four requests for two ids cost two decodes.
    EXPECT_EQ(CBitmap::nombreDecodages(), avant + 2);
    retirerEditeur();
}

TEST_F(CacheBitmaps, TheLastEditorGoneTheCacheLetsGoOfItsBitmapsAndTheNextCallDecodesAgain)
{
    ajouterEditeur();
    ajouterEditeur();
    CBitmap* bouton = getBitmap(kBouton);
    // A view that uses the bitmap holds its own reference.
    bouton->remember();
    // One editor is left, so the cache must keep its bitmap: the two references are the cache's
    // and the one taken above.
    retirerEditeur();
    EXPECT_EQ(getBitmap(kBouton), bouton);
    EXPECT_EQ(bouton->getNbReference(), 2);

    retirerEditeur();
    EXPECT_EQ(bouton->getNbReference(), 1) << "the cache let go of its one reference";
    // The old bitmap is still alive through the test's reference, yet the cache no longer knows
    // it. The request that follows must decode the image afresh.
    const long avant = CBitmap::nombreDecodages();
    ajouterEditeur();
    CBitmap* nouveau = getBitmap(kBouton);
    EXPECT_EQ(CBitmap::nombreDecodages(), avant + 1);
    EXPECT_EQ(nouveau->getHeight(), 4224);
    // Drops the last reference to the old bitmap; the pointer must not be used after this.
    bouton->forget();
    retirerEditeur();
}

TEST_F(CacheBitmaps, AMissingImageIsCachedAsAnEmptyBitmap)
{
    ajouterEditeur();
    // No image has this id. The caller gets an empty bitmap and not null, so its size can be read
    // without a check, and the second request returns the same object.
    CBitmap* absente = getBitmap(31999);
    EXPECT_EQ(getBitmap(31999), absente);
    EXPECT_EQ(absente->getWidth(), 0);
    EXPECT_EQ(absente->getHeight(), 0);
    retirerEditeur();
}

TEST_F(CacheBitmaps, AWindowClosedAndOpenedAgainDecodesNothing)
{
    ajouterEditeur(); // the editor lives on while its window closes
    auto peau = std::make_unique<CNorvaInterfaceGUI>(nullptr);
    demanderTout(*peau);
    // Kept only to compare addresses once the window is gone. The bitmap outlives the window
    // because the cache holds a reference while the editor is counted.
    const CBitmap* fader = peau->getStyleBoutonLineaire(0)->piste;
    peau.reset();

    const long avant = CBitmap::nombreDecodages();
    peau = std::make_unique<CNorvaInterfaceGUI>(nullptr);
    demanderTout(*peau);
    EXPECT_EQ(CBitmap::nombreDecodages(), avant);
    EXPECT_EQ(peau->getStyleBoutonLineaire(0)->piste, fader);
    peau.reset();
    retirerEditeur();
}

TEST_F(CacheBitmaps, TheBitmapsOfTheStyleListsAreTheCachedOnes)
{
    ajouterEditeur();
    CNorvaInterfaceGUI peau(nullptr);
    EXPECT_EQ(peau.getStyleBoutonRotatif(0)->bande, getBitmap(kBouton));
    EXPECT_EQ(peau.getStyleSwitch(0)->bande, getBitmap(kInterrupteur));
    retirerEditeur();
}

TEST_F(CacheBitmaps, EditorsOnSeveralThreadsKeepOneCountAndOneObjectPerId)
{
    // This editor stays for the whole test. Without it the count could fall to 0 between two
    // threads' calls, the cache would empty itself, and later requests would return an object
    // other than bouton.
    ajouterEditeur();
    CBitmap* bouton = getBitmap(kBouton);
    // The threads only count their mismatches; the expectation is checked on the main thread after
    // all have been joined.
    std::atomic<int> differents{0};
    std::vector<std::thread> fils;
    for (int f = 0; f < 4; ++f)
        fils.emplace_back(
            [&]
            {
                for (int i = 0; i < 200; ++i)
                {
                    ajouterEditeur();
                    if (getBitmap(kBouton) != bouton || getBitmap(kInterrupteur)->getHeight() != 72)
                        ++differents;
                    retirerEditeur();
                }
            });
    for (std::thread& t : fils)
        t.join();
    EXPECT_EQ(differents.load(), 0);
    // 800 additions and 800 removals must leave exactly the first editor; a lost update would show
    // here.
    EXPECT_EQ(getNombreEditeurs(), 1);
    retirerEditeur();
    EXPECT_EQ(getNombreEditeurs(), 0);
}

TEST_F(CacheBitmaps, WindowsOpenedOnSeveralThreadsShareEveryBitmapAndItsColour)
{
    ajouterEditeur();
    // One element per thread, in a vector that is not resized, so the threads can write without a
    // lock. They are read only after the join.
    std::vector<const CBitmap*> boutons(4, nullptr);
    std::vector<std::thread> fils;
    for (size_t f = 0; f < boutons.size(); ++f)
        fils.emplace_back(
            [&boutons, f]
            {
                // Each thread acts as an editor of its own and opens 20 windows one after the
                // other.
                ajouterEditeur();
                for (int fois = 0; fois < 20; ++fois)
                {
                    CNorvaInterfaceGUI peau(nullptr);
                    demanderTout(peau);
                    boutons[f] = peau.getStyleBoutonRotatif(1)->bande;
                }
                retirerEditeur();
            });
    for (std::thread& t : fils)
        t.join();
    for (const CBitmap* b : boutons)
    {
        EXPECT_EQ(b, getBitmap(10));
        // All the windows are destroyed by now, so the only reference left must be the cache's. A
        // higher number would mean that some window did not give its own back.
        EXPECT_EQ(b->getNbReference(), 1);
    }
    EXPECT_EQ(getBitmap(10)->getTransparentColor(), kCouleurTransparente);
    retirerEditeur();
}

// For tests that build whole effects, which need the installation that the base class sets up. The
// cache is emptied before the base class takes that down.
class CacheBitmapsEffets : public DossierInstallation
{
protected:
    void SetUp() override
    {
        DossierInstallation::SetUp();
        ASSERT_EQ(getNombreEditeurs(), 0);
    }
    void TearDown() override
    {
        viderCacheBitmaps();
        DossierInstallation::TearDown();
    }
};

TEST_F(CacheBitmapsEffets, TwoEffectsShareTheCacheUntilBothEditorsAreDestroyed)
{
    // Building an effect creates its editor, which adds itself to the count; that is why the test
    // does not call ajouterEditeur.
    auto premier = std::make_unique<CNorva>(&HoteFactice::rappel);
    const long apresPremier = CBitmap::nombreDecodages();
    auto second = std::make_unique<CNorva>(&HoteFactice::rappel);
    EXPECT_EQ(CBitmap::nombreDecodages(), apresPremier) << "the second editor's background is the first's";
    EXPECT_EQ(getNombreEditeurs(), 2);

    CBitmap* bouton = getBitmap(kBouton);
    const long avant = CBitmap::nombreDecodages();
    // Destroying the effect takes its editor with it. The second one still counts, so the button
    // stays cached and costs no new decode.
    premier.reset();
    EXPECT_EQ(getNombreEditeurs(), 1);
    EXPECT_EQ(getBitmap(kBouton), bouton);
    EXPECT_EQ(CBitmap::nombreDecodages(), avant);

    second.reset();
    EXPECT_EQ(getNombreEditeurs(), 0);
    // With no editor left the request still works, but has to decode again. TearDown then empties
    // the cache of this bitmap.
    getBitmap(kBouton);
    EXPECT_EQ(CBitmap::nombreDecodages(), avant + 1);
}

TEST_F(CacheBitmapsEffets, TheMillisecondClockIsTheEffectsOwn)
{
    // The test's clock moves 7 ms forward at each reading. The first call returns the value it has
    // just reached and the second exactly 7 more, which a system clock would not give.
    services.pasHorloge = 7;
    const int64_t t = getTempsMs();
    EXPECT_EQ(t, services.horloge);
    EXPECT_EQ(getTempsMs(), t + 7);
}

} // namespace
