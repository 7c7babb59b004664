// The preset library over fixture folders: the scan and its stop rule, the
// information reader, and the working list sorted and grouped in every mode
// with the positions outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "presets/CBibliothequePresets.h"
#include "tests/commun/FichiersPresets.h"

namespace
{

using Slots = std::vector<int>;

// A fresh folder of its own for each test, and a library reading it.
class BibliothequePresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite and test names make the folder, so tests of the derived fixture get folders
        // apart from those of the base one.
        dossier = std::filesystem::path(::testing::TempDir()) /
                  ("tarvo-" + std::string(t->test_suite_name()) + "-" + t->name());
        vider();
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dossier, ec);
    }

    // Removal comes before creation so that presets left by an interrupted run are not scanned. A
    // folder that does not exist yet is no error for remove_all, whereas a failed creation throws
    // and fails the test.
    void vider()
    {
        std::error_code ec;
        std::filesystem::remove_all(dossier, ec);
        std::filesystem::create_directories(dossier);
    }
    void ecrire(const std::string& nom, const std::string& contenu) const
    {
        fichiersPresets::ecrire(dossier, nom, contenu);
    }
    std::string lire(const std::string& nom) const { return fichiersPresets::lire(dossier, nom); }
    void poser(const PresetEssai& p) const { fichiersPresets::poser(dossier, p); }

    // A library over the folder, scanned, with its working list built.
    CBibliothequePresets& ouvrir()
    {
        // Starting from a new object drops the mode, list and selection of an earlier call, which
        // matters where a test calls this in a loop. The returned reference is to the member, so a
        // later call changes what earlier references show.
        bibliotheque = CBibliothequePresets{};
        // The folder is passed with forward slashes and a closing slash, which generic_string does
        // not add by itself.
        const std::string repertoire = dossier.generic_string() + "/";
        bibliotheque.setRepertoire(repertoire.c_str());
        // The order matters: the folder must be known before the scan, and the working list is
        // built from the slots the scan found.
        bibliotheque.scanner();
        bibliotheque.reconstruireListe(nullptr);
        return bibliotheque;
    }

    std::filesystem::path dossier;
    CBibliothequePresets bibliotheque;
};

// ---------------------------------------------------------------------------
// Scan and information reader

TEST_F(BibliothequePresets, ScanStopsAfterThreeMissingSlotsInARow)
{
    for (const fichiersPresets::MotifScan& c : fichiersPresets::motifsScan())
    {
        SCOPED_TRACE(c.slots);
        fichiersPresets::poserMotif(dossier, c.slots);
        // Each pattern gets a new library and a new scan, so the slots found for one cannot leak
        // into the next.
        CBibliothequePresets& b = ouvrir();
        EXPECT_EQ(b.slotsTrouves(), c.listes);
        EXPECT_EQ(b.getNombreTrouves(), static_cast<int>(c.listes.size()));
        fichiersPresets::verifierMotifIntact(dossier, c.slots);
    }
}

// Slots 5 to 8 are written after the scan and still read correctly: lireInfoPreset goes to the
// disk at each call and does not need the slot to be in the scanned list.
TEST_F(BibliothequePresets, InformationReaderFieldsAndDefaults)
{
    poser({0, "First"});
    CBibliothequePresets& b = ouvrir();

    // Only some keys, one unknown, a number that is not the slot's, and
    // fields longer than theirs.
    const std::string quarante(40, 'n');
    ecrire(nomFichier(5, "inf"), "!DEBUT_INFORMATION#\n!NOM_PRESET#" + quarante +
                                     "#\n!COLOUR#red#\n!NUMERO_PRESET#77#\n"
                                     "!DATE_CREATION#2007-01-02T03:04:05#\n!USINE#1x#\n"
                                     "!FIN_INFORMATION#\n");
    // The parameter file may be empty, but it has to exist for the slot to count as a preset.
    ecrire(nomFichier(5, "prt"), "");
    CInfoPreset info;
    ASSERT_EQ(b.lireInfoPreset(5, &info), CBibliothequePresets::kPresetLu);
    // A name keeps 31 characters, so the 40 written lose 9. The creation date keeps 15: of
    // "2007-01-02T03:04:05" there remains "2007-01-02T03:0".
    EXPECT_EQ(std::string(info.nom), std::string(31, 'n'));
    EXPECT_STREQ(info.banque, "BankDefault");
    EXPECT_STREQ(info.auteur, "Quenor");
    EXPECT_STREQ(info.projet, "Test");
    EXPECT_STREQ(info.dateCreation, "2007-01-02T03:0");
    EXPECT_STREQ(info.dateModification, "-");
    // The value "1x" counts as 1, since the conversion stops at the first character that is not a
    // digit.
    EXPECT_EQ(info.usine, 1);
    EXPECT_EQ(info.numero, 5) << "the slot, not the file's number";

    // Nothing but the marker: every default.
    ecrire(nomFichier(6, "inf"), "!DEBUT_INFORMATION#\n");
    ecrire(nomFichier(6, "prt"), "");
    // info still holds the values of slot 5, with its long name and usine at 1. Getting the
    // defaults here shows that a read resets fields the file does not give.
    ASSERT_EQ(b.lireInfoPreset(6, &info), 0);
    EXPECT_STREQ(info.nom, "PresetDefault");
    EXPECT_EQ(info.usine, 0);
    EXPECT_EQ(info.numero, 6);

    // A last value without its closing mark still counts.
    ecrire(nomFichier(7, "inf"), "!NOM_PRESET#Tail");
    ecrire(nomFichier(7, "prt"), "");
    // This file has no opening marker either; a first key is enough for it to be accepted.
    ASSERT_EQ(b.lireInfoPreset(7, &info), 0);
    EXPECT_STREQ(info.nom, "Tail");

    // Files that are not presets.
    struct Cas
    {
        const char* contenu;
        // 0 is a preset that was read, 2 a file whose content is not a preset; 1, checked after
        // the loop, is a missing file.
        int resultat;
    } cas[] = {
        {"!removed#", 2},     {"", 2},
        {"!caf\xC3\xA9#", 2}, {"!AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA#", 2}, // a first token of 32
        {"!A name#\n", 0},
    };
    for (const Cas& c : cas)
    {
        ecrire(nomFichier(8, "inf"), c.contenu);
        ecrire(nomFichier(8, "prt"), "");
        EXPECT_EQ(b.lireInfoPreset(8, &info), c.resultat) << c.contenu;
    }
    // The information file left in slot 8 is the last case, which was just accepted with 0, so the
    // 1 that follows comes from the missing parameter file alone.
    std::filesystem::remove(dossier / nomFichier(8, "prt"));
    EXPECT_EQ(b.lireInfoPreset(8, &info), 1) << "no parameter file";
    EXPECT_EQ(b.lireInfoPreset(9, &info), 1) << "no file at all";
}

