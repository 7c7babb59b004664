// The rule for the names the user types into the editor's text fields, which
// the preset reader also applies to the first word of an information file.
#pragma once

// True when `texte` has 1 to `longueurMax` - 1 characters, each a letter
// A-Z or a-z, a digit, or one of the blank and & ( ) + - . / _ (no accented
// letter). A null text is not valid.
bool nomValide(const char* texte, int longueurMax);
