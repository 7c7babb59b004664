/*
 * Checks the WAV encoder and decoder on byte vectors in memory, then the file reading and writing
 * against libsndfile. Valid and faulty files are assembled by hand with wavBrut, so the decoder is
 * not judged only by what the encoder produces. The round trips start from signalEssai, whose
 * values stay within 0.9 of zero and therefore clip only where a test puts larger samples in.
 * Damaged copies of one good file then go through the decoder, which has to refuse them with a
 * reason or return channels of equal length.
 */
#include "host/FichierWav.h"
#if !defined(_WIN32)
#include "host/FichierAudioSndfile.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Octets = std::vector<uint8_t>;

// Gives each channel its own sine: channel c advances by 0.01 * (c + 1) radians a frame and starts
// at phase c. Since no two channels are alike, swapped or wrongly interleaved channels fail the
// comparison.
SignalAudio signalEssai(size_t canaux, size_t trames, double frequence)
{
    SignalAudio s;
    s.frequence = frequence;
    s.canaux.assign(canaux, std::vector<float>(trames));
    for (size_t c = 0; c < canaux; ++c)
        for (size_t t = 0; t < trames; ++t)
            s.canaux[c][t] = static_cast<float>(
                0.9 * std::sin(0.01 * static_cast<double>(t * (c + 1)) + static_cast<double>(c)));
    return s;
}

// Copies exactly four characters and no terminator, so the tag must have at least four.
void ajoute(Octets& o, const char* balise)
{
    o.insert(o.end(), balise, balise + 4);
}

// Low byte first, as RIFF wants: 0x1234 gives 34 12. Bits above the sixteenth are dropped.
void ajoute16(Octets& o, uint32_t v)
{
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}

void ajoute32(Octets& o, uint32_t v)
{
    ajoute16(o, v & 0xFFFF);
    ajoute16(o, v >> 16);
}

// A WAV file by hand: fmt chunk (plain or extensible), optional extra chunk
// before the data, and the sample bytes as given.
Octets wavBrut(uint16_t code, uint16_t canaux, uint16_t bits, const Octets& donnees, bool extensible = false,
               const Octets& blocAvant = {})
{
    // The fmt body is built apart because its length has to be written before it: 16 bytes for the
    // plain form, 40 for the extensible one.
    Octets fmt;
    ajoute16(fmt, extensible ? 0xFFFE : code);
    ajoute16(fmt, canaux);
    ajoute32(fmt, 22050);
    ajoute32(fmt, 22050u * canaux * bits / 8u);
    // Bytes per frame, 4 for 16-bit stereo. The division rounds down, so 4-bit mono gives 0 and
    // 12-bit mono gives 1.
    ajoute16(fmt, static_cast<uint32_t>(canaux * bits / 8u));
    ajoute16(fmt, bits);
    if (extensible)
    {
        // Length of what follows in the extension: 2 bytes of valid bits, 4 of channel mask and 16
        // of GUID make 22.
        ajoute16(fmt, 22);
        ajoute16(fmt, bits);
        ajoute32(fmt, 0);
        ajoute16(fmt, code); // the sub-format GUID starts with the plain code
        const uint8_t resteGuid[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), resteGuid, resteGuid + 14);
    }
    Octets o;
    ajoute(o, "RIFF");
    ajoute32(o, 0); // patched below
    ajoute(o, "WAVE");
    ajoute(o, "fmt ");
    ajoute32(o, static_cast<uint32_t>(fmt.size()));
    o.insert(o.end(), fmt.begin(), fmt.end());
    o.insert(o.end(), blocAvant.begin(), blocAvant.end());
    ajoute(o, "data");
    ajoute32(o, static_cast<uint32_t>(donnees.size()));
    o.insert(o.end(), donnees.begin(), donnees.end());
    // The RIFF size counts everything after the tag and the size field themselves, hence the 8
    // taken off. It can be filled in only once all chunks are in place.
    const uint32_t riff = static_cast<uint32_t>(o.size() - 8);
    std::memcpy(o.data() + 4, &riff, 4); // little-endian host assumed by the tests only
    return o;
}

