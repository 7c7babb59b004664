// Windows side: the registry, a message box and the system clock.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/os/GenerateurAleatoire15.h"
#include "platform/os/ServicesSysteme.h"

namespace
{

// A message box waits for a click. Nobody can click in a service, in a
// session without a visible window station, or in an unattended run (Wine in
// a test script has no display at all), so there the alert goes to standard
// error, in the words the other platforms use. TARVO_ALERTES_CONSOLE set to
// anything but "" or "0" asks for that everywhere.
bool alerteSansFenetre()
{
    // The process's own environment, whichever runtime the host uses.
    char choix[8];
    DWORD n = GetEnvironmentVariableA("TARVO_ALERTES_CONSOLE", choix, sizeof choix);
    if (n > 0 && (n >= sizeof choix || std::strcmp(choix, "0") != 0))
        return true;
    HWINSTA station = GetProcessWindowStation();
    if (!station)
        return true;
    USEROBJECTFLAGS drapeaux = {};
    DWORD taille = 0;
    if (!GetUserObjectInformationA(station, UOI_FLAGS, &drapeaux, sizeof drapeaux, &taille))
        return false; // nothing says the box cannot be seen
    return (drapeaux.dwFlags & WSF_VISIBLE) == 0;
}

void alerteConsole(const char* message)
{
    std::fprintf(stderr, "Alert: %s\n", message);
    std::fflush(stderr);
}

using LectureHeure = void(WINAPI*)(FILETIME*);

// The plain system time moves in steps of the timer tick (often 15.6 ms), too
// coarse for a millisecond clock that callers wait on to move; Windows 8 and
// later have a precise one, looked up so that older systems still load us.
LectureHeure meilleureHorloge()
{
    HMODULE noyau = GetModuleHandleA("kernel32.dll");
    FARPROC precise = noyau ? GetProcAddress(noyau, "GetSystemTimePreciseAsFileTime") : nullptr;
    if (!precise)
        return &GetSystemTimeAsFileTime;
    return reinterpret_cast<LectureHeure>(reinterpret_cast<void*>(precise));
}

class ServicesWin32 : public ServicesSysteme
{
public:
    ServicesWin32()
        : lectureHeure(meilleureHorloge())
    {
    }

    ResultatRegistre lireRegistre(const char* cle, const char* nomValeur, char* texte,
                                  size_t capacite) override
    {
        if (capacite == 0)
            return ResultatRegistre::valeurIllisible;
        texte[0] = 0;
        HKEY poignee = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, cle, 0, KEY_READ, &poignee) != ERROR_SUCCESS)
            return ResultatRegistre::cleAbsente;
        DWORD type = REG_NONE;
        DWORD taille = capacite > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(capacite);
        LONG resultat =
            RegQueryValueExA(poignee, nomValeur, nullptr, &type, reinterpret_cast<BYTE*>(texte), &taille);
        RegCloseKey(poignee);
        // Only a plain string is a folder; a value too long for the buffer
        // leaves it in no defined state.
        if (resultat != ERROR_SUCCESS || type != REG_SZ)
        {
            texte[0] = 0;
            return ResultatRegistre::valeurIllisible;
        }
        // The stored bytes carry a terminator only when whoever wrote them
        // put one there.
        if (taille < capacite)
        {
            texte[taille] = 0;
        }
        else if (texte[capacite - 1] != 0)
        {
            texte[0] = 0;
            return ResultatRegistre::valeurIllisible;
        }
        return ResultatRegistre::ok;
    }

    void afficherAlerte(const char* message) override
    {
        if (alerteSansFenetre())
        {
            alerteConsole(message);
            return;
        }
        // A box that cannot be created returns at once, with 0 (or, under
        // Wine without a display, -1) for the button: say it elsewhere.
        if (MessageBoxA(nullptr, message, "Alert", MB_OK) <= 0)
            alerteConsole(message);
    }

    int64_t tempsMs() override
    {
        // The system time counts 100 ns steps from 1601-01-01.
        FILETIME ft;
        lectureHeure(&ft);
        const uint64_t pas = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
        const uint64_t depuis1970 = pas - 116444736000000000ull;
        return static_cast<int64_t>(depuis1970 / 10000);
    }

    int aleatoire() override { return generateur.suivant(); }

    char separateurDossier() const override { return '\\'; }

private:
    const LectureHeure lectureHeure;
    GenerateurAleatoire15 generateur;
};

} // namespace

ServicesSysteme& servicesPlateforme()
{
    static ServicesWin32 services;
    return services;
}
