/*
 * Loads a whole RIFF file into memory and walks its chunks, turning mono 16-bit samples into
 * floats, and writes two float channels back as a 16-bit stereo file. The reader depends on the
 * format chunk coming before the data chunk, since the data is accepted only once the channel
 * count and sample size are known. Both directions handle numbers byte by byte, so the byte order
 * of the machine does not matter.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Reading espeak-ng's mono 16-bit files and writing the tests' renders.
namespace wav
{
// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never lands in
// the sign bit of an int.
inline uint32_t mot32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Mono 16-bit PCM; returns the rate, or 0 when the file is not one.
inline int lit(const std::string& chemin, std::vector<float>& echantillons)
{
    std::FILE* f = std::fopen(chemin.c_str(), "rb");
    if (f == nullptr)
        return 0;
    std::vector<unsigned char> d;
    unsigned char tampon[4096];
    size_t lus;
    while ((lus = std::fread(tampon, 1, sizeof(tampon), f)) > 0)
        d.insert(d.end(), tampon, tampon + lus);
    std::fclose(f);
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF")
        return 0;
    int canaux = 0, bits = 0, frequence = 0;
    // Needing 8 bytes for a chunk header keeps debut within the file, so the subtraction below
    // cannot wrap. Each pass moves at least 8 bytes on, even for an empty chunk.
    for (size_t p = 12; p + 8 <= d.size();)
    {
        const std::string id(d.begin() + static_cast<long>(p), d.begin() + static_cast<long>(p) + 4);
        size_t taille = mot32(&d[p + 4]);
        const size_t debut = p + 8;
        // A writer that streams may leave the data size unset.
        if (taille > d.size() - debut)
            taille = d.size() - debut;
        // The size is already clamped to the file, so 16 bytes here make every read up to debut +
        // 15 valid.
        if (id == "fmt " && taille >= 16)
        {
            canaux = d[debut + 2] | d[debut + 3] << 8;
            frequence = static_cast<int>(mot32(&d[debut + 4]));
            bits = d[debut + 14] | d[debut + 15] << 8;
        }
        else if (id == "data" && canaux == 1 && bits == 16)
        {
            // Samples are appended, so earlier content of the vector stays. An odd last byte is
            // dropped. The int16_t cast restores the sign: bytes FF FF give -1, then -1/32768.
            for (size_t i = debut; i + 1 < debut + taille; i += 2)
                echantillons.push_back(static_cast<float>(static_cast<int16_t>(d[i] | d[i + 1] << 8)) /
                                       32768.0f);
            return frequence;
        }
        // Chunks start on even offsets: a size of 5 is followed by one padding byte.
        p = debut + taille + (taille & 1);
    }
    return 0;
}

// Stereo 16-bit PCM, clipped at full scale.
inline bool ecrit(const std::string& chemin, const std::vector<float>& gauche,
                  const std::vector<float>& droite, int frequence)
{
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    if (f == nullptr)
        return false;
    // The left channel sets the length, so droite must hold at least as many samples.
    const uint32_t n = static_cast<uint32_t>(gauche.size());
    auto u32 = [f](uint32_t v)
    {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](uint32_t v)
    {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    std::fwrite("RIFF", 1, 4, f);
    // The 36 counts the header bytes after this field: 4 for WAVE, 24 for the format chunk and 8
    // for the data header. Each frame adds 4 bytes, two channels of two bytes.
    u32(36 + n * 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<uint32_t>(frequence));
    u32(static_cast<uint32_t>(frequence) * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(n * 4);
    for (uint32_t i = 0; i < n; ++i)
        for (float v : {gauche[i], droite[i]})
        {
            float c = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
            // Scaling by 32767 keeps +1 within int16_t, and the cast drops the fraction: 0.5
            // becomes 16383.
            u16(static_cast<uint16_t>(static_cast<int16_t>(c * 32767.0f)));
        }
    // Closing flushes what is still buffered, so a failure at that point is reported too.
    return std::fclose(f) == 0;
}
} // namespace wav
