/*
 * Keeps connections and amounts for two input lists and tracks the use of its output, with no
 * processing step that reads them.
 */
#include "dsp/synth/CNoeudModulation.h"

CNoeudModulation::CNoeudModulation()
{
    // Both buffer pointers are null, since the node owns no samples to point them at.
    descripteur =
        SortieDescripteur{TypeSortie::Flottants, CadenceSortie::ParBloc, nullptr, nullptr, 1.0f, 1.0f};
    for (auto& l : listes)
        l.reinitialiseEntrees();
}

int CNoeudModulation::connecteDestination(int liste, SortieDescripteur* source, int sourceId)
{
    if (liste < 0 || liste > 1)
        return ResultatConnexion::SourceRefusee;
    return listes[liste].connecte(source, sourceId);
}

void CNoeudModulation::setQuantiteModulation(int sourceId, int liste, int, float quantite)
{
    if (liste >= 0 && liste <= 1)
        listes[liste].setQuantite(sourceId, quantite);
}

void CNoeudModulation::deconnecteDestination(int liste, int sourceId)
{
    if (liste >= 0 && liste <= 1)
        listes[liste].deconnecte(sourceId);
}

SortieDescripteur* CNoeudModulation::acquiertSource()
{
    etat.acquiert();
    return &descripteur;
}

void CNoeudModulation::relacheSource()
{
    etat.relache();
}

int CNoeudModulation::nombreEntrees(int liste) const
{
    // An index other than 0 or 1 reads as an empty list, whereas connecting to it is refused.
    return (liste >= 0 && liste <= 1) ? listes[liste].nombre() : 0;
}
