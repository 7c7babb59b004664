/*
 * Types into a text field the way a host would: a click through the frame gives the field the
 * focus, then key codes go to the frame, which passes them on. The field keeps what is being typed
 * in a buffer apart from its text. Enter or a lost focus copies the buffer into the text and tells
 * the listener; Escape drops it. The tests therefore look at buffer, text and listener separately.
 */
#include "EssaiKit.h"

#include "platform/gui/CTextEdit.h"
#include "platform/vst/AEffEditor.h"

#include <gtest/gtest.h>

#include <string>

using namespace essai;

namespace
{

struct ChampTexte : ::testing::Test
{
    ChampTexte()
        : frame(CRect(0, 0, 120, 40), nullptr, nullptr)
        , champ(new CTextEdit(CRect(10, 10, 110, 22), &ecouteur, 186, "Preset"))
    {
        frame.addView(champ);
        frame.setSourceEntree(&souris);
        frame.idle();
    }
    void cliquer(CPoint p) { frame.souris(p, kLButton); }
    void taper(const std::string& texte)
    {
        // The cast keeps characters above 127 from turning into negative codes where char is
        // signed.
        for (char c : texte)
            touche(static_cast<unsigned char>(c), 0);
    }
    // Returns the frame's answer to the host: 1 when the field took the key, -1 when nobody did.
    int touche(int caractere, unsigned char virt)
    {
        VstKeyCode k{caractere, virt, 0};
        return frame.onKeyDown(k);
    }
    std::string texte() const
    {
        char t[256];
        champ->getText(t);
        return t;
    }
    EcouteurEssai ecouteur;
    CFrame frame;
    CTextEdit* champ;
    EntreeScriptee souris{{{CPoint(20, 15), 0}}};
};

} // namespace

TEST_F(ChampTexte, TypingNeedsTheFocusThatAClickGives)
{
    EXPECT_EQ(touche('x', 0), -1);
    cliquer(CPoint(20, 15));
    EXPECT_EQ(frame.getFocusView(), champ);
    EXPECT_EQ(touche('x', 0), 1);
    EXPECT_EQ(champ->getTampon(), "Presetx");
    EXPECT_EQ(texte(), "Preset") << "not committed yet";
}

TEST_F(ChampTexte, EditingKeysMoveTheCaretAndDeleteAroundIt)
{
    cliquer(CPoint(20, 15));
    touche(0, VKEY_HOME);
    taper("My ");
    touche(0, VKEY_END);
    // From "My Preset", Back leaves "My Prese", two Lefts put the caret before "se", Delete takes
    // the "s", and the second Right finds the caret already at the end.
    touche(0, VKEY_BACK);
    touche(0, VKEY_LEFT);
    touche(0, VKEY_LEFT);
    touche(0, VKEY_DELETE);
    touche(0, VKEY_RIGHT);
    touche(0, VKEY_RIGHT);
    taper("!");
    EXPECT_EQ(champ->getTampon(), "My Pree!");
    // Space arrives with both a character and a key code and must be inserted once.
    touche(' ', VKEY_SPACE);
    EXPECT_EQ(champ->getTampon(), "My Pree! ");
    // Keys that are no characters are left to the host.
    EXPECT_EQ(touche(0, VKEY_UP), -1);
    EXPECT_EQ(touche(7, 0), -1);
}

TEST_F(ChampTexte, EnterCommitsAndTellsTheListener)
{
    cliquer(CPoint(20, 15));
    taper(" 2");
    EXPECT_EQ(touche(0, VKEY_RETURN), 1);
    EXPECT_EQ(texte(), "Preset 2");
    ASSERT_EQ(ecouteur.changements.size(), 1u);
    EXPECT_EQ(ecouteur.changements[0].tag, 186);
    EXPECT_EQ(frame.getFocusView(), nullptr);
    EXPECT_FALSE(champ->enEdition());
}

TEST_F(ChampTexte, LosingTheFocusToAClickElsewhereCommits)
{
    cliquer(CPoint(20, 15));
    taper("X");
    cliquer(CPoint(5, 35));
    EXPECT_EQ(texte(), "PresetX");
    EXPECT_EQ(ecouteur.changements.size(), 1u);
}

TEST_F(ChampTexte, EscapeGivesTheOldTextBackAndTellsNobody)
{
    cliquer(CPoint(20, 15));
    taper("garbage");
    EXPECT_EQ(touche(0, VKEY_ESCAPE), 1);
    EXPECT_EQ(texte(), "Preset");
    EXPECT_TRUE(ecouteur.changements.empty());
    EXPECT_EQ(frame.getFocusView(), nullptr);
}

TEST_F(ChampTexte, WhatIsTypedSurvivesARedrawAndTheOwnersSetText)
{
    cliquer(CPoint(20, 15));
    taper("AB");
    // The owner's text does not reach the edit buffer, and the commit below replaces it.
    champ->setText("From the effect");
    champ->setDirty(true);
    frame.idle();
    EXPECT_EQ(champ->getTampon(), "PresetAB");
    taper("C");
    touche(0, VKEY_ENTER);
    EXPECT_EQ(texte(), "PresetABC");
}

TEST_F(ChampTexte, TheTextIsCutToTwoHundredFiftyFiveCharacters)
{
    // 255 characters and the final zero fill the 256 bytes that texte() offers.
    champ->setText(std::string(300, 'a').c_str());
    EXPECT_EQ(texte().size(), 255u);
    cliquer(CPoint(20, 15));
    taper("b");
    EXPECT_EQ(champ->getTampon().size(), 255u);
}