TEST(FichierWav, FloatRoundTripIsExact)
{
    SignalAudio s = signalEssai(2, 1001, 48000.0);
    s.canaux[1][3] = std::numeric_limits<float>::infinity(); // float keeps what it is given
    Octets o;
    std::string erreur;
    ASSERT_TRUE(FichierWav::encode(s, FormatEcriture::Flottant32, o, erreur)) << erreur;
    SignalAudio relu;
    ASSERT_TRUE(FichierWav::decode(o, relu, erreur)) << erreur;
    EXPECT_EQ(relu.frequence, 48000.0);
    ASSERT_EQ(relu.canaux.size(), 2u);
    // Compared with no tolerance. The infinity passes because it equals itself; a NaN in the
    // signal would make this fail even when kept bit for bit.
    EXPECT_EQ(relu.canaux, s.canaux);
}

TEST(FichierWav, Pcm16RoundsClipsAndSilencesNonFinite)
{
    // The first four samples are replaced by the special cases, and the loop at the end checks the
    // ordinary ones from index 4 on.
    SignalAudio s = signalEssai(1, 300, 44100.0);
    s.canaux[0][0] = 1.5f;
    s.canaux[0][1] = -1.5f;
    s.canaux[0][2] = std::nanf("");
    s.canaux[0][3] = 0.5f;
    Octets o;
    std::string erreur;
    ASSERT_TRUE(FichierWav::encode(s, FormatEcriture::Pcm16, o, erreur)) << erreur;
    // The header is 12 bytes of RIFF, 24 of fmt and 8 of data header, 44 in all; 300 mono samples
    // of 2 bytes add 600.
    EXPECT_EQ(o.size(), 44u + 600u);
    SignalAudio relu;
    ASSERT_TRUE(FichierWav::decode(o, relu, erreur)) << erreur;
    ASSERT_EQ(relu.trames(), 300u);
    // The two ends differ because 16-bit integers reach -32768 but only 32767. The 0.5 case shows
    // the rounding: 0.5 * 32767 is 16383.5, stored as 16384, where truncation would give 16383.
    EXPECT_FLOAT_EQ(relu.canaux[0][0], 32767.0f / 32768.0f);
    EXPECT_FLOAT_EQ(relu.canaux[0][1], -1.0f);
    EXPECT_EQ(relu.canaux[0][2], 0.0f);
    EXPECT_FLOAT_EQ(relu.canaux[0][3], 16384.0f / 32768.0f);
    // Rounding costs at most half a step, and scaling by 32767 one way and 32768 the other less
    // than one more, so the bound is a step and a half.
    for (size_t t = 4; t < 300; ++t)
        EXPECT_NEAR(relu.canaux[0][t], s.canaux[0][t], 1.5 / 32768.0); // scaled by 32767 out, 1/32768 in
}

