// The effect's side of the preset library over fixture folders: ready only
// with a preset found, the selection kept through the sort modes, the texts
// and refreshes of the selection, the factory filter, the loads and
// construction's end. The library itself is tested on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "DossierPresets.h"

namespace
{

using Slots = std::vector<int>;

// ---------------------------------------------------------------------------
// Scan

TEST_F(DossierPresets, TheEffectIsReadyOnlyWhenTheScanFoundAPreset)
{
    for (const fichiersPresets::MotifScan& c : fichiersPresets::motifsScan())
    {
        SCOPED_TRACE(c.slots);
        fichiersPresets::poserMotif(dossier, c.slots);
        CNorvaBibliotheque& e = construire();
        EXPECT_EQ(e.getBibliotheque().slotsTrouves(), c.listes);
        EXPECT_EQ(e.estPret(), !c.listes.empty());
        fichiersPresets::verifierMotifIntact(dossier, c.slots);
    }
}

TEST_F(DossierPresets, SlotNumbersOutsideTheLibraryAreNotLoaded)
{
    poser({0, "First"});
    ecrire("preset-001.inf", texteInfo({-1, "Minus"}));
    ecrire("preset-001.prt", "!VOLUME_GENERAL#0.125#\n");
    ecrire(nomFichier(104, "inf"), texteInfo({104, "Beyond"}));
    ecrire(nomFichier(104, "prt"), "!VOLUME_GENERAL#0.125#\n");
    CNorvaBibliotheque& e = construire();
    const float volume = e.getParameter(0);

    for (int slot : {-1, 104, -100000, 1 << 30})
        EXPECT_EQ(e.chargerFichierPreset(slot), 1) << slot;
    EXPECT_EQ(e.getParameter(0), volume);
    char nom[32];
    e.getNomPreset(nullptr, nom, 0, 0);
    EXPECT_STREQ(nom, "First");
    EXPECT_EQ(e.getBibliotheque().slotsTrouves(), (Slots{0}));
}

// ---------------------------------------------------------------------------
// Working list, groups and selection

class TriPresets : public DossierPresets
{
protected:
    void SetUp() override
    {
        DossierPresets::SetUp();
        fichiersPresets::poserPresetsATrier(dossier);
    }
};

TEST_F(TriPresets, EverySortModeKeepsTheCurrentPresetSelected)
{
    // The sorting and grouping themselves are the library's; the effect
    // forwards the mode and finds its current preset again.
    CNorvaBibliotheque& e = construire();
    struct Cas
    {
        int mode;
        Slots ordre;
        int groupes;
    } cas[] = {{0, {1, 3, 2, 0}, 2}, {1, {1, 2, 0, 3}, 3}, {2, {2, 0, 1, 3}, 3}, {3, {3, 2, 0, 1}, 0}};
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.mode);
        e.setModeTri(c.mode);
        EXPECT_EQ(e.getModeTri(), c.mode);
        EXPECT_EQ(e.getBibliotheque().ordreListe(), c.ordre);
        EXPECT_EQ(e.getNombreBanques(), c.groupes);
        // The current preset (slot 0, loaded at construction) is found again.
        EXPECT_EQ(e.getBibliotheque().numeroPreset(e.getBanqueCourante(), e.getPresetCourant()), 0);
        EXPECT_STREQ(e.getTexteParametre(185), "Delta");
    }
    // An unknown mode keeps the last one.
    e.setModeTri(7);
    EXPECT_EQ(e.getModeTri(), 3);
}

TEST_F(TriPresets, SelectionTextsAndRefresh)
{
    CNorvaBibliotheque& e = construire();
    // Construction selected slot 0: "Voices", third of its group.
    EXPECT_EQ(e.getBanqueCourante(), 1);
    EXPECT_EQ(e.getPresetCourant(), 2);
    const char* attendus[] = {"Voices", "Delta", "Voices", "B", "00", "Zeta", "01/02/2007", "03/04/2007"};
    for (int tag = 184; tag <= 191; ++tag)
        EXPECT_STREQ(e.getTexteParametre(tag), attendus[tag - 184]) << tag;

    EnregistreurFenetre& o = observer();
    e.getNorvaEdit()->idle(); // the menus the opening asked for
    o.appels.clear();
    ASSERT_FALSE(e.getNorvaEdit()->getMajMenusDemandee());
    e.setModeTri(1);
    EXPECT_EQ(o.appels,
              (std::vector<std::string>{"valeur 180 1", "valeur 181 1", "valeur 184 0", "valeur 185 0",
                                        "valeur 186 0", "valeur 187 0", "valeur 189 0"}));
    EXPECT_TRUE(e.getNorvaEdit()->getMajMenusDemandee());
    EXPECT_STREQ(e.getTexteParametre(184), "B");

    // Which banks exist is asked of the groups' first entries, whatever the mode.
    EXPECT_EQ(e.banqueExiste("Voices"), 1);
    EXPECT_EQ(e.banqueExiste("Basses"), 1);
    EXPECT_EQ(e.banqueExiste("Strings"), 0);
    EXPECT_EQ(e.banqueExiste(nullptr), 0);
    e.setModeTri(3);
    EXPECT_EQ(e.banqueExiste("Voices"), 0) << "no group in mode 3";
}

