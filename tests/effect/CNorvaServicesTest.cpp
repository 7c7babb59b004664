// The services the editor reaches through the effect's interface, and the
// idle tick: the bend's spring, the value pop-up, the meters, the instance
// check every 80 ticks and the channel-dependent controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DossierPresets.h"
#include "ListeEvenementsMidi.h"
#include "gui/CPopUp.h"

namespace
{

// Word 745 selects the mouse wheel step and word 748 the refresh period of the meters. The tests
// write these options straight into the record.
constexpr int kMotIncrementMolette = 745;
constexpr int kMotVumetre = 748;

// Builds an effect before each test. Tests that loop over several cases call construire() again,
// so that each case starts with a new effect and its tick count at zero.
class ServicesEditeur : public DossierPresets
{
protected:
    void SetUp() override
    {
        DossierPresets::SetUp();
        construire();
    }
    // Both accessors return the same effect, seen through one of its interfaces, so a test can
    // only make the calls which that interface declares.
    CFonctionsVST& servicesEffet() { return *effet; }
    CNorvaFonctions& norva() { return *effet; }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            effet->rafraichirInterface();
    }
    // Leaves out the recorded calls that start with "valeur". Meter refreshes arrive every few
    // ticks and would otherwise bury the visibility calls a test looks for.
    std::vector<std::string> sansValeurs() const
    {
        std::vector<std::string> r;
        for (const std::string& a : obs.appels)
            if (a.rfind("valeur", 0) != 0)
                r.push_back(a);
        return r;
    }
};

// ---------------------------------------------------------------------------
// Small services

TEST_F(ServicesEditeur, ParametersThroughTheInterface)
{
    CFonctionsVST& s = servicesEffet();
    CEtatPreset& etat = *effet->getEtat();
    // setParametre() changes the value without raising the modified mark; only
    // setParametreAutomatise() stands for a user's gesture and raises it.
    s.setParametre(3, 0.25f);
    EXPECT_EQ(s.getParametre(3), 0.25f);
    EXPECT_EQ(etat.entier(CEtatPreset::kMotModifie), 0) << "not a user gesture";
    s.setParametreAutomatise(3, 0.5f);
    EXPECT_EQ(s.getParametre(3), 0.5f);
    EXPECT_EQ(etat.entier(CEtatPreset::kMotModifie), 1);

    EXPECT_EQ(s.estParametre(0), 1);
    // 142 is the last preset parameter and 143 the first index past them, so this pair pins the
    // boundary.
    EXPECT_EQ(s.estParametre(142), 1);
    EXPECT_EQ(s.estParametre(143), 0);
    EXPECT_EQ(s.estParametre(178), 0);
    char fabricant[64];
    s.getNomFabricant(fabricant);
    EXPECT_STREQ(fabricant, "Quenor");
    EXPECT_STREQ(s.getNomParametre(0), "Output Level");
}

