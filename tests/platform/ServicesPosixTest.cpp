// The Linux stand-in for the registry: a folder tree under the XDG
// configuration folders.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/os/ServicesSysteme.h"

namespace
{

// Only the two parts after "software" become folders, as valeur() lays them out; the value is a
// file inside the last one.
const char* const kCle = "software\\Quenor\\Tarvo Vocoder";

class ServicesPosix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process number keeps test runs going on at the same time out of each other's tree.
        racine = ::testing::TempDir() + "tarvo-xdg-" + std::to_string(::getpid());
        maison = racine + "/home";
        systeme = racine + "/etc";
        // Clears what an interrupted run with the same process number may have left, since the
        // first check expects no key.
        std::system(("rm -rf '" + racine + "'").c_str());
        ::setenv("XDG_CONFIG_HOME", maison.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", ("/nonexistent:" + systeme).c_str(), 1);
    }
    void TearDown() override
    {
        std::system(("rm -rf '" + racine + "'").c_str());
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_CONFIG_DIRS");
    }

    static void valeur(const std::string& base, const std::string& contenu)
    {
        // The folder stands for the key and the file for the value, so a key can exist without its
        // value.
        std::system(("mkdir -p '" + base + "/Quenor/Tarvo Vocoder'").c_str());
        if (contenu != "<none>")
        {
            std::ofstream f(base + "/Quenor/Tarvo Vocoder/InstallDirectory", std::ios::binary);
            f << contenu;
        }
    }

    ResultatRegistre lire(std::string& texte)
    {
        char tampon[1000];
        ResultatRegistre r =
            servicesPlateforme().lireRegistre(kCle, "InstallDirectory", tampon, sizeof tampon);
        // The buffer is read only on success; after a failure the caller gets an empty text.
        texte = (r == ResultatRegistre::ok) ? tampon : "";
        return r;
    }

    std::string racine, maison, systeme;
};

// The steps build on one another: the system value written first stays in place while the user's
// folder is added, refilled and emptied.
TEST_F(ServicesPosix, KeyAndValueCases)
{
    std::string texte;
    EXPECT_EQ(lire(texte), ResultatRegistre::cleAbsente);

    valeur(systeme, "/usr/share/tarvo\nsecond line\n");
    EXPECT_EQ(lire(texte), ResultatRegistre::ok);
    EXPECT_EQ(texte, "/usr/share/tarvo") << "first line only, found in XDG_CONFIG_DIRS";

    valeur(maison, "/home/me/tarvo/\r\n");
    EXPECT_EQ(lire(texte), ResultatRegistre::ok);
    EXPECT_EQ(texte, "/home/me/tarvo/") << "the user's folder comes first";

    // 999 characters and the terminator fill the 1000-byte buffer exactly.
    valeur(maison, std::string(999, 'x'));
    EXPECT_EQ(lire(texte), ResultatRegistre::ok);
    EXPECT_EQ(texte.size(), 999u);
    valeur(maison, std::string(1000, 'x'));
    EXPECT_EQ(lire(texte), ResultatRegistre::valeurIllisible) << "over the 1000 bytes";

    // Removes the file but leaves its folder. The system value still exists, yet it is not used as
    // a fallback.
    std::system(("rm -f '" + maison + "/Quenor/Tarvo Vocoder/InstallDirectory'").c_str());
    EXPECT_EQ(lire(texte), ResultatRegistre::valeurIllisible)
        << "the key opens in the user's folder, the value is missing there";
}

TEST_F(ServicesPosix, ClockGeneratorAndSeparator)
{
    ServicesSysteme& s = servicesPlateforme();
    EXPECT_EQ(s.separateurDossier(), '/');
    int64_t t = s.tempsMs();
    // A clock counting in seconds would stay far below this bound.
    EXPECT_GT(t, int64_t{1600000000000});
    for (int i = 0; i < 1000; ++i)
    {
        int r = s.aleatoire();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

} // namespace
#endif
