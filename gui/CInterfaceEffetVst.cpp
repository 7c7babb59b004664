/*
 * Passes the interface's requests on to the effect through one pointer, tested before each use, so
 * a control can call the adapter without asking whether an effect is there. That pointer is fixed
 * at construction; the one to the composition object arrives later through its setter and is only
 * stored and handed back here. A call reaches the effect at once, in the caller's own thread, with
 * nothing queued or cached. Tags, indexes and counts are not checked on the way.
 */
#include "gui/CInterfaceEffetVst.h"

#include "model/CFonctionsVST.h"
#include "platform/gui/AEffGUIEditor.h"

CInterfaceEffetVst::CInterfaceEffetVst(CFonctionsVST* servicesEffet)
    : services(servicesEffet)
{
}

CInterfaceEffetVst::~CInterfaceEffetVst() = default;

void CInterfaceEffetVst::setInterfaceGraphique(CInterfaceComposantGraphique* interface)
{
    interfaceGraphique = interface;
}

// Null until setInterfaceGraphique has been called.
CInterfaceComposantGraphique* CInterfaceEffetVst::getInterfaceGraphique()
{
    return interfaceGraphique;
}

// Only the effect is told. The adapter does not go through the composition object, so other
// controls that show the same tag are not refreshed from here.
void CInterfaceEffetVst::setParametre(int tag, float valeur)
{
    if (services)
        services->setParametre(tag, valeur);
}

void CInterfaceEffetVst::setParametreAutomatise(int tag, float valeur)
{
    if (services)
        services->setParametreAutomatise(tag, valeur);
}

float CInterfaceEffetVst::getParametre(int tag)
{
    return services ? services->getParametre(tag) : 0.0f;
}

void CInterfaceEffetVst::getParametreTexte(int tag, float* valeur, char* texte)
{
    // The text is emptied whatever happens next. Each output is optional and tested by itself, so
    // a caller may ask for the value alone.
    if (texte)
        texte[0] = '\0';
    // Goes through the virtual getParametre, so an override in a derived adapter counts here too,
    // and without an effect the value written is 0.
    if (valeur)
        *valeur = getParametre(tag);
}

float CInterfaceEffetVst::getEtatLed(int tag)
{
    return services ? services->getEtatLed(tag) : 0.0f;
}

void CInterfaceEffetVst::clicLed(int tag, float valeur)
{
    if (services)
        services->clicLed(tag, valeur);
}

int CInterfaceEffetVst::getNombreCanaux(int sorties)
{
    return services ? services->getNombreCanaux(sorties) : 0;
}

void CInterfaceEffetVst::etatSouris(int boutons, int tag)
{
    if (services)
        services->etatSouris(boutons, tag);
}

float CInterfaceEffetVst::getPasMolette()
{
    return services ? services->getPasMolette() : 0.0f;
}

int CInterfaceEffetVst::jouerNote(int note, int velocite)
{
    return services ? services->jouerNote(note, velocite) : 0;
}

void CInterfaceEffetVst::setValeursMatrice(int tag, const float* valeurs, int n)
{
    if (services)
        services->setValeursMatrice(tag, valeurs, n);
}

void CInterfaceEffetVst::getValeursMatrice(int tag, float* sortie, int n)
{
    // Without an effect the output is left as it was, since there is no return value to carry a
    // default. A caller that needs defined numbers fills the buffer first, as
    // CMatriceSwitch::configurer does with zeros.
    if (services)
        services->getValeursMatrice(tag, sortie, n);
}

const char* CInterfaceEffetVst::getNomParametre(int index)
{
    // The fallback is a string literal: it lives for the whole run and must not be written to. The
    // effect's own text is handed on as a pointer, without a copy.
    return services ? services->getNomParametre(index) : "";
}

const char* CInterfaceEffetVst::getTexteParametre(int tag)
{
    return services ? services->getTexteParametre(tag) : "";
}

const char* CInterfaceEffetVst::getUniteParametre(int index)
{
    return services ? services->getUniteParametre(index) : "";
}

void CInterfaceEffetVst::initSettingsDepuisCourant()
{
    if (services)
        services->initSettingsDepuisCourant();
}

