/*
 * Turns the state record into a flat byte chunk and back. One table of segments, each naming a run
 * of record words and how to check it, drives every walk, so writing, checking, loading and
 * copying agree on order and size. Numbers travel as little-endian words, while texts travel as
 * their bytes in reading order. Reading walks the chunk twice, first to check all of it and then
 * to store it, so a refused chunk leaves the destination record untouched.
 */
#include "effect/CChunkEtat.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "model/CInfoPreset.h"

namespace
{

// How a run of words is checked.
enum class Nature
{
    reel,    // a finite float
    note,    // an int: -1 (empty) or a MIDI note 0..127
    drapeau, // an int: 0 or 1
    entier,  // any int
    numero,  // an int: a preset slot 0..103, or -1
    texte    // characters, terminated within the run
};

// A run of consecutive words of the state record, as the chunk carries it.
struct Segment
{
    // Index in the state record, not in the chunk: a segment's place in the chunk follows from the
    // lengths of those before it.
    int premier;
    int nombre;
    Nature nature;
};

constexpr int kMotInfo = CEtatPreset::kPremierMotInfoPreset;
// The second option word, itself one of the words that travel only when it is on.
constexpr int kMotSaveInProject = CEtatPreset::kPremierMotOptions + 1;
constexpr int kNoteMaximale = 127;
constexpr int kNumeroPresetMaximal = 103;

// Turns a byte offset inside CInfoPreset into a record word: a field 32 bytes in starts 8 words
// after kMotInfo. This holds because the record keeps the information in the structure's own
// layout.
constexpr int motChamp(size_t decalage)
{
    return kMotInfo + static_cast<int>(decalage / 4);
}
constexpr int motsChamp(size_t taille)
{
    return static_cast<int>(taille / 4);
}

// The divisions by 4 drop any remainder, so a text off a word boundary would silently map to the
// wrong word.
static_assert(offsetof(CInfoPreset, nom) % 4 == 0 && offsetof(CInfoPreset, dateModification) % 4 == 0,
              "the information's texts start on words");
static_assert(CInfoPreset::kTailleNom % 4 == 0 && CInfoPreset::kTailleDate % 4 == 0,
              "the information's texts fill whole words");

// The order here is the order of the bytes in the chunk, so moving, adding or resizing an entry
// changes the format for projects already saved. A word in no segment, such as kMotModifieAnnonce,
// is neither saved nor overwritten on loading.
constexpr Segment kSegments[] = {
    {CEtatPreset::kPremierMotParametres,
     CEtatPreset::kDernierMotParametres - CEtatPreset::kPremierMotParametres + 1, Nature::reel},
    {CEtatPreset::kPremierMotMatrice, CEtatPreset::kTailleMatrice, Nature::reel},
    {CEtatPreset::kPremierMotChoix, CEtatPreset::kDernierMotChoix - CEtatPreset::kPremierMotChoix + 1,
     Nature::reel},
    {CEtatPreset::kPremiereNoteTenue, CEtatPreset::kNombreNotesTenues, Nature::note},
    {motChamp(offsetof(CInfoPreset, nom)), motsChamp(CInfoPreset::kTailleNom), Nature::texte},
    {motChamp(offsetof(CInfoPreset, banque)), motsChamp(CInfoPreset::kTailleNom), Nature::texte},
    {motChamp(offsetof(CInfoPreset, auteur)), motsChamp(CInfoPreset::kTailleNom), Nature::texte},
    {motChamp(offsetof(CInfoPreset, projet)), motsChamp(CInfoPreset::kTailleNom), Nature::texte},
    {motChamp(offsetof(CInfoPreset, dateCreation)), motsChamp(CInfoPreset::kTailleDate), Nature::texte},
    {motChamp(offsetof(CInfoPreset, dateModification)), motsChamp(CInfoPreset::kTailleDate), Nature::texte},
    {motChamp(offsetof(CInfoPreset, usine)), 1, Nature::entier},
    {motChamp(offsetof(CInfoPreset, numero)), 1, Nature::numero},
    {CEtatPreset::kPremierMotNomProgramme, CEtatPreset::kMotsNomProgramme, Nature::texte},
    {CEtatPreset::kMotModifie, 1, Nature::drapeau},
    {CEtatPreset::kMotFrequencePasseBas, 2, Nature::reel},
};
// Kept out of the table because it is optional. Coming last, it leaves the offsets of the other
// words the same with or without it.
constexpr Segment kSegmentOptions = {CEtatPreset::kPremierMotOptions, CEtatPreset::kNombreOptions,
                                     Nature::reel};

// Summed at compile time: 161 + 484 + 16 + 10 + 42 + 6 + 1 + 2 = 722. The buffer size and the
// count in the header rest on that total.
constexpr int motsSegments()
{
    int n = 0;
    for (const Segment& s : kSegments)
        n += s.nombre;
    return n;
}
static_assert(motsSegments() == CChunkEtat::kMotsSansOptions, "the word count of a chunk");

// Shifts rather than a memory copy fix the byte order on any processor: 722 (0x02D2) gives D2 02
// 00 00.
void ecrireMot(uint8_t* o, uint32_t v)
{
    o[0] = static_cast<uint8_t>(v);
    o[1] = static_cast<uint8_t>(v >> 8);
    o[2] = static_cast<uint8_t>(v >> 16);
    o[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t lireMot(const uint8_t* o)
{
    return static_cast<uint32_t>(o[0]) | (static_cast<uint32_t>(o[1]) << 8) |
           (static_cast<uint32_t>(o[2]) << 16) | (static_cast<uint32_t>(o[3]) << 24);
}

// The bytes of a word as they lie in memory: a text's characters in order.
void octetsDuMot(const CEtatPreset& etat, int mot, uint8_t* o)
{
    const uint32_t b = static_cast<uint32_t>(etat.entier(mot));
    std::memcpy(o, &b, 4);
}

// Inverse of octetsDuMot. Both use the machine's own byte order, so the characters keep their
// sequence without any swapping.
int32_t motDesOctets(const uint8_t* o)
{
    uint32_t b;
    std::memcpy(&b, o, 4);
    return static_cast<int32_t>(b);
}

// A character the token syntax of the plug-in's files never lets into a
// text: no text the effect holds contains one.
bool caractereInterdit(uint8_t c)
{
    return c == '!' || c == '#' || c == '\n' || c == '\r';
}

// Takes the raw bits, since a chunk can hold any pattern: 0x7F800000, infinity, is refused, and so
// is every NaN.
bool reelValide(uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return std::isfinite(v);
}

// Bounds are inclusive: a note of 127 passes and 128 fails, a slot of 103 passes and 104 fails.
// Reals and texts have their own checks and don't come here.
bool entierValide(Nature nature, int32_t v)
{
    switch (nature)
    {
    case Nature::note:
        return v >= -1 && v <= kNoteMaximale;
    case Nature::drapeau:
        return v == 0 || v == 1;
    case Nature::numero:
        return v >= -1 && v <= kNumeroPresetMaximal;
    default:
        return true;
    }
}

// A text of `taille` bytes: terminated within them, no forbidden character
// before the terminator.
bool texteValide(const uint8_t* o, int taille)
{
    for (int i = 0; i < taille; ++i)
    {
        // Bytes after the terminator are not examined, because lire replaces them with zeros.
        if (o[i] == 0)
            return true;
        if (caractereInterdit(o[i]))
            return false;
    }
    // No zero in the whole field: a 32-byte name with 32 characters is refused.
    return false;
}

// The segments a chunk with or without options carries, in order.
template <typename F>
void pourChaqueSegment(bool avecOptions, F f)
{
    for (const Segment& s : kSegments)
        f(s);
    if (avecOptions)
        f(kSegmentOptions);
}

} // namespace

bool CChunkEtat::optionsDansProjet(const CEtatPreset& etat)
{
    // The switch is stored as a float, on from 0.5 up. A NaN compares false and leaves the options
    // out.
    return etat.reel(kMotSaveInProject) >= 0.5f;
}

int32_t CChunkEtat::construire(const CEtatPreset& etat)
{
    // Read once, so the word count in the header and the segments written after it agree even if
    // the option changes meanwhile.
    const bool avecOptions = optionsDansProjet(etat);
    const int mots = avecOptions ? kMotsAvecOptions : kMotsSansOptions;
    std::memcpy(tampon, kMagie, 4);
    ecrireMot(tampon + 4, kVersion);
    ecrireMot(tampon + 8, static_cast<uint32_t>(mots));
    uint8_t* o = tampon + kTailleEntete;
    pourChaqueSegment(avecOptions,
                      [&](const Segment& s)
                      {
                          if (s.nature == Nature::texte)
                          {
                              // The characters up to the terminator, zeros after
                              // it; the last byte of the field always ends it.
                              const int taille = 4 * s.nombre;
                              bool fin = false;
                              for (int i = 0; i < s.nombre; ++i)
                                  octetsDuMot(etat, s.premier + i, o + 4 * i);
                              for (int i = 0; i < taille; ++i)
                              {
                                  // Once set, fin stays set and clears the rest of the field. In a
                                  // 24-byte field with no zero, byte 23 is overwritten, leaving 23
                                  // characters.
                                  fin = fin || o[i] == 0 || i == taille - 1;
                                  if (fin)
                                      o[i] = 0;
                              }
                              o += taille;
                              return;
                          }
                          // Floats are fetched through entier too: their bits are copied as they
                          // are, with no conversion or rounding.
                          for (int i = 0; i < s.nombre; ++i, o += 4)
                              ecrireMot(o, static_cast<uint32_t>(etat.entier(s.premier + i)));
                      });
    // Either 12 + 4 * 722 = 2900 bytes, or 2928 with the seven options.
    tailleCourante = static_cast<int32_t>(o - tampon);
    return tailleCourante;
}

bool CChunkEtat::lire(const void* donnees, int64_t taille, CEtatPreset& destination, bool& avecOptions)
{
    // The size is tested first because the next checks read all 12 header bytes.
    if (!donnees || taille < kTailleEntete)
        return false;
    const uint8_t* d = static_cast<const uint8_t*>(donnees);
    if (std::memcmp(d, kMagie, 4) != 0 || lireMot(d + 4) != kVersion)
        return false;
    const uint32_t mots = lireMot(d + 8);
    if (mots != kMotsSansOptions && mots != kMotsAvecOptions)
        return false;
    // An exact match, with nothing missing or trailing. Both walks below rely on it to stay inside
    // the chunk, as they test no bounds themselves.
    if (taille != kTailleEntete + 4 * static_cast<int64_t>(mots))
        return false;
    const bool options = mots == kMotsAvecOptions;

    // Every check first, over the whole chunk.
    bool valide = true;
    const uint8_t* o = d + kTailleEntete;
    pourChaqueSegment(options,
                      [&](const Segment& s)
                      {
                          if (s.nature == Nature::texte)
                          {
                              valide = valide && texteValide(o, 4 * s.nombre);
                              // The position advances even after a failed check, so each segment
                              // is read at its own place.
                              o += 4 * s.nombre;
                              return;
                          }
                          for (int i = 0; i < s.nombre; ++i, o += 4)
                          {
                              const uint32_t v = lireMot(o);
                              valide = valide && (s.nature == Nature::reel
                                                      ? reelValide(v)
                                                      : entierValide(s.nature, static_cast<int32_t>(v)));
                          }
                      });
    if (!valide)
        return false;

    // Back to the first word for the second walk. From here nothing can fail, and avecOptions is
    // set only on this path.
    o = d + kTailleEntete;
    pourChaqueSegment(options,
                      [&](const Segment& s)
                      {
                          if (s.nature == Nature::texte)
                          {
                              // Zeros after the terminator, whatever the chunk held.
                              uint8_t texte[4 * CEtatPreset::kMotsInfoPreset] = {};
                              const int octets = 4 * s.nombre;
                              // The first walk found a terminator in this field, so the copy stops
                              // before its end and the remaining bytes stay zero.
                              for (int i = 0; i < octets && o[i] != 0; ++i)
                                  texte[i] = o[i];
                              for (int i = 0; i < s.nombre; ++i)
                                  destination.setEntier(s.premier + i, motDesOctets(texte + 4 * i));
                              o += octets;
                              return;
                          }
                          for (int i = 0; i < s.nombre; ++i, o += 4)
                              destination.setEntier(s.premier + i, static_cast<int32_t>(lireMot(o)));
                      });
    avecOptions = options;
    return true;
}

// Copies raw bits without checking them. With avecOptions false, the destination keeps its own
// options.
void CChunkEtat::copierMots(const CEtatPreset& source, CEtatPreset& destination, bool avecOptions)
{
    pourChaqueSegment(avecOptions,
                      [&](const Segment& s)
                      {
                          for (int i = 0; i < s.nombre; ++i)
                              destination.setEntier(s.premier + i, source.entier(s.premier + i));
                      });
}
