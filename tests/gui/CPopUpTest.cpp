// The value pop-up's text, its backdrop by the text's length and its
// position, which shows at the next drawing.
#include "EssaiPeau.h"

#include "gui/CPopUp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace essai;

TEST(CPopUp, TheTextIsNameValueAndUnitOrValueAndUnit)
{
    PeauEssai p;
    CPopUp* pop = p.peau.creerPopUp(10, 10, 253, 0);
    ASSERT_NE(pop, nullptr);
    // Before the first composerTexte the text is a single space, not an empty string.
    EXPECT_STREQ(pop->getTexte(), " ");
    p.effet.noms[5] = "Cutoff";
    p.effet.textes[5] = "440";
    p.effet.unites[5] = "Hz";
    pop->composerTexte(5, true);
    EXPECT_STREQ(pop->getTexte(), "Cutoff : 440 Hz");
    pop->composerTexte(5, false);
    EXPECT_STREQ(pop->getTexte(), "440 Hz");
    // A value of 300 characters is cut to 127, whatever length the effect returns.
    p.effet.textes[5] = std::string(300, 'x');
    pop->composerTexte(5, false);
    EXPECT_EQ(std::string(pop->getTexte()).size(), 127u);
    // The tag itself is still taken, so getTag gives -1, but the 127 characters of the call before
    // stay in place.
    pop->composerTexte(-1, true);
    EXPECT_EQ(pop->getTag(), -1);
    EXPECT_EQ(std::string(pop->getTexte()).size(), 127u) << "tag -1 composes nothing";
}

// The effect writes every text into one buffer of its own, each answer
// overwriting the one before.
struct AdaptateurTampon : AdaptateurEnregistreur
{
    const char* getTexteParametre(int) override { return ecrire("-3.0"); }
    const char* getNomParametre(int) override { return ecrire("Gain"); }
    const char* getUniteParametre(int) override { return ecrire("dB"); }
    // Every pointer returned is the same address. A pop-up that gathered the three pointers first
    // and formatted afterwards would read the last answer three times, giving for instance "dB :
    // dB dB".
    const char* ecrire(const char* t)
    {
        std::snprintf(tampon, sizeof tampon, "%s", t);
        return tampon;
    }
    char tampon[256] = "";
};

TEST(CPopUp, EachTextIsTakenBeforeTheNextIsAskedFor)
{
    PeauEssai p;
    AdaptateurTampon effet;
    p.peau.setInterfaceEffet(&effet);
    CPopUp* pop = p.peau.creerPopUp(10, 10, 253, 0);
    ASSERT_NE(pop, nullptr);
    pop->composerTexte(5, true);
    EXPECT_STREQ(pop->getTexte(), "Gain : -3.0 dB");
}

TEST(CPopUp, TheNarrowestBackdropTheTextFitsIsChosen)
{
    PeauEssai p;
    CPopUp* pop = p.peau.creerPopUp(10, 10, 253, 0);
    struct Cas
    {
        int longueur;
        int largeur;
    };
    // The lengths sit on both sides of the limits: 11 characters still fit the 77 pixel backdrop
    // and 12 need 138, 23 fit 138 and 24 need 198, 35 still fit 198. The length of 50 only shows
    // that a long text takes the 257 one.
    for (const Cas& c : {Cas{11, 77}, Cas{12, 138}, Cas{23, 138}, Cas{24, 198}, Cas{35, 198}, Cas{50, 257}})
    {
        p.effet.textes[5] = std::string(static_cast<size_t>(c.longueur - 1), 'x'); // and " " before no unit
        pop->composerTexte(5, false);
        pop->choisirFond();
        EXPECT_EQ(pop->getFond()->getWidth(), c.largeur) << c.longueur;
        EXPECT_EQ(pop->getViewSize().width(), c.largeur);
    }
}

TEST(CPopUp, AMoveShowsOnlyAtTheNextDrawing)
{
    PeauEssai p;
    CPopUp* pop = p.peau.creerPopUp(10, 10, 253, 0);
    p.effet.noms[5] = "Gain";
    p.effet.textes[5] = "-3.0";
    p.effet.unites[5] = "dB";
    pop->composerTexte(5, true);
    pop->choisirFond();
    const CRect avant = pop->getViewSize();
    pop->setPosition(100, 50);
    EXPECT_EQ(pop->getViewSize(), avant);
    // This drawing applies the position that setPosition stored. The view then asks for its new
    // place to be redrawn, which the idle call below does.
    p.cadre.dessiner();
    p.cadre.frame->idle(); // the new place, asked for by the move, drawn
    EXPECT_EQ(pop->getViewSize().left, 100);
    EXPECT_EQ(pop->getViewSize().top, 50);
    // White text in the upper part of the backdrop.
    bool blanc = false;
    // The last 10 rows are left out, and the mask drops the top byte so that only the three colour
    // bytes are compared.
    for (int y = 50; y < pop->getViewSize().bottom - 10; ++y)
        for (int x = 100; x < pop->getViewSize().right; ++x)
            blanc = blanc || (p.cadre.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_TRUE(blanc);
    EXPECT_TRUE(ecrireRendu(p.cadre.frame, "popup.png"));
}
