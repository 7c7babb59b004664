// Recording stand-ins for the operating-system services: a registry answer
// chosen by the test, recorded alerts, a clock that moves on each reading.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/os/ServicesSysteme.h"

// Installs itself as the system services for its lifetime, so it must outlive the code under test
// that calls them. Destruction passes null rather than restoring an earlier instance, so two
// should not overlap.
class ServicesFactices : public ServicesSysteme
{
public:
    ServicesFactices() { remplacerServicesSysteme(this); }
    ~ServicesFactices() override { remplacerServicesSysteme(nullptr); }

    ResultatRegistre lireRegistre(const char* cle, const char* nomValeur, char* texte,
                                  size_t capacite) override
    {
        // The request is noted before the outcome is chosen, so failed reads are recorded as well.
        cleLue = cle;
        valeurLue = nomValeur;
        if (resultat == ResultatRegistre::ok)
        {
            // The terminator needs a byte too: "/tmp/" has 5 characters and requires a capacity of
            // 6.
            if (valeur.size() >= capacite)
                return ResultatRegistre::valeurIllisible;
            std::memcpy(texte, valeur.c_str(), valeur.size() + 1);
        }
        return resultat;
    }
    void afficherAlerte(const char* message) override { alertes.emplace_back(message); }
    // The step is added before returning, so the first default reading is 1000001; a step of 0
    // freezes the clock.
    int64_t tempsMs() override { return horloge += pasHorloge; }
    int aleatoire() override { return prochainAleatoire; }
    char separateurDossier() const override { return separateur; }

    ResultatRegistre resultat = ResultatRegistre::ok;
    std::string valeur = "/tmp/";
    char separateur = '/';
    std::vector<std::string> alertes;
    std::string cleLue, valeurLue;
    int64_t horloge = 1000000;
    int64_t pasHorloge = 1;
    int prochainAleatoire = 0;
};
