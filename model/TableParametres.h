// The parameter table: for each of the 179 parameter indices its name, its
// unit, the word of the state record that holds it, its keyword in the
// preset and defaults files, and its default. The parameter model, the
// preset store and the editor's texts all read it.
#pragma once

enum class TypeDefaut
{
    aucun,           // the index holds no parameter
    usine,           // the factory default, written into the default block
    reinitialisation // not in the default block: the value the reset writes
};

struct DescriptionParametre
{
    const char* nom;    // "" when the index has no name
    const char* unite;  // "" when it has none (76 and 81: only while not tempo-synced)
    int mot;            // word of the state record, -1 for none
    const char* motCle; // nullptr when no file sets it
    float defaut;
    TypeDefaut typeDefaut;
};

constexpr int kNombreParametres = 179;

// The row of `index`, or nullptr outside 0..178.
const DescriptionParametre* descriptionParametre(int index);

// The word of `index`, or -1 when it has none (or is outside the table).
int motParametre(int index);
