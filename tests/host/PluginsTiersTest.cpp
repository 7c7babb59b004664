// The host against VST 2.4 plug-ins that we did not write: Debian's DPF
// builds of 3 Band EQ (an effect) and Kars (a synth), in-process and through
// the tarvo-host command.
#include "host/FichierAudio.h"
#include "host/HoteVst.h"
#include "tests/host/Commande.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Fixed paths: a plug-in installed anywhere else counts as absent and its tests are skipped.
const char* const kEgaliseur = "/usr/lib/vst/3BandEQ-vst.so";
const char* const kKars = "/usr/lib/vst/Kars-vst.so";
constexpr double kPi = 3.14159265358979323846;

// Debian's plug-ins are Linux libraries: a Windows build cannot load them.
#if defined(_WIN32)
#define SAUTE_SI_ABSENT(chemin) GTEST_SKIP() << chemin << " is a Linux plug-in"
#else
// Tests that the file can be opened for reading, so an unreadable file is treated like a missing
// one.
bool existe(const std::string& chemin)
{
    std::FILE* f = std::fopen(chemin.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

// GTEST_SKIP returns from the enclosing function, so this must stand directly in a test body:
// inside a helper it would leave the helper alone. The do/while makes the macro a single
// statement.
#define SAUTE_SI_ABSENT(chemin)                                                                              \
    do                                                                                                       \
    {                                                                                                        \
        if (!existe(chemin))                                                                                 \
            GTEST_SKIP() << chemin << " is not installed (Debian: dpf-plugins-vst)";                         \
    } while (0)
#endif

// Root mean square over frames debut to fin - 1. fin must be greater than debut, or the division
// is by zero, and no larger than x.size(). Summing in double keeps small squares from being lost
// over thousands of frames.
double rms(const std::vector<float>& x, size_t debut, size_t fin)
{
    double somme = 0.0;
    for (size_t t = debut; t < fin; ++t)
        somme += static_cast<double>(x[t]) * x[t];
    return std::sqrt(somme / static_cast<double>(fin - debut));
}

// True when no sample is NaN or infinite, and also when there are no samples, so the callers check
// sizes separately.
bool toutFini(const std::vector<std::vector<float>>& canaux)
{
    for (const auto& c : canaux)
        for (float x : c)
            if (!std::isfinite(x))
                return false;
    return true;
}

// The phase is computed afresh from t for each frame instead of being accumulated, so rounding
// errors do not build up over a long signal.
std::vector<float> sinus(size_t trames, double frequence, double hz, double amplitude)
{
    std::vector<float> x(trames);
    for (size_t t = 0; t < trames; ++t)
        x[t] = static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * static_cast<double>(t) / frequence));
    return x;
}

TEST(PluginsTiers, EqualiserPassesASine)
{
    SAUTE_SI_ABSENT(kEgaliseur);
    HoteVst hote;
    // Loading is asserted, not just expected, because the next line dereferences the descriptor.
    ASSERT_TRUE(hote.charge(kEgaliseur)) << hote.erreur();
    ASSERT_EQ(hote.descripteur()->numInputs, 2);
    const double frequence = 44100.0;
    const size_t trames = 44100;
    const std::vector<float> entree = sinus(trames, frequence, 1000.0, 0.5);
    std::vector<std::vector<float>> sortie;
    // One input channel goes to a plug-in with two inputs, and both outputs are checked below for
    // a signal. The length is no multiple of the block: 86 blocks of 512 leave 68 frames.
    ASSERT_TRUE(hote.rend({entree}, trames, frequence, 512, {}, sortie)) << hote.erreur();
    ASSERT_EQ(sortie.size(), 2u);
    EXPECT_TRUE(toutFini(sortie));
    // At its default settings the equaliser leaves a 1 kHz sine near its level.
    const double niveauEntree = rms(entree, 4410, trames);
    // The first 4410 frames (0.1 s) are left out so that the filters can settle. A sine of
    // amplitude 0.5 has an RMS of about 0.354, so each output may lie between about 0.177 and
    // 0.53.
    for (const auto& canal : sortie)
        EXPECT_NEAR(rms(canal, 4410, trames), niveauEntree, 0.5 * niveauEntree);
}