void CInterfaceEffetVst::setValeurDefaut(int index, float valeur)
{
    if (services)
        services->setValeurDefaut(index, valeur);
}

float CInterfaceEffetVst::getValeurDefaut(int index)
{
    return services ? services->getValeurDefaut(index) : 0.0f;
}

int CInterfaceEffetVst::getApparence(int tag)
{
    return services ? services->getApparence(tag) : 0;
}

int CInterfaceEffetVst::getUtiliseFactory()
{
    return services ? services->getUtiliseFactory() : 0;
}

int CInterfaceEffetVst::getModeTri()
{
    return services ? services->getModeTri() : 0;
}

int CInterfaceEffetVst::getBanqueCourante()
{
    return services ? services->getBanqueCourante() : 0;
}

int CInterfaceEffetVst::getPresetCourant()
{
    return services ? services->getPresetCourant() : 0;
}

int CInterfaceEffetVst::getNombreBanques()
{
    // Without an effect the count is 0, so a loop from 0 up to it never asks for a name.
    return services ? services->getNombreBanques() : 0;
}

int CInterfaceEffetVst::getNombrePresets(int groupe)
{
    return services ? services->getNombrePresets(groupe) : 0;
}

void CInterfaceEffetVst::getNomPreset(char* etiquette, char* nom, int groupe, int index)
{
    // With an effect the two buffers are its business and go through untested. The fallback writes
    // one terminator into each, and only when both are given.
    if (services)
        services->getNomPreset(etiquette, nom, groupe, index);
    else if (etiquette && nom)
        etiquette[0] = nom[0] = '\0';
}

void CInterfaceEffetVst::getNomBanque(char* sortie, int groupe)
{
    if (services)
        services->getNomBanque(sortie, groupe);
    else if (sortie)
        sortie[0] = '\0';
}

void CInterfaceEffetVst::setModeTri(int mode)
{
    if (services)
        services->setModeTri(mode);
}

void CInterfaceEffetVst::basculerFactory()
{
    if (services)
        services->basculerFactory();
}

int CInterfaceEffetVst::banqueExiste(const char* nom)
{
    return services ? services->banqueExiste(nom) : 0;
}

void CInterfaceEffetVst::setBanque(const char* banque)
{
    if (services)
        services->setBanque(banque);
}

void CInterfaceEffetVst::renommerPreset(const char* nom)
{
    if (services)
        services->renommerPreset(nom);
}

void CInterfaceEffetVst::chargerPreset(int index)
{
    if (services)
        services->chargerPreset(index);
}

void CInterfaceEffetVst::chargerPresetBanque(int groupe, int index)
{
    if (services)
        services->chargerPresetBanque(groupe, index);
}

void CInterfaceEffetVst::setAuteur(const char* auteur)
{
    if (services)
        services->setAuteur(auteur);
}

void CInterfaceEffetVst::setProjet(const char* projet)
{
    if (services)
        services->setProjet(projet);
}

void CInterfaceEffetVst::redimensionnerFenetre(int largeur, int hauteur)
{
    if (services)
        services->redimensionnerFenetre(largeur, hauteur);
}

bool CInterfaceEffetVst::estParametre(int index)
{
    // The null test comes first and stops the expression there. After it, any answer but 0 counts
    // as true.
    return services && services->estParametre(index) != 0;
}

int CInterfaceEffetVst::getNomFabricant()
{
    // The effect writes at most the host's vendor length (64); the scratch
    // text leaves room to spare.
    char nom[128] = {};
    if (services)
        services->getNomFabricant(nom);
    // The same 0 comes back with or without an effect, so it tells the caller nothing about
    // success.
    return 0;
}

int CInterfaceEffetVst::getKnobMode()
{
    // A static call that needs no editor object and no service pointer, so it answers even when
    // the adapter has no effect.
    return AEffGUIEditor::getKnobMode();
}

// The adapter does not count or pair these calls: whoever opens an edit on a tag must close it
// with finEdition on the same tag.
void CInterfaceEffetVst::debutEdition(int tag)
{
    if (services)
        services->debutEdition(tag);
}

void CInterfaceEffetVst::finEdition(int tag)
{
    if (services)
        services->finEdition(tag);
}