TEST_F(ServicesEditeur, HostEditsAndWindowSize)
{
    CFonctionsVST& s = servicesEffet();
    HoteFactice& h = HoteFactice::courant();
    // Calls the host received during construction are dropped, so that exactly the three made here
    // are counted.
    h.appels.clear();
    s.debutEdition(12);
    s.finEdition(12);
    s.redimensionnerFenetre(599, 791);
    ASSERT_EQ(h.appels.size(), 3u);
    EXPECT_EQ(h.appels[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(h.appels[0].index, 12);
    EXPECT_EQ(h.appels[1].opcode, audioMasterEndEdit);
    EXPECT_EQ(h.appels[1].index, 12);
    EXPECT_EQ(h.appels[2].opcode, audioMasterSizeWindow);
    // In a VST 2 size request the width travels in index and the height in value.
    EXPECT_EQ(h.appels[2].index, 599);
    EXPECT_EQ(h.appels[2].value, 791);
}

TEST_F(ServicesEditeur, MouseStateWheelStepAndLamps)
{
    CFonctionsVST& s = servicesEffet();
    // fin keeps only bits 4 and 8 of boutons: 8 | 16 gives 8 and 12 stays 12. Values 2 and 32 do
    // not count as a press. popUp is the tag itself up to 142 and -1 above, whatever the buttons.
    struct Souris
    {
        int boutons, tag;
        int fin, enfonce, popUp;
    } souris[] = {
        {1, 10, 0, 1, 10},   {4, 3, 4, 1, 3},    {8 | 16, 142, 8, 1, 142}, {2, 10, 0, 0, 10},
        {32, 143, 0, 0, -1}, {1, 150, 0, 1, -1}, {0, 0, 0, 0, 0},          {12, 250, 12, 1, -1},
    };
    for (const Souris& c : souris)
    {
        s.etatSouris(c.boutons, c.tag);
        EXPECT_EQ(effet->getModeFin(), c.fin) << c.boutons;
        EXPECT_EQ(effet->getBoutonEnfonce(), c.enfonce) << c.boutons;
        EXPECT_EQ(effet->getTagPopUp(), c.popUp) << c.tag;
    }

    // Only the exact options 0 and 1 have steps of their own. Any other value, even 0.5 or -1,
    // falls to 0.1, so the option is not rounded.
    struct Pas
    {
        float option, pas;
    } pas[] = {{0.0f, 0.01f}, {1.0f, 0.05f}, {2.0f, 0.1f}, {0.5f, 0.1f}, {-1.0f, 0.1f}};
    for (const Pas& p : pas)
    {
        effet->getEtat()->setReel(kMotIncrementMolette, p.option);
        EXPECT_EQ(s.getPasMolette(), p.pas) << p.option;
    }

    // The engine at rest is not voiced; freeze and shift are on below 0.5.
    EXPECT_EQ(s.getEtatLed(248), 0.0f);
    EXPECT_EQ(s.getEtatLed(249), 0.0f);
    EXPECT_EQ(s.getEtatLed(250), 1.0f);
    for (int parametre : {123, 128})
    {
        // The lamps with tags 251 and 252 show parameters 123 and 128. Exactly 0.5 already counts
        // as off.
        const int tag = parametre == 123 ? 251 : 252;
        effet->setParameter(parametre, 0.49f);
        EXPECT_EQ(s.getEtatLed(tag), 1.0f) << tag;
        effet->setParameter(parametre, 0.5f);
        EXPECT_EQ(s.getEtatLed(tag), 0.0f) << tag;
    }
    // 247 and 253 lie just outside the lamp tags 248 to 252 and read as unlit.
    EXPECT_EQ(s.getEtatLed(247), 0.0f);
    EXPECT_EQ(s.getEtatLed(253), 0.0f);
    s.clicLed(248, 1.0f);
    EXPECT_EQ(s.getEtatLed(248), 0.0f);
}

TEST_F(ServicesEditeur, ChannelsBandsAndLook)
{
    CFonctionsVST& s = servicesEffet();
    effet->setCanaux(1, 2);
    EXPECT_EQ(s.getNombreCanaux(1), 1);
    EXPECT_EQ(s.getNombreCanaux(0), 2);
    effet->setCanaux(2, 1);
    // setCanaux() takes the outputs first, then the inputs. Zero asks getNombreCanaux() for the
    // inputs and any other argument, -3 included, for the outputs.
    EXPECT_EQ(s.getNombreCanaux(-3), 2);
    EXPECT_EQ(s.getNombreCanaux(0), 1);

    CEtatPreset& etat = *effet->getEtat();
    // Only exactly 1 selects 20 bands; everything else, 0.999 and negative values included, means
    // 22.
    for (float w : {0.0f, 0.999f, 2.0f, -1.0f})
    {
        etat.setReel(CEtatPreset::kMotNombreBandes, w);
        EXPECT_EQ(norva().getNombreBandes(), 22) << w;
    }
    etat.setReel(CEtatPreset::kMotNombreBandes, 1.0f);
    EXPECT_EQ(norva().getNombreBandes(), 20);

    CInfoPreset info;
    info.usine = 1;
    etat.ecrireInfo(info);
    EXPECT_EQ(s.getApparence(183), 1);
    EXPECT_EQ(s.getApparence(184), 0);
    info.usine = 2;
    etat.ecrireInfo(info);
    // The look of 183 requires usine to equal 1; being nonzero is not enough.
    EXPECT_EQ(s.getApparence(183), 0);
}

TEST_F(ServicesEditeur, MatrixCopiesAtMostTheMatrix)
{
    CFonctionsVST& s = servicesEffet();
    CEtatPreset& etat = *effet->getEtat();
    const float choix = etat.reel(CEtatPreset::kMotChoixFiltrage);
    EnregistreurFenetre& o = observer();

    // More values than the 484 matrix words, each different, so that both the last word copied and
    // an overrun can be recognised.
    std::vector<float> valeurs(600);
    for (size_t i = 0; i < valeurs.size(); ++i)
        valeurs[i] = 0.001f * static_cast<float>(i + 1);
    s.setValeursMatrice(0, valeurs.data(), 600);
    EXPECT_EQ(etat.reel(CEtatPreset::kPremierMotMatrice + 483), valeurs[483]);
    EXPECT_EQ(etat.reel(CEtatPreset::kMotChoixFiltrage), choix) << "nothing past the matrix";
    EXPECT_EQ(etat.entier(CEtatPreset::kMotModifie), 1);
    EXPECT_EQ(o.appels, (std::vector<std::string>{"valeur 185 0"}));
    s.setValeursMatrice(0, valeurs.data(), 2);
    // The mark was already set by the first copy, so the second one changes words without a new
    // announcement to the window.
    EXPECT_EQ(o.appels.size(), 1u) << "the mark is announced once";
    // A null pointer or a negative count must simply be ignored; the reads below still find the
    // earlier values.
    s.setValeursMatrice(0, nullptr, 10);
    s.setValeursMatrice(0, valeurs.data(), -5);

    // The filler -7 occurs nowhere in the matrix, so an untouched element is easy to tell. Element
    // 484 keeping it shows that the copy stops at the matrix size.
    std::vector<float> lu(600, -7.0f);
    s.getValeursMatrice(173, lu.data(), 600);
    EXPECT_EQ(lu[0], valeurs[0]);
    EXPECT_EQ(lu[483], valeurs[483]);
    EXPECT_EQ(lu[484], -7.0f);
    std::vector<float> rien(10, -7.0f);
    // Only tag 173 gives matrix values. Another tag, a negative count or a null target leaves the
    // buffer alone.
    s.getValeursMatrice(172, rien.data(), 10);
    s.getValeursMatrice(173, rien.data(), -1);
    s.getValeursMatrice(173, nullptr, 10);
    EXPECT_TRUE(std::all_of(rien.begin(), rien.end(), [](float v) { return v == -7.0f; }));
}

// ---------------------------------------------------------------------------
// Idle tick

TEST_F(ServicesEditeur, PitchBendSpringsBackToTheCentre)
{
    effet->setParameter(98, 1.0f);
    // Each tick halves the distance to 0.5; below a ten-thousandth it snaps.
    for (int k = 1; k <= 13; ++k)
    {
        effet->rafraichirInterface();
        // Exact equality works here because each value is 0.5 plus a power of two, which a float
        // holds without rounding.
        EXPECT_EQ(effet->getParameter(98), 0.5f + std::ldexp(0.5f, -k)) << k;
    }
    // After tick 13 the distance is 2^-14, about 0.00006. The limit is tested before halving: tick
    // 13 still started from 0.00012 and halved it, while this one starts below 0.0001 and lands on
    // 0.5.
    effet->rafraichirInterface();
    EXPECT_EQ(effet->getParameter(98), 0.5f);
    ticks(3);
    EXPECT_EQ(effet->getParameter(98), 0.5f);

    effet->setParameter(98, 0.0f);
    effet->rafraichirInterface();
    EXPECT_EQ(effet->getParameter(98), 0.25f);
    effet->rafraichirInterface();
    EXPECT_EQ(effet->getParameter(98), 0.375f);

    // Not while a button is held.
    servicesEffet().etatSouris(1, 98);
    ticks(5);
    EXPECT_EQ(effet->getParameter(98), 0.375f);
    servicesEffet().etatSouris(0, 98);
    effet->rafraichirInterface();
    EXPECT_EQ(effet->getParameter(98), 0.4375f);
    // The spring is not a user's edit, so it must not mark the preset as modified.
    EXPECT_EQ(effet->getEtat()->entier(CEtatPreset::kMotModifie), 0);
}

TEST_F(ServicesEditeur, ValuePopUpFollowsTheButton)
{
    observer();
    const NorvaEdit& fenetre = *effet->getNorvaEdit();
    ASSERT_NE(fenetre.getPopUp(), nullptr);
    CFonctionsVST& s = servicesEffet();
    s.etatSouris(1, 10);
    ticks(1);
    EXPECT_TRUE(fenetre.getPopUpAffiche());
    EXPECT_EQ(fenetre.getPopUp()->getTag(), 10);
    ticks(1);
    EXPECT_TRUE(fenetre.getPopUpAffiche());
    EXPECT_EQ(effet->getPopUpAffiche(), 1);
    s.etatSouris(0, 10);
    ticks(1);
    EXPECT_FALSE(fenetre.getPopUpAffiche()) << "hidden at the first tick after the release";
    // Release takes two ticks: the first hides the view, the second clears the effect's own flag
    // and resets the tag to -1.
    ticks(1);
    EXPECT_EQ(effet->getPopUpAffiche(), 0);
    EXPECT_EQ(effet->getTagPopUp(), -1);

    // No pop-up for the tags that are no preset parameter, nor while the
    // pop-up option is off.
    s.etatSouris(1, 150);
    ticks(2);
    EXPECT_FALSE(fenetre.getPopUpAffiche());
    effet->setPopUpActif(0);
    s.etatSouris(1, 10);
    ticks(2);
    EXPECT_FALSE(fenetre.getPopUpAffiche());
    s.etatSouris(0, 10);
    ticks(1);
    EXPECT_FALSE(fenetre.getPopUpAffiche());
}

TEST_F(ServicesEditeur, MetersRefreshAtTheOptionsPeriod)
{
    struct Cas
    {
        float option;
        int periode;
    } cas[] = {{0.0f, 10}, {1.0f, 5}, {2.0f, 2}, {0.5f, 2}};
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.option);
        // A new effect per case restarts the tick count, without which the refreshes would not
        // fall on multiples of the period.
        construire();
        effet->getEtat()->setReel(kMotVumetre, c.option);
        EnregistreurFenetre& o = observer();
        std::vector<int> rafraichis;
        for (int t = 1; t <= 40; ++t)
        {
            o.appels.clear();
            effet->rafraichirInterface();
            if (o.appels.empty())
                continue;
            rafraichis.push_back(t);
            // The input peak, then the 22 bands, at rest.
            ASSERT_EQ(o.appels.size(), 23u);
            EXPECT_EQ(o.appels[0], "valeur 246 0");
            for (int b = 0; b < 22; ++b)
                EXPECT_EQ(o.appels[static_cast<size_t>(b) + 1], "valeur " + std::to_string(224 + b) + " 0");
        }
        std::vector<int> attendus;
        // A period of 10 gives ticks 10, 20, 30 and 40: the first refresh comes after a full
        // period, not at the first tick.
        for (int t = c.periode; t <= 40; t += c.periode)
            attendus.push_back(t);
        EXPECT_EQ(rafraichis, attendus);
    }
}