TEST_F(DossierPresets, FactoryPresetsSwitchedOffAndOn)
{
    poser({0, "User", "Mine"});
    poser({1, "Factory B", "Factory", "Quenor", "Project", 1});
    poser({2, "Factory C", "Factory", "Quenor", "Project", 1});
    CNorvaBibliotheque& e = construire();
    EXPECT_EQ(e.getUtiliseFactory(), 1);
    EXPECT_EQ(e.getBibliotheque().ordreListe(), (Slots{1, 2, 0}));

    // A user preset stays current and is found again.
    e.basculerFactory();
    EXPECT_EQ(e.getUtiliseFactory(), 0);
    EXPECT_EQ(e.getBibliotheque().ordreListe(), (Slots{0}));
    EXPECT_EQ(e.getBibliotheque().numeroPreset(e.getBanqueCourante(), e.getPresetCourant()), 0);
    e.basculerFactory();
    EXPECT_EQ(e.getBibliotheque().ordreListe(), (Slots{1, 2, 0}));
    EXPECT_EQ(e.getBanqueCourante(), 1);
    EXPECT_EQ(e.getPresetCourant(), 0);

    // A factory preset current when they leave: the first entry is loaded.
    e.chargerPresetBanque(0, 1);
    EXPECT_STREQ(e.getTexteParametre(185), "Factory C");
    EXPECT_EQ(e.getApparence(183), 1);
    EnregistreurFenetre& o = observer();
    e.basculerFactory();
    EXPECT_EQ(e.getApparence(183), 0);
    EXPECT_STREQ(e.getTexteParametre(185), "User");
    EXPECT_NE(std::find(o.appels.begin(), o.appels.end(), "apparence 183 0"), o.appels.end());
    EXPECT_EQ(o.appels.back(), "valeur 189 0");
}

TEST_F(DossierPresets, AnEmptyWorkingListAnswersDashes)
{
    poser({0, "Factory A", "Factory", "Quenor", "Project", 1});
    poser({1, "Factory B", "Factory", "Quenor", "Project", 1});
    CNorvaBibliotheque& e = construire();
    ASSERT_TRUE(e.estPret());

    e.basculerFactory();
    EXPECT_TRUE(e.getBibliotheque().ordreListe().empty());
    EXPECT_EQ(e.getNombreBanques(), -1);
    EXPECT_EQ(e.getBanqueCourante(), -1);
    EXPECT_EQ(e.getPresetCourant(), -1);
    for (int tag = 184; tag <= 191; ++tag)
        EXPECT_STREQ(e.getTexteParametre(tag), "-") << tag;
    CInfoPreset info;
    e.getEtat()->lireInfo(info);
    EXPECT_EQ(info.numero, -1);
    EXPECT_STREQ(info.nom, "-");
    EXPECT_EQ(e.getNombrePresets(0), 0);
    e.setModeTri(3);
    EXPECT_EQ(e.getNombrePresets(0), 0);
    char banque[32];
    e.getNomBanque(banque, 0);
    EXPECT_STREQ(banque, "-");

    // Loads from the empty list reach no slot.
    EnregistreurFenetre& o = observer();
    e.chargerPreset(0);
    e.chargerPresetBanque(0, 0);
    EXPECT_EQ(std::count(o.appels.begin(), o.appels.end(), "note 223 -1 0"), 0);

    e.setModeTri(0);
    e.basculerFactory();
    EXPECT_EQ(e.getBibliotheque().ordreListe(), (Slots{0, 1}));
    EXPECT_EQ(e.getBanqueCourante(), 0);
    EXPECT_EQ(e.getPresetCourant(), 0);
}

