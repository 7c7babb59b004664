// The effect's side of the preset library: loading a slot into the state
// record and the engine, and the services that change the selection, each
// followed by the editor's updates. The library itself (scan, list, sort,
// groups) is CBibliothequePresets.
#include <cstdio>
#include <cstring>

#include "effect/CNorva.h"
#include "gui/NorvaEdit.h"

namespace
{

constexpr int kTagBanques = 180;
constexpr int kTagPresets = 181;
constexpr int kTagUsine = 183;
constexpr int kTagGroupe = 184;
constexpr int kTagNomPreset = 185;
constexpr int kTagBanque = 186;
constexpr int kTagAuteur = 187;
constexpr int kTagProjet = 189;

} // namespace

// Returns 0 only when the slot's "prt" file was opened and read, 1 in every other case. A slot
// whose information can be read but whose parameter file cannot be opened still replaces the
// information in the state record and clears the modified marks, so 1 does not mean that nothing
// changed.
int CNorva::chargerFichierPreset(int slot)
{
    if (!etat || std::strlen(repertoireInstallation) > kLongueurRepertoireMax)
        return 1;
    CInfoPreset info;
    if (bibliotheque.lireInfoPreset(slot, &info) != CBibliothequePresets::kPresetLu)
        return 1;
    // From here on numeroCourant and getApparence answer for this slot, since both read the
    // information back from the state record.
    etat->ecrireInfo(info);

    int resultat = 1;
    char chemin[kTailleValeurRegistre + 32];
    FILE* fichier =
        bibliotheque.cheminPreset(slot, "prt", chemin, sizeof chemin) ? std::fopen(chemin, "rb") : nullptr;
    if (fichier)
    {
        traiterNote(-1, 0, 0);
        // The user defaults go in before the file is read, so a word the file does not set holds
        // its default and not the value of the previous preset.
        appliquerInitSettings();
        CBibliothequePresets::lireFichierParametres(fichier, *etat);
        std::fclose(fichier);
        // With curProgram at -1, program 0 is not the current one when setProgram runs, so the
        // call cannot pass for a choice of the program already active.
        curProgram = -1;
        setProgram(0);
        resultat = 0;
    }

    if (editeur)
        editeur->majApparence(kTagUsine, info.usine == 1 ? 1 : 0);
    // Cleared after setProgram, so a mark left while the values were being applied does not make a
    // fresh preset show the asterisk that texteInfoPreset adds.
    etat->setEntier(CEtatPreset::kMotModifie, 0);
    etat->setEntier(CEtatPreset::kMotModifieAnnonce, 0);
    updateDisplay();
    return resultat;
}

void CNorva::rafraichirSelecteurs()
{
    if (!editeur)
        return;
    editeur->demanderMajMenus();
    editeur->majValeur(kTagBanques, static_cast<float>(bibliotheque.getGroupeCourant()));
    editeur->majValeur(kTagPresets, static_cast<float>(bibliotheque.getIndexCourant()));
    // The 0 carries no value: texteInfoPreset builds these texts from the library's current group
    // and index, so the selection must be settled before this method is called.
    for (int tag : {kTagGroupe, kTagNomPreset, kTagBanque, kTagAuteur, kTagProjet})
        editeur->majValeur(tag, 0.0f);
}

int CNorva::numeroCourant() const
{
    if (!etat)
        return -1;
    CInfoPreset info;
    etat->lireInfo(info);
    return info.numero;
}

// ---------------------------------------------------------------------------
// Services

int CNorva::getNombrePresets(int groupe)
{
    return bibliotheque.getNombrePresets(groupe);
}

void CNorva::getNomPreset(char* etiquette, char* nom, int groupe, int index)
{
    bibliotheque.getNomPreset(etiquette, nom, groupe, index);
}

void CNorva::getNomBanque(char* sortie, int groupe)
{
    bibliotheque.getNomBanque(sortie, groupe);
}

int CNorva::banqueExiste(const char* nom)
{
    return bibliotheque.banqueExiste(nom);
}

void CNorva::setModeTri(int mode)
{
    bibliotheque.setModeTri(mode);
    bibliotheque.trierPresets(etat.get());
    // Sorting moves presets to other positions, so the current one is found again by its number.
    // Nothing is reloaded.
    bibliotheque.localiserPreset(numeroCourant());
    rafraichirSelecteurs();
}

void CNorva::basculerFactory()
{
    bibliotheque.basculerFactory();
    bibliotheque.reconstruireListe(etat.get());
    CInfoPreset courant;
    if (etat)
        etat->lireInfo(courant);
    // The current preset is still listed if factory presets are shown or if it is not one of them
    // (usine 0).
    if (bibliotheque.getUtiliseFactory() || courant.usine == 0)
    {
        bibliotheque.localiserPreset(courant.numero);
    }
    else
    {
        // The current factory preset has left the list: the first one left
        // takes its place.
        bibliotheque.setSelection(0, 0);
        chargerFichierPreset(bibliotheque.numeroPreset(0, 0));
    }
    rafraichirSelecteurs();
}

void CNorva::chargerPreset(int index)
{
    const int groupe = bibliotheque.getGroupeCourant();
    // The selection moves before the load because the name text refreshed below is read from it.
    bibliotheque.setSelection(groupe, index);
    chargerFichierPreset(bibliotheque.numeroPreset(groupe, index));
    if (editeur)
    {
        editeur->majValeur(kTagNomPreset, 0.0f);
        editeur->demanderMajMenus();
    }
}

void CNorva::chargerPresetBanque(int groupe, int index)
{
    bibliotheque.setSelection(groupe, index);
    chargerFichierPreset(bibliotheque.numeroPreset(groupe, index));
    if (editeur)
    {
        // Unlike chargerPreset, this call may change the group, so the group's label is refreshed
        // too.
        editeur->majValeur(kTagGroupe, 0.0f);
        editeur->majValeur(kTagNomPreset, 0.0f);
        editeur->demanderMajMenus();
    }
}
