// A fresh install folder of its own for each test (CTest runs tests side by
// side), named after the test, with helpers to put files in it and read them
// back; the fake system services point the effect at it.
#pragma once

#include <gtest/gtest.h>
#include "tests/commun/SuffixeProcessus.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HoteFactice.h"
#include "ServicesFactices.h"

class DossierInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoteFactice::courant().reinitialiser();
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        dossier = std::filesystem::path(::testing::TempDir()) /
                  ("tarvo-" + std::string(t->test_suite_name()) + "-" + t->name() + suffixeProcessus());
        std::error_code ec;
        std::filesystem::remove_all(dossier, ec);
        std::filesystem::create_directories(dossier);
        services.valeur = dossier.generic_string() + "/";
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dossier, ec);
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
};
