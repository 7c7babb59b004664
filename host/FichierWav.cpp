/*
 * Reads and writes WAV files without a library, with the file access kept apart from the format.
 * lit loads the whole file and passes the bytes to decode, which walks the RIFF chunks until it
 * has the format and the data; encode builds the complete file in memory and ecrit stores it.
 * decode and encode give a bare cause of failure, to which lit and ecrit add the path. Numbers are
 * taken apart and put together byte by byte, so the little-endian layout holds on any processor.
 */
#include "host/FichierWav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{

// Codes of the format chunk's first field. The extensible one says that the real code stands
// further on, in the sub-format.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFlottant = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Returns 32 bits rather than 16 so that lit32 can shift the upper half without reaching a sign
// bit.
uint32_t lit16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

// Low half first: the bytes 44 AC 00 00 give 0x0000AC44, that is 44100.
uint32_t lit32(const uint8_t* p)
{
    return lit16(p) | (lit16(p + 2) << 16);
}

void ajoute16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
}

void ajoute32(std::vector<uint8_t>& v, uint32_t x)
{
    ajoute16(v, x & 0xFFFF);
    ajoute16(v, x >> 16);
}

// Copies four characters and no terminator; balise must hold at least four.
void ajouteBalise(std::vector<uint8_t>& v, const char* balise)
{
    v.insert(v.end(), balise, balise + 4);
}

// One sample of the given layout, scaled to -1..1 for the integer formats.
float echantillon(const uint8_t* p, uint16_t format, uint16_t bits)
{
    if (format == kFormatFlottant)
    {
        uint32_t brut = lit32(p);
        float x;
        // Copies the bit pattern as it is; a pointer cast would break the aliasing rules.
        std::memcpy(&x, &brut, sizeof(x));
        return x;
    }
    switch (bits)
    {
    case 8:
        // 8-bit WAV samples are unsigned with 128 as silence: 0 gives -1 and 255 gives about
        // 0.992.
        return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
        // The cast to int16_t restores the sign: 0x8000 becomes -32768, hence -1.
        return static_cast<float>(static_cast<int16_t>(lit16(p))) / 32768.0f;
    case 24:
    {
        // The three bytes are put at the top of the word so that the shift back down extends the
        // sign: FF FF FF becomes 0xFFFFFF00, then -1.
        int32_t x = static_cast<int32_t>(lit16(p) << 8 | static_cast<uint32_t>(p[2]) << 24) >> 8;
        return static_cast<float>(x) / 8388608.0f;
    }
    default:
        // Divides as a double, which holds all 32 bits, so rounding happens once, in the
        // conversion to float.
        return static_cast<float>(static_cast<double>(static_cast<int32_t>(lit32(p))) / 2147483648.0);
    }
}

} // namespace

