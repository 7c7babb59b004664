// Parameter set and get: the stored words and their exceptions, the modified
// flag and its announcement, the macro presets, the coupled pitch limits, the
// editor echoes in their order, and values or indices that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EtatInitial.h"
#include "HoteFactice.h"
#include "EnregistreurFenetre.h"
#include "ServicesFactices.h"
#include "effect/CNorva.h"
#include "model/Convertisseurs.h"
#include "model/TablesConversion.h"
#include "gui/NorvaEdit.h"

namespace
{

using Appels = std::vector<std::string>;

// Lets a test write the output count directly and read the external-change flag, both through
// members inherited from CNorva, so no audio block has to be processed to get a one-output effect.
class CNorvaEssai : public CNorva
{
public:
    explicit CNorvaEssai(bool avecEditeur = true)
        : CNorva(&HoteFactice::rappel, avecEditeur)
    {
    }
    void setNombreSorties(int n) { nombreSorties = n; }
    int getChangementExterne() const { return changementExterne; }
};

// Each test gets a fresh effect with an open window. Tests write words through etat() to prepare a
// state silently, act through setParameter or setParameterAutomated, then compare the words and
// the calls recorded in obs.
class CNorvaParametres : public ::testing::Test
{
protected:
    // The order matters: the fake host and the folder value must be in place before the effect is
    // built, and the observer is attached last, so obs.appels holds nothing from filling the
    // state. A failed assertion here makes gtest skip the test body.
    void SetUp() override
    {
        HoteFactice::courant().reinitialiser();
        services.valeur = "/nonexistent-tarvo-folder/";
        effet = std::make_unique<CNorvaEssai>();
        remplirEtatInitial(etat());
        ASSERT_TRUE(obs.ecouter(effet->getNorvaEdit())) << "the window did not open";
    }

    // This is the effect's live record, not a copy. Writing through it bypasses setParameter, so
    // it causes no echo, no macro and no modified mark.
    CEtatPreset& etat() { return *effet->getEtat(); }
    int modifie() { return etat().entier(CEtatPreset::kMotModifie); }
    int annonce() { return etat().entier(CEtatPreset::kMotModifieAnnonce); }
    // Both words must be cleared together. If they differ, the next echoed change also sends an
    // announcement on tag 185, which would disturb the expected calls.
    void nonModifie()
    {
        etat().setEntier(CEtatPreset::kMotModifie, 0);
        etat().setEntier(CEtatPreset::kMotModifieAnnonce, 0);
    }
    // The tags of the value echoes, in order.
    std::vector<int> tagsEchos() const
    {
        std::vector<int> tags;
        for (const std::string& a : obs.appels)
        {
            int tag;
            // Only value echoes match the literal text, so "visibilite 72 0" converts nothing and
            // is skipped. The echoed value itself is ignored.
            if (std::sscanf(a.c_str(), "valeur %d", &tag) == 1)
                tags.push_back(tag);
        }
        return tags;
    }

