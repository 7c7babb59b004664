// A fresh install folder of its own for each test, with helpers to put files
// in it and read them back, and the effect built over it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DossierInstallation.h"
#include "effect/CNorva.h"

class DossierReglages : public DossierInstallation
{
protected:
    void TearDown() override
    {
        effet.reset();
        DossierInstallation::TearDown();
    }

    CNorva& construire()
    {
        effet.reset();
        effet = std::make_unique<CNorva>(&HoteFactice::rappel, false);
        return *effet;
    }

    std::unique_ptr<CNorva> effet;
};
