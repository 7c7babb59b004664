/*
 * Drives HoteVst with small test plug-ins and compares what the host returns with what the plug-in
 * saw. The plug-in records its calls in an EtatPluginEssai, which etatDe fetches as a pointer into
 * the same process, so both sides of each call can be checked. Whole renders go through rend,
 * while one test goes through demarre, traiteBloc and arrete by hand to reach the refusals and the
 * time settings. The audio is simple enough to predict: inputs pass to the outputs, and notes add
 * a marker to the second one.
 */
#include "host/HoteVst.h"
#include "tests/host/EtatPluginEssai.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The reference points at the live record of the plug-in, not at a copy, so it can be taken before
// a render and read after it. The host must have a plug-in loaded: with none, dispatche returns 0
// and this throws.
const EtatPluginEssai& etatDe(HoteVst& hote)
{
    const intptr_t p = hote.dispatche(effVendorSpecific, kIndexEtatEssai);
    if (!p)
        throw std::runtime_error("the test plug-in gave no state");
    return *reinterpret_cast<const EtatPluginEssai*>(p);
}

// Leaves out effProcessEvents, whose number depends on the notes played, so that the remaining
// order can be compared with a fixed list.
std::vector<int32_t> cycleDeVie(const EtatPluginEssai& e)
{
    std::vector<int32_t> ops;
    for (int i = 0; i < e.nbOpcodes; ++i)
        if (e.opcodes[i] != effProcessEvents)
            ops.push_back(e.opcodes[i]);
    return ops;
}

EvenementMidi evenement(int64_t trame, uint8_t statut, uint8_t d1, uint8_t d2)
{
    EvenementMidi e;
    e.trame = trame;
    e.octets[0] = statut;
    e.octets[1] = d1;
    e.octets[2] = d2;
    return e;
}

TEST(HoteVst, LoadFailuresAreReportedAndLeaveNothingLoaded)
{
    // A file that exists but holds plain text, to tell a refused library from a missing path.
    const std::string texte = testing::TempDir() + "tarvo_pas_une_bibliotheque.so";
    std::FILE* f = std::fopen(texte.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a library\n", f);
    std::fclose(f);

    // The cases fail at successive stages: no file, no library, a library without an entry point,
    // an entry point that returns null, and an effect whose magic number is wrong.
    struct Cas
    {
        std::string chemin;
        const char* fragment;
    } cas[] = {
        {"/nonexistent/tarvo/plugin.so", "cannot load"},
        {texte, "cannot load"},
        {PLUGIN_ESSAI_SANS_ENTREE, "neither VSTPluginMain nor main"},
        {PLUGIN_ESSAI_EFFET_NUL, "no effect"},
        {PLUGIN_ESSAI_MAUVAISE_MAGIE, "magic"},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.chemin);
        // A new host for each case, so that an error left by the one before cannot satisfy the
        // check.
        HoteVst hote;
        EXPECT_FALSE(hote.charge(c.chemin));
        EXPECT_FALSE(hote.estCharge());
        EXPECT_NE(hote.erreur().find(c.fragment), std::string::npos) << hote.erreur();
        // Nothing loaded: calls are harmless and a render says why it fails.
        EXPECT_EQ(hote.dispatche(effGetVendorVersion), 0);
        std::vector<std::vector<float>> sortie;
        EXPECT_FALSE(hote.rend({}, 100, 44100.0, 64, {}, sortie));
        EXPECT_FALSE(hote.erreur().empty());
    }
    std::remove(texte.c_str());
}

