// Running the tarvo-host command from the tests.
#pragma once

#include <cstdio>
#include <string>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

struct Resultat
{
    int code;
    std::string sortie;
};

// Runs tarvo-host with the given arguments, standard error joined to the output.
inline Resultat lance(const std::string& arguments)
{
    const std::string commande = std::string("\"") + TARVO_HOST_EXE + "\" " + arguments + " 2>&1";
#if defined(_WIN32)
    // cmd.exe drops the first and the last quote of its command line.
    std::FILE* tube = _popen(("\"" + commande + "\"").c_str(), "r");
#else
    std::FILE* tube = popen(commande.c_str(), "r");
#endif
    if (!tube)
        return {-1, "cannot start " + commande};
    Resultat r{0, {}};
    char tampon[4096];
    size_t n;
    while ((n = std::fread(tampon, 1, sizeof(tampon), tube)) > 0)
        r.sortie.append(tampon, n);
#if defined(_WIN32)
    r.code = _pclose(tube);
#else
    const int statut = pclose(tube);
    r.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
#endif
    return r;
}
