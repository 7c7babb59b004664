/*
 * Adds this effect's own services to the common adapter with the same rule: a call goes straight
 * through, or does nothing and answers 0 when there is no effect.
 */
#include "gui/CNorvaInterface.h"

#include "model/CNorvaFonctions.h"

CNorvaInterface::CNorvaInterface(CNorvaFonctions* effet)
    : CInterfaceEffetVst(effet)
    , norva(effet)
{
}

CNorvaInterface::~CNorvaInterface() = default;

int CNorvaInterface::sauverOptions()
{
    return norva ? norva->sauverOptions() : 0;
}

void CNorvaInterface::lireOptions()
{
    if (norva)
        norva->lireOptions();
}

int CNorvaInterface::getNombreBandes()
{
    return norva ? norva->getNombreBandes() : 0;
}

void CNorvaInterface::lireValeurTexte(int tag, const char* texte)
{
    if (norva)
        norva->lireValeurTexte(tag, texte);
}

void CNorvaInterface::lireInitSettings()
{
    if (norva)
        norva->lireInitSettings();
}

void CNorvaInterface::sauverInitSettings()
{
    if (norva)
        norva->sauverInitSettings();
}

// Runs in the caller's thread, so it belongs in the editor's idle on the interface thread.
void CNorvaInterface::livrerEchos()
{
    if (norva)
        norva->livrerEchos();
}

void CNorvaInterface::oublierEchos()
{
    if (norva)
        norva->oublierEchos();
}

void CNorvaInterface::rafraichirInterface()
{
    if (norva)
        norva->rafraichirInterface();
}

void CNorvaInterface::appliquerCanaux()
{
    if (norva)
        norva->appliquerCanaux();
}