TEST(HoteVst, LoadsThroughEitherEntryNameAndAnswersVersion2400)
{
    for (const char* chemin : {PLUGIN_ESSAI_CORRECT, PLUGIN_ESSAI_MAIN_SEUL})
    {
        SCOPED_TRACE(chemin);
        HoteVst hote;
        ASSERT_TRUE(hote.charge(chemin)) << hote.erreur();
        EXPECT_EQ(etatDe(hote).versionHote, 2400);
        EXPECT_EQ(hote.chaine(effGetEffectName), "Essai");
        // A second load replaces the first cleanly.
        ASSERT_TRUE(hote.charge(chemin)) << hote.erreur();
        EXPECT_TRUE(hote.estCharge());
    }
}

TEST(HoteVst, InfoGivesIdentityCapabilitiesAndPins)
{
    HoteVst hote;
    ASSERT_TRUE(hote.charge(PLUGIN_ESSAI_CORRECT)) << hote.erreur();
    const InfoPlugin info = hote.info();
    EXPECT_EQ(info.effet, "Essai");
    EXPECT_EQ(info.vendeur, "Tarvo tests");
    EXPECT_EQ(info.produit, "Host test plug-in");
    EXPECT_EQ(info.versionVendeur, 1234);
    EXPECT_EQ(info.categorie, kPlugCategEffect);
    EXPECT_EQ(info.entrees, 2);
    EXPECT_EQ(info.sorties, 2);
    EXPECT_EQ(info.programmes, 1);
    EXPECT_EQ(info.parametres, 0);
    // The first character goes in the highest byte: T, s, t, 1 are 0x54, 0x73, 0x74, 0x31, which
    // the text further down shows as 0x54737431.
    EXPECT_EQ(info.identifiant, codeQuatreCaracteres('T', 's', 't', '1'));
    // One answer per string of chainesPeutFaire, in the same order. The indexes 0, 2 and 3 below
    // rely on that order, so a string inserted near the front of the list moves them.
    ASSERT_EQ(info.peutFaire.size(), HoteVst::chainesPeutFaire().size());
    EXPECT_EQ(info.peutFaire[0], std::make_pair(std::string("receiveVstEvents"), intptr_t{1}));
    EXPECT_EQ(info.peutFaire[2], std::make_pair(std::string("2in2out"), intptr_t{1}));
    EXPECT_EQ(info.peutFaire[3], std::make_pair(std::string("1in1out"), intptr_t{-1}));
    ASSERT_EQ(info.broches.size(), 2u);
    EXPECT_EQ(info.broches[1].libelle, "Essai R");
    EXPECT_EQ(info.broches[1].libelleCourt, "EsR");
    EXPECT_EQ(info.broches[1].drapeaux, kVstPinIsActive | kVstPinIsStereo);

    const std::string texte = HoteVst::texteInfo(info);
    // The report is checked by fragments, so lines can be added to it freely, but the labels and
    // the column spacing quoted here must stay as they are.
    for (const char* attendu : {"effect:          Essai\n", "vendor version:  1234\n",
                                "category:        1 (effect)\n", "unique id:       'Tst1' (0x54737431)\n",
                                "flags:           0x00000010 (canReplacing)\n", "canDo 1in1out:", "-1 (no)",
                                "output pin 1:    \"Essai R\" short \"EsR\" flags 0x3 (active stereo)"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\nin:\n" << texte;
}

TEST(HoteVst, RenderRunsTheLifeCycleAndPutsEventsOnTheirFrames)
{
    HoteVst hote;
    ASSERT_TRUE(hote.charge(PLUGIN_ESSAI_CORRECT)) << hote.erreur();
    const EtatPluginEssai& etat = etatDe(hote);
    hote.fixeTempo(97.5);

    // 1000 frames in blocks of 128 make seven full blocks and one of 104, so the short last block
    // is covered too.
    const size_t trames = 1000;
    std::vector<float> rampe(trames);
    for (size_t t = 0; t < trames; ++t)
        rampe[t] = static_cast<float>(t) / 1000.0f;
    // Frames at the edges of 128-frame blocks, and one past the end.
    const std::vector<EvenementMidi> evenements = {
        evenement(999, 0x80, 60, 0),  evenement(500, 0x90, 62, 127), evenement(128, 0x90, 61, 127),
        evenement(127, 0x90, 60, 64), evenement(0, 0x90, 59, 127),   evenement(1000, 0x90, 70, 127),
    };
    std::vector<std::vector<float>> sortie;
    // The events are handed over out of order and the host has to place them by frame. Frame 500
    // is 3 * 128 + 116, so block 3 at offset 116, and 999 is 7 * 128 + 103. Frame 1000 would be
    // the first one after the end and must not reach the plug-in, which leaves five of the six.
    ASSERT_TRUE(hote.rend({rampe}, trames, 48000.0, 128, evenements, sortie)) << hote.erreur();

    // A mono input feeds both inputs; output 1 carries the event markers.
    ASSERT_EQ(sortie.size(), 2u);
    ASSERT_EQ(sortie[0].size(), trames);
    EXPECT_EQ(sortie[0], rampe);
    // Output 1 is the ramp plus the markers, and taking output 0 away leaves the markers. Adding
    // and subtracting in float loses a little, hence the tolerance below.
    std::vector<float> marqueurs(trames);
    for (size_t t = 0; t < trames; ++t)
        marqueurs[t] = sortie[1][t] - sortie[0][t];
    std::vector<float> attendu(trames, 0.0f);
    attendu[0] = 1.0f;
    attendu[127] = 64.0f / 127.0f;
    attendu[128] = 1.0f;
    attendu[500] = 1.0f;
    attendu[999] = -1.0f;
    for (size_t t = 0; t < trames; ++t)
        EXPECT_NEAR(marqueurs[t], attendu[t], 1e-6) << "frame " << t;

    EXPECT_EQ(etat.frequence, 48000.0f);
    EXPECT_EQ(etat.tailleBloc, 128);
    ASSERT_EQ(etat.nbBlocs, 8);
    for (int b = 0; b < 8; ++b)
    {
        SCOPED_TRACE("block " + std::to_string(b));
        EXPECT_EQ(etat.longueurs[b], b < 7 ? 128 : 104);
        // The position given to the plug-in is the first frame of the block, so it may move on
        // only after the block has been processed.
        EXPECT_EQ(etat.positions[b], 128.0 * b);
        EXPECT_EQ(etat.tempos[b], 97.5);
        EXPECT_EQ(etat.drapeauxTemps[b], HoteVst::kDrapeauxTempsParDefaut);
        EXPECT_EQ(etat.niveauTraitement[b], 2);
    }
    ASSERT_EQ(etat.nbEvenements, 5);
    const int blocs[] = {0, 0, 1, 3, 7};
    const int32_t deltas[] = {0, 127, 0, 116, 103};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(etat.blocEvenement[k], blocs[k]) << "event " << k;
        EXPECT_EQ(etat.deltaEvenement[k], deltas[k]) << "event " << k;
    }
    // Counts the frames rendered, 1000, and not eight whole blocks, which would be 1024.
    EXPECT_EQ(hote.positionEchantillon(), 1000.0);
    EXPECT_EQ(hote.nombreAppels(audioMasterGetTime), 8u);

    // Closed before the log is compared, because effClose is the last entry expected.
    hote.ferme();
    // Rate and block size must come before the mains go on: a plug-in may prepare its buffers at
    // that moment and needs both by then.
    const std::vector<int32_t> ops = {effOpen,         effSetSampleRate, effSetBlockSize,
                                      effMainsChanged, effMainsChanged,  effClose};
    EXPECT_EQ(cycleDeVie(etat), ops);
    // Mains on, then off.
    int mains = 0;
    // The opcode is the same for on and off, so only the recorded value tells them apart: 1 the
    // first time, 0 the second.
    for (int i = 0; i < etat.nbOpcodes; ++i)
        if (etat.opcodes[i] == effMainsChanged)
        {
            EXPECT_EQ(etat.valeurs[i], mains++ == 0 ? 1 : 0);
        }
    // What the life cycle left out are the effProcessEvents calls. The five events fall in blocks
    // 0, 1, 3 and 7, two of them in block 0, so there is one call for each block that has events
    // and none for the others.
    EXPECT_EQ(etat.nbOpcodes - static_cast<int>(ops.size()), 4); // blocks with events
}

TEST(HoteVst, RecordsTheCallbacksThePluginMakes)
{
    HoteVst hote;
    ASSERT_TRUE(hote.charge(PLUGIN_ESSAI_CORRECT)) << hote.erreur();
    std::vector<std::vector<float>> sortie;
    // 64 frames in blocks of 32 give two blocks, which is where the counts of 2 further down come
    // from.
    ASSERT_TRUE(hote.rend({}, 64, 44100.0, 32, {}, sortie)) << hote.erreur();
    const EtatPluginEssai& etat = etatDe(hote);
    EXPECT_EQ(etat.hotePeutTemps, 1);
    // The near miss must get a plain no, so the host has to compare the whole string.
    EXPECT_EQ(etat.hotePeutAutre, -1);

    std::vector<int32_t> opcodes;
    for (const RappelHote& r : hote.rappels())
        opcodes.push_back(r.opcode);
    const std::vector<int32_t> attendus = {
        audioMasterVersion,    audioMasterBeginEdit, audioMasterEndEdit, audioMasterUpdateDisplay,
        audioMasterSizeWindow, audioMasterCanDo,     audioMasterCanDo,   audioMasterWantMidi};
    // ASSERT rather than EXPECT, as the lines below index the list up to 7 and need all eight
    // entries.
    ASSERT_EQ(opcodes, attendus);
    const auto& r = hote.rappels();
    EXPECT_EQ(r[1].index, kEditionEssai);
    EXPECT_EQ(r[2].index, kEditionEssai);
    // audioMasterSizeWindow passes the width as index and the height as value.
    EXPECT_EQ(r[4].index, 599);
    EXPECT_EQ(r[4].valeur, 791);
    EXPECT_EQ(r[5].texte, "sendVstTimeInfo");
    EXPECT_EQ(r[7].valeur, 1);
    // Per-block calls are counted, not listed.
    EXPECT_EQ(hote.nombreAppels(audioMasterGetTime), 2u);
    EXPECT_EQ(hote.nombreAppels(audioMasterGetCurrentProcessLevel), 2u);
    EXPECT_EQ(hote.nombreAppels(audioMasterBeginEdit), 1u);
    // Clears the counters along with the list, as the two checks after it show.
    hote.videRappels();
    EXPECT_TRUE(hote.rappels().empty());
    EXPECT_EQ(hote.nombreAppels(audioMasterGetTime), 0u);
}

TEST(HoteVst, BlocksByHandWithTimeInfoSettings)
{
    HoteVst hote;
    ASSERT_TRUE(hote.charge(PLUGIN_ESSAI_CORRECT)) << hote.erreur();
    const EtatPluginEssai& etat = etatDe(hote);
    // Different constants on the two inputs, so that crossed channels would show in the outputs.
    std::vector<float> a(16, 0.25f), b(16, -0.5f), l(16), r(16);
    float* entrees[] = {a.data(), b.data()};
    float* sorties[] = {l.data(), r.data()};

    EXPECT_FALSE(hote.traiteBloc(entrees, sorties, 16)); // not started
    ASSERT_TRUE(hote.demarre(96000.0, 16)) << hote.erreur();
    EXPECT_FALSE(hote.traiteBloc(entrees, sorties, 17)); // longer than announced
    EXPECT_FALSE(hote.traiteBloc(entrees, sorties, 0));
    // The refused calls must stop in the host: the plug-in has seen no block at all.
    EXPECT_EQ(etat.nbBlocs, 0);

    // A tempo of 0 with the valid flag set is passed on as it is, neither replaced by a default
    // nor hidden.
    hote.fixeTempo(0.0);
    hote.fixeDrapeauxTemps(kVstTempoValid);
    ASSERT_TRUE(hote.traiteBloc(entrees, sorties, 16, {evenement(3, 0x90, 60, 127)}));
    // From here the plug-in gets a null pointer when it asks for the time. The block still counts
    // in the position.
    hote.fixeTempsDisponible(false);
    // A block shorter than the 16 frames announced is accepted; only longer ones and empty ones
    // are refused.
    ASSERT_TRUE(hote.traiteBloc(entrees, sorties, 10));
    hote.fixeTempsDisponible(true);
    hote.fixeTempo(350.0);
    ASSERT_TRUE(hote.traiteBloc(entrees, sorties, 16));

    ASSERT_EQ(etat.nbBlocs, 3);
    EXPECT_EQ(etat.tempos[0], 0.0);
    EXPECT_EQ(etat.drapeauxTemps[0], kVstTempoValid);
    EXPECT_TRUE(etat.tempsNul[1]);
    EXPECT_FALSE(etat.tempsNul[2]);
    // 16 + 10 frames went before, including those of the block that had no time information.
    EXPECT_EQ(etat.positions[2], 26.0);
    EXPECT_EQ(etat.tempos[2], 350.0);
    EXPECT_EQ(etat.deltaEvenement[0], 3);
    // Each block overwrites the buffers, so these are samples of the third one, which had no
    // events and passes its input through unchanged.
    EXPECT_EQ(l[0], 0.25f);
    EXPECT_EQ(r[0], -0.5f);
    hote.arrete();
    EXPECT_FALSE(hote.estDemarre());
    EXPECT_FALSE(hote.traiteBloc(entrees, sorties, 16));
}

TEST(HoteVst, InputChannelsSpreadOrMixToThePluginInputs)
{
    const std::vector<float> un = {1.0f, 2.0f, 3.0f};
    const std::vector<float> deux = {10.0f, 20.0f, 30.0f};
    const std::vector<float> trois = {100.0f, 200.0f, 300.0f};
    const std::vector<float> court = {5.0f};
    const std::vector<float> zero(3, 0.0f);
    // A plug-in with two inputs takes the first two channels and ignores a third, or gets a lone
    // channel on both. One with a single input gets the average: (1 + 10) / 2 = 5.5. Channels
    // shorter than the render are filled up with zeros, and no channel at all means silence.
    struct Cas
    {
        const char* nom;
        const char* plugin;
        std::vector<std::vector<float>> entree;
        std::vector<std::vector<float>> attendu;
    } cas[] = {
        {"stereo into stereo", PLUGIN_ESSAI_CORRECT, {un, deux}, {un, deux}},
        {"three into two", PLUGIN_ESSAI_CORRECT, {un, deux, trois}, {un, deux}},
        {"silence", PLUGIN_ESSAI_CORRECT, {}, {zero, zero}},
        {"short channel padded", PLUGIN_ESSAI_CORRECT, {court}, {{5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}}},
        {"stereo mixed into mono",
         PLUGIN_ESSAI_MONO,
         {un, deux},
         {{5.5f, 11.0f, 16.5f}, {5.5f, 11.0f, 16.5f}}},
        {"mono into mono", PLUGIN_ESSAI_MONO, {trois}, {trois, trois}},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        HoteVst hote;
        ASSERT_TRUE(hote.charge(c.plugin)) << hote.erreur();
        std::vector<std::vector<float>> sortie;
        // Blocks of 2 for 3 frames, so every case also crosses a block boundary and ends on a
        // block of one frame.
        ASSERT_TRUE(hote.rend(c.entree, 3, 44100.0, 2, {}, sortie)) << hote.erreur();
        EXPECT_EQ(sortie, c.attendu);
    }
}

} // namespace
