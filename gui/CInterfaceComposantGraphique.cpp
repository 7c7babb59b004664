#include "gui/CInterfaceComposantGraphique.h"

#include "gui/CReceptionMiseAJourComposant.h"

#include <iterator>

CInterfaceComposantGraphique::CInterfaceComposantGraphique(CViewContainer* parent)
    : parentDefaut(parent)
{
}

CInterfaceComposantGraphique::~CInterfaceComposantGraphique() = default;

void CInterfaceComposantGraphique::envoyerValeur(int tag, float valeur)
{
    auto plage = registre.equal_range(tag);
    for (auto it = plage.first; it != plage.second; ++it)
        it->second->recevoirValeur(tag, valeur);
}

void CInterfaceComposantGraphique::envoyerApparence(int tag, int variante)
{
    auto plage = registre.equal_range(tag);
    for (auto it = plage.first; it != plage.second; ++it)
        it->second->recevoirApparence(tag, variante);
}

void CInterfaceComposantGraphique::envoyerVisibilite(int tag, bool visible)
{
    auto plage = registre.equal_range(tag);
    for (auto it = plage.first; it != plage.second; ++it)
        it->second->recevoirVisibilite(tag, visible);
}

void CInterfaceComposantGraphique::envoyerNote(int tag, int note, int etat)
{
    auto plage = registre.equal_range(tag);
    for (auto it = plage.first; it != plage.second; ++it)
        it->second->recevoirNote(tag, note, etat);
}

void CInterfaceComposantGraphique::enregistrer(int tag, CReceptionMiseAJourComposant* receveur)
{
    if (receveur)
        registre.emplace(tag, receveur); // after the equal tags already there
}

void CInterfaceComposantGraphique::retirer(CReceptionMiseAJourComposant* receveur)
{
    for (auto it = registre.begin(); it != registre.end();)
        it = it->second == receveur ? registre.erase(it) : std::next(it);
}

void CInterfaceComposantGraphique::remplirUneFois(Liste liste)
{
    if (listeRemplie[liste])
        return;
    listeRemplie[liste] = true;
    switch (liste)
    {
    case kListeBoutonLineaire:
        initStylesBoutonLineaire();
        break;
    case kListeBoutonRotatifDouble:
        initStylesBoutonRotatifDouble();
        break;
    case kListeBoutonRotatif:
        initStylesBoutonRotatif();
        break;
    case kListeSwitch:
        initStylesSwitch();
        break;
    case kListeSwitchXPos:
        initStylesSwitchXPos();
        break;
    case kListeLed:
        initStylesLed();
        break;
    case kListeKick:
        initStylesKick();
        break;
    case kListe7:
        initStyles7();
        break;
    case kListeChoix:
        initStylesChoix();
        break;
    case kListeTexte:
        initStylesTexte();
        break;
    case kListePopUp:
        initStylesPopUp();
        break;
    case kListeClavier:
        initStylesClavier();
        break;
    case kListeMatrice:
        initStylesMatrice();
        break;
    case kListeVuMetre:
        initStylesVuMetre();
        break;
    case kListeVuMetre2:
        initStylesVuMetre2();
        break;
    case kListeVuMetreAiguille:
        initStylesVuMetreAiguille();
        break;
    case kNombreListes:
        break;
    }
}

const CStyleBoutonLineaire* CInterfaceComposantGraphique::getStyleBoutonLineaire(int index)
{
    return style(kListeBoutonLineaire, stylesBoutonLineaire, index);
}

const CStyleBoutonRotatifDouble* CInterfaceComposantGraphique::getStyleBoutonRotatifDouble(int index)
{
    return style(kListeBoutonRotatifDouble, stylesBoutonRotatifDouble, index);
}

const CStyleBoutonRotatif* CInterfaceComposantGraphique::getStyleBoutonRotatif(int index)
{
    return style(kListeBoutonRotatif, stylesBoutonRotatif, index);
}

const CStyleSwitch* CInterfaceComposantGraphique::getStyleSwitch(int index)
{
    return style(kListeSwitch, stylesSwitch, index);
}

const CStyleSwitchXPos* CInterfaceComposantGraphique::getStyleSwitchXPos(int index)
{
    return style(kListeSwitchXPos, stylesSwitchXPos, index);
}

const CStyleLed* CInterfaceComposantGraphique::getStyleLed(int index)
{
    return style(kListeLed, stylesLed, index);
}

const CStyleSwitch* CInterfaceComposantGraphique::getStyleKick(int index)
{
    return style(kListeKick, stylesKick, index);
}

const void* CInterfaceComposantGraphique::getStyle7(int /*index*/)
{
    remplirUneFois(kListe7);
    return nullptr;
}

const CStyleChoix* CInterfaceComposantGraphique::getStyleChoix(int index)
{
    return style(kListeChoix, stylesChoix, index);
}

const CStyleTexte* CInterfaceComposantGraphique::getStyleTexte(int index)
{
    return style(kListeTexte, stylesTexte, index);
}

const CStylePopUp* CInterfaceComposantGraphique::getStylePopUp(int index)
{
    return style(kListePopUp, stylesPopUp, index);
}

const CStyleClavier* CInterfaceComposantGraphique::getStyleClavier(int index)
{
    return style(kListeClavier, stylesClavier, index);
}

const CStyleMatrice* CInterfaceComposantGraphique::getStyleMatrice(int index)
{
    return style(kListeMatrice, stylesMatrice, index);
}

const CStyleVuMetre* CInterfaceComposantGraphique::getStyleVuMetre(int index)
{
    return style(kListeVuMetre, stylesVuMetre, index);
}

const CStyleVuMetre* CInterfaceComposantGraphique::getStyleVuMetre2(int index)
{
    return style(kListeVuMetre2, stylesVuMetre2, index);
}

const CStyleVuMetreAiguille* CInterfaceComposantGraphique::getStyleVuMetreAiguille(int index)
{
    return style(kListeVuMetreAiguille, stylesVuMetreAiguille, index);
}