    // Members are destroyed in reverse order: the observer goes before the effect whose editor it
    // listens to, and the services outlive both.
    ServicesFactices services;
    std::unique_ptr<CNorvaEssai> effet;
    EnregistreurFenetre obs;
};

TEST_F(CNorvaParametres, EveryWordStoresAndReadsBack)
{
    // Indices whose stored value follows a rule of its own are checked apart.
    const std::vector<int> apart = {59, 60, 137, 158, 171, 172, 174, 175};
    for (int i = 0; i <= 177; ++i)
    {
        if (std::find(apart.begin(), apart.end(), i) != apart.end())
            continue;
        const int mot = motParametre(i);
        // A negative word number means that the parameter has no place in the record.
        if (mot < 0)
            continue;
        // The value differs for each index, from 0.3 at 0 to about 0.3177 at 177, so a value left
        // by an earlier index cannot pass for the one just set.
        const float v = 0.3f + static_cast<float>(i) * 1e-4f;
        effet->setParameter(i, v);
        EXPECT_EQ(etat().reel(mot), v) << i;
        EXPECT_EQ(effet->getParameter(i), v) << i;
    }
    // Values outside 0..1 are kept as they are.
    effet->setParameter(0, 1.7f);
    EXPECT_EQ(effet->getParameter(0), 1.7f);
    effet->setParameter(159, 2.0f);
    EXPECT_EQ(etat().reel(742), 2.0f);
}

// The cases sit on the edges of each rule: 172 stores 0 whatever it is given, 171 keeps 2.9 but
// turns 3 into 0, and 137 keeps 0.16666667 but replaces anything just below one sixth, negatives
// included, with 0.25.
TEST_F(CNorvaParametres, StoredZeroAndForcedValues)
{
    struct Cas
    {
        int index;
        float valeur;
        int mot;
        float stocke;
    } cas[] = {
        {172, 1.0f, 647, 0.0f},
        {172, 0.7f, 647, 0.0f},
        {171, 3.0f, 646, 0.0f},
        {171, 2.0f, 646, 2.0f},
        {171, 2.9f, 646, 2.9f},
        {137, 0.1f, 96, 0.25f},
        {137, 0.16666667f, 96, 0.16666667f},
        {137, 0.1666666f, 96, 0.25f},
        {137, -4.0f, 96, 0.25f},
        {137, 0.9f, 96, 0.9f},
    };
    for (const Cas& c : cas)
    {
        // 0.42 is neither an input nor an expected result, so a word that was not written at all
        // shows up as a failure.
        etat().setReel(c.mot, 0.42f);
        effet->setParameter(c.index, c.valeur);
        EXPECT_EQ(etat().reel(c.mot), c.stocke) << c.index << " " << c.valeur;
    }
    // 172 is never echoed; the forced 171 echoes what it stored.
    obs.appels.clear();
    effet->setParameter(172, 1.0f);
    EXPECT_TRUE(obs.appels.empty());
    effet->setParameter(171, 3.0f);
    EXPECT_EQ(obs.appels, (Appels{"valeur 171 0"}));
}

TEST_F(CNorvaParametres, IndicesThatStoreNothing)
{
    etat().setReel(CEtatPreset::kMotAB, 0.0f);
    std::vector<float> mots(CEtatPreset::kNombreMots);
    for (int m = 0; m < CEtatPreset::kNombreMots; ++m)
        mots[m] = etat().reel(m);
    for (int i : {143, 158, 173, 178, 179, 206, 207, 208, 250, 1000})
        effet->setParameter(i, 0.7f);
    for (int m = 0; m < CEtatPreset::kNombreMots; ++m)
    {
        const float v = etat().reel(m);
        // The record mixes integers and floats, so the bytes are compared. An integer such as -1
        // seen as a float is a NaN, which would differ from itself under a plain comparison.
        EXPECT_EQ(std::memcmp(&v, &mots[m], sizeof v), 0) << "word " << m;
    }
    // GUI-only tags pass their value through to the editor.
    obs.appels.clear();
    effet->setParameter(250, 0.7f);
    EXPECT_EQ(obs.appels, (Appels{"valeur 250 0.7"}));
    // 178 and 143 echo what they read: 0.
    obs.appels.clear();
    effet->setParameter(178, 1.0f);
    effet->setParameter(143, 1.0f);
    EXPECT_EQ(obs.appels, (Appels{"valeur 178 0", "valeur 143 0"}));
}

TEST_F(CNorvaParametres, ParametersReadTheirWords)
{
    // The A/B word is read by 158 and by the two GUI-only tags.
    EXPECT_EQ(effet->getParameter(158), 0.0f);
    EXPECT_EQ(effet->getParameter(207), 1.0f);
    EXPECT_EQ(effet->getParameter(208), 0.0f);
    etat().setReel(CEtatPreset::kMotAB, 0.7f);
    EXPECT_EQ(effet->getParameter(158), 0.7f);
    EXPECT_EQ(effet->getParameter(207), 0.0f);
    EXPECT_EQ(effet->getParameter(208), 1.0f);
    // Exactly one half still counts as the first side: 207 answers 1 and 208 answers 0, as they do
    // for a word of 0.
    etat().setReel(CEtatPreset::kMotAB, 0.5f);
    EXPECT_EQ(effet->getParameter(207), 1.0f);
    EXPECT_EQ(effet->getParameter(208), 0.0f);
    for (int i : {143, 173, 178, 179, 185, 206, 209, 300, -1, -1000})
        EXPECT_EQ(effet->getParameter(i), 0.0f) << i;
    // 100 and 101 read the words at the end of the record.
    etat().setReel(740, 0.11f);
    // Parameter and word numbers are separate: parameter 100 reads word 740 and 101 reads word
    // 739, while word 100 holds the choice of parameter 175.
    etat().setReel(739, 0.22f);
    EXPECT_EQ(effet->getParameter(100), 0.11f);
    EXPECT_EQ(effet->getParameter(101), 0.22f);
}

TEST_F(CNorvaParametres, PitchLimitsMoveTogether)
{
    // The two limits use different tables, of 17 and 15 points, so equal positions do not mean
    // equal frequencies. The order can only be checked after converting words 98 and 99 to hertz.
    auto basse = [&] { return interpoleTable(etat().reel(98), tableFrequencesBasses, 17); };
    auto haute = [&] { return interpoleTable(etat().reel(99), tableFrequencesHautes, 15); };

    // Raising the low limit above the high one raises the high one with it.
    etat().setReel(99, 0.0f);
    obs.appels.clear();
    effet->setParameter(59, 1.0f);
    EXPECT_EQ(etat().reel(98), 1.0f);
    EXPECT_NEAR(haute(), 1000.0f, 0.01f);
    // The high limit must reach the 1000 Hz of the low one. That is the fourth of its 15 points,
    // so position 3 of 14 intervals.
    EXPECT_NEAR(etat().reel(99), 3.0f / 14.0f, 1e-6f);
    ASSERT_EQ(obs.appels.size(), 2u);
    // One change echoes both limits, 60 before 59, even though only 59 was set.
    EXPECT_EQ(tagsEchos(), (std::vector<int>{60, 59}));
    EXPECT_EQ(obs.appels[1], "valeur 59 1");

    // Lowering the high limit below the low one lowers the low one.
    obs.appels.clear();
    effet->setParameter(60, 0.0f);
    EXPECT_EQ(etat().reel(99), 0.0f);
    EXPECT_NEAR(basse(), 100.0f, 0.001f);
    // 100 Hz lies at point 12 of the low table's 16 intervals, hence 0.75.
    EXPECT_FLOAT_EQ(etat().reel(98), 0.75f);
    EXPECT_EQ(tagsEchos(), (std::vector<int>{60, 59}));

    // A pair already in order is left alone.
    etat().setReel(98, 0.625f); // 50 Hz
    effet->setParameter(60, 0.5f);
    EXPECT_EQ(etat().reel(98), 0.625f);
    EXPECT_EQ(etat().reel(99), 0.5f);

    // Whatever is set, the low limit never ends above the high one.
    for (int a = 0; a <= 20; ++a)
        for (int b = 0; b <= 20; ++b)
        {
            effet->setParameter(59, a / 20.0f);
            effet->setParameter(60, b / 20.0f);
            // The margin of one millionth absorbs float rounding when a limit is converted to a
            // position and back to hertz.
            EXPECT_LE(basse(), haute() * 1.000001f) << a << " " << b;
            // Setting the low limit again makes it the last one moved, so both directions of the
            // push are covered for each of the 441 pairs.
            effet->setParameter(59, a / 20.0f);
            EXPECT_LE(basse(), haute() * 1.000001f) << a << " " << b;
        }
}

TEST_F(CNorvaParametres, ModifiedFlagByIndex)
{
    for (int i = 0; i <= 178; ++i)
    {
        // Cleared on each turn, or the mark left by one index would hide a missing or unwanted
        // mark on the next.
        nonModifie();
        effet->setParameterAutomated(i, 0.0f);
        // Left unmarked are 143, 155 to 166, 172 and 174 to 178. Index 175 stays unmarked even
        // though its choice 0 rewrites the pitch limits, which are marked when changed directly.
        const bool attendu = i <= 142 || (i >= 144 && i <= 154) || (i >= 167 && i <= 171) || i == 173;
        EXPECT_EQ(modifie(), attendu ? 1 : 0) << i;
        EXPECT_EQ(effet->getChangementExterne(), 1) << i;
    }
    // Without a user gesture nothing is marked.
    nonModifie();
    for (int i = 0; i <= 178; ++i)
        effet->setParameter(i, 0.0f);
    EXPECT_EQ(modifie(), 0);
}

TEST_F(CNorvaParametres, ModifiedMarkIsAnnouncedOnce)
{
    effet->setParameterAutomated(3, 0.2f);
    EXPECT_EQ(modifie(), 1);
    EXPECT_EQ(annonce(), 1);
    // Tag 185 carries the value of the change that set the mark, here 0.2, not the flag. The next
    // change sends no 185 because the announced word already agrees with the modified word.
    EXPECT_EQ(obs.appels, (Appels{"valeur 3 0.2", "valeur 185 0.2"}));
    obs.appels.clear();
    effet->setParameterAutomated(4, 0.3f);
    EXPECT_EQ(obs.appels, (Appels{"valeur 4 0.3"}));

    // A preset load clears both words: the mark goes away at the next
    // echo, announced with the value of that change.
    etat().setEntier(CEtatPreset::kMotModifie, 0);
    obs.appels.clear();
    effet->setParameter(5, 0.25f);
    EXPECT_EQ(obs.appels, (Appels{"valeur 5 0.25", "valeur 185 0.25"}));
    EXPECT_EQ(annonce(), 0);
}

TEST_F(CNorvaParametres, HandMadeChangesLeaveTheMacroPresets)
{
    // Word 157 holds the choice of macro 174 and word 100 that of macro 175.
    etat().setReel(157, 1.0f);
    etat().setReel(100, 2.0f);
    effet->setParameterAutomated(93, 0.6f);
    // Choice 4 has no settings attached, so it can stand for a hand-made detector setup without
    // overwriting it when it is applied again.
    EXPECT_EQ(etat().reel(157), 4.0f);
    EXPECT_EQ(etat().reel(152), 0.6f);
    // The macro's new choice is echoed before the parameter that caused it, and the modified mark
    // comes last.
    EXPECT_EQ(obs.appels, (Appels{"valeur 174 4", "valeur 93 0.6", "valeur 185 0.6"}));
    EXPECT_EQ(etat().reel(100), 2.0f);

    obs.appels.clear();
    effet->setParameterAutomated(59, 0.5f);
    // The pitch macro has pairs for choices 0 to 6, so 7, one past the last, marks limits set by
    // hand.
    EXPECT_EQ(etat().reel(100), 7.0f);
    EXPECT_EQ(tagsEchos(), (std::vector<int>{175, 60, 59}));

    // The same changes from a preset load keep the choices.
    etat().setReel(157, 1.0f);
    etat().setReel(100, 2.0f);
    // Starting from clear words means that a mark or a 185 echo seen below can only come from
    // these calls.
    nonModifie();
    obs.appels.clear();
    for (int i = 90; i <= 96; ++i)
        effet->setParameter(i, 0.5f);
    effet->setParameter(59, 0.5f);
    effet->setParameter(60, 0.5f);
    EXPECT_EQ(etat().reel(157), 1.0f);
    EXPECT_EQ(etat().reel(100), 2.0f);
    EXPECT_EQ(modifie(), 0);
    for (int tag : tagsEchos())
        EXPECT_TRUE(tag != 174 && tag != 175 && tag != 185) << tag;
}

TEST_F(CNorvaParametres, TheDetectorMacroSetsItsParameters)
{
    struct Reglage
    {
        int index, mot;
    };
    // Listed in the order in which the macro sets and echoes them, 92 after 94, with the word each
    // one is stored in. The words do not run in step with the indices: 93 uses 152 but 94 uses
    // 154.
    const Reglage reglages[] = {{90, 149}, {91, 150}, {93, 152}, {94, 154},
                                {92, 151}, {95, 155}, {96, 156}, {167, 159}};
    const float choix1[] = {0.15f, 0.76f, 0.39f, 0.44f, 0.0f, 0.665f, 0.37f, 3.0f};
    const float choix2[] = {0.39f, 0.76f, 0.465f, 0.145f, 0.255f, 0.1300001f, 0.32f, 0.0f};

    effet->setParameterAutomated(174, 1.0f);
    for (size_t i = 0; i < std::size(reglages); ++i)
        EXPECT_EQ(etat().reel(reglages[i].mot), choix1[i]) << reglages[i].index;
    EXPECT_EQ(etat().reel(157), 1.0f);
    // A user's choice of the macro is not a change of the preset.
    EXPECT_EQ(modifie(), 0);
    EXPECT_EQ(tagsEchos(), (std::vector<int>{90, 91, 93, 94, 92, 95, 96, 167, 174}));

    obs.appels.clear();
    // Only the choice of settings is truncated; word 157 keeps the 2.9 it was given.
    effet->setParameterAutomated(174, 2.9f); // read as 2
    for (size_t i = 0; i < std::size(reglages); ++i)
        EXPECT_EQ(etat().reel(reglages[i].mot), choix2[i]) << reglages[i].index;
    EXPECT_EQ(etat().reel(157), 2.9f);
    // The stored value is 0.1300001, a different float from 0.13, so the constant must not be
    // rounded.
    EXPECT_NE(etat().reel(155), 0.13f);

    // Other choices set nothing but the choice itself.
    for (float v : {0.0f, 3.0f, 4.0f, -1.0f, 1e30f})
    {
        // 0.5 appears in neither set of values, so any write by the macro would be seen.
        for (const Reglage& r : reglages)
            etat().setReel(r.mot, 0.5f);
        // 1e30 does not fit an int, and converting such a float directly is undefined in C++, so
        // the choice needs a range check before any cast.
        effet->setParameterAutomated(174, v);
        for (const Reglage& r : reglages)
            EXPECT_EQ(etat().reel(r.mot), 0.5f) << v;
        EXPECT_EQ(etat().reel(157), v);
    }
    EXPECT_EQ(modifie(), 0);
}

TEST_F(CNorvaParametres, ThePitchRangeMacroSetsItsParameters)
{
    // Each pair gives the high limit first (word 99), then the low one (word 98), as positions in
    // their own tables.
    const float paires[7][2] = {
        {0.17125f, 0.7657499f}, {0.06925001f, 0.6949999f}, {0.1575f, 0.7532499f}, {0.23925f, 0.8f},
        {0.18425f, 0.78f},      {0.16425f, 0.76f},         {0.10425f, 0.675f},
    };
    for (int c = 0; c < 7; ++c)
    {
        etat().setReel(98, 1.0f);
        etat().setReel(99, 1.0f);
        obs.appels.clear();
        // The added half checks truncation: 3.5 selects pair 3.
        effet->setParameterAutomated(175, static_cast<float>(c) + 0.5f);
        EXPECT_EQ(etat().reel(99), paires[c][0]) << c;
        EXPECT_EQ(etat().reel(98), paires[c][1]) << c;
        // The macro sets 60 and then 59, and each of them echoes both limits, which gives four
        // echoes before that of 175 itself.
        EXPECT_EQ(tagsEchos(), (std::vector<int>{60, 59, 60, 59, 175})) << c;
    }
    EXPECT_EQ(modifie(), 0);
    etat().setReel(98, 0.3f);
    etat().setReel(99, 0.9f);
    // These include 7, the value stored after a hand-made change: applying it again must leave the
    // limits alone.
    for (float v : {7.0f, -1.0f, 100.0f})
    {
        effet->setParameterAutomated(175, v);
        EXPECT_EQ(etat().reel(98), 0.3f) << v;
        EXPECT_EQ(etat().reel(99), 0.9f) << v;
    }
}

TEST_F(CNorvaParametres, ReapplyingEveryParameterRunsTheMacros)
{
    etat().setReel(157, 1.0f);
    etat().setReel(100, 3.0f);
    etat().setReel(647, 1.0f);
    for (int i = 90; i <= 96; ++i)
        etat().setReel(motParametre(i), 0.9f);
    etat().setReel(98, 0.1f);
    etat().setReel(99, 0.9f);
    // In index order the macros 174 and 175 come after the parameters they control, so their
    // settings win: parameter 90 is first rewritten with 0.9, then ends at 0.15. Plain
    // setParameter keeps the modified mark clear.
    for (int i = 0; i <= 178; ++i)
        effet->setParameter(i, effet->getParameter(i));
    EXPECT_EQ(etat().reel(149), 0.15f);
    EXPECT_EQ(etat().reel(156), 0.37f);
    EXPECT_EQ(etat().reel(159), 3.0f);
    EXPECT_EQ(etat().reel(99), 0.23925f);
    EXPECT_EQ(etat().reel(98), 0.8f);
    EXPECT_EQ(etat().reel(647), 0.0f);
    EXPECT_EQ(modifie(), 0);
}

TEST_F(CNorvaParametres, StereoSynthesisShowsOrHidesThePans)
{
    effet->setParameter(131, 0.8f);
    EXPECT_EQ(obs.appels, (Appels{"valeur 131 0.8", "visibilite 72 0", "visibilite 73 0"}));
    obs.appels.clear();
    // One half still shows the pans; they were hidden at 0.8.
    effet->setParameter(131, 0.5f);
    EXPECT_EQ(obs.appels, (Appels{"valeur 131 0.5", "visibilite 72 1", "visibilite 73 1"}));
    obs.appels.clear();
    // With a single output the pans are not touched, although 0.2 would otherwise show them.
    effet->setNombreSorties(1);
    effet->setParameter(131, 0.2f);
    EXPECT_EQ(obs.appels, (Appels{"valeur 131 0.2"}));
}

TEST_F(CNorvaParametres, ValuesThatAreNotNumbersAreRefused)
{
    const float refuses[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    for (float v : refuses)
    {
        for (int i : {0, 3, 59, 60, 98, 137, 171, 172, 174, 175, 250})
        {
            const int mot = motParametre(i);
            const float avant = mot >= 0 ? etat().reel(mot) : 0.0f;
            obs.appels.clear();
            // The automated path is used because it could also set the mark, so a refusal must
            // come before the store, the echo and the flag.
            effet->setParameterAutomated(i, v);
            if (mot >= 0)
            {
                EXPECT_EQ(etat().reel(mot), avant) << i << " " << v;
            }
            EXPECT_TRUE(obs.appels.empty()) << i << " " << v;
        }
        EXPECT_EQ(modifie(), 0);
    }
    // Word 149 belongs to parameter 90. Either detector choice would have replaced its initial 0.5
    // with 0.15 or 0.39.
    EXPECT_EQ(etat().reel(149), 0.5f) << "the detector macro did not run";
}

// Unlike a large index such as 250, which is echoed without being stored, a negative one produces
// no echo either.
TEST_F(CNorvaParametres, NegativeIndicesDoNothing)
{
    effet->setParameterAutomated(-1, 0.5f);
    effet->setParameter(-1000, 0.5f);
    EXPECT_TRUE(obs.appels.empty());
    EXPECT_EQ(modifie(), 0);
}

// Built outside the fixture, which needs a window. The stored words, the modified mark and the
// macro choices must work the same without an editor.
TEST(CNorvaParametresSansEditeur, NoEchoAndNoAnnouncement)
{
    HoteFactice::courant().reinitialiser();
    ServicesFactices services;
    services.valeur = "/nonexistent-tarvo-folder/";
    CNorvaEssai effet(false);
    remplirEtatInitial(*effet.getEtat());
    effet.setParameterAutomated(3, 0.2f);
    EXPECT_EQ(effet.getParameter(3), 0.2f);
    EXPECT_EQ(effet.getEtat()->entier(CEtatPreset::kMotModifie), 1);
    // The announced word changes only with an echo, so it stays 0 here while the modified word is
    // 1.
    EXPECT_EQ(effet.getEtat()->entier(CEtatPreset::kMotModifieAnnonce), 0);
    effet.setParameterAutomated(59, 0.9f);
    EXPECT_EQ(effet.getEtat()->reel(100), 7.0f);
    // No check follows: the call only has to return when there is no editor to receive a GUI-only
    // tag.
    effet.setParameter(250, 0.5f);
}

// Parameter 102 is the inverse of bypass: 0 while bypassed, 1 otherwise. The change must not mark
// the preset, although an automated change of 102 does.
TEST_F(CNorvaParametres, BypassSetsGeneralOnOff)
{
    effet->setBypass(true);
    EXPECT_EQ(effet->getParameter(102), 0.0f);
    effet->setBypass(false);
    EXPECT_EQ(effet->getParameter(102), 1.0f);
    EXPECT_EQ(modifie(), 0);
}

} // namespace