TEST(PluginsTiers, KarsSoundsDuringItsNoteAndFadesAfter)
{
    SAUTE_SI_ABSENT(kKars);
    HoteVst hote;
    ASSERT_TRUE(hote.charge(kKars)) << hote.erreur();
    ASSERT_EQ(hote.descripteur()->numInputs, 0);
    const double frequence = 48000.0;
    const size_t trames = 3 * 48000;
    EvenementMidi marche;
    marche.trame = 24000; // 0.5 s
    marche.octets[0] = 0x90;
    marche.octets[1] = 69;
    marche.octets[2] = 100;
    // Copied from the note on so that the note number, 69, matches; a note off for another key
    // would leave the note sounding.
    EvenementMidi arret = marche;
    arret.trame = 48000; // 1 s
    arret.octets[0] = 0x80;
    arret.octets[2] = 0;
    std::vector<std::vector<float>> sortie;
    ASSERT_TRUE(hote.rend({}, trames, frequence, 256, {marche, arret}, sortie)) << hote.erreur();
    ASSERT_GE(sortie.size(), 1u);
    EXPECT_TRUE(toutFini(sortie));
    // The windows keep 1000 frames away from the events at 24000 and 48000, so a small shift or a
    // short attack does not matter. The last one starts at 2.5 s, which gives the string 1.5 s to
    // die away.
    const double avant = rms(sortie[0], 0, 23000);
    const double pendant = rms(sortie[0], 25000, 47000);
    const double apres = rms(sortie[0], 120000, trames);
    EXPECT_LT(avant, 1e-6);
    EXPECT_GT(pendant, 0.01);
    // Relative to the note's own level: 1 % is 40 dB down, whatever the plug-in's output gain.
    EXPECT_LT(apres, 0.01 * pendant);
}

TEST(PluginsTiers, InfoCommandPrintsTheirIdentity)
{
    SAUTE_SI_ABSENT(kEgaliseur);
    SAUTE_SI_ABSENT(kKars);
    // Each expected text includes the column spacing, and most end with the line break, so that
    // "outputs:         1" cannot match a value such as 12.
    struct Cas
    {
        const char* chemin;
        std::vector<std::string> attendus;
    } cas[] = {
        {kEgaliseur,
         {"effect:          3 Band EQ\n", "category:        1 (effect)\n", "inputs:          2\n",
          "outputs:         2\n", "canReplacing"}},
        {kKars,
         {"effect:          Kars\n", "category:        2 (synth)\n", "inputs:          0\n",
          "outputs:         1\n", "isSynth", "canDo receiveVstMidiEvent:   1 (yes)"}},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.chemin);
        const Resultat r = lance(std::string("--info ") + c.chemin);
        EXPECT_EQ(r.code, 0) << r.sortie;
        // Only the labels are checked here, because these values may change from one build of the
        // plug-ins to another. The stable values are in attendus.
        for (const char* champ :
             {"vendor:          ", "product:         ", "vendor version:  ", "programs:        ",
              "parameters:      ", "unique id:       '", "flags:           0x",
              "canDo receiveVstEvents:", "canDo 2in2out:", "canDo 1in1out:", "canDo 1in2out:", "output pin"})
            EXPECT_NE(r.sortie.find(champ), std::string::npos) << champ << "\nin:\n" << r.sortie;
        for (const std::string& attendu : c.attendus)
            EXPECT_NE(r.sortie.find(attendu), std::string::npos) << attendu << "\nin:\n" << r.sortie;
    }
}