bool FichierWav::decode(const std::vector<uint8_t>& octets, SignalAudio& signal, std::string& erreur)
{
    const size_t taille = octets.size();
    // The size field at offset 4 is not consulted; the walk below is bounded by the bytes really
    // present.
    if (taille < 12 || std::memcmp(octets.data(), "RIFF", 4) != 0 ||
        std::memcmp(octets.data() + 8, "WAVE", 4) != 0)
    {
        erreur = "not a RIFF WAVE file";
        return false;
    }
    bool formatVu = false;
    uint16_t format = 0;
    uint16_t nbCanaux = 0;
    uint32_t frequence = 0;
    uint16_t bits = 0;
    uint16_t alignement = 0;
    size_t pos = 12;
    // A whole 8-byte chunk header must fit, which also keeps the subtraction giving disponible
    // from going below zero.
    while (pos + 8 <= taille)
    {
        const uint8_t* entete = octets.data() + pos;
        const size_t tailleBloc = lit32(entete + 4);
        const size_t debut = pos + 8;
        // A streamed file may leave the data size at 0xFFFFFFFF, and a cut file
        // holds less than it claims: use what is there.
        const size_t disponible = taille - debut;
        const size_t utile = std::min(tailleBloc, disponible);
        if (std::memcmp(entete, "fmt ", 4) == 0)
        {
            // The fields read below end at byte 16, with the bit depth at offset 14.
            if (utile < 16)
            {
                erreur = "format chunk too short";
                return false;
            }
            const uint8_t* f = octets.data() + debut;
            format = static_cast<uint16_t>(lit16(f));
            nbCanaux = static_cast<uint16_t>(lit16(f + 2));
            frequence = lit32(f + 4);
            alignement = static_cast<uint16_t>(lit16(f + 12));
            bits = static_cast<uint16_t>(lit16(f + 14));
            if (format == kFormatExtensible)
            {
                // The sub-format GUID begins with the plain format code.
                if (utile < 40)
                {
                    erreur = "extensible format chunk too short";
                    return false;
                }
                // Offset 24 comes after the 16 plain bytes, the extension size (2), the valid bits
                // (2) and the channel mask (4).
                format = static_cast<uint16_t>(lit16(f + 24));
            }
            formatVu = true;
        }
        else if (std::memcmp(entete, "data", 4) == 0)
        {
            // The samples cannot be interpreted without their layout, so the order of the two
            // chunks matters.
            if (!formatVu)
            {
                erreur = "data before the format chunk";
                return false;
            }
            const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool flottant = format == kFormatFlottant && bits == 32;
            if (!pcm && !flottant)
            {
                erreur = "unsupported sample format (code " + std::to_string(format) + ", " +
                         std::to_string(bits) + " bits)";
                return false;
            }
            if (nbCanaux == 0 || frequence == 0)
            {
                erreur = "no channels or no sample rate";
                return false;
            }
            const size_t octetsParEchantillon = bits / 8u;
            // Accepts tightly packed frames only: stereo at 24 bits must say 2 * 3 = 6. As both
            // factors are at least 1 here, this also rules out a division by zero below.
            if (alignement != nbCanaux * octetsParEchantillon)
            {
                erreur = "inconsistent block alignment";
                return false;
            }
            // An incomplete last frame is dropped: 10 bytes at 4 per frame give 2 frames. signal
            // is first changed after this point, so a refused file leaves it as it was.
            const size_t trames = utile / alignement;
            signal.frequence = frequence;
            signal.canaux.assign(nbCanaux, std::vector<float>(trames));
            const uint8_t* p = octets.data() + debut;
            for (size_t t = 0; t < trames; ++t)
            {
                for (size_t c = 0; c < nbCanaux; ++c)
                {
                    signal.canaux[c][t] = echantillon(p, format, bits);
                    p += octetsParEchantillon;
                }
            }
            // The first data chunk ends the walk; whatever follows it is not read.
            return true;
        }
        // Chunks are padded to an even length. Counted in 64 bits so that a
        // huge size cannot wrap around on a 32-bit build.
        const uint64_t saut = static_cast<uint64_t>(tailleBloc) + (tailleBloc & 1u);
        // An odd size skips one more byte, 5 counting as 6. A chunk that reaches the end of the
        // bytes leaves no room for another header.
        if (saut >= disponible)
            break;
        pos = debut + static_cast<size_t>(saut);
    }
    erreur = formatVu ? "no data chunk" : "no format chunk";
    return false;
}