// ---------------------------------------------------------------------------
// Loads

TEST_F(DossierPresets, LoadTurnsNotesOffAppliesDefaultsThenKeywordsThenEveryParameter)
{
    poser({0, "A", "Bank", "Me", "P", 0, "!VOLUME_GENERAL#0.25#\n"});
    poser({1, "B", "Bank", "Me", "P", 1, "!LEVEL_OSCILLATEUR1#0.75#\n!UNKNOWN#3#\n"});
    CNorvaBibliotheque& e = construire();
    ASSERT_TRUE(e.estPret());
    EXPECT_EQ(e.getParameter(0), 0.25f);

    e.setParameterAutomated(0, 0.9f);
    e.setValeurDefaut(1, 0.3f);
    ASSERT_EQ(e.getEtat()->entier(CEtatPreset::kMotModifie), 1);
    const int affichages = HoteFactice::courant().nombre(audioMasterUpdateDisplay);

    EnregistreurFenetre& o = observer();
    e.getNorvaEdit()->idle(); // the menus the opening asked for
    o.appels.clear();
    e.chargerPreset(1);
    EXPECT_EQ(e.getParameter(0), 0.5f) << "the default, not the earlier change";
    EXPECT_EQ(e.getParameter(1), 0.3f) << "the user default";
    EXPECT_EQ(e.getParameter(2), 0.75f) << "the preset's own keyword";
    EXPECT_EQ(e.getEtat()->entier(CEtatPreset::kMotModifie), 0);
    EXPECT_EQ(e.getEtat()->entier(CEtatPreset::kMotModifieAnnonce), 0);
    EXPECT_EQ(HoteFactice::courant().nombre(audioMasterUpdateDisplay), affichages + 1);

    // All notes off first, then every parameter in index order, then the
    // factory look and the name; the menus wait for the next idle.
    ASSERT_FALSE(o.appels.empty());
    EXPECT_EQ(o.appels.front(), "note 223 -1 0");
    auto premier = [&](const std::string& debut)
    {
        for (size_t i = 0; i < o.appels.size(); ++i)
            if (o.appels[i].rfind(debut, 0) == 0)
                return static_cast<long>(i);
        return -1L;
    };
    long precedent = 0;
    for (int i = 0; i <= 178; ++i)
    {
        if (i == 59 || i == 60 || i == 172)
            continue; // the pitch pair echoes together; 172 has no echo
        const long p = premier("valeur " + std::to_string(i) + " ");
        ASSERT_GT(p, precedent) << i;
        precedent = p;
    }
    EXPECT_NE(std::find(o.appels.begin(), o.appels.end(), "valeur 2 0.75"), o.appels.end());
    const std::vector<std::string> fin(o.appels.end() - 2, o.appels.end());
    EXPECT_EQ(fin, (std::vector<std::string>{"apparence 183 1", "valeur 185 0"}));
    EXPECT_TRUE(e.getNorvaEdit()->getMajMenusDemandee());
    EXPECT_STREQ(e.getTexteParametre(185), "B");
}