TEST_F(ServicesEditeur, InstanceFileCheckedEvery80Ticks)
{
    // The meter option changes the refresh period, so the loop shows that the instance check keeps
    // its 80 ticks regardless.
    for (float option : {0.0f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(option);
        construire();
        effet->getEtat()->setReel(kMotVumetre, option);
        char numero[32];
        std::snprintf(numero, sizeof numero, "!NUM_INSTANCE#%.2d#\n", effet->getNumeroInstance());
        const std::string autre = "!NUM_INSTANCE#99999#\n";
        // The file is written after construction, so only the idle ticks can react to it. It names
        // a different number first, which makes the effect add its own at tick 80 and remove the
        // file at tick 160.
        ecrire("Modif", autre);

        ticks(79);
        EXPECT_EQ(lire("Modif"), autre);
        ticks(1);
        EXPECT_EQ(lire("Modif"), autre + numero) << "our number is added";
        ticks(79);
        EXPECT_EQ(lire("Modif"), autre + numero);
        ticks(1);
        EXPECT_EQ(lire("Modif"), "<absent>") << "our number seen: the file goes";
    }
}

TEST_F(ServicesEditeur, EditorIdleDeliversTheAudioThreadsEchoes)
{
    EnregistreurFenetre& o = observer();
    ListeEvenementsMidi bend;
    // The high data byte 0x60 is 96, so the bend is 96 * 128 = 12288 out of 16384, which is 0.75.
    bend.ajouter(0, 0xE0, 0, 0x60);
    effet->processEvents(bend.liste());
    // Processing the events only queues the echo; the window hears nothing until its own idle
    // runs.
    EXPECT_TRUE(o.appels.empty());
    effet->getNorvaEdit()->idle();
    // The echo first, then the tick of the same idle springs the bend back
    // a step.
    EXPECT_EQ(o.appels, (std::vector<std::string>{"valeur 98 0.75", "valeur 98 0.625"}));
    EXPECT_EQ(effet->getEchosEnAttente(), 0u);
}

TEST_F(ServicesEditeur, ControlsFollowTheChannelCounts)
{
    struct Cas
    {
        int sorties, entrees;
        float stereoAnalyse, stereoSynthese; // parameters 130, 131: on below 0.5
        std::vector<std::string> appels;
    };
    // Builds the calls expected from the recorder, one per tag. Their order counts, because the
    // test compares whole lists.
    auto voir = [](std::initializer_list<int> tags, bool visible)
    {
        std::vector<std::string> r;
        for (int t : tags)
            r.push_back("visibilite " + std::to_string(t) + (visible ? " 1" : " 0"));
        return r;
    };
    auto joindre = [](std::initializer_list<std::vector<std::string>> morceaux)
    {
        std::vector<std::string> r;
        for (const auto& m : morceaux)
            r.insert(r.end(), m.begin(), m.end());
        return r;
    };
    // With one output all seven tags are hidden. With two, 131 is shown while 63 and 130 follow
    // the inputs. Tags 72 and 73 are shown if 131 is on, or if 130 is on and there are two inputs;
    // otherwise no call is made for them.
    const Cas cas[] = {
        {1, 2, 0.0f, 0.0f, joindre({voir({130, 131, 72, 73, 66, 68, 70}, false)})},
        {1, 1, 1.0f, 1.0f, joindre({voir({130, 131, 72, 73, 66, 68, 70}, false)})},
        {2, 1, 1.0f, 0.0f,
         joindre(
             {voir({131}, true), voir({63, 130}, false), voir({72, 73}, true), voir({66, 68, 70}, true)})},
        {2, 1, 0.0f, 1.0f, joindre({voir({131}, true), voir({63, 130}, false), voir({66, 68, 70}, true)})},
        {2, 2, 1.0f, 1.0f, joindre({voir({131, 63, 130}, true), voir({66, 68, 70}, true)})},
        {2, 2, 0.0f, 1.0f,
         joindre({voir({131, 63, 130}, true), voir({72, 73}, true), voir({66, 68, 70}, true)})},
        {2, 2, 1.0f, 0.0f,
         joindre({voir({131, 63, 130}, true), voir({72, 73}, true), voir({66, 68, 70}, true)})},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(std::to_string(c.sorties) + " out, " + std::to_string(c.entrees) + " in");
        construire();
        effet->setParameter(130, c.stereoAnalyse);
        effet->setParameter(131, c.stereoSynthese);
        if (c.sorties == 2 && c.entrees == 2)
        {
            // Construction shows two and two: leave that first.
            effet->setCanaux(1, 1);
            // The counts are applied only at the 80-tick check, so a full period is needed before
            // two and two is a change again. The recorder is attached afterwards and misses these
            // calls.
            ticks(80);
        }
        EnregistreurFenetre& o = observer();
        effet->setCanaux(c.sorties, c.entrees);
        ticks(79);
        EXPECT_TRUE(sansValeurs().empty()) << "applied only at the check";
        ticks(1);
        EXPECT_EQ(sansValeurs(), c.appels);
        // Counts unchanged since: nothing at the next check.
        o.appels.clear();
        // A further full period reaches the next check, which compares the counts with those
        // already applied and stays silent.
        ticks(80);
        EXPECT_TRUE(sansValeurs().empty());
    }
}

} // namespace