TEST_F(BibliothequePresets, SlotNumbersOutsideTheLibraryAreRefused)
{
    poser({0, "First"});
    // "-001" is what -1 gives when printed on four places. With these files and those of slot 104
    // on disk, the refusal must come from the number itself, not from a failed opening.
    ecrire("preset-001.inf", texteInfo({-1, "Minus"}));
    ecrire("preset-001.prt", "!VOLUME_GENERAL#0.125#\n");
    ecrire(nomFichier(104, "inf"), texteInfo({104, "Beyond"}));
    ecrire(nomFichier(104, "prt"), "!VOLUME_GENERAL#0.125#\n");
    CBibliothequePresets& b = ouvrir();

    CInfoPreset info;
    for (int slot : {-1, 104, -100000, 1 << 30})
        EXPECT_EQ(b.lireInfoPreset(slot, &info), 1) << slot;
    // Slots 1, 2 and 3 are missing, so the scan stops there and does not reach 104.
    EXPECT_EQ(b.slotsTrouves(), (Slots{0}));
}

TEST_F(BibliothequePresets, WithoutAFolderNoSlotIsFound)
{
    // A preset does exist on disk, but this library is never told of its folder.
    poser({0, "First"});
    CBibliothequePresets b;
    b.setRepertoire(nullptr);
    b.scanner();
    CInfoPreset info;
    EXPECT_EQ(b.lireInfoPreset(0, &info), CBibliothequePresets::kPresetAbsent);
    EXPECT_TRUE(b.slotsTrouves().empty());
}

// ---------------------------------------------------------------------------
// Working list and groups

class TriBibliotheque : public BibliothequePresets
{
protected:
    void SetUp() override
    {
        // The base version must run first: it empties and creates the folder, and run afterwards
        // it would delete the presets to sort.
        BibliothequePresets::SetUp();
        fichiersPresets::poserPresetsATrier(dossier);
    }

    struct Groupe
    {
        std::string etiquette;
        Slots slots;
    };
    // Every group as the services describe it.
    static std::vector<Groupe> groupesVus(const CBibliothequePresets& b)
    {
        std::vector<Groupe> vus;
        // Mode 3 reports 0 groups yet answers group 0 with the whole list, so at least one round
        // is made to see it.
        const int n = std::max(b.getNombreGroupes(), 1);
        for (int g = 0; g < n; ++g)
        {
            Groupe groupe;
            char banque[32];
            b.getNomBanque(banque, g);
            groupe.etiquette = banque;
            for (int i = 0; i < b.getNombrePresets(g); ++i)
            {
                char etiquette[32], nom[32];
                b.getNomPreset(etiquette, nom, g, i);
                // The label returned with each preset must agree with the one returned for its
                // group.
                EXPECT_EQ(groupe.etiquette, etiquette) << g << " " << i;
                groupe.slots.push_back(b.numeroPreset(g, i));
            }
            vus.push_back(groupe);
        }
        return vus;
    }
};

