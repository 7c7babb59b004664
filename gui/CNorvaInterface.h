// The adapter of this plug-in: the common services, and the effect's own
// ones (options, band count, typed values, user defaults file, the echoes
// the audio thread raised).
#pragma once

#include "gui/CInterfaceEffetVst.h"

class CNorvaFonctions;

class CNorvaInterface : public CInterfaceEffetVst
{
public:
    // `effet`: the effect's service interface; null for none.
    explicit CNorvaInterface(CNorvaFonctions* effet);
    ~CNorvaInterface() override;

    virtual int sauverOptions();
    virtual void lireOptions();
    virtual int getNombreBandes();
    virtual void lireValeurTexte(int tag, const char* texte);
    virtual void lireInitSettings();
    virtual void sauverInitSettings();
    // Hands the editor what the audio thread left for it.
    virtual void livrerEchos();
    virtual void oublierEchos();
    virtual void rafraichirInterface();
    virtual void appliquerCanaux();

private:
    CNorvaFonctions* norva;
};
