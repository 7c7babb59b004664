// The Windows services against the real system: registry values written
// through the Win32 API and read back, the console alert, the clock.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "platform/os/ServicesSysteme.h"

namespace
{

constexpr size_t kCapacite = 1000;

// A key of its own under the local machine (beside the maker's, so that no
// key of the maker is created), removed afterwards. Writing
// there needs administrator rights (always the case under Wine); without
// them the registry tests are skipped.
class RegistreWin32 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cle = "software\\Tarvo Vocoder essai " + std::to_string(GetCurrentProcessId());
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, cle.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &poignee,
                            nullptr) != ERROR_SUCCESS)
        {
            poignee = nullptr;
            GTEST_SKIP() << "no write access to HKEY_LOCAL_MACHINE";
        }
    }

    void TearDown() override
    {
        if (!poignee)
            return;
        RegCloseKey(poignee);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, cle.c_str());
    }

    void ecrit(const char* nom, DWORD type, const void* octets, DWORD taille)
    {
        ASSERT_EQ(RegSetValueExA(poignee, nom, 0, type, static_cast<const BYTE*>(octets), taille),
                  ERROR_SUCCESS);
    }

    std::string cle;
    HKEY poignee = nullptr;
};

struct CasRegistre
{
    const char* titre;
    DWORD type;
    std::string octets; // exactly what is stored, terminator or not
    ResultatRegistre attendu;
    std::string texte; // the text read back when the value is readable
};

TEST_F(RegistreWin32, ReadsStringValuesAndRefusesOthers)
{
    const std::string plein(kCapacite - 1, 'a');
    const std::vector<CasRegistre> cas = {
        {"folder", REG_SZ, std::string("C:\\Tarvo\\\0", 10), ResultatRegistre::ok, "C:\\Tarvo\\"},
        {"empty", REG_SZ, std::string("\0", 1), ResultatRegistre::ok, ""},
        {"stored without terminator", REG_SZ, "D:\\Sons", ResultatRegistre::ok, "D:\\Sons"},
        {"filling the buffer", REG_SZ, plein + '\0', ResultatRegistre::ok, plein},
        {"one byte too long", REG_SZ, plein + "b" + '\0', ResultatRegistre::valeurIllisible, ""},
        {"full buffer without terminator", REG_SZ, plein + "b", ResultatRegistre::valeurIllisible, ""},
        {"number", REG_DWORD, std::string("\1\0\0\0", 4), ResultatRegistre::valeurIllisible, ""},
        {"unexpanded text", REG_EXPAND_SZ, std::string("%TEMP%\0", 7), ResultatRegistre::valeurIllisible, ""},
    };
    for (const CasRegistre& c : cas)
    {
        SCOPED_TRACE(c.titre);
        ecrit("Valeur", c.type, c.octets.data(), static_cast<DWORD>(c.octets.size()));
        // A guard byte past the buffer must survive the read.
        std::vector<char> tampon(kCapacite + 1, 'x');
        tampon[kCapacite] = 'G';
        EXPECT_EQ(servicesPlateforme().lireRegistre(cle.c_str(), "Valeur", tampon.data(), kCapacite),
                  c.attendu);
        EXPECT_EQ(tampon[kCapacite], 'G');
        EXPECT_EQ(std::string(tampon.data()), c.texte);
    }
}

TEST_F(RegistreWin32, TellsAMissingValueFromAMissingKey)
{
    char tampon[kCapacite];
    std::strcpy(tampon, "old");
    EXPECT_EQ(servicesPlateforme().lireRegistre(cle.c_str(), "InstallDirectory", tampon, sizeof tampon),
              ResultatRegistre::valeurIllisible);
    EXPECT_STREQ(tampon, "");

    std::strcpy(tampon, "old");
    const std::string absente = cle + "\\absent";
    EXPECT_EQ(servicesPlateforme().lireRegistre(absente.c_str(), "InstallDirectory", tampon, sizeof tampon),
              ResultatRegistre::cleAbsente);
    EXPECT_STREQ(tampon, "");
}

// Sets an environment variable of the process for the length of a test,
// then puts back what was there.
class VariableTemporaire
{
public:
    VariableTemporaire(const char* nomVariable, const char* valeur)
        : nom(nomVariable)
    {
        char tampon[256];
        DWORD n = GetEnvironmentVariableA(nom, tampon, sizeof tampon);
        if (n > 0 && n < sizeof tampon)
        {
            avaitValeur = true;
            ancienne = tampon;
        }
        SetEnvironmentVariableA(nom, valeur);
    }
    ~VariableTemporaire() { SetEnvironmentVariableA(nom, avaitValeur ? ancienne.c_str() : nullptr); }

private:
    const char* nom;
    bool avaitValeur = false;
    std::string ancienne;
};

TEST(AlerteWin32, GoesToStandardErrorWhenAsked)
{
    VariableTemporaire console("TARVO_ALERTES_CONSOLE", "1");
    ::testing::internal::CaptureStderr();
    servicesPlateforme().afficherAlerte("Wrong installation of your Quenor plugIn");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Alert: Wrong installation of your Quenor plugIn\n");
}

TEST(HorlogeWin32, FollowsTheSystemTimeInMilliseconds)
{
    ServicesSysteme& systeme = servicesPlateforme();
    const int64_t avant = static_cast<int64_t>(std::time(nullptr)) * 1000;
    const int64_t t0 = systeme.tempsMs();
    const int64_t apres = static_cast<int64_t>(std::time(nullptr)) * 1000 + 1000;
    EXPECT_GE(t0, avant);
    EXPECT_LE(t0, apres);

    // Waited on, the clock moves by a millisecond or so, not by a timer tick
    // of 15 ms: callers that wait for it to move wait that long. A reader
    // that loses the processor while it waits sees a longer step, never a
    // shorter one, so the clock's step is the smallest of several it takes;
    // with a 15 ms tick every one of them is 15 ms.
    constexpr int kPas = 20;
    int64_t plusPetitPas = std::numeric_limits<int64_t>::max();
    int pasVus = 0;
    int64_t precedent = systeme.tempsMs();
    const DWORD debut = GetTickCount();
    while (pasVus < kPas && GetTickCount() - debut < 2000)
    {
        const int64_t t = systeme.tempsMs();
        if (t == precedent)
            continue;
        plusPetitPas = std::min(plusPetitPas, t - precedent);
        precedent = t;
        ++pasVus;
    }
    ASSERT_EQ(pasVus, kPas) << "the clock stood still";
    EXPECT_GT(plusPetitPas, 0);
    EXPECT_LT(plusPetitPas, 5);
}

TEST(CheminsWin32, SeparatorIsTheBackslash)
{
    EXPECT_EQ(servicesPlateforme().separateurDossier(), '\\');
}

} // namespace

#endif // _WIN32