TEST(FichierWav, ReadsTheIntegerAndFloatLayouts)
{
    Octets flottant;
    for (float x : {0.25f, -0.75f})
    {
        uint32_t brut;
        std::memcpy(&brut, &x, 4);
        ajoute32(flottant, brut);
    }
    // A LIST chunk of odd length, with its pad byte, before the data.
    Octets liste;
    ajoute(liste, "LIST");
    // The size says 3 and leaves the pad byte out. A reader that moves on by 3 instead of 4 would
    // look for the next tag one byte early and miss the data chunk.
    ajoute32(liste, 3);
    liste.insert(liste.end(), {'a', 'b', 'c', 0});

    // The expected values hold one vector per channel, while the bytes are interleaved by frame.
    // 8-bit samples are unsigned around 128, so 0xC0 is (192 - 128) / 128 = 0.5. The wider ones
    // are signed with the low byte first: 00 00 40 is 0x400000, and 4194304 / 8388608 is 0.5
    // again.
    struct Cas
    {
        const char* nom;
        Octets octets;
        std::vector<std::vector<float>> attendu;
    } cas[] = {
        {"pcm8", wavBrut(1, 1, 8, {0x80, 0xC0, 0x00}), {{0.0f, 0.5f, -1.0f}}},
        {"pcm16 stereo",
         wavBrut(1, 2, 16, {0x00, 0x40, 0x00, 0x80, 0xFF, 0xFF, 0x00, 0xC0}),
         {{0.5f, -1.0f / 32768.0f}, {-1.0f, -0.5f}}},
        {"pcm24",
         wavBrut(1, 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0, 0x01, 0x00, 0x00}),
         {{0.5f, -0.5f, 1.0f / 8388608.0f}}},
        {"pcm32", wavBrut(1, 1, 32, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x80}), {{0.5f, -1.0f}}},
        {"float32", wavBrut(3, 1, 32, flottant), {{0.25f, -0.75f}}},
        {"extensible pcm24", wavBrut(1, 1, 24, {0x00, 0x00, 0x40}, true), {{0.5f}}},
        {"extensible float", wavBrut(3, 2, 32, flottant, true), {{0.25f}, {-0.75f}}},
        {"odd chunk before data", wavBrut(1, 1, 16, {0x00, 0x40}, false, liste), {{0.5f}}},
        // A cut file keeps its whole frames.
        {"cut data",
         []
         {
             Octets o = wavBrut(1, 2, 16, {0x00, 0x40, 0x00, 0x40, 0x00, 0x20, 0x00, 0x20});
             // Leaves 5 of the 8 sample bytes while the data header still announces 8. At 4 bytes
             // a frame only the first frame is whole, so each channel keeps one sample.
             o.resize(o.size() - 3);
             return o;
         }(),
         {{0.5f}, {0.5f}}},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        SignalAudio s;
        std::string erreur;
        ASSERT_TRUE(FichierWav::decode(c.octets, s, erreur)) << erreur;
        EXPECT_EQ(s.frequence, 22050.0);
        EXPECT_EQ(s.canaux, c.attendu);
    }
}

TEST(FichierWav, RefusesWhatItCannotRead)
{
    Octets sansFormat;
    ajoute(sansFormat, "RIFF");
    ajoute32(sansFormat, 12);
    ajoute(sansFormat, "WAVE");
    ajoute(sansFormat, "data");
    ajoute32(sansFormat, 0);
    Octets sansDonnees = wavBrut(1, 1, 16, {});
    // With no samples the file ends in the 8 bytes of the data header, so cutting them leaves just
    // the RIFF header and fmt.
    sansDonnees.resize(sansDonnees.size() - 8); // drop the data chunk header
    Octets alignementFaux = wavBrut(1, 2, 16, {0, 0, 0, 0});
    // Byte 32 is the low byte of the frame size: 12 bytes of RIFF header, 8 of chunk header, then
    // 12 into the fmt body. It goes from 4 to 3, which contradicts two 16-bit channels.
    alignementFaux[32] = 3;

    struct Cas
    {
        const char* nom;
        Octets octets;
    } cas[] = {
        {"empty", {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"data before fmt", sansFormat},
        {"no data", sansDonnees},
        {"ADPCM", wavBrut(2, 1, 4, {0, 0})},
        {"pcm12", wavBrut(1, 1, 12, {0, 0})},
        {"float64", wavBrut(3, 1, 64, Octets(8, 0))},
        {"no channels", wavBrut(1, 0, 16, {0, 0})},
        {"bad alignment", alignementFaux},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        SignalAudio s;
        std::string erreur;
        EXPECT_FALSE(FichierWav::decode(c.octets, s, erreur));
        EXPECT_FALSE(erreur.empty());
    }
    // The writer has to refuse too: this signal was given neither channels nor a rate.
    SignalAudio vide;
    Octets o;
    std::string erreur;
    EXPECT_FALSE(FichierWav::encode(vide, FormatEcriture::Flottant32, o, erreur));
}

TEST(FichierWav, EveryCutOrCorruptedCopyIsReadSafely)
{
    Octets liste;
    ajoute(liste, "LIST");
    ajoute32(liste, 1);
    liste.insert(liste.end(), {'x', 0});
    // 138 bytes in all: RIFF header to 11, fmt to 59, LIST to 69, data header to 77, then ten
    // 6-byte frames. The extensible form and the odd chunk are there so that damage reaches those
    // paths of the decoder as well.
    const Octets entier = wavBrut(1, 2, 24, Octets(60, 0x11), true, liste);
    // A damaged file is refused or read as far as it goes, never past its
    // bytes (the sanitizer builds check that), and what is read is consistent.
    auto lit = [](const Octets& o)
    {
        SignalAudio s;
        std::string erreur;
        if (FichierWav::decode(o, s, erreur))
        {
            EXPECT_FALSE(s.canaux.empty());
            for (const auto& c : s.canaux)
                EXPECT_EQ(c.size(), s.trames());
        }
        else
        {
            EXPECT_FALSE(erreur.empty());
        }
    };
    for (size_t n = 0; n < entier.size(); ++n)
        lit(Octets(entier.begin(), entier.begin() + static_cast<std::ptrdiff_t>(n)));
    // The first 80 bytes cover all the headers and the first two sample bytes. Damage further into
    // the samples would change values only, not the structure.
    for (size_t i = 0; i < 80; ++i)
    {
        for (uint8_t valeur : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}})
        {
            // A fresh copy each time, so that one byte alone is wrong.
            Octets o = entier;
            o[i] = valeur;
            lit(o);
        }
    }
}

