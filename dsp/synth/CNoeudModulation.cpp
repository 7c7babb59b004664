#include "dsp/synth/CNoeudModulation.h"

CNoeudModulation::CNoeudModulation()
{
    descripteur_ =
        SortieDescripteur{TypeSortie::Flottants, CadenceSortie::ParBloc, nullptr, nullptr, 1.0f, 1.0f};
    for (auto& l : listes_)
        l.reinitialiseEntrees();
}

int CNoeudModulation::connecteDestination(int liste, SortieDescripteur* source, int sourceId)
{
    if (liste < 0 || liste > 1)
        return ResultatConnexion::SourceRefusee;
    return listes_[liste].connecte(source, sourceId);
}

void CNoeudModulation::setQuantiteModulation(int sourceId, int liste, int, float quantite)
{
    if (liste >= 0 && liste <= 1)
        listes_[liste].setQuantite(sourceId, quantite);
}

void CNoeudModulation::deconnecteDestination(int liste, int sourceId)
{
    if (liste >= 0 && liste <= 1)
        listes_[liste].deconnecte(sourceId);
}

SortieDescripteur* CNoeudModulation::acquiertSource()
{
    etat_.acquiert();
    return &descripteur_;
}

void CNoeudModulation::relacheSource()
{
    etat_.relache();
}

int CNoeudModulation::nombreEntrees(int liste) const
{
    return (liste >= 0 && liste <= 1) ? listes_[liste].nombre() : 0;
}
