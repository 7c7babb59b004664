// The install folder from the registry, the instance number, and the shared
// instance file "Modif".
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "HoteFactice.h"
#include "ServicesFactices.h"
#include "effect/CNorva.h"

namespace
{

const char* const kMessageInstallation = "Wrong installation of your Quenor plugIn";
const char* const kMessageRepertoire = "Wrong install's directory of your Quenor plugIn";

std::string lire(const std::string& chemin)
{
    std::ifstream f(chemin, std::ios::binary);
    if (!f)
        return "<absent>";
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void ecrire(const std::string& chemin, const std::string& contenu)
{
    std::ofstream f(chemin, std::ios::binary);
    f << contenu;
}

class RepertoireInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoteFactice::courant().reinitialiser();
        // One folder per test: CTest runs the tests side by side, and every
        // construction removes the instance file of its folder.
        dossier = ::testing::TempDir() + "tarvo-install-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::remove((dossier + "Modif").c_str());
#if defined(_WIN32)
        std::string commande = "mkdir \"" + dossier + "\" 2>nul";
#else
        std::string commande = "mkdir -p '" + dossier + "'";
#endif
        ASSERT_EQ(std::system(commande.c_str()) >= 0, true);
    }
    void TearDown() override
    {
        std::remove((dossier + "Modif").c_str());
    }

    std::unique_ptr<CNorva> creer()
    {
        return std::make_unique<CNorva>(&HoteFactice::rappel);
    }

    ServicesFactices services;
    std::string dossier;
};

TEST_F(RepertoireInstallation, TheRegistryValueDecidesTheFolder)
{
    const std::string long200 = "/" + std::string(198, 'd') + "/";
    const std::string long201 = "/" + std::string(199, 'd') + "/";
    struct Cas
    {
        const char* nom;
        ResultatRegistre resultat;
        std::string valeur;
        std::string repertoire;
        const char* message; // null: no alert
        bool utilisable;
    } cas[] = {
        {"folder with separator", ResultatRegistre::ok, "/opt/tarvo/", "/opt/tarvo/", nullptr, true},
        {"separator appended", ResultatRegistre::ok, "/opt/tarvo", "/opt/tarvo/", nullptr, true},
        {"200 characters", ResultatRegistre::ok, long200, long200, nullptr, true},
        {"201 characters", ResultatRegistre::ok, long201, long201, kMessageRepertoire, false},
        {"999 characters", ResultatRegistre::ok, std::string(998, 'e') + "/", std::string(998, 'e') + "/",
         kMessageRepertoire, false},
        {"value over 1000 bytes", ResultatRegistre::ok, std::string(1000, 'e'), "/", kMessageInstallation,
         false},
        {"no key", ResultatRegistre::cleAbsente, "", "", kMessageInstallation, true},
        {"no value", ResultatRegistre::valeurIllisible, "", "/", kMessageInstallation, false},
    };
    for (const Cas& c : cas)
    {
        services.alertes.clear();
        services.resultat = c.resultat;
        services.valeur = c.valeur;
        auto effet = creer();
        EXPECT_EQ(services.cleLue, "software\\Quenor\\Tarvo Vocoder") << c.nom;
        EXPECT_EQ(services.valeurLue, "InstallDirectory") << c.nom;
        EXPECT_EQ(effet->getRepertoireInstallation(), c.repertoire) << c.nom;
        if (c.message)
        {
            ASSERT_EQ(services.alertes.size(), 1u) << c.nom;
            EXPECT_EQ(services.alertes[0], c.message) << c.nom;
        }
        else
        {
            EXPECT_TRUE(services.alertes.empty()) << c.nom;
        }
        char chemin[1200];
        EXPECT_EQ(effet->cheminFichier("options", chemin, sizeof chemin), c.utilisable) << c.nom;
        if (c.utilisable)
        {
            EXPECT_EQ(std::string(chemin), c.repertoire + "options") << c.nom;
        }
        // The effect answers the host either way, and processes nothing.
        EXPECT_FALSE(effet->estPret()) << c.nom;
    }
}