#if !defined(_WIN32)
// libsndfile is an independent reader and writer: files of each side must
// read back the same on the other.
TEST(FichierWav, AgreesWithLibsndfileBothWays)
{
    const SignalAudio s = signalEssai(3, 4099, 96000.0);
    FichierWav nous;
    FichierAudioSndfile sndfile;
    const std::string chemin = testing::TempDir() + "tarvo_wav_croise.wav";
    for (FormatEcriture format : {FormatEcriture::Flottant32, FormatEcriture::Pcm16})
    {
        // Both scale by 32767 on the way out and by 1/32768 on the way in.
        const double tolerance = format == FormatEcriture::Pcm16 ? 1.5 / 32768.0 : 0.0;
        // Direction 0 pairs our writer with the libsndfile reader, direction 1 the reverse. Each
        // round overwrites the same file.
        FichierAudio* ecrivains[2] = {&nous, &sndfile};
        FichierAudio* lecteurs[2] = {&sndfile, &nous};
        for (int sens = 0; sens < 2; ++sens)
        {
            SCOPED_TRACE(std::string(format == FormatEcriture::Pcm16 ? "pcm16 " : "float ") +
                         (sens == 0 ? "ours to libsndfile" : "libsndfile to ours"));
            std::string erreur;
            ASSERT_TRUE(ecrivains[sens]->ecrit(chemin, s, format, erreur)) << erreur;
            SignalAudio relu;
            ASSERT_TRUE(lecteurs[sens]->lit(chemin, relu, erreur)) << erreur;
            EXPECT_EQ(relu.frequence, 96000.0);
            ASSERT_EQ(relu.canaux.size(), 3u);
            ASSERT_EQ(relu.trames(), 4099u);
            // The largest gap is kept and checked once, which avoids up to 12297 failure messages
            // for one wrong scale. For float the tolerance is 0, so the samples must match
            // exactly.
            double ecartMax = 0.0;
            for (size_t c = 0; c < 3; ++c)
                for (size_t t = 0; t < 4099; ++t)
                    ecartMax = std::max(ecartMax,
                                        std::fabs(static_cast<double>(relu.canaux[c][t]) - s.canaux[c][t]));
            EXPECT_LE(ecartMax, tolerance);
        }
    }
    std::remove(chemin.c_str());

    // The file has just been deleted, so both readers must now fail and name the path they were
    // given.
    SignalAudio rien;
    std::string erreur;
    EXPECT_FALSE(sndfile.lit(chemin, rien, erreur));
    EXPECT_NE(erreur.find(chemin), std::string::npos);
    EXPECT_FALSE(nous.lit(chemin, rien, erreur));
    EXPECT_NE(erreur.find(chemin), std::string::npos);
}
#endif

} // namespace
