// The built plug-in, loaded through its exported entry by our offline host.
#include <gtest/gtest.h>
#include "tests/commun/SuffixeProcessus.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/BibliothequeDynamique.h"
#include "host/HoteVst.h"

namespace
{

// Answers 0 to every opcode, the version query included, so an entry point that asks this callback
// for the host's version is told 0.
intptr_t VST_APPEL hoteVersionZero(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return 0;
}

// The cast of an exported symbol must carry the same calling convention as the library, or the
// call would corrupt the stack where conventions differ.
typedef AEffect*(VST_APPEL* PointEntree)(audioMasterCallback);

// The plug-in reads its install folder from the user's configuration; these
// tests run without one, whatever the machine's user has installed.
class SansInstallation : public ::testing::Environment
{
public:
    // Google Test runs this once, before the first test. The variables stay set for the whole
    // process, and child processes inherit them.
    void SetUp() override
    {
#if !defined(_WIN32)
        const std::string vide = ::testing::TempDir() + "tarvo-sans-installation" + suffixeProcessus();
        // With -p the command also succeeds when the folder is left from an earlier run; the
        // quotes keep a temporary path with blanks in one piece.
        std::system(("mkdir -p '" + vide + "'").c_str());
        ::setenv("XDG_CONFIG_HOME", vide.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", vide.c_str(), 1);
#endif
    }
};
// The initializer runs before main, in time for RUN_ALL_TESTS. Google Test takes ownership of the
// object, so nothing here deletes it.
const auto* const environnement = ::testing::AddGlobalTestEnvironment(new SansInstallation);

TEST(TarvoVocoder, ThePluginShowsItsIdentity)
{
    HoteVst hote;
    ASSERT_TRUE(hote.charge(TARVO_PLUGIN)) << hote.erreur();
    InfoPlugin info = hote.info();
    EXPECT_EQ(info.effet, "Tarvo Vocoder");
    EXPECT_EQ(info.vendeur, "Quenor");
    EXPECT_EQ(info.produit, "Quenor Tarvo Vocoder");
    EXPECT_EQ(info.versionVendeur, 1);
    EXPECT_EQ(info.categorie, kPlugCategEffect);
    EXPECT_EQ(info.entrees, 2);
    EXPECT_EQ(info.sorties, 2);
    EXPECT_EQ(info.programmes, 1);
    EXPECT_EQ(info.parametres, 0);
    EXPECT_EQ(info.identifiant, codeQuatreCaracteres('K', 'w', 'M', 'x'));
    EXPECT_EQ(info.drapeaux, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsHasEditor)
        << "hosts are told of the window";
    // The five texts below must get 1 and any other text in the host's list must get -1; a 0 fails
    // in both cases.
    for (const auto& [texte, reponse] : info.peutFaire)
    {
        const bool connu = texte == "receiveVstEvents" || texte == "receiveVstMidiEvent" ||
                           texte == "2in2out" || texte == "1in1out" || texte == "1in2out";
        EXPECT_EQ(reponse, connu ? 1 : -1) << texte;
    }
    // Near misses of known texts: a missing final s, a trailing blank, a capital O. They are
    // refused because the match is exact.
    for (const char* presque : {"receiveVstEvent", "2in2out ", "1in1Out"})
        EXPECT_EQ(hote.peutFaire(presque), -1) << presque;
    ASSERT_EQ(info.broches.size(), 2u);
    EXPECT_EQ(info.broches[0].libelle, "Tarvo Vocoder 1");
    EXPECT_EQ(info.broches[1].libelle, "Tarvo Vocoder 2");
    EXPECT_EQ(info.broches[0].drapeaux, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(info.broches[1].drapeaux, kVstPinIsActive | kVstPinIsStereo);
}

TEST(TarvoVocoder, PrivateOpcodesAndWheel)
{
    HoteVst hote;
    ASSERT_TRUE(hote.charge(TARVO_PLUGIN)) << hote.erreur();
    hote.ouvre();
    ERect zone{0, 0, 10, 10};
    EXPECT_EQ(hote.dispatche(-1, 0, 0, &zone), 0);
    EXPECT_EQ(hote.dispatche(-1, 0, 0, nullptr), 0);
    EXPECT_EQ(hote.dispatche(-2, 5, 6), 1) << "the editor exists and answers the mouse";
    EXPECT_EQ(hote.dispatche(-7, 5, 6), 0);
    // No window is open, so nothing takes the wheel.
    EXPECT_EQ(hote.dispatche(effVendorSpecific, codeQuatreCaracteres('s', 't', 'C', 'A'),
                             codeQuatreCaracteres('W', 'h', 'e', 'e'), nullptr, 1.0f),
              0);
}

TEST(TarvoVocoder, TheEditorIsAnnouncedAndItsRectangleIsAnsweredBeforeTheFirstOpening)
{
    HoteVst hote;
    ASSERT_TRUE(hote.charge(TARVO_PLUGIN)) << hote.erreur();
    EXPECT_NE(hote.descripteur()->flags & effFlagsHasEditor, 0);
    hote.ouvre();
    ERect* rect = nullptr;
    // The plug-in stores a pointer to its own rectangle in rect, hence the address of a pointer.
    // The checks are fatal because rect is dereferenced next.
    ASSERT_EQ(hote.dispatche(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->right, 599);
    EXPECT_EQ(rect->bottom, 791);
    // Without a parent window the window is drawn off screen; the host's
    // calls go through as with a real one, and the close ends it.
    EXPECT_EQ(hote.dispatche(effEditOpen, 0, 0, nullptr), 1);
    hote.dispatche(effEditIdle);
    hote.dispatche(effEditClose);
    // The second close finds no open editor and must simply return.
    hote.dispatche(effEditClose);
}

TEST(TarvoVocoder, BothEntriesAndTheVersionZeroRefusal)
{
    BibliothequeDynamique bibliotheque;
    ASSERT_TRUE(bibliotheque.ouvre(TARVO_PLUGIN)) << bibliotheque.erreur();
    // The library stays loaded for both names, and each effect is closed before the next entry
    // point is tried.
    for (const char* nom : {"VSTPluginMain", "main"})
    {
        auto entree = reinterpret_cast<PointEntree>(bibliotheque.symbole(nom));
        ASSERT_NE(entree, nullptr) << nom;
        EXPECT_EQ(entree(&hoteVersionZero), nullptr) << nom;
        EXPECT_EQ(entree(nullptr), nullptr) << nom;
        AEffect* effet = entree(&HoteVst::rappel);
        ASSERT_NE(effet, nullptr) << nom;
        EXPECT_EQ(effet->magic, kEffectMagic);
        // effClose makes the effect destroy itself, so the pointer must not be used after this
        // call.
        effet->dispatcher(effet, effClose, 0, 0, nullptr, 0.0f);
    }
}

TEST(TarvoVocoder, RendersSilenceUntilReady)
{
    HoteVst hote;
    ASSERT_TRUE(hote.charge(TARVO_PLUGIN)) << hote.erreur();
    // The input is a sine at half scale on both channels, so silence at the output cannot come
    // from a silent input.
    std::vector<std::vector<float>> entree(2, std::vector<float>(4410));
    for (size_t i = 0; i < 4410; ++i)
        entree[0][i] = entree[1][i] = 0.5f * static_cast<float>(std::sin(0.05 * i));
    std::vector<EvenementMidi> notes;
    std::vector<std::vector<float>> sortie;
    // 4410 frames in blocks of 256 make 17 full blocks and a last one of 58, so a short block is
    // covered too.
    ASSERT_TRUE(hote.rend(entree, 4410, 48000.0, 256, notes, sortie));
    ASSERT_EQ(sortie.size(), 2u);
    for (const auto& canal : sortie)
        for (float v : canal)
            ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(hote.nombreAppels(audioMasterWantMidi), 1u) << "resume asks for MIDI";
}

#if !defined(_WIN32)
TEST(TarvoVocoder, MissingInstallKeyRaisesTheAlert)
{
    const std::string vide = ::testing::TempDir() + "tarvo-config-vide" + suffixeProcessus();
    // The variables are set for the child command alone. Its error stream is merged into the
    // output because popen reads only the latter.
    std::string commande = "mkdir -p '" + vide + "' && XDG_CONFIG_HOME='" + vide + "' XDG_CONFIG_DIRS='" +
                           vide + "' '" + TARVO_HOST_EXE + "' --info '" + TARVO_PLUGIN + "' 2>&1";
    FILE* sortie = popen(commande.c_str(), "r");
    ASSERT_NE(sortie, nullptr);
    std::string texte;
    char ligne[512];
    // A line longer than 511 characters arrives in pieces, which the appending joins again.
    // Reading up to the end lets the child finish writing before pclose waits for it.
    while (std::fgets(ligne, sizeof ligne, sortie))
        texte += ligne;
    // A status of 0 means a normal exit with code 0: the alert is printed, but the missing key
    // does not make --info fail.
    EXPECT_EQ(pclose(sortie), 0) << texte;
    EXPECT_NE(texte.find("Alert: Wrong installation of your Quenor plugIn\n"), std::string::npos) << texte;
    EXPECT_NE(texte.find("Tarvo Vocoder"), std::string::npos) << texte;
}
#endif

} // namespace
