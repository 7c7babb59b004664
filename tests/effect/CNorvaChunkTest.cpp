// The effect's state through the host's project: what a new effect makes of
// the chunk of another, the chunks it refuses, and the options.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "DossierPresets.h"
#include "ListeEvenementsMidi.h"
#include "model/CInfoPreset.h"

namespace
{

using Octets = std::vector<uint8_t>;

// Goes through the AEffect's function pointer as a host does, so the tests also cover the
// dispatcher's checks on pointer and size.
intptr_t appeler(CNorva& e, int32_t opcode, int32_t index, intptr_t value, void* ptr)
{
    AEffect* a = e.getAeffect();
    return a->dispatcher(a, opcode, index, value, ptr, 0.0f);
}

// Copies the bytes out because the effect keeps the buffer and writes over it at the next
// effGetChunk. An answer of zero or less, or a null pointer, gives an empty vector, which then
// fails the callers' size checks.
Octets chunkDe(CNorva& e, int32_t index = 0)
{
    void* donnees = nullptr;
    const intptr_t n = appeler(e, effGetChunk, index, 0, &donnees);
    if (n <= 0 || !donnees)
        return {};
    const uint8_t* d = static_cast<const uint8_t*>(donnees);
    return Octets(d, d + n);
}

// Takes the chunk by value: the dispatcher wants a non-const pointer, and this way the caller's
// bytes can't change. The answer is 1 for a chunk taken and 0 for one refused.
intptr_t donnerChunk(CNorva& e, Octets chunk)
{
    return appeler(e, effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
}

// A snapshot of the whole state record, so that two effects, or one effect before and after a
// call, can be compared word by word.
std::vector<int32_t> mots(const CNorva& e)
{
    std::vector<int32_t> m;
    for (int i = 0; i < CEtatPreset::kNombreMots; ++i)
        m.push_back(e.getEtat()->entier(i));
    return m;
}

// Words that no chunk carries (options aside).
bool motLaisse(int m)
{
    return m == 0 || (m >= 672 && m <= 687) || m == 730 || m == CEtatPreset::kMotModifieAnnonce ||
           m == CEtatPreset::kMotAB;
}
// The words of the preset information's texts and of the program name.
bool motTexte(int m)
{
    // 40 words are 160 bytes of preset texts, and 6 words are 24 bytes of program name. Words 728
    // and 729 lie between them but are left out, so they are still compared exactly.
    return (m >= 688 && m < 728) || (m >= 731 && m < 737);
}
bool motOption(int m)
{
    return m >= CEtatPreset::kPremierMotOptions;
}

// A spoken-like input: a 120 Hz pulse train under a slow swell.
std::vector<float> entree(size_t n)
{
    std::vector<float> x(n, 0.0f);
    // One pulse every 367 samples is about 120 Hz at 44.1 kHz. The swell starts at half height, so
    // the first pulse is 0.4 and the input is not silent at the start.
    for (size_t i = 0; i < n; ++i)
        x[i] = (i % 367 == 0 ? 0.8f : 0.0f) * static_cast<float>(0.5 + 0.5 * std::sin(i * 1e-4));
    return x;
}

// Renders the input through the effect with a two-note chord, in host
// blocks of 256, and answers the left then right output.
std::vector<float> rendre(CNorva& e, const std::vector<float>& x)
{
    appeler(e, effMainsChanged, 0, 1, nullptr);
    const size_t bloc = 256;
    std::vector<float> sortie;
    std::vector<float> g(bloc), d(bloc);
    // Only whole blocks are rendered; a remainder shorter than 256 samples is dropped. The output
    // alternates 256 left and 256 right samples, block after block.
    for (size_t debut = 0; debut + bloc <= x.size(); debut += bloc)
    {
        ListeEvenementsMidi ev;
        if (debut == 0)
        {
            ev.ajouter(10, 0x90, 48, 100);
            ev.ajouter(100, 0x90, 55, 90);
        }
        // Block 40 starts at sample 10240, halfway through the 20480 samples the test renders.
        // Note 48 ends there and 55 goes on, so the render covers a chord, a release and a single
        // held note.
        if (debut == bloc * 40)
            ev.ajouter(0, 0x80, 48, 0);
        // The events go in before the audio of the same block, since the block that follows plays
        // the queue and empties it.
        e.processEvents(ev.liste());
        float* entrees[2] = {const_cast<float*>(x.data() + debut), const_cast<float*>(x.data() + debut)};
        float* sorties[2] = {g.data(), d.data()};
        e.processReplacing(entrees, sorties, static_cast<int32_t>(bloc));
        sortie.insert(sortie.end(), g.begin(), g.end());
        sortie.insert(sortie.end(), d.begin(), d.end());
    }
    return sortie;
}

// Counts the engine calls and ignores what they carry; the refusal test only needs to know that
// there were none.
class Compteur : public ObservateurMoteur
{
public:
    void appel(const AppelMoteur&) override { ++n; }
    int n = 0;
};

class CNorvaChunk : public DossierPresets
{
protected:
    // The preset files must be in place before a test builds its effect, because the tests expect
    // a preset to be selected as soon as it is built.
    void SetUp() override
    {
        DossierPresets::SetUp();
        poser({0, "Zero", "Bank", "Me", "P", 0, "!VOLUME_GENERAL#0.4#\n!LEVEL_EXCITATION#0.7#\n"});
        poser({1, "One", "Other", "You", "Q", 1, "!LEVEL_VOCODEUR#0.9#\n"});
    }

    // The effect after an evening's work: knobs, switches, a detector
    // choice, the routing matrix, a held note and a new preset name.
    void travailler(CNorva& e)
    {
        e.setParameterAutomated(0, 0.62f);
        e.setParameterAutomated(2, 0.31f);
        e.setParameterAutomated(26, 0.77f);
        e.setParameterAutomated(111, 0.9f);
        e.setParameterAutomated(150, 2.0f);
        e.setParameterAutomated(174, 1.0f);
        e.setParameterAutomated(61, 0.58f);
        e.setParameterAutomated(1, 0.53f);
        std::vector<float> matrice(CEtatPreset::kTailleMatrice, 0.0f);
        // Sets the anti-diagonal of the 22 by 22 matrix: row 0 gets index 21, row 1 index 42, row
        // 21 index 462. A transposed matrix would look the same, but one shifted by a word would
        // not.
        for (int i = 0; i < 22; ++i)
            matrice[static_cast<size_t>(i * 22 + (21 - i))] = 1.0f;
        e.setValeursMatrice(173, matrice.data(), static_cast<int>(matrice.size()));
        CInfoPreset info;
        // The information is read, changed and written back whole, so the other fields keep what
        // the loaded preset gave them.
        e.getEtat()->lireInfo(info);
        std::snprintf(info.nom, sizeof info.nom, "Evening session");
        e.getEtat()->ecrireInfo(info);
    }
};

TEST_F(CNorvaChunk, ANewEffectGivenTheChunkHoldsEveryWordAndRendersTheSame)
{
    CNorvaBibliotheque& a = construire();
    ASSERT_TRUE(a.estPret());
    travailler(a);
    const Octets chunk = chunkDe(a);
    ASSERT_EQ(chunk.size(), 2900u);

    CNorvaBibliotheque b;
    ASSERT_TRUE(b.estPret());
    // Without this difference the comparisons below could pass even if the chunk changed nothing
    // in b.
    ASSERT_NE(b.getParameter(0), a.getParameter(0)) << "b starts elsewhere";
    EXPECT_EQ(donnerChunk(b, chunk), 1);
    const std::vector<int32_t> ma = mots(a), mb = mots(b);
    for (int m = 0; m < CEtatPreset::kNombreMots; ++m)
    {
        if (!motLaisse(m) && !motOption(m) && !motTexte(m))
        {
            ASSERT_EQ(mb[static_cast<size_t>(m)], ma[static_cast<size_t>(m)]) << "word " << m;
        }
    }
    // The texts up to their ends; what a field held past its end is no text.
    CInfoPreset ia, ib;
    a.getEtat()->lireInfo(ia);
    b.getEtat()->lireInfo(ib);
    // The braced list needs one common member-pointer type, so only text fields of the same array
    // length can be added to it.
    for (auto champ : {&CInfoPreset::nom, &CInfoPreset::banque, &CInfoPreset::auteur, &CInfoPreset::projet})
        EXPECT_STREQ(ib.*champ, ia.*champ);
    EXPECT_STREQ(ib.dateCreation, ia.dateCreation);
    EXPECT_STREQ(ib.dateModification, ia.dateModification);
    char pa[kVstMaxProgNameLen + 1] = {}, pb[kVstMaxProgNameLen + 1] = {};
    a.getProgramName(pa);
    b.getProgramName(pb);
    EXPECT_STREQ(pb, pa);
    EXPECT_STREQ(ib.nom, "Evening session");
    EXPECT_STREQ(b.getTexteParametre(185), "Zero*") << "the selected preset, marked modified";
    // The second chunk must match byte for byte, including whatever follows the end of each text,
    // which the text comparisons above do not look at.
    EXPECT_EQ(chunkDe(b), chunk);

    const std::vector<float> x = entree(256 * 80);
    const std::vector<float> ra = rendre(a, x), rb = rendre(b, x);
    // Two silent outputs would also be equal, so the energy check comes before the sample
    // comparison.
    double energie = 0.0;
    for (float v : ra)
        energie += static_cast<double>(v) * v;
    EXPECT_GT(energie, 1e-3) << "the render is not silence";
    ASSERT_EQ(ra.size(), rb.size());
    // Samples must be equal exactly, with no tolerance. Counting the differences gives one failure
    // message instead of up to 40960.
    size_t ecarts = 0;
    for (size_t i = 0; i < ra.size(); ++i)
        ecarts += ra[i] != rb[i];
    EXPECT_EQ(ecarts, 0u) << "samples that differ";
}

TEST_F(CNorvaChunk, HeldNotesAndThePresetSelectionTravel)
{
    CNorvaBibliotheque& a = construire();
    a.chargerPresetBanque(1, 0);
    ASSERT_STREQ(a.getTexteParametre(185), "One");
    a.etatSouris(0x08, 223); // the keyboard latch
    ASSERT_EQ(a.jouerNote(64, 100), 1);
    ASSERT_EQ(a.jouerNote(67, 100), 1);
    // Releasing the latch does not empty the note memory; only a note off does. The chunk taken
    // next therefore still holds 64 and 67.
    a.etatSouris(0, 223);
    const Octets chunk = chunkDe(a);

    CNorvaBibliotheque b;
    EnregistreurFenetre o;
    ASSERT_TRUE(o.ecouter(b.getNorvaEdit()));
    // Clears the menu request left by the opening, so the request found at the end of the test can
    // only come from the chunk.
    b.getNorvaEdit()->idle(); // the menus the opening asked for
    const int affichages = HoteFactice::courant().nombre(audioMasterUpdateDisplay);
    ASSERT_EQ(donnerChunk(b, chunk), 1);
    o.taire();
    EXPECT_EQ(b.getEtat()->entier(CEtatPreset::kPremiereNoteTenue), 64);
    EXPECT_EQ(b.getEtat()->entier(CEtatPreset::kPremiereNoteTenue + 1), 67);
    EXPECT_EQ(b.getBanqueCourante(), a.getBanqueCourante());
    EXPECT_EQ(b.getPresetCourant(), a.getPresetCourant());
    EXPECT_STREQ(b.getTexteParametre(185), "One*");
    EXPECT_EQ(HoteFactice::courant().nombre(audioMasterUpdateDisplay), affichages + 1);

    // As a preset load: the notes off first, every parameter echoed, then
    // the factory look and the selectors; the menus are rebuilt at the next
    // idle.
    ASSERT_FALSE(o.appels.empty());
    EXPECT_EQ(o.appels.front(), "note 223 -1 0");
    // A sample of the echoed parameters, found by prefix. The space after the number keeps 26 from
    // matching a longer index that starts with the same digits.
    for (int i : {0, 26, 111, 150, 174, 177})
        EXPECT_NE(std::find_if(o.appels.begin(), o.appels.end(),
                               [i](const std::string& s)
                               { return s.rfind("valeur " + std::to_string(i) + " ", 0) == 0; }),
                  o.appels.end())
            << i;
    const std::vector<std::string> fin(o.appels.end() - 3, o.appels.end());
    EXPECT_EQ(fin, (std::vector<std::string>{"apparence 183 1", "valeur 184 0", "valeur 185 0"}));
    EXPECT_TRUE(b.getNorvaEdit()->getMajMenusDemandee());
}

TEST_F(CNorvaChunk, RefusedChunksLeaveEverythingAsItWas)
{
    CNorvaBibliotheque& e = construire();
    travailler(e);
    // Parameter 160 puts the options in the chunk, so this gives two valid starting points: 2928
    // bytes with 7 option words, and 2900 without them.
    e.setParametre(160, 1.0f); // options in the project, for a chunk that has them
    const Octets avecOptions = chunkDe(e);
    e.setParametre(160, 0.0f);
    const Octets valide = chunkDe(e);
    ASSERT_EQ(avecOptions.size(), 2928u);
    ASSERT_EQ(valide.size(), 2900u);

    // memcpy writes the word in the machine's own byte order and works at any offset; a cast
    // pointer would need alignment.
    auto mot = [](Octets& c, size_t octet, uint32_t v) { std::memcpy(c.data() + octet, &v, 4); };
    auto reel = [&](Octets& c, size_t octet, float v)
    {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        mot(c, octet, b);
    };
    // Byte offsets after the 12-byte header: 661 words of values put the held notes at 2656, the
    // information at 2696 and the program name at 2864. The modified mark follows at 2888.
    const size_t notes = 12 + 4 * (161 + 484 + 16), info = notes + 40, nomProgramme = info + 168;
    const size_t modifie = nomProgramme + 24;
    struct Cas
    {
        const char* nom;
        std::function<void(Octets&)> abimer;
        bool options;
    };
    // Each case damages one thing in a valid chunk. 2900 bytes hold (2900 - 12) / 4 = 722 words,
    // so a count of 723 is one too many, and 729 is the count with 7 options. For held notes -1
    // means empty, so -2 and 128 lie just outside the range. The preset number is the last word of
    // the information, and # is the separator in preset files.
    const Cas cas[] = {
        {"empty", [](Octets& c) { c.clear(); }, false},
        {"header only", [](Octets& c) { c.resize(12); }, false},
        {"truncated by one byte", [](Octets& c) { c.pop_back(); }, false},
        {"one byte too many", [](Octets& c) { c.push_back(0); }, false},
        {"wrong magic", [](Octets& c) { c[1] = 'X'; }, false},
        {"newer version", [&](Octets& c) { mot(c, 4, 2); }, false},
        {"word count above the size", [&](Octets& c) { mot(c, 8, 723); }, false},
        {"word count of options without them", [&](Octets& c) { mot(c, 8, 729); }, false},
        {"size and count agree on no layout",
         [&](Octets& c)
         {
             // Here size and count agree with each other, 100 words in 412 bytes, so only a check
             // against the known layouts can refuse the chunk.
             c.resize(12 + 400);
             mot(c, 8, 100);
         },
         false},
        {"NaN parameter", [&](Octets& c) { reel(c, 12, std::numeric_limits<float>::quiet_NaN()); }, false},
        {"infinite matrix value",
         [&](Octets& c) { reel(c, 12 + 4 * 200, std::numeric_limits<float>::infinity()); }, false},
        {"held note 128", [&](Octets& c) { mot(c, notes + 8, 128); }, false},
        {"held note -2", [&](Octets& c) { mot(c, notes, static_cast<uint32_t>(-2)); }, false},
        {"modified mark 2", [&](Octets& c) { mot(c, modifie, 2); }, false},
        {"preset number 104", [&](Octets& c) { mot(c, info + 164, 104); }, false},
        {"name without its end", [&](Octets& c) { std::memset(c.data() + info, 'A', 32); }, false},
        {"name with a #", [&](Octets& c) { c[info + 2] = '#'; }, false},
        {"program name with a line feed", [&](Octets& c) { c[nomProgramme] = '\n'; }, false},
        {"NaN option", [&](Octets& c) { reel(c, 2900 + 12, std::numeric_limits<float>::quiet_NaN()); }, true},
    };

    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        // Anything the last chunk's parameters left for the engine goes first.
        float g[64] = {}, d[64] = {};
        float* sorties[2] = {g, d};
        float* entrees[2] = {g, d};
        e.processReplacing(entrees, sorties, 64);

        Octets abime = c.options ? avecOptions : valide;
        c.abimer(abime);
        EnregistreurFenetre o;
        ASSERT_TRUE(o.ecouter(e.getNorvaEdit()));
        e.processReplacing(entrees, sorties, 64);
        e.getNorvaEdit()->idle();
        // Taken after the audio block and the idle, so that work still pending from earlier does
        // not show up as a change made by the refused chunk.
        const std::vector<int32_t> avant = mots(e);
        o.appels.clear();
        Compteur moteur;
        e.setObservateurMoteur(&moteur);
        EXPECT_EQ(donnerChunk(e, abime), 0);
        // Parameters can reach the engine later, in the audio callback. Without this block a
        // refused chunk that had queued some would go unnoticed.
        e.processReplacing(entrees, sorties, 64);
        // The counter is local to this pass of the loop, so the effect must let go of it before it
        // is destroyed.
        e.setObservateurMoteur(nullptr);
        EXPECT_EQ(mots(e), avant);
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(o.appels.empty()) << o.appels.front();
        EXPECT_FALSE(e.getNorvaEdit()->getMajMenusDemandee());
        EXPECT_EQ(moteur.n, 0) << "engine calls after the refusal";
    }

    // The dispatcher's own guards: no data, and sizes no 32-bit size holds.
    Octets c = valide;
    EXPECT_EQ(appeler(e, effSetChunk, 0, static_cast<intptr_t>(c.size()), nullptr), 0);
    EXPECT_EQ(appeler(e, effSetChunk, 0, -1, c.data()), 0);
    if (sizeof(intptr_t) > 4)
    {
        // Worked out at run time: a 32-bit build never takes this branch.
        int64_t tropGrand = int64_t{INT32_MAX} + 1 + 2900;
        // The size is 2147486548 but the buffer holds only 2900 bytes, so the refusal has to come
        // from the size alone, before any data is read.
        EXPECT_EQ(appeler(e, effSetChunk, 0, static_cast<intptr_t>(tropGrand), c.data()), 0);
    }
    EXPECT_EQ(appeler(e, effGetChunk, 0, 0, nullptr), 0);
    // After all the refusals the same effect must still accept a good chunk.
    EXPECT_EQ(donnerChunk(e, valide), 1) << "the undamaged chunk";
}

TEST_F(CNorvaChunk, OptionsTravelOnlyWhenSavedInTheProject)
{
    CNorvaBibliotheque& a = construire();
    a.setParametre(162, 2.0f); // wheel step 0.1
    a.setParametre(165, 1.0f); // meters at mid speed
    a.setParametre(163, 0.0f); // no pop-up
    const Octets sans = chunkDe(a);

    CNorvaBibliotheque b;
    auto options = [](const CNorva& e)
    {
        const std::vector<int32_t> m = mots(e);
        // The options are the last words of the state record, so they are taken from its end.
        return std::vector<int32_t>(m.end() - CEtatPreset::kNombreOptions, m.end());
    };
    const std::vector<int32_t> optionsB = options(b);
    ASSERT_EQ(donnerChunk(b, sans), 1);
    EXPECT_EQ(options(b), optionsB) << "the options stay those of b's options file";
    // The step is still 0.01 although a was set to 0.1, which shows that the values in use stayed
    // as well as the stored words.
    EXPECT_EQ(b.getPasMolette(), 0.01f);

    a.setParametre(160, 1.0f);
    const Octets avec = chunkDe(a);
    ASSERT_EQ(avec.size(), sans.size() + 4 * CEtatPreset::kNombreOptions);
    ASSERT_EQ(donnerChunk(b, avec), 1);
    EXPECT_EQ(options(b), options(a));
    EXPECT_EQ(b.getPasMolette(), 0.1f);
    EXPECT_EQ(b.getParameter(160), 1.0f) << "the option itself came along";
}

TEST_F(CNorvaChunk, TheBufferIsTheEffectsUntilTheNextCall)
{
    CNorvaBibliotheque& e = construire();
    void* premier = nullptr;
    const intptr_t n = appeler(e, effGetChunk, 0, 0, &premier);
    ASSERT_GT(n, 0);
    const Octets copie(static_cast<uint8_t*>(premier), static_cast<uint8_t*>(premier) + n);
    e.setParameterAutomated(0, 0.11f);
    // Reads through the first pointer again: the parameter change must neither move the buffer nor
    // rewrite it.
    EXPECT_EQ(Octets(static_cast<uint8_t*>(premier), static_cast<uint8_t*>(premier) + n), copie)
        << "a change does not touch the chunk already answered";
    void* second = nullptr;
    EXPECT_EQ(appeler(e, effGetChunk, 1, 0, &second), n) << "a preset's chunk is the bank's";
    // The second call fills the same buffer, so the first pointer now shows the new state. A host
    // that wants to keep a chunk must copy it before asking again.
    EXPECT_EQ(second, premier);
    EXPECT_NE(Octets(static_cast<uint8_t*>(second), static_cast<uint8_t*>(second) + n), copie);
}

} // namespace
