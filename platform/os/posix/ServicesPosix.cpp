// Linux side: the registry is a folder tree under the XDG configuration
// folders, the message box a line on standard error.
//
// The key "software\<maker>\<product>" maps to the folder "<maker>/<product>"
// under $XDG_CONFIG_HOME (default ~/.config), then under each folder of
// $XDG_CONFIG_DIRS (default /etc/xdg); a value is a file of its name there
// whose first line is the value.
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/GenerateurAleatoire15.h"
#include "platform/os/ServicesSysteme.h"

namespace
{

bool estDossier(const std::string& chemin)
{
    struct stat st;
    return ::stat(chemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "software\Quenor\Tarvo Vocoder" -> "Quenor/Tarvo Vocoder": the first
// element names the hive's software branch, which has no folder of its own.
std::string dossierDeCle(const char* cle)
{
    std::string chemin;
    const char* debut = cle;
    bool premier = true;
    for (const char* p = cle;; ++p)
    {
        if (*p == '\\' || *p == '/' || *p == 0)
        {
            std::string element(debut, static_cast<size_t>(p - debut));
            if (premier)
            {
                premier = false;
            }
            else if (!element.empty())
            {
                if (!chemin.empty())
                    chemin += '/';
                chemin += element;
            }
            if (*p == 0)
                break;
            debut = p + 1;
        }
    }
    return chemin;
}

std::vector<std::string> racinesConfiguration()
{
    std::vector<std::string> racines;
    const char* maison = std::getenv("XDG_CONFIG_HOME");
    if (maison && *maison)
    {
        racines.emplace_back(maison);
    }
    else if (const char* home = std::getenv("HOME"); home && *home)
    {
        racines.emplace_back(std::string(home) + "/.config");
    }
    const char* dossiers = std::getenv("XDG_CONFIG_DIRS");
    std::string liste = (dossiers && *dossiers) ? dossiers : "/etc/xdg";
    size_t debut = 0;
    while (debut <= liste.size())
    {
        size_t fin = liste.find(':', debut);
        if (fin == std::string::npos)
            fin = liste.size();
        if (fin > debut)
            racines.push_back(liste.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return racines;
}

class ServicesPosix : public ServicesSysteme
{
public:
    ResultatRegistre lireRegistre(const char* cle, const char* nomValeur, char* texte,
                                  size_t capacite) override
    {
        if (capacite == 0)
            return ResultatRegistre::valeurIllisible;
        texte[0] = 0;
        const std::string relatif = dossierDeCle(cle);
        for (const std::string& racine : racinesConfiguration())
        {
            const std::string dossier = racine + "/" + relatif;
            if (!estDossier(dossier))
                continue;
            return lireValeur(dossier + "/" + nomValeur, texte, capacite);
        }
        return ResultatRegistre::cleAbsente;
    }

    void afficherAlerte(const char* message) override
    {
        std::fprintf(stderr, "Alert: %s\n", message);
        std::fflush(stderr);
    }

    int64_t tempsMs() override
    {
        struct timeval tv;
        ::gettimeofday(&tv, nullptr);
        return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
    }

    int aleatoire() override { return generateur.suivant(); }

    char separateurDossier() const override { return '/'; }

private:
    // The value's text is the file's first line, without its line end. A file
    // longer than the buffer counts as unreadable, as an over-long registry
    // value does.
    static ResultatRegistre lireValeur(const std::string& chemin, char* texte, size_t capacite)
    {
        FILE* f = std::fopen(chemin.c_str(), "rb");
        if (!f)
            return ResultatRegistre::valeurIllisible;
        size_t n = std::fread(texte, 1, capacite, f);
        bool erreur = std::ferror(f) != 0;
        std::fclose(f);
        if (erreur || n >= capacite)
            return ResultatRegistre::valeurIllisible;
        texte[n] = 0;
        texte[std::strcspn(texte, "\r\n")] = 0;
        return ResultatRegistre::ok;
    }

    GenerateurAleatoire15 generateur;
};

} // namespace

ServicesSysteme& servicesPlateforme()
{
    static ServicesPosix services;
    return services;
}
