// A fresh install folder for each test, with preset files put in it by the
// test, and the effect built over it with its protected parts in reach.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DossierInstallation.h"
#include "EnregistreurFenetre.h"
#include "effect/CNorva.h"
#include "gui/NorvaEdit.h"

class CNorvaBibliotheque : public CNorva
{
public:
    CNorvaBibliotheque()
        : CNorva(&HoteFactice::rappel)
    {
    }

    using CNorva::chargerFichierPreset;

    void setCanaux(int sorties, int entrees)
    {
        nombreSorties = sorties;
        nombreEntrees = entrees;
    }
    int getTagPopUp() const { return tagPopUp; }
    int getPopUpAffiche() const { return popUpAffiche; }
    int getModeFin() const { return modeFin; }
    int getBoutonEnfonce() const { return boutonEnfonce; }
    void setPopUpActif(int actif) { popUpActif = actif != 0; }

    std::vector<int> morceaux;

protected:
    void traiterMorceau(const float* entreeGauche, const float* entreeDroite, float* sortieGauche,
                        float* sortieDroite, int taille) override
    {
        morceaux.push_back(taille);
        CNorva::traiterMorceau(entreeGauche, entreeDroite, sortieGauche, sortieDroite, taille);
    }
};

// One preset slot as the test writes it.
struct PresetEssai
{
    int slot;
    std::string nom;
    std::string banque = "Bank";
    std::string auteur = "Author";
    std::string projet = "Project";
    int usine = 0;
    std::string parametres = "";
};

class DossierPresets : public DossierInstallation
{
protected:
    void TearDown() override
    {
        obs.taire();
        effet.reset();
        DossierInstallation::TearDown();
    }

    CNorvaBibliotheque& construire()
    {
        obs.taire();
        effet.reset();
        effet = std::make_unique<CNorvaBibliotheque>();
        return *effet;
    }
    // Opens the window and records what reaches its controls from now on.
    EnregistreurFenetre& observer()
    {
        EXPECT_TRUE(obs.ecouter(effet->getNorvaEdit())) << "the window did not open";
        return obs;
    }

    static std::string nomFichier(int slot, const char* extension)
    {
        char nom[32];
        std::snprintf(nom, sizeof nom, "preset%.4d.%s", slot, extension);
        return nom;
    }
    static std::string texteInfo(const PresetEssai& p)
    {
        return "!DEBUT_INFORMATION#\n!NOM_PRESET#" + p.nom + "#\n!NOM_BANQUE#" + p.banque +
               "#\n!NOM_AUTEUR#" + p.auteur + "#\n!NOM_PROJET#" + p.projet +
               "#\n!DATE_CREATION#01/02/2007#\n!DATE_MODIFICATION#03/04/2007#\n!NUMERO_PRESET#" +
               std::to_string(p.slot) + "#\n!USINE#" + std::to_string(p.usine) + "#\n!FIN_INFORMATION#\n";
    }
    void poser(const PresetEssai& p) const
    {
        ecrire(nomFichier(p.slot, "inf"), texteInfo(p));
        ecrire(nomFichier(p.slot, "prt"), p.parametres);
    }

    std::unique_ptr<CNorvaBibliotheque> effet;
    EnregistreurFenetre obs;
};