TEST_F(TriBibliotheque, SortingAndGroupingInEveryMode)
{
    CBibliothequePresets& b = ouvrir();
    struct Cas
    {
        int mode;
        Slots ordre;
        int groupes;
        // Each group's label and slots, in order; put end to end, the slots give ordre. Inside a
        // group they follow the name order of mode 3, which is 3, 2, 0, 1: bank "Voices" therefore
        // holds 3, 2, 0. The label starting with byte E9 comes after "Zeta", as bytes compare
        // unsigned: 233 is above 90 for Z, while a signed comparison would put it first.
        std::vector<std::pair<std::string, Slots>> attendus;
    } cas[] = {
        {0, {1, 3, 2, 0}, 2, {{"Basses", {1}}, {"Voices", {3, 2, 0}}}},
        {1, {1, 2, 0, 3}, 3, {{"A", {1}}, {"B", {2, 0}}, {"C", {3}}}},
        {2, {2, 0, 1, 3}, 3, {{"Alpha", {2}}, {"Zeta", {0, 1}}, {"\xE9t\xE9", {3}}}},
        {3, {3, 2, 0, 1}, 0, {{"All", {3, 2, 0, 1}}}},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.mode);
        b.setModeTri(c.mode);
        // The new mode is set first, then the sort regroups the list under it and returns the
        // number of groups.
        EXPECT_EQ(b.trierPresets(nullptr), c.groupes);
        EXPECT_EQ(b.getModeTri(), c.mode);
        EXPECT_EQ(b.ordreListe(), c.ordre);
        EXPECT_EQ(b.getNombreGroupes(), c.groupes);
        const auto vus = groupesVus(b);
        ASSERT_EQ(vus.size(), c.attendus.size());
        for (size_t g = 0; g < vus.size(); ++g)
        {
            EXPECT_EQ(vus[g].etiquette, c.attendus[g].first);
            EXPECT_EQ(vus[g].slots, c.attendus[g].second);
        }
        // A slot is found again in its group.
        b.localiserPreset(0);
        // A round trip from slot to position and back. In mode 0, slot 0 is at group 1, index 2.
        EXPECT_EQ(b.numeroPreset(b.getGroupeCourant(), b.getIndexCourant()), 0);
    }

    // Mode 3: every group index designates the whole list.
    EXPECT_EQ(b.getNombrePresets(5), 4);
    char etiquette[32], nom[32];
    b.getNomPreset(etiquette, nom, 5, 1);
    EXPECT_STREQ(etiquette, "All");
    EXPECT_STREQ(nom, "Charlie");

    // An unknown mode keeps the last one.
    b.setModeTri(7);
    EXPECT_EQ(b.getModeTri(), 3);
}

TEST_F(TriBibliotheque, PositionsOutsideTheListAnswerNothing)
{
    CBibliothequePresets& b = ouvrir();
    char etiquette[32], nom[32], banque[32];
    struct Cas
    {
        // The position in the list is the group's start plus the index. Group 1 starts at 1, so
        // {1, 3} gives 4, just past the last of the four entries, as do {0, 4} and {9, 4}.
        int groupe, index;
    } cas[] = {{-1, 0}, {0, -1}, {0, 4}, {1, 3}, {9, 4}, {-5, -5}, {1, 1 << 30}};
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(std::to_string(c.groupe) + " " + std::to_string(c.index));
        EXPECT_EQ(b.numeroPreset(c.groupe, c.index), -1);
        b.getNomPreset(etiquette, nom, c.groupe, c.index);
        EXPECT_STREQ(etiquette, "-");
        EXPECT_STREQ(nom, "-");
    }
    // A group index that has no group counts from the start of the list.
    EXPECT_EQ(b.numeroPreset(9, 0), 1);
    // Unlike numeroPreset, the count and the bank name do not fall back to the start of the list
    // for an unknown group.
    EXPECT_EQ(b.getNombrePresets(9), 0);
    b.getNomBanque(banque, 9);
    EXPECT_STREQ(banque, "-");
    b.getNomBanque(banque, -1);
    EXPECT_STREQ(banque, "-");
}

TEST_F(TriBibliotheque, BanksExistAsTheFirstEntriesOfGroups)
{
    CBibliothequePresets& b = ouvrir();
    b.setModeTri(CBibliothequePresets::kModeAuteur);
    b.trierPresets(nullptr);
    // Which banks exist is asked of the groups' first entries, whatever the mode.
    EXPECT_EQ(b.banqueExiste("Voices"), 1);
    EXPECT_EQ(b.banqueExiste("Basses"), 1);
    EXPECT_EQ(b.banqueExiste("Strings"), 0);
    EXPECT_EQ(b.banqueExiste(nullptr), 0);
    b.setModeTri(CBibliothequePresets::kModeNom);
    b.trierPresets(nullptr);
    // The presets of this bank are still listed, so a 0 here does not mean that the bank is gone
    // from the library.
    EXPECT_EQ(b.banqueExiste("Voices"), 0) << "no group in mode 3";

    // The selection of a slot that is not listed falls back to the start.
    b.setModeTri(CBibliothequePresets::kModeBanque);
    b.trierPresets(nullptr);
    b.localiserPreset(42);
    EXPECT_EQ(b.getGroupeCourant(), 0);
    EXPECT_EQ(b.getIndexCourant(), 0);
    // Slot 3 heads the second group, so its position differs from the fallback just checked.
    b.localiserPreset(3);
    EXPECT_EQ(b.getGroupeCourant(), 1);
    EXPECT_EQ(b.getIndexCourant(), 0);
}

} // namespace
