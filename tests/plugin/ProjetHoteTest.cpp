// A host's project through our host and the built plug-in: the chunk saved
// by one run, with one preset installed, brings another run, created with
// another preset, to the same state and the same sound.
#include <gtest/gtest.h>
#include "tests/commun/SuffixeProcessus.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/FichierAudio.h"
#include "tests/host/Commande.h"

#if !defined(_WIN32)

namespace
{

std::string lireFichier(const std::string& chemin)
{
    std::ifstream f(chemin, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

void ecrireFichier(const std::string& chemin, const std::string& contenu)
{
    std::ofstream f(chemin, std::ios::binary);
    f << contenu;
}

class ProjetHote : public ::testing::Test
{
protected:
    void SetUp() override
    {
        racine = ::testing::TempDir() + "tarvo-projet-hote" + suffixeProcessus();
        std::system(("rm -rf '" + racine + "' && mkdir -p '" + racine + "'").c_str());
        const char* maison = std::getenv("XDG_CONFIG_HOME");
        const char* dossiers = std::getenv("XDG_CONFIG_DIRS");
        ancienneMaison = maison ? maison : "";
        anciensDossiers = dossiers ? dossiers : "";

        // A spoken-like input: a 110 Hz pulse train through a swell.
        SignalAudio s;
        s.frequence = 44100.0;
        s.canaux.assign(1, std::vector<float>(static_cast<size_t>(1.5 * s.frequence), 0.0f));
        for (size_t i = 0; i < s.canaux[0].size(); i += 401)
            s.canaux[0][i] = 0.6f;
        std::string erreur;
        ASSERT_TRUE(FichierAudio::cree()->ecrit(chemin("parole.wav"), s, FormatEcriture::Flottant32, erreur))
            << erreur;
    }
    void TearDown() override
    {
        ::setenv("XDG_CONFIG_HOME", ancienneMaison.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", anciensDossiers.c_str(), 1);
        std::system(("rm -rf '" + racine + "'").c_str());
    }

    std::string chemin(const std::string& nom) const { return racine + "/" + nom; }

    // An install folder `nom` holding one preset as slot 0, and the plug-in
    // pointed at it from now on.
    void installer(const std::string& nom, const std::string& info, const std::string& parametres)
    {
        const std::string dossier = chemin(nom) + "/install/";
        const std::string configuration = chemin(nom) + "/config";
        const std::string cle = configuration + "/Quenor/Tarvo Vocoder";
        std::system(("mkdir -p '" + dossier + "' '" + cle + "'").c_str());
        ecrireFichier(dossier + "preset0000.inf", info);
        ecrireFichier(dossier + "preset0000.prt", parametres);
        ecrireFichier(cle + "/InstallDirectory", dossier + "\n");
        ::setenv("XDG_CONFIG_HOME", configuration.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", configuration.c_str(), 1);
    }

    Resultat rendre(const std::string& options)
    {
        return lance("--render \"" TARVO_PLUGIN "\" --in \"" + chemin("parole.wav") +
                     "\" --block 300 --note 48:0.1:1.0:100 --note 55:0.4:0.9:80 " + options);
    }

    std::vector<float> rendu(const std::string& nom)
    {
        SignalAudio s;
        std::string erreur;
        EXPECT_TRUE(FichierAudio::cree()->lit(chemin(nom), s, erreur)) << erreur;
        std::vector<float> tout;
        for (const auto& c : s.canaux)
            tout.insert(tout.end(), c.begin(), c.end());
        return tout;
    }

    std::string racine, ancienneMaison, anciensDossiers;
};

std::string infoPreset(const std::string& nom, const std::string& banque)
{
    return "!DEBUT_INFORMATION#\n!NOM_PRESET#" + nom + "#\n!NOM_BANQUE#" + banque +
           "#\n!NOM_AUTEUR#Someone#\n!NOM_PROJET#Evening#\n!USINE#0#\n!FIN_INFORMATION#\n";
}

TEST_F(ProjetHote, ASavedChunkReopensWithItsSettingsAndSound)
{
    // The evening's settings, as a preset of their own: knobs, switches, a
    // routing matrix that reverses the bands and a held note.
    std::string reglages = "!VOLUME_GENERAL#0.62#\n!LEVEL_OSCILLATEUR1#0.8#\n!LEVEL_VOCODEUR#0.74#\n"
                           "!LEVEL_EXCITATION#0.66#\n!WAVE_OSCILLATEUR1#2#\n!TYPE_FILTRE_OSCILLATEUR1#0.9#\n"
                           "!FREQ_FILTRE_OSCILLATEUR1#0.35#\n!SHIFT_FREQUENCY#0.6#\n!RESONNANCE#0.7#\n";
    reglages += "!MATRICE_SWITCH#484#\n";
    for (int i = 0; i < 484; ++i)
        reglages += "!S#" + std::string(i / 22 + i % 22 == 21 ? "1" : "0") + "#\n";
    reglages += "!MEMO_NOTE_CLAVIER#10#\n!N#67#\n";
    for (int i = 1; i < 10; ++i)
        reglages += "!N#-1#\n";
    installer("soir", infoPreset("Evening", "Mine"), reglages);
    Resultat r = rendre("--out " + chemin("soir.wav") + " --save-chunk " + chemin("soir.chunk"));
    ASSERT_EQ(r.code, 0) << r.sortie;
    const std::string chunk = lireFichier(chemin("soir.chunk"));
    ASSERT_EQ(chunk.size(), 2900u);
    ASSERT_EQ(chunk.substr(0, 4), "TVck");

    // The next day the plug-in is created with another preset; the project
    // gives it the chunk.
    installer("lendemain", infoPreset("Plain", "Other"), "!VOLUME_GENERAL#0.5#\n");
    r = rendre("--out " + chemin("sans.wav"));
    ASSERT_EQ(r.code, 0) << r.sortie;
    r = rendre("--out " + chemin("avec.wav") + " --load-chunk " + chemin("soir.chunk") + " --save-chunk " +
               chemin("avec.chunk"));
    ASSERT_EQ(r.code, 0) << r.sortie;

    EXPECT_EQ(lireFichier(chemin("avec.chunk")), chunk) << "the state read back is the state saved";
    const std::vector<float> soir = rendu("soir.wav"), avec = rendu("avec.wav"), sans = rendu("sans.wav");
    ASSERT_EQ(avec.size(), soir.size());
    size_t ecarts = 0;
    for (size_t i = 0; i < soir.size(); ++i)
        ecarts += soir[i] != avec[i];
    EXPECT_EQ(ecarts, 0u) << "samples that differ from the evening's render";
    EXPECT_NE(sans, soir) << "without the chunk the other preset sounds";

    // A damaged chunk is refused and the render fails.
    ecrireFichier(chemin("coupe.chunk"), chunk.substr(0, chunk.size() - 1));
    r = rendre("--out " + chemin("coupe.wav") + " --load-chunk " + chemin("coupe.chunk"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.sortie.find("refused the chunk"), std::string::npos) << r.sortie;
}

} // namespace

#endif
