/*
 * Feeds the MIDI reader files assembled byte by byte and compares the timed channel messages it
 * extracts. A Piste collects the events of one track, fichier wraps the tracks in their chunks,
 * and verifie compares the decoded list with the expected one. The valid files cover running
 * status, tempo changes across tracks and SMPTE time. The faulty ones must give a reason and no
 * events, and damaged copies of a good file may be read only if the times stay in order.
 */
#include "host/LecteurMidi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

using Octets = std::vector<uint8_t>;

// Writes a variable-length quantity, seven bits to a byte with the highest group first and the top
// bit set on all bytes but the last. 480 is 3 * 128 + 96 and gives 83 60. The do loop lets 0
// produce its one byte, and five groups are enough for 32 bits.
void ajouteQuantite(Octets& o, uint32_t v)
{
    uint8_t groupes[5];
    int n = 0;
    do
    {
        groupes[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v);
    // The groups were collected lowest first, so they are written backwards. Inside the loop n is
    // already the index of the current group, and index 0 is the last byte, the one without the
    // top bit.
    while (n-- > 0)
        o.push_back(static_cast<uint8_t>(groupes[n] | (n ? 0x80 : 0)));
}

// A track body written event by event: delta time, then the raw bytes.
struct Piste
{
    Octets o;
    // The bytes go in unchecked, so a test can leave out the status byte for running status or
    // write a broken message. Returning the track itself lets calls be chained.
    Piste& ev(uint32_t delta, std::initializer_list<uint8_t> octets)
    {
        ajouteQuantite(o, delta);
        o.insert(o.end(), octets);
        return *this;
    }
    // Microseconds per quarter note in three bytes, highest first: 500000 is 07 A1 20. Bits above
    // the 24th are lost.
    Piste& tempo(uint32_t delta, uint32_t microsParNoire)
    {
        return ev(delta, {0xFF, 0x51, 0x03, static_cast<uint8_t>(microsParNoire >> 16),
                          static_cast<uint8_t>(microsParNoire >> 8), static_cast<uint8_t>(microsParNoire)});
    }
    Piste& fin(uint32_t delta = 0) { return ev(delta, {0xFF, 0x2F, 0x00}); }
};

// Highest byte first, as MIDI files want, unlike the helper of the same name in the WAV tests.
void ajoute32(Octets& o, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        o.push_back(static_cast<uint8_t>(v >> s));
}

// The header comes to 14 bytes, a 4-byte tag, a 4-byte length and 6 bytes of content; a test below
// relies on that to insert a chunk right after it.
Octets fichier(int format, uint16_t division, const std::vector<Piste>& pistes)
{
    Octets o = {'M', 'T', 'h', 'd'};
    ajoute32(o, 6);
    o.push_back(0);
    o.push_back(static_cast<uint8_t>(format));
    o.push_back(static_cast<uint8_t>(pistes.size() >> 8));
    o.push_back(static_cast<uint8_t>(pistes.size()));
    o.push_back(static_cast<uint8_t>(division >> 8));
    o.push_back(static_cast<uint8_t>(division));
    for (const Piste& p : pistes)
    {
        o.insert(o.end(), {'M', 'T', 'r', 'k'});
        // The length is that of the body as given, even for a track that was cut on purpose. The
        // chunk stays consistent and the fault lies within the events.
        ajoute32(o, static_cast<uint32_t>(p.o.size()));
        o.insert(o.end(), p.o.begin(), p.o.end());
    }
    return o;
}

// For a two-byte message d2 is a filler that verifie does not compare.
struct Attendu
{
    double seconde;
    uint8_t statut, d1, d2;
    uint8_t taille;
};

void verifie(const LecteurMidi& lecteur, const std::vector<Attendu>& attendus)
{
    const auto& ev = lecteur.evenements();
    // Must stop here when the counts differ, since the loop indexes both lists. The ASSERT leaves
    // only this function, and the calling test goes on.
    ASSERT_EQ(ev.size(), attendus.size());
    for (size_t i = 0; i < ev.size(); ++i)
    {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_NEAR(ev[i].seconde, attendus[i].seconde, 1e-9);
        EXPECT_EQ(ev[i].taille, attendus[i].taille);
        EXPECT_EQ(ev[i].octets[0], attendus[i].statut);
        EXPECT_EQ(ev[i].octets[1], attendus[i].d1);
        if (attendus[i].taille == 3)
        {
            EXPECT_EQ(ev[i].octets[2], attendus[i].d2);
        }
    }
}

TEST(LecteurMidi, FormatZeroWithRunningStatusAtTheDefaultTempo)
{
    // 480 ticks per quarter note, no tempo event: 120 bpm, a tick is 1/960 s.
    Piste p;
    // The deltas add up to ticks 0, 480, 720 and 1200, which at 960 ticks a second are 0, 0.5,
    // 0.75 and 1.25 s.
    p.ev(0, {0x90, 60, 100})
        .ev(480, {64, 90}) // running status: another note on
        .ev(240, {60, 0})  // note on with velocity 0, kept as it is
        .ev(0, {0xC1, 5})  // program change: one data byte
        .ev(480, {7})      // running status with one data byte
        .ev(0, {0x80, 64, 40})
        .fin();
    LecteurMidi lecteur;
    ASSERT_TRUE(lecteur.decode(fichier(0, 480, {p}))) << lecteur.erreur();
    EXPECT_EQ(lecteur.format(), 0);
    EXPECT_EQ(lecteur.nombrePistes(), 1);
    verifie(lecteur, {{0.0, 0x90, 60, 100, 3},
                      {0.5, 0x90, 64, 90, 3},
                      {0.75, 0x90, 60, 0, 3},
                      {0.75, 0xC1, 5, 0, 2},
                      {1.25, 0xC1, 7, 0, 2},
                      {1.25, 0x80, 64, 40, 3}});
}

TEST(LecteurMidi, TwoTracksMergeInTimeUnderATempoChange)
{
    // Track 1 holds the tempo map: 120 bpm, then 60 bpm from tick 960 (1 s).
    Piste tempos;
    // The changes apply to the notes of the other two tracks. Up to tick 960 a second has 960
    // ticks, after it 480, so tick 2400 is at 1 + 1440 / 480 = 4 s. Applying the last tempo to the
    // whole file would give 5 s.
    tempos.tempo(0, 500000).tempo(960, 1000000).fin();
    Piste notes;
    notes
        .ev(480, {0x90, 60, 100}) // tick 480: 0.5 s
        .ev(480, {0x80, 60, 0})   // tick 960: 1 s, at the change
        .ev(0, {0x91, 62, 80})
        .ev(480, {0xB1, 1, 64}) // tick 1440: 1 s + 480 ticks at 60 bpm = 2 s
        .ev(960, {0x81, 62, 0}) // tick 2400: 4 s
        .fin();
    Piste autre;
    autre.ev(960, {0x92, 70, 50}).ev(1440, {0x82, 70, 0}).fin(); // ticks 960 and 2400
    LecteurMidi lecteur;
    ASSERT_TRUE(lecteur.decode(fichier(1, 480, {tempos, notes, autre}))) << lecteur.erreur();
    EXPECT_EQ(lecteur.format(), 1);
    EXPECT_EQ(lecteur.nombrePistes(), 3);
    // At equal times the earlier track comes first, then the file's order.
    verifie(lecteur, {{0.5, 0x90, 60, 100, 3},
                      {1.0, 0x80, 60, 0, 3},
                      {1.0, 0x91, 62, 80, 3},
                      {1.0, 0x92, 70, 50, 3},
                      {2.0, 0xB1, 1, 64, 3},
                      {4.0, 0x81, 62, 0, 3},
                      {4.0, 0x82, 70, 0, 3}});
}

TEST(LecteurMidi, SmpteDivisionAndSkippedChunks)
{
    // 25 frames of 40 ticks: a tick is a millisecond whatever the tempo says.
    Piste p;
    // The tempo event is a trap: under an SMPTE division it must leave the times alone. Like the
    // system exclusive and text events, it must not appear among the results, but the 1000 ticks
    // before the text still count.
    p.tempo(0, 250000)
        .ev(0, {0xF0, 0x03, 0x7E, 0x01, 0xF7})  // system exclusive, skipped
        .ev(1000, {0xFF, 0x01, 0x02, 'h', 'i'}) // text meta event
        .ev(0, {0x90, 48, 64})
        .ev(250, {0x80, 48, 64})
        .fin();
    // The high byte holds the frame rate negated, -25 or 0xE7, and the low byte the ticks per
    // frame. 25 * 40 gives 1000 ticks a second.
    Octets o = fichier(0, static_cast<uint16_t>((static_cast<uint8_t>(-25) << 8) | 40), {p});
    // An unknown chunk between header and track is passed over.
    Octets inconnu = {'X', 'Y', 'Z', 'W', 0, 0, 0, 3, 1, 2, 3};
    o.insert(o.begin() + 14, inconnu.begin(), inconnu.end());
    LecteurMidi lecteur;
    ASSERT_TRUE(lecteur.decode(o)) << lecteur.erreur();
    verifie(lecteur, {{1.0, 0x90, 48, 64, 3}, {1.25, 0x80, 48, 64, 3}});
}

TEST(LecteurMidi, MalformedFilesAreRefusedWithAReason)
{
    // Each track below breaks one rule. The first starts with a data byte when no status has been
    // seen yet that it could run on.
    Piste sansStatut;
    sansStatut.ev(0, {60, 100}).fin();
    Piste quantiteTronquee;
    // Both bytes have the top bit set, so the quantity never reaches its last byte.
    quantiteTronquee.o = {0x81, 0x82};
    Piste tronquee;
    // A note on needs two data bytes and the track ends after one.
    tronquee.ev(0, {0x90, 60});
    Piste statutSysteme;
    statutSysteme.ev(0, {0xF2, 1, 2}).fin();
    Piste donneeHaute;
    donneeHaute.ev(0, {0x90, 0x80, 1}).fin();
    // A valid header apart from its tag, so only the tag can be the cause of the refusal.
    Octets pasMidi = {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};

    struct Cas
    {
        const char* nom;
        Octets octets;
    } cas[] = {
        {"empty", {}},
        {"not a MIDI file", pasMidi},
        {"format 2", fichier(2, 96, {Piste().fin()})},
        {"zero division", fichier(0, 0, {Piste().fin()})},
        {"data byte without status", fichier(0, 96, {sansStatut})},
        {"cut delta time", fichier(0, 96, {quantiteTronquee})},
        {"cut channel message", fichier(0, 96, {tronquee})},
        {"system common status", fichier(0, 96, {statutSysteme})},
        {"data byte with the top bit", fichier(0, 96, {donneeHaute})},
        {"no track", fichier(0, 96, {})},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        LecteurMidi lecteur;
        EXPECT_FALSE(lecteur.decode(c.octets));
        EXPECT_FALSE(lecteur.erreur().empty());
        // Nothing may remain of what was read before the fault was met.
        EXPECT_TRUE(lecteur.evenements().empty());
    }
}

TEST(LecteurMidi, EveryCutOrCorruptedCopyIsReadSafely)
{
    Piste tempos;
    tempos.tempo(0, 400000).ev(10, {0xF0, 0x02, 0x01, 0xF7}).fin();
    Piste notes;
    // The second event has no status byte, and the delta 0x4000 takes three bytes, 81 80 00, so
    // cuts and changed bytes also hit running status and long quantities.
    notes.ev(0, {0x90, 60, 100}).ev(300, {62, 90}).ev(0x4000, {0xE0, 0, 64}).ev(5, {0x80, 60, 0}).fin();
    const Octets entier = fichier(1, 96, {tempos, notes});
    // Whatever the reader makes of a damaged file, it stays inside the bytes
    // (the sanitizer builds check that) and its times stay ordered and finite.
    auto lit = [](const Octets& o)
    {
        LecteurMidi lecteur;
        if (lecteur.decode(o))
        {
            double avant = 0.0;
            for (const auto& e : lecteur.evenements())
            {
                // Written as a condition that must hold, so a NaN fails it as well. Equal times
                // are allowed.
                EXPECT_TRUE(e.seconde >= avant && std::isfinite(e.seconde));
                avant = e.seconde;
            }
        }
        else
        {
            EXPECT_FALSE(lecteur.erreur().empty());
        }
    };
    // Stops one byte short of the full length: these are all the cuts, from the empty file on.
    for (size_t n = 0; n < entier.size(); ++n)
        lit(Octets(entier.begin(), entier.begin() + static_cast<std::ptrdiff_t>(n)));
    // Every byte is tried here, as lengths, deltas and status bytes are spread over the whole
    // file.
    for (size_t i = 0; i < entier.size(); ++i)
    {
        for (uint8_t valeur : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}})
        {
            Octets o = entier;
            o[i] = valeur;
            lit(o);
        }
    }
}

TEST(LecteurMidi, ReadsAFileAndNamesAMissingOne)
{
    Piste p;
    p.ev(96, {0x90, 60, 100}).fin();
    const Octets o = fichier(0, 96, {p});
    const std::string chemin = testing::TempDir() + "tarvo_lecteur_midi.mid";
    // Binary mode, or Windows would put a carriage return before any byte of value 10.
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(o.data(), 1, o.size(), f);
    std::fclose(f);

    LecteurMidi lecteur;
    ASSERT_TRUE(lecteur.litFichier(chemin)) << lecteur.erreur();
    // 96 ticks at 96 to the quarter note make one quarter, half a second at the default 120 bpm.
    verifie(lecteur, {{0.5, 0x90, 60, 100, 3}});
    std::remove(chemin.c_str());

    // The same reader, which has just succeeded, must report the failure and name the path.
    EXPECT_FALSE(lecteur.litFichier(chemin));
    EXPECT_NE(lecteur.erreur().find(chemin), std::string::npos);
}

} // namespace
