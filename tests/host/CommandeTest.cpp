/*
 * Starts the host program as a child process through lance and judges it by what a shell user
 * sees, its exit status and its printed text. Status 0 goes with help and success, 2 with
 * arguments that make no sense, 1 with files that cannot be loaded or read. The render tests write
 * a WAV file into the temporary directory, and one of them reads it back through FichierAudio to
 * compare it sample by sample.
 */
#include "host/FichierAudio.h"
#include "tests/host/Commande.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

TEST(Commande, FaultsGiveAReasonAndAStatus)
{
    // The x.so cases that expect 2 want a message about the option, so arguments have to be judged
    // before the plug-in is loaded. Two of them sit just outside a rule: 60:0:1 has three fields
    // where a note takes four, and key 128 is one above the highest MIDI key.
    struct Cas
    {
        std::string arguments;
        int code;
        const char* fragment;
    } cas[] = {
        {"--help", 0, "usage:"},
        {"", 2, "nothing to do"},
        {"--info", 2, "one plug-in path"},
        {"--bogus", 2, "unknown mode"},
        {"--info /nonexistent/plugin.so", 1, "cannot load"},
        {"--render /nonexistent/plugin.so --silence 1 --out /dev/null", 1, "cannot load"},
        {"--render x.so --out o.wav", 2, "exactly one of --in and --silence"},
        {"--render x.so --silence 1", 2, "needs --out"},
        {"--render x.so --silence 1 --out o.wav --note 60:0:1", 2, "bad --note"},
        {"--render x.so --silence 1 --out o.wav --note 128:0:1:100", 2, "bad --note"},
        {"--render x.so --silence 1 --out o.wav --block 0", 2, "bad --block"},
        {"--render x.so --silence nan --out o.wav", 2, "bad --silence"},
        {"--render x.so --silence 1 --out o.wav --rate", 2, "needs a value"},
        {"--render x.so --in /nonexistent/in.wav --out o.wav", 1, "/nonexistent/in.wav"},
        {"--render x.so --silence 1 --out o.wav --midi /nonexistent/f.mid", 1, "/nonexistent/f.mid"},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.arguments);
        const Resultat r = lance(c.arguments);
        EXPECT_EQ(r.code, c.code) << r.sortie;
        EXPECT_NE(r.sortie.find(c.fragment), std::string::npos) << r.sortie;
    }
}

TEST(Commande, NotesLandOnTheirFramesInTheWrittenFile)
{
    // At 1000 Hz a millisecond is a frame; the test plug-in marks each event
    // on its second output (velocity/127 for a note on, -1 for a note off).
    const std::string chemin = testing::TempDir() + "tarvo_commande_notes.wav";
    // 0.05 s at 1000 Hz is 50 frames, which blocks of 7 cut into seven full ones and a last one of
    // a single frame. The first note starts at frame 10 and ends at 10 + 20 = 30, the third frame
    // of the fifth block, so an event placed at a block start instead of its own frame would show.
    const Resultat r = lance(std::string("--render \"") + PLUGIN_ESSAI_CORRECT +
                             "\" --silence 0.05 --rate 1000 --block 7 --note 60:0.01:0.02:127"
                             " --note 62:0.0354:0.5:64 --out \"" +
                             chemin + "\"");
    ASSERT_EQ(r.code, 0) << r.sortie;
    // No progress line for a short render.
    EXPECT_EQ(r.sortie.find("rendering"), std::string::npos) << r.sortie;
    SignalAudio sortie;
    std::string erreur;
    ASSERT_TRUE(FichierAudio::cree()->lit(chemin, sortie, erreur)) << erreur;
    // Deleted as soon as it is read, since a failing ASSERT below leaves the test at once.
    std::remove(chemin.c_str());
    EXPECT_EQ(sortie.frequence, 1000.0);
    ASSERT_EQ(sortie.canaux.size(), 2u);
    ASSERT_EQ(sortie.trames(), 50u);
    std::vector<float> attendu(50, 0.0f);
    attendu[10] = 1.0f;
    attendu[30] = -1.0f;
    attendu[35] = 64.0f / 127.0f; // rounded to the nearest frame; its end falls past the render
    for (size_t t = 0; t < 50; ++t)
    {
        // The first output carries the silent input alone, so a marker found here would mean
        // swapped channels.
        EXPECT_EQ(sortie.canaux[0][t], 0.0f) << "frame " << t;
        EXPECT_NEAR(sortie.canaux[1][t], attendu[t], 1e-6) << "frame " << t;
    }
}

TEST(Commande, LongRendersShowTheirProgress)
{
    const std::string chemin = testing::TempDir() + "tarvo_commande_longue.wav";
    const Resultat r = lance(std::string("--render \"") + PLUGIN_ESSAI_CORRECT +
                             "\" --silence 6 --rate 1000 --out \"" + chemin + "\"");
    std::remove(chemin.c_str());
    ASSERT_EQ(r.code, 0) << r.sortie;
    EXPECT_NE(r.sortie.find("rendering:  50%"), std::string::npos) << r.sortie;
    EXPECT_NE(r.sortie.find("rendering: 100%"), std::string::npos) << r.sortie;
}

TEST(Commande, InfoOnTheTestPlugin)
{
    const Resultat r = lance(std::string("--info \"") + PLUGIN_ESSAI_CORRECT + "\"");
    ASSERT_EQ(r.code, 0) << r.sortie;
    // The newline in the fragment pins the end of the name: a longer name starting with Essai
    // would not match.
    EXPECT_NE(r.sortie.find("effect:          Essai\n"), std::string::npos) << r.sortie;
    EXPECT_NE(r.sortie.find("output pin 0:    \"Essai L\""), std::string::npos) << r.sortie;
    const Resultat r2 = lance(std::string("--info \"") + PLUGIN_ESSAI_MAUVAISE_MAGIE + "\"");
    EXPECT_EQ(r2.code, 1);
    EXPECT_NE(r2.sortie.find("magic"), std::string::npos) << r2.sortie;
}

} // namespace
