// A fresh install folder of its own for each test, with helpers to put files
// in it and read them back, and the effect built over it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "HoteFactice.h"
#include "ServicesFactices.h"
#include "effect/CNorva.h"

class DossierReglages : public ::testing::Test {
protected:
    void SetUp() override
    {
        HoteFactice::courant().reinitialiser();
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        dossier = std::filesystem::path(::testing::TempDir()) /
                  ("tarvo-" + std::string(t->test_suite_name()) + "-" + t->name());
        std::error_code ec;
        std::filesystem::remove_all(dossier, ec);
        std::filesystem::create_directories(dossier);
        services.valeur = dossier.generic_string() + "/";
    }
    void TearDown() override
    {
        effet.reset();
        std::error_code ec;
        std::filesystem::remove_all(dossier, ec);
    }

    CNorva& construire()
    {
        effet.reset();
        effet = std::make_unique<CNorva>(&HoteFactice::rappel, false);
        return *effet;
    }

    std::string chemin(const std::string& nom) const { return (dossier / nom).string(); }
    void ecrire(const std::string& nom, const std::string& contenu) const
    {
        std::ofstream f(chemin(nom), std::ios::binary | std::ios::trunc);
        f << contenu;
    }
    bool existe(const std::string& nom) const { return std::filesystem::exists(dossier / nom); }
    std::string lire(const std::string& nom) const
    {
        std::ifstream f(chemin(nom), std::ios::binary);
        if (!f)
            return "<absent>";
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    ServicesFactices services;
    std::filesystem::path dossier;
    std::unique_ptr<CNorva> effet;
};
