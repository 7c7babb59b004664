// The plug-in's own images by numeric id, the same ids on every platform:
// on Windows the module's resources ("PNG" resources and bitmap resources),
// elsewhere a table compiled into the library from the same files.
#pragma once

#include <cstddef>
#include <cstdint>

enum class TypeRessource
{
    Png,
    Bitmap
};

struct Ressource
{
    TypeRessource type = TypeRessource::Png;
    const uint8_t* octets = nullptr;
    size_t taille = 0;
};

// The resource with this id; false when the library holds none. The bytes
// stay valid while the library is loaded. A bitmap resource's bytes are the
// header-less form (info header first).
bool trouverRessource(int id, Ressource& ressource);
