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
#include "tests/commun/FichiersPresets.h"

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

    void poser(const PresetEssai& p) const { fichiersPresets::poser(dossier, p); }

    std::unique_ptr<CNorvaBibliotheque> effet;
    EnregistreurFenetre obs;
};
