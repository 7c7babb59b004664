/*
 * Loads a shared library at run time, through LoadLibrary on Windows and dlopen elsewhere, and
 * looks up symbols in it by name. One handle carries the state: ouvre sets it, symbole needs it,
 * and ferme, also run by the destructor, clears it. Addresses obtained from symbole are valid only
 * while the library stays loaded.
 */
#include "host/BibliothequeDynamique.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#if defined(__GLIBC__)
#include <link.h>
#endif
#endif

namespace
{

#if defined(_WIN32)
// Windows ends its messages with a line break, trimmed here so the code fits on the same line.
// With no message found, n is 0 and only the number remains, as in " (error 126)".
std::string texteErreurSysteme(DWORD code)
{
    char tampon[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                             tampon, sizeof(tampon) - 1, nullptr);
    std::string texte(tampon, n);
    while (!texte.empty() && (texte.back() == '\n' || texte.back() == '\r' || texte.back() == ' '))
        texte.pop_back();
    return texte + " (error " + std::to_string(static_cast<unsigned long>(code)) + ")";
}
#endif

} // namespace

BibliothequeDynamique::~BibliothequeDynamique()
{
    ferme();
}

bool BibliothequeDynamique::ouvre(const std::string& chemin)
{
    // The previous library goes first, so a failed load leaves none open and symbole then returns
    // null.
    ferme();
    message.clear();
#if defined(_WIN32)
    // No "cannot find DLL" message boxes from the system: we report ourselves.
    UINT ancienMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(chemin.c_str());
    // Read before the error mode is restored, since a later system call may overwrite the code.
    DWORD code = GetLastError();
    SetErrorMode(ancienMode);
    if (!module)
    {
        message = "cannot load " + chemin + ": " + texteErreurSysteme(code);
        return false;
    }
    poignee = reinterpret_cast<void*>(module);
#else
    // RTLD_LOCAL keeps the plug-in's symbols from resolving another plug-in's.
    poignee = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!poignee)
    {
        const char* texte = dlerror();
        message = "cannot load " + chemin + ": " + (texte ? texte : "unknown error");
        return false;
    }
#endif
    return true;
}

void BibliothequeDynamique::ferme()
{
    if (!poignee)
        return;
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(poignee));
#else
    dlclose(poignee);
#endif
    // Makes a second call return early instead of releasing the handle twice.
    poignee = nullptr;
}

void* BibliothequeDynamique::symbole(const char* nom) const
{
    if (!poignee)
        return nullptr;
#if defined(_WIN32)
    // GetProcAddress only looks in the module itself.
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(poignee), nom));
#else
    dlerror();
    void* adresse = dlsym(poignee, nom);
    if (!adresse)
        return nullptr;
#if defined(__GLIBC__)
    // dlsym also searches the library's dependencies; keep only what the
    // library defines itself.
    struct link_map* objetBibliotheque = nullptr;
    struct link_map* objetSymbole = nullptr;
    Dl_info info{};
    // The two calls signal failure in opposite ways: dlinfo with non-zero, dladdr1 with 0.
    if (dlinfo(poignee, RTLD_DI_LINKMAP, &objetBibliotheque) != 0 ||
        dladdr1(adresse, &info, reinterpret_cast<void**>(&objetSymbole), RTLD_DL_LINKMAP) == 0 ||
        objetSymbole != objetBibliotheque)
        return nullptr;
#endif
    return adresse;
#endif
}
