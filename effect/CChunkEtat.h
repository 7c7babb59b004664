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
//   then one 32-bit word each, 722 of them: the state record's words
//     1..161     parameter floats (the few unused words among them too)
//     162..645   the band routing matrix, floats
//     646..661   parameter floats
//     662..671   the held notes, ints: -1 (empty) or a MIDI note 0..127
//     688..729   the preset information: name, bank, author and project
//                (32 characters each), creation and modification dates
//                (16 each), the factory flag (int), the slot (-1..103)
//     731..736   the program name (24 characters)
//     737        the modified mark, int 0 or 1
//     739..740   parameter floats
//   and, with the options, 7 more: words 742..748, floats.
//   A text's words hold its characters in reading order, its field zeroed
//   after the terminator.
//
// Reading checks everything before anything is used: the magic, the
// version, a word count that is one of the two and matches the size, every
// float finite, every int in its range, every text terminated within its
// field and free of the characters a token can never hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/CEtatPreset.h"

class CChunkEtat
{
public:
    static constexpr uint8_t kMagie[4] = {'T', 'V', 'c', 'k'};
    static constexpr uint32_t kVersion = 1;
    static constexpr int kTailleEntete = 12;
    static constexpr int kMotsSansOptions = 722;
    static constexpr int kMotsAvecOptions = kMotsSansOptions + CEtatPreset::kNombreOptions;
    static constexpr int kTailleMaximale = kTailleEntete + 4 * kMotsAvecOptions;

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