bool FichierWav::encode(const SignalAudio& signal, FormatEcriture format, std::vector<uint8_t>& octets,
                        std::string& erreur)
{
    const size_t nbCanaux = signal.canaux.size();
    const double frequence = std::round(signal.frequence);
    if (nbCanaux == 0 || nbCanaux > 0xFFFF)
    {
        erreur = "bad channel count";
        return false;
    }
    // The negation refuses NaN as well, and the upper bound is the largest value of the header's
    // 32-bit field.
    if (!(frequence >= 1.0 && frequence <= 4294967295.0))
    {
        erreur = "bad sample rate";
        return false;
    }
    const bool pcm = format == FormatEcriture::Pcm16;
    const size_t octetsParEchantillon = pcm ? 2 : 4;
    const size_t trames = signal.trames();
    const size_t tailleDonnees = trames * nbCanaux * octetsParEchantillon;
    // fmt (16 or 18 bytes) + fact for float + data, with their headers.
    const size_t tailleFormat = pcm ? 16 : 18;
    // Counts what follows the RIFF size field, starting with the 4 bytes of WAVE. For 100 stereo
    // frames of PCM16: 4 + 24 + 0 + 8 + 400 = 436, in a file of 444 bytes.
    const size_t tailleRiff = 4 + (8 + tailleFormat) + (pcm ? 0 : 12) + 8 + tailleDonnees;
    if (tailleRiff + (tailleDonnees & 1u) > std::numeric_limits<uint32_t>::max())
    {
        erreur = "too long for a WAV file";
        return false;
    }
    octets.clear();
    octets.reserve(8 + tailleRiff + 1);
    ajouteBalise(octets, "RIFF");
    ajoute32(octets, static_cast<uint32_t>(tailleRiff + (tailleDonnees & 1u)));
    ajouteBalise(octets, "WAVE");
    ajouteBalise(octets, "fmt ");
    ajoute32(octets, static_cast<uint32_t>(tailleFormat));
    ajoute16(octets, pcm ? kFormatPcm : kFormatFlottant);
    ajoute16(octets, static_cast<uint32_t>(nbCanaux));
    ajoute32(octets, static_cast<uint32_t>(frequence));
    // Bytes per second: 48000 Hz in stereo PCM16 gives 48000 * 4 = 192000.
    ajoute32(octets, static_cast<uint32_t>(frequence * static_cast<double>(nbCanaux * octetsParEchantillon)));
    // Bytes per frame, the value that decode checks against channels and depth.
    ajoute16(octets, static_cast<uint32_t>(nbCanaux * octetsParEchantillon));
    ajoute16(octets, static_cast<uint32_t>(octetsParEchantillon * 8));
    if (!pcm)
    {
        ajoute16(octets, 0); // no extension bytes
        // Non-PCM files carry the frame count in a fact chunk.
        ajouteBalise(octets, "fact");
        ajoute32(octets, 4);
        ajoute32(octets, static_cast<uint32_t>(trames));
    }
    ajouteBalise(octets, "data");
    ajoute32(octets, static_cast<uint32_t>(tailleDonnees));
    for (size_t t = 0; t < trames; ++t)
    {
        for (size_t c = 0; c < nbCanaux; ++c)
        {
            const std::vector<float>& canal = signal.canaux[c];
            // Channels shorter than the longest one end in silence.
            float x = t < canal.size() ? canal[t] : 0.0f;
            if (pcm)
            {
                if (!std::isfinite(x))
                    x = 0.0f;
                // Full scale maps to 32767 on both sides, so -1 becomes -32767; the clamp then
                // holds louder samples within 16 bits. Reading divides by 32768, so 1.0 comes back
                // as about 0.99997.
                double v = std::round(static_cast<double>(x) * 32767.0);
                v = std::min(32767.0, std::max(-32768.0, v));
                // Goes through a signed integer because converting a negative double straight to
                // unsigned is undefined. -1 ends up as 0xFFFF.
                ajoute16(octets, static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFFF);
            }
            else
            {
                uint32_t brut;
                std::memcpy(&brut, &x, sizeof(brut));
                ajoute32(octets, brut);
            }
        }
    }
    if (tailleDonnees & 1u)
        octets.push_back(0);
    return true;
}

bool FichierWav::lit(const std::string& chemin, SignalAudio& signal, std::string& erreur)
{
    std::FILE* fichier = std::fopen(chemin.c_str(), "rb");
    if (!fichier)
    {
        erreur = "cannot open " + chemin;
        return false;
    }
    std::vector<uint8_t> octets;
    uint8_t tampon[65536];
    size_t n;
    while ((n = std::fread(tampon, 1, sizeof(tampon), fichier)) > 0)
        octets.insert(octets.end(), tampon, tampon + n);
    // fread returns 0 both at the end and on a fault; only ferror tells them apart, and it needs
    // the file still open.
    const bool fauteLecture = std::ferror(fichier) != 0;
    std::fclose(fichier);
    if (fauteLecture)
    {
        erreur = "cannot read " + chemin;
        return false;
    }
    std::string cause;
    if (!decode(octets, signal, cause))
    {
        erreur = "cannot read " + chemin + ": " + cause;
        return false;
    }
    return true;
}

bool FichierWav::ecrit(const std::string& chemin, const SignalAudio& signal, FormatEcriture format,
                       std::string& erreur)
{
    std::vector<uint8_t> octets;
    std::string cause;
    // Encoding comes before the open, which empties an existing file: a signal that is refused
    // leaves that file alone.
    if (!encode(signal, format, octets, cause))
    {
        erreur = "cannot write " + chemin + ": " + cause;
        return false;
    }
    std::FILE* fichier = std::fopen(chemin.c_str(), "wb");
    if (!fichier)
    {
        erreur = "cannot create " + chemin;
        return false;
    }
    const bool ok = std::fwrite(octets.data(), 1, octets.size(), fichier) == octets.size();
    // Closing writes out what is still buffered, so a full disk may show up only here. It is done
    // even after a failed write, to release the file.
    const bool fermeOk = std::fclose(fichier) == 0;
    if (!ok || !fermeOk)
    {
        erreur = "cannot write " + chemin;
        return false;
    }
    return true;
}
