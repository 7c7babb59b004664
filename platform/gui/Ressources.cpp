#include "platform/gui/Ressources.h"

namespace
{
// Windows numbers resources with 16 bits, and 0 names none; every platform
// gives the same answers, so the other ids are no resource anywhere.
constexpr int kIdMin = 1;
constexpr int kIdMax = 0xFFFF;

bool idValide(int id)
{
    return id >= kIdMin && id <= kIdMax;
}
} // namespace

#ifdef _WIN32

#include <windows.h>

namespace
{
const LPCSTR kTypePng = "PNG";                  // a type of our own, named as in the .rc file
const LPCSTR kTypeBitmap = MAKEINTRESOURCEA(2); // RT_BITMAP

// The module holding this code, the plug-in's DLL (or a test program), never
// the host's executable, which GetModuleHandle(nullptr) would give.
HMODULE moduleDuCode()
{
    HMODULE module = nullptr;
    const DWORD options =
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExA(options, reinterpret_cast<LPCSTR>(&trouverRessource), &module))
        return nullptr;
    return module;
}

bool chercherDans(HMODULE module, int id, LPCSTR typeWindows, TypeRessource type, Ressource& ressource)
{
    HRSRC trouvee = FindResourceA(module, MAKEINTRESOURCEA(id), typeWindows);
    if (trouvee == nullptr)
        return false;
    const DWORD taille = SizeofResource(module, trouvee);
    HGLOBAL chargee = LoadResource(module, trouvee);
    const void* octets = chargee != nullptr ? LockResource(chargee) : nullptr;
    if (octets == nullptr || taille == 0)
        return false;
    ressource.type = type;
    ressource.octets = static_cast<const uint8_t*>(octets);
    ressource.taille = taille;
    return true;
}
} // namespace

bool trouverRessource(int id, Ressource& ressource)
{
    ressource = Ressource();
    if (!idValide(id))
        return false;
    HMODULE module = moduleDuCode();
    if (module == nullptr)
        return false;
    // A bitmap resource holds the file without its file header: the info
    // header first.
    return chercherDans(module, id, kTypePng, TypeRessource::Png, ressource) ||
           chercherDans(module, id, kTypeBitmap, TypeRessource::Bitmap, ressource);
}

#else

#include "platform/gui/TableRessources.h"

namespace
{
// Filled while modules load, before any lookup, and never changed after.
TableRessources* gPremiereTable = nullptr;
} // namespace

void enregistrerTableRessources(TableRessources& table)
{
    table.suivante = gPremiereTable;
    gPremiereTable = &table;
}

bool trouverRessource(int id, Ressource& ressource)
{
    ressource = Ressource();
    if (!idValide(id))
        return false;
    for (const TableRessources* table = gPremiereTable; table != nullptr; table = table->suivante)
        for (size_t i = 0; i < table->nombre; ++i)
        {
            const EntreeRessource& entree = table->entrees[i];
            if (entree.id != id)
                continue;
            ressource.type = entree.type;
            ressource.octets = entree.octets;
            ressource.taille = entree.taille;
            return true;
        }
    return false;
}

#endif