TEST_F(RepertoireInstallation, WindowsFoldersEndInABackslash)
{
    services.separateur = '\\';
    services.valeur = "C:\\Program Files\\Quenor";
    EXPECT_STREQ(creer()->getRepertoireInstallation(), "C:\\Program Files\\Quenor\\");
    services.valeur = "C:\\Quenor\\";
    EXPECT_STREQ(creer()->getRepertoireInstallation(), "C:\\Quenor\\");
    services.resultat = ResultatRegistre::valeurIllisible;
    EXPECT_STREQ(creer()->getRepertoireInstallation(), "\\");
}

TEST_F(RepertoireInstallation, InstanceNumberWaitsForTheClock)
{
    services.horloge = 0x12345;
    services.pasHorloge = 1;
    services.prochainAleatoire = 32767;
    // t0 is the first reading: 0x12346, whose low 16 bits are 0x2346.
    EXPECT_EQ(creer()->getNumeroInstance(), 32767 + 0x2346);
    // A clock that never moves is read at most 100000 more times.
    services.pasHorloge = 0;
    services.horloge = 0xFFFF;
    services.prochainAleatoire = 0;
    EXPECT_EQ(creer()->getNumeroInstance(), 0xFFFF);
}

TEST_F(RepertoireInstallation, InstanceNumbersOfTwoInstancesDiffer)
{
    // With the platform's own clock and generator, one after the other.
    remplacerServicesSysteme(nullptr);
    services.valeur = dossier;
    CNorva a(&HoteFactice::rappel);
    CNorva b(&HoteFactice::rappel);
    EXPECT_NE(a.getNumeroInstance(), b.getNumeroInstance());
    EXPECT_GE(a.getNumeroInstance(), 0);
    EXPECT_LE(a.getNumeroInstance(), 98302);
    remplacerServicesSysteme(&services);
}

TEST_F(RepertoireInstallation, TheInstanceFileListsOrDropsOurNumber)
{
    services.valeur = dossier;
    const std::string modif = dossier + "Modif";

    // Construction deletes a file left by earlier instances.
    ecrire(modif, "!NUM_INSTANCE#12#\n");
    services.prochainAleatoire = 7;
    services.horloge = 0x10000 - 1; // t0 = 0x10000: low bits 0
    auto effet = creer();
    ASSERT_EQ(effet->getNumeroInstance(), 7);
    EXPECT_EQ(lire(modif), "<absent>");

    // No file: the check creates none.
    effet->verifierFichierModif();
    EXPECT_EQ(lire(modif), "<absent>");

    // Other instances' numbers: ours is appended.
    ecrire(modif, "!NUM_INSTANCE#12#\n!NUM_INSTANCE#3#\n");
    effet->verifierFichierModif();
    EXPECT_EQ(lire(modif), "!NUM_INSTANCE#12#\n!NUM_INSTANCE#3#\n!NUM_INSTANCE#07#\n");

    // Our number listed, first or later: the file is deleted.
    effet->verifierFichierModif();
    EXPECT_EQ(lire(modif), "<absent>");
    ecrire(modif, "!NUM_INSTANCE#07#\n");
    effet->verifierFichierModif();
    EXPECT_EQ(lire(modif), "<absent>");

    // A key at the end with no value, other keys, and a value that only looks alike.
    ecrire(modif, "!OTHER#07#!NUM_INSTANCE#7.9#!NUM_INSTANCE");
    effet->verifierFichierModif();
    EXPECT_EQ(lire(modif), "<absent>") << "7.9 reads as 7";
    ecrire(modif, "!OTHER#07#\n!NUM_INSTANCE");
    effet->verifierFichierModif();
    EXPECT_EQ(lire(modif), "!OTHER#07#\n!NUM_INSTANCE!NUM_INSTANCE#07#\n");

    // A file whose first token is "removed" is deleted by any instance.
    ecrire(modif, "!removed#");
    effet->verifierFichierModif();
    EXPECT_EQ(lire(modif), "<absent>");
}

TEST_F(RepertoireInstallation, NoInstanceFileOutsideAUsableFolder)
{
    services.resultat = ResultatRegistre::valeurIllisible;
    auto effet = creer();
    // The folder is the file system's root: nothing there is read or written.
    effet->verifierFichierModif();
    SUCCEED();
}

} // namespace
