// The settings an installed plug-in keeps for its user: loaded from the
// installed library, with the install folder the installer recorded, it
// saves its options and user defaults, and a new process reads them back.
// The two tests run in two processes, in this order, against the library
// named by TARVO_PLUGIN_INSTALLE (the Windows stage runs them after a silent
// install); without it they are skipped.
//
// No host call asks a plug-in to save its settings: the editor's menu does,
// through the effect's services. The services are reached here the way the
// editor reaches them, from the effect object behind the descriptor, which
// this program's headers describe as the library's own do (same sources,
// same compiler); only virtual operations are called, so the library's code
// runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "effect/CNorva.h"
#include "host/HoteVst.h"

namespace
{

constexpr int32_t kVolumeGeneral = 0;
constexpr int32_t kIncrWheel = 162;
constexpr int32_t kRafraichissementVumetre = 165;
constexpr float kPasMoletteChoisi = 2.0f;
constexpr float kRafraichissementChoisi = 1.0f;
constexpr float kVolumeChoisi = 0.25f;

class ReglagesInstalles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* chemin = std::getenv("TARVO_PLUGIN_INSTALLE");
        if (!chemin || !*chemin)
            GTEST_SKIP() << "TARVO_PLUGIN_INSTALLE names no installed plug-in";
        ASSERT_TRUE(hote.charge(chemin)) << hote.erreur();
        AEffect* e = hote.descripteur();
        ASSERT_NE(e->object, nullptr);
        services = static_cast<CNorva*>(static_cast<AudioEffect*>(e->object));
    }

    float parametre(int32_t index) { return hote.descripteur()->getParameter(hote.descripteur(), index); }
    void setParametre(int32_t index, float valeur)
    {
        hote.descripteur()->setParameter(hote.descripteur(), index, valeur);
    }

    HoteVst hote;
    CNorvaFonctions* services = nullptr;
};

TEST_F(ReglagesInstalles, SavesOptionsAndUserDefaults)
{
    setParametre(kIncrWheel, kPasMoletteChoisi);
    setParametre(kRafraichissementVumetre, kRafraichissementChoisi);
    EXPECT_EQ(services->sauverOptions(), 1) << "the options file could not be written";
    // "Init settings from current settings" with the volume turned down.
    setParametre(kVolumeGeneral, kVolumeChoisi);
    services->initSettingsDepuisCourant();
    EXPECT_EQ(services->getValeurDefaut(kVolumeGeneral), kVolumeChoisi);
}

TEST_F(ReglagesInstalles, ReadsThemBackInANewProcess)
{
    EXPECT_EQ(parametre(kIncrWheel), kPasMoletteChoisi);
    EXPECT_EQ(services->getPasMolette(), 0.1f);
    EXPECT_EQ(parametre(kRafraichissementVumetre), kRafraichissementChoisi);
    EXPECT_EQ(services->getValeurDefaut(kVolumeGeneral), kVolumeChoisi);
}

} // namespace
