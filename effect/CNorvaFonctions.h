// The effect's own services beyond the common ones: the user defaults and
// options files, added as they are built.
#pragma once

#include "effect/CFonctionsVST.h"

class CNorvaFonctions : public CFonctionsVST {
public:
    ~CNorvaFonctions() override = default;
};
