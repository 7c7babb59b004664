// The chunk a host keeps in its project for the effect: the words of the
// state record that make the sound and the current preset (the parameter
// floats, the band routing matrix, the held notes, the preset information,
// the program name and the modified flag), and the seven options when the
// option that saves them in the host project is on.
//
// Layout, every number little-endian whatever the build, so that a project
// saved on one system opens on another:
//   bytes 0..3    the magic "TVck"
//   bytes 4..7    the format version (1)
//   bytes 8..11   the number of words that follow (722, or 729 with options)
//   then one 32-bit word each, in the order of the segments below; a text's
//   words hold its characters in reading order, the rest of its field after
//   the terminator zeroed.
//
// Reading checks everything before anything is used: the magic, the
// version, a word count that is one of the two and matches the size, every
// float finite, every int in its range, every text terminated within its
// field and free of the characters a token can never hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect/CEtatPreset.h"

class CChunkEtat
{
public:
    static constexpr uint8_t kMagie[4] = {'T', 'V', 'c', 'k'};
    static constexpr uint32_t kVersion = 1;
    static constexpr int kTailleEntete = 12;
    static constexpr int kMotsSansOptions = 722;
    static constexpr int kMotsAvecOptions = kMotsSansOptions + CEtatPreset::kNombreOptions;
    static constexpr int kTailleMaximale = kTailleEntete + 4 * kMotsAvecOptions;

    // How a segment's words are checked.
    enum class Nature
    {
        reel,    // a finite float
        note,    // an int: -1 (empty) or a MIDI note 0..127
        drapeau, // an int: 0 or 1
        entier,  // any int
        numero,  // an int: a preset slot 0..103, or -1
        texte    // characters, terminated within the segment
    };
    struct Segment
    {
        int premier;
        int nombre;
        Nature nature;
    };

    // The segments of every chunk, in chunk order; the options follow them
    // when the chunk carries them.
    static const Segment* segments(int& nombre);
    static const Segment kSegmentOptions;

    // Whether the state asks for its options to travel in the project.
    static bool optionsDansProjet(const CEtatPreset& etat);

    // Builds the chunk of `etat` into the buffer and answers its size. The
    // buffer stays as it is until the next call.
    int32_t construire(const CEtatPreset& etat);
    const uint8_t* donnees() const { return tampon; }
    int32_t taille() const { return tailleCourante; }

    // Checks a chunk and, only when every check passes, writes the words it
    // carries into `destination` (a scratch record: no other word is
    // touched) and tells whether it carried the options.
    static bool lire(const void* donnees, int64_t taille, CEtatPreset& destination, bool& avecOptions);

    // Copies the words a chunk carries, options or not, between records.
    static void copierMots(const CEtatPreset& source, CEtatPreset& destination, bool avecOptions);

private:
    uint8_t tampon[kTailleMaximale] = {};
    int32_t tailleCourante = 0;
};
