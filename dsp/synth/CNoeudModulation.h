#pragma once

#include "dsp/blocks/EtatSortie.h"
#include "dsp/blocks/ListeEntrees.h"
#include "dsp/blocks/SortieDescripteur.h"

// A modulation node with two input lists and an output, offered in a voice's
// routing for patches to come; it computes nothing and its output carries no
// buffer, so no list accepts it as a source.
class CNoeudModulation
{
public:
    CNoeudModulation();
    CNoeudModulation(const CNoeudModulation&) = delete;
    CNoeudModulation& operator=(const CNoeudModulation&) = delete;

    int connecteDestination(int liste, SortieDescripteur* source, int sourceId);
    void setQuantiteModulation(int sourceId, int liste, int inutilise, float quantite);
    void deconnecteDestination(int liste, int sourceId);
    SortieDescripteur* acquiertSource();
    void relacheSource();

    int nombreEntrees(int liste) const;
    bool estUtilise() const { return etat.estActive(); }

private:
    friend struct AccesCablage;
    ListeEntrees<5> listes[2];
    SortieDescripteur descripteur;
    EtatSortie etat;
};