TEST_F(DossierPresets, MatrixAndHeldNotesFromTheParameterFile)
{
    std::string p = "!MATRICE_SWITCH#600#\n";
    for (int i = 0; i < 484; ++i)
    {
        const std::string v = i == 0 ? "1e999" : std::to_string((i % 7) * 0.125);
        p += "!S" + std::to_string(i) + "#" + v + "#\n";
    }
    p += "!VOLUME_GENERAL#0.125#\n";
    p += "!MEMO_NOTE_CLAVIER#12#\n";
    for (const char* n : {"60", "-1", "128", "-2", "127", "0", "64", "65", "66", "67"})
        p += std::string("!N#") + n + "#\n";
    p += "!LEVEL_OSCILLATEUR1#0.625#\n";
    poser({0, "Matrix", "Bank", "Me", "P", 0, p});
    CNorvaBibliotheque& e = construire();
    ASSERT_TRUE(e.estPret());
    const CEtatPreset& s = *e.getEtat();

    EXPECT_EQ(s.reel(CEtatPreset::kPremierMotMatrice), 1.0f) << "an infinite value is refused";
    for (int i = 1; i < 484; ++i)
        ASSERT_EQ(s.reel(CEtatPreset::kPremierMotMatrice + i), static_cast<float>((i % 7) * 0.125)) << i;
    EXPECT_EQ(e.getParameter(0), 0.125f) << "read as a keyword after the 484 entries";

    const int notes[] = {60, -1, -1, -1, 127, 0, 64, 65, 66, 67};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(s.entier(CEtatPreset::kPremiereNoteTenue + i), notes[i]) << i;
    EXPECT_EQ(e.getParameter(2), 0.625f);

    // Counts below 1 read no entry; the words after them are keywords.
    poser({1, "Empty", "Bank", "Me", "P", 0,
           "!MATRICE_SWITCH#0#\n!MEMO_NOTE_CLAVIER#-4#\n!VOLUME_GENERAL#0.375#\n"});
    ASSERT_EQ(e.chargerFichierPreset(1), 0);
    EXPECT_EQ(s.reel(CEtatPreset::kPremierMotMatrice), 1.0f);
    EXPECT_EQ(s.reel(CEtatPreset::kPremierMotMatrice + 1), 0.0f) << "the default matrix";
    EXPECT_EQ(s.entier(CEtatPreset::kPremiereNoteTenue), -1);
    EXPECT_EQ(e.getParameter(0), 0.375f);

    // A file cut inside an entry keeps what was read before.
    poser({2, "Cut", "Bank", "Me", "P", 0, "!MATRICE_SWITCH#3#\n!a#0.5#\n!b"});
    ASSERT_EQ(e.chargerFichierPreset(2), 0);
    EXPECT_EQ(s.reel(CEtatPreset::kPremierMotMatrice), 0.5f);
    EXPECT_EQ(s.reel(CEtatPreset::kPremierMotMatrice + 1), 0.0f);
}

// ---------------------------------------------------------------------------
// Construction's end

TEST_F(DossierPresets, ConstructionWithoutSlotZeroAppliesTheResetState)
{
    poser({1, "One", "Bank"});
    poser({2, "Two", "Bank"});
    CNorvaBibliotheque& e = construire();
    ASSERT_TRUE(e.estPret());
    EXPECT_EQ(e.getBanqueCourante(), 0);
    EXPECT_EQ(e.getPresetCourant(), 0);
    EXPECT_STREQ(e.getTexteParametre(185), "One");
    // Every parameter went through set-parameter: the pitch-range choice of
    // the reset (0) brought its fixed pair, which the bare reset lacks.
    EXPECT_EQ(e.getParameter(60), 0.17125f);
    EXPECT_EQ(e.getParameter(59), 0.7657499f);
    EXPECT_GE(HoteFactice::courant().nombre(audioMasterUpdateDisplay), 1);
}

TEST_F(DossierPresets, ReadyEffectRunsTheChunkLoop)
{
    poser({0, "Zero"});
    CNorvaBibliotheque& e = construire();
    ASSERT_TRUE(e.estPret());
    EXPECT_EQ(e.getParameter(60), 0.17125f) << "slot 0 applied";

    std::vector<float> entree(100, 0.5f), gauche(100, 1.0f), droite(100, 1.0f);
    float* entrees[2] = {entree.data(), entree.data()};
    float* sorties[2] = {gauche.data(), droite.data()};
    AEffect* a = e.getAeffect();
    a->processReplacing(a, entrees, sorties, 100);
    EXPECT_EQ(e.morceaux, (std::vector<int>{44, 44, 12}));
    // The engine wrote both outputs: nothing of what the host left there.
    EXPECT_TRUE(std::none_of(gauche.begin(), gauche.end(), [](float v) { return v == 1.0f; }));
    EXPECT_TRUE(std::none_of(droite.begin(), droite.end(), [](float v) { return v == 1.0f; }));
    EXPECT_TRUE(std::all_of(gauche.begin(), gauche.end(), [](float v) { return std::isfinite(v); }));

    // One output buffer: the second pin is gone.
    VstPinProperties pin{};
    float* uneSortie[2] = {gauche.data(), nullptr};
    a->processReplacing(a, entrees, uneSortie, 44);
    EXPECT_EQ(e.getNombreSorties(), 1);
    EXPECT_FALSE(e.getOutputProperties(1, &pin));
    EXPECT_TRUE(e.getOutputProperties(0, &pin));

    // The host tempo is kept in 1..350.
    HoteFactice::courant().temps.tempo = 500.0;
    a->processReplacing(a, entrees, sorties, 10);
    EXPECT_EQ(e.getTempo(), 350.0);
    HoteFactice::courant().temps.tempo = 0.25;
    a->processReplacing(a, entrees, sorties, 10);
    EXPECT_EQ(e.getTempo(), 1.0);
}

} // namespace