TEST(PluginsTiers, RenderCommandWithNotesAndAMidiFile)
{
    SAUTE_SI_ABSENT(kKars);
    // A format-0 file at 96 ticks per quarter note and 120 bpm: note 72 from
    // 1.5 s (tick 288) to 2 s (tick 384).
    const std::vector<uint8_t> midi = {
        'M',  'T',  'h',  'd', 0, 0, 0, 6,  0,    0,    0,    1,  0,   96,
        'M',  'T',  'r',  'k', 0, 0, 0, 13, 0x82, 0x20, 0x90, 72, 100, // delta 288
        0x60, 72,   0,                                                 // delta 96, running status, velocity 0
        0x00, 0xFF, 0x2F, 0x00};
    const std::string cheminMidi = testing::TempDir() + "tarvo_rendu.mid";
    const std::string cheminSortie = testing::TempDir() + "tarvo_rendu_kars.wav";
    std::FILE* f = std::fopen(cheminMidi.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(midi.data(), 1, midi.size(), f);
    // Closing flushes the bytes to disk before the command, which runs next, opens the file.
    std::fclose(f);

    // The command-line note sounds from 0.25 s for 0.5 s, that is frames 11025 to 33075. The tempo
    // of 90 differs on purpose from the MIDI file's 120, so that mixing them up would move the
    // second note. The paths are quoted because the temporary directory may contain spaces.
    const Resultat r = lance(std::string("--render ") + kKars + " --silence 4 --rate 44100 --block 100" +
                             " --note 60:0.25:0.5:110 --tempo 90 --midi \"" + cheminMidi + "\" --out \"" +
                             cheminSortie + "\"");
    ASSERT_EQ(r.code, 0) << r.sortie;
    SignalAudio sortie;
    std::string erreur;
    ASSERT_TRUE(FichierAudio::cree()->lit(cheminSortie, sortie, erreur)) << erreur;
    EXPECT_EQ(sortie.frequence, 44100.0);
    ASSERT_EQ(sortie.canaux.size(), 1u);
    // --silence 4 sets the length: the output holds exactly 4 s, with no tail added for the notes.
    ASSERT_EQ(sortie.trames(), 4u * 44100u);
    const std::vector<float>& x = sortie.canaux[0];
    EXPECT_TRUE(toutFini(sortie.canaux));
    // Ends before frame 11025, where the first note starts.
    EXPECT_LT(rms(x, 0, 10000), 1e-6);
    const double note = rms(x, 12000, 32000);    // 0.27 .. 0.73 s
    // This window also checks the tempo. Tick 288 is 3 quarter notes, 1.5 s at 120 bpm; at 90 bpm
    // it would be 2 s, frame 88200, after the window's end, and the level would be near zero.
    const double fichier = rms(x, 67000, 87000); // 1.52 .. 1.97 s
    EXPECT_GT(note, 0.01);
    EXPECT_GT(fichier, 0.01);
    // The last second starts 1 s after the MIDI file's note ends. It is compared with the quieter
    // of the two notes, the stricter choice.
    EXPECT_LT(rms(x, 3 * 44100, 4 * 44100), 0.01 * std::min(note, fichier));
    std::remove(cheminMidi.c_str());
    std::remove(cheminSortie.c_str());
}

TEST(PluginsTiers, RenderCommandThroughTheEqualiserFromAFile)
{
    SAUTE_SI_ABSENT(kEgaliseur);
    const std::string cheminEntree = testing::TempDir() + "tarvo_rendu_sinus.wav";
    const std::string cheminSortie = testing::TempDir() + "tarvo_rendu_eq.wav";
    SignalAudio entree;
    // No --rate is passed below, so the command has to take this rate from the file. It differs
    // from the rates of the other tests, so a fixed default of 44100 or 48000 would show.
    entree.frequence = 32000.0;
    entree.canaux = {sinus(16000, 32000.0, 500.0, 0.5)};
    std::string erreur;
    ASSERT_TRUE(FichierAudio::cree()->ecrit(cheminEntree, entree, FormatEcriture::Pcm16, erreur)) << erreur;

    // 48 blocks of 333 make 15984 frames and leave 16. The length check below fails if that short
    // last block is dropped or padded.
    const Resultat r = lance(std::string("--render ") + kEgaliseur + " --in \"" + cheminEntree +
                             "\" --out \"" + cheminSortie + "\" --block 333 --pcm16");
    ASSERT_EQ(r.code, 0) << r.sortie;
    SignalAudio sortie;
    ASSERT_TRUE(FichierAudio::cree()->lit(cheminSortie, sortie, erreur)) << erreur;
    EXPECT_EQ(sortie.frequence, 32000.0); // the input file's rate
    // The file has one channel, but the output follows the plug-in's two outputs.
    ASSERT_EQ(sortie.canaux.size(), 2u);
    ASSERT_EQ(sortie.trames(), 16000u);
    // Skips 0.1 s of settling. The input's RMS is about 0.354, so 0.1 is a loose floor that proves
    // signal on both channels without fixing the equaliser's gain.
    for (const auto& canal : sortie.canaux)
        EXPECT_GT(rms(canal, 3200, 16000), 0.1);
    std::remove(cheminEntree.c_str());
    std::remove(cheminSortie.c_str());
}

} // namespace
