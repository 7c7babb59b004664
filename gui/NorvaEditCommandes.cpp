// The editor's menus (options and "Misc", presets, banks with their group
// and sort submenus), their check marks, the closing of the hidden panels,
// and the dispatch of every control's change by its tag.
#include "gui/NorvaEdit.h"

#include "gui/CChoix.h"
#include "gui/CNorvaInterface.h"
#include "gui/CNorvaInterfaceGUI.h"
#include "model/NomValide.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/CViewContainer.h"

#include <cmath>
#include <cstdio>
#include <vector>

char NorvaEdit::dernierTexte[NorvaEdit::kTailleDernierTexte] = {};

namespace
{

// The GUI's own tags.
enum TagEditeur
{
    kTagMenuBanques = 180,
    kTagMenuPresets = 181,
    kTagKickHaut1 = 182,
    kTagKickHaut2 = 183,
    kTagChampBanque = 184,
    kTagChampNomPreset = 185,
    kTagInfoBanque = 186,
    kTagInfoAuteur = 187,
    kTagInfoProjet = 189,
    kTagMenuOptions = 192,
    kTagMenuReglages = 193,
    kTagMenuTri = 194,
    kTagFermer = 195,
    kTagNouveauA = 196,
    kTagNouveauB = 197,
    kTagAnnuler = 198,
    kTagNon = 199,
    kTagOui = 200,
    kTagAutre = 201,
    kTagRenommer = 202,
    kTagRenommerAnnuler = 203,
    kTagSupprimer = 204,
    kTagAB1 = 207,
    kTagAB2 = 208,
    kTagRaccourcis = 209,
    kTagPremierCoin = 210,
    kTagDernierCoin = 220,
    kTagMenuMatrice = 247,
    kTagPremierSousMenuBanque = 254
};

// The routing matrix's own tags, which close the panels instead of setting
// a parameter.
constexpr int kTagMatrice1 = 172;
constexpr int kTagMatrice2 = 173;

// The option parameters the menus read and set.
constexpr int kOptionDansProjet = 160;
constexpr int kOptionPasMolette = 162;
constexpr int kOptionPopUp = 163;
constexpr int kOptionNomPopUp = 164;
constexpr int kOptionVitesseVuMetres = 165;

// Menu styles: 3 has no bitmap, an empty rectangle that only holds entries.
constexpr int kStyleSousMenu = 3;
constexpr int kXSousMenu = 30;
constexpr int kYSousMenu = 10;

// The options menu's items.
enum ItemOptions
{
    kItemReglages = 0,
    kItemDansProjet = 2,
    kItemLireOptions = 4,
    kItemSauverOptions = 6
};

// The "Misc" submenu's items.
enum ItemReglages
{
    kItemInitSettings = 0,
    kItemPopUp = 2,
    kItemNomPopUp = 3,
    kItemMolette1 = 5, // 0.01, 0.05, 0.1 from here
    kItemVuMetre1 = 9, // low, mid, fast from here
    kItemAPropos = 13
};

const char* const kEntreesReglages[] = {"Init settings from current settings",
                                        "-",
                                        "PopUp On",
                                        "PopUp Name On",
                                        "-",
                                        "Wheel Incr : 0.01",
                                        "Wheel Incr : 0.05",
                                        "Wheel Incr : 0.1",
                                        "-",
                                        "Vumeter update : low",
                                        "Vumeter update : mid",
                                        "Vumeter update : fast",
                                        "-",
                                        "Tarvo Vocoder About"};
constexpr int kNombreEntreesReglages =
    static_cast<int>(sizeof(kEntreesReglages) / sizeof(kEntreesReglages[0]));

const char* const kEntreesTri[] = {"Bank Name", "Author Name", "Project Name", "All Presets"};
constexpr int kNombreEntreesTri = static_cast<int>(sizeof(kEntreesTri) / sizeof(kEntreesTri[0]));

// The preset menu's fixed entries, counted from the number of presets n.
constexpr int kDecalageInfoPreset = 1;
constexpr int kDecalageNouveauPreset = 3;
constexpr int kDecalageSupprimerPreset = 4;

// The bank menu's fixed-entry positions in sort mode 0 and in the others
// (where the first three point at the separator and are never chosen).
constexpr int kPositionsTriBanque[NorvaEdit::kNombrePositions] = {1, 2, 4, 5, 7, 9};
constexpr int kPositionsAutresTris[NorvaEdit::kNombrePositions] = {0, 0, 0, 1, 3, 5};

// The names typed into the information panel: at most 31 characters.
constexpr int kLongueurNomMax = 32;

// The effect writes names and labels of up to 31 characters and their end;
// room for more, so a longer answer is cut here, never written past.
constexpr int kTailleNom = 64;

// A kick button reports 0.75 while held and 0.25 once released.
bool relache(float v)
{
    return v < 0.5f;
}

// A menu's value as its item; anything that is not a number is no item.
int indexChoisi(float v)
{
    if (!std::isfinite(v) || v < 0.0f || v > 1.0e6f)
        return -1;
    return static_cast<int>(v);
}

// The entry text " " followed by a name the effect gave (cut at the buffer).
void ajouterNomEntre(CChoix* menu, char (&nom)[kTailleNom])
{
    nom[kTailleNom - 1] = 0;
    char texte[kTailleNom + 1];
    std::snprintf(texte, sizeof texte, " %s", nom);
    menu->ajouterEntree(texte);
}

void cocher(COptionMenu* menu, int index, bool etat)
{
    if (menu)
        menu->checkEntry(index, etat);
}

} // namespace

void NorvaEdit::creerMenuOptions()
{
    if (!menuOptions || !composition)
        return;
    // The "Misc" submenu first, then the options menu that holds it.
    if (CChoix* reglages = composition->creerChoix(kXSousMenu, kYSousMenu, kTagMenuReglages, kStyleSousMenu,
                                                   kNombreEntreesReglages, kEntreesReglages, this))
        menuOptions->ajouterSousMenu(reglages, "Misc");
    menuOptions->ajouterEntree("-");
    menuOptions->ajouterEntree("Options Saved in Host project");
    menuOptions->ajouterEntree("-");
    menuOptions->ajouterEntree("Read Options");
    menuOptions->ajouterEntree("-");
    menuOptions->ajouterEntree("Save Options");
    majCochesOptions();
}

void NorvaEdit::construireMenuPresets()
{
    if (!menuPresets || !adaptateur)
        return;
    menuPresets->removeAllEntry();
    const int g = adaptateur->getBanqueCourante();
    if (g < 0)
    {
        menuPresets->ajouterEntree("No Presets available");
        return;
    }

    char etiquette[kTailleNom] = {};
    char nom[kTailleNom] = {};
    const int n = adaptateur->getNombrePresets(g);
    for (int i = 0; i < n; ++i)
    {
        adaptateur->getNomPreset(etiquette, nom, g, i);
        ajouterNomEntre(menuPresets, nom);
    }

    menuPresets->ajouterEntree("-");
    menuPresets->ajouterEntree("Open Preset Information");
    menuPresets->ajouterEntree("-");
    menuPresets->ajouterEntree("New Preset");
    nom[0] = 0;
    adaptateur->getNomPreset(etiquette, nom, g, adaptateur->getPresetCourant());
    nom[kTailleNom - 1] = 0;
    char texte[kTailleNom + 32];
    std::snprintf(texte, sizeof texte, "Delete Preset : %s", nom);
    menuPresets->ajouterEntree(texte);

    majCochesMenus();
}

void NorvaEdit::libererSousMenus(CChoix* menu)
{
    // The submenus of the previous build hang on the frame, invisible, and
    // are registered under their tags: they go now, not with the window.
    std::vector<COptionMenu*> sousMenus;
    for (int i = 0; COptionMenu* s = menu->getSubMenu(i); ++i)
        sousMenus.push_back(s);
    for (COptionMenu* s : sousMenus)
    {
        if (composition)
            if (auto* r = dynamic_cast<CReceptionMiseAJourComposant*>(s))
                composition->retirer(r);
        // The container's hold is dropped; the menu's goes with its entries.
        if (CViewContainer* parent = s->getParentView())
            parent->removeView(s, true);
    }
    menu->removeAllEntry();
}

void NorvaEdit::construireMenuBanques()
{
    if (!menuBanques || !adaptateur || !composition)
        return;
    libererSousMenus(menuBanques);
    const int nb = adaptateur->getNombreBanques();
    const int mode = adaptateur->getModeTri();

    // One submenu per group; a library without groups (all presets in one
    // list) has group 0 alone, one that reports a negative count none.
    const int nombreGroupes = nb > 0 ? nb : (nb == 0 ? 1 : 0);
    char etiquette[kTailleNom];
    char nom[kTailleNom];
    for (int g = 0; g < nombreGroupes; ++g)
    {
        // A group without presets gets no label from the effect: an empty
        // one, never the previous group's.
        etiquette[0] = 0;
        const int compte = adaptateur->getNombrePresets(g);
        CChoix* sousMenu = composition->creerChoix(kXSousMenu, kYSousMenu, kTagPremierSousMenuBanque + g,
                                                   kStyleSousMenu, 0, nullptr, this);
        if (!sousMenu)
            continue;
        for (int i = 0; i < compte; ++i)
        {
            nom[0] = 0;
            adaptateur->getNomPreset(etiquette, nom, g, i);
            ajouterNomEntre(sousMenu, nom);
        }
        etiquette[kTailleNom - 1] = 0;
        char titre[kTailleNom + 1];
        std::snprintf(titre, sizeof titre, " %s", etiquette);
        menuBanques->ajouterSousMenu(sousMenu, titre);
    }

    menuBanques->ajouterEntree("-");
    const int* positions = kPositionsAutresTris;
    if (mode == 0)
    {
        menuBanques->ajouterEntree("New Bank");
        nom[0] = 0;
        adaptateur->getNomBanque(nom, adaptateur->getBanqueCourante());
        nom[kTailleNom - 1] = 0;
        char texte[kTailleNom + 32];
        std::snprintf(texte, sizeof texte, "Delete Bank : %s", nom);
        menuBanques->ajouterEntree(texte);
        menuBanques->ajouterEntree("-");
        menuBanques->ajouterEntree("Export Bank");
        positions = kPositionsTriBanque;
    }
    for (int p = 0; p < kNombrePositions; ++p)
        positionsMenuBanques[p] = positions[p];
    menuBanques->ajouterEntree("Import Bank");
    menuBanques->ajouterEntree("-");

    if (CChoix* tri = composition->creerChoix(kXSousMenu, kYSousMenu, kTagMenuTri, kStyleSousMenu,
                                              kNombreEntreesTri, kEntreesTri, this))
        menuBanques->ajouterSousMenu(tri, "Sort By ...");
    menuBanques->ajouterEntree("-");
    menuBanques->ajouterEntree("Use Factory");

    majCochesMenus();
}

void NorvaEdit::majCochesOptions()
{
    if (!menuOptions || !adaptateur)
        return;
    auto v = [this](int t) { return adaptateur->getParametre(t); };

    cocher(menuOptions, kItemLireOptions, false);
    cocher(menuOptions, kItemSauverOptions, false);
    cocher(menuOptions, kItemDansProjet, v(kOptionDansProjet) >= 0.5f);

    COptionMenu* reglages = menuOptions->getSubMenu(0);
    if (!reglages)
        return;
    if (v(kOptionPopUp) >= 0.5f)
        cocher(reglages, kItemPopUp, true);
    else
    {
        cocher(reglages, kItemPopUp, false);
        cocher(reglages, kItemNomPopUp, false);
    }
    cocher(reglages, kItemNomPopUp, v(kOptionNomPopUp) >= 0.5f);

    // Three choices each: the first for 0, the second for 1, the third for
    // anything else.
    auto troisChoix = [reglages](int premier, float valeur)
    {
        const int choisi = valeur == 0.0f ? 0 : (valeur == 1.0f ? 1 : 2);
        for (int k = 0; k < 3; ++k)
            cocher(reglages, premier + k, k == choisi);
    };
    troisChoix(kItemMolette1, v(kOptionPasMolette));
    troisChoix(kItemVuMetre1, v(kOptionVitesseVuMetres));
    cocher(reglages, kItemInitSettings, false);
    cocher(reglages, kItemAPropos, false);
}

void NorvaEdit::majCochesMenus()
{
    if (!adaptateur)
        return;
    int nb = adaptateur->getNombreBanques();
    if (nb == 0)
        nb = 1;
    if (nb < 0)
        return;
    const int mode = adaptateur->getModeTri();
    const int g = adaptateur->getBanqueCourante();
    const int n = adaptateur->getNombrePresets(g);
    const int cur = adaptateur->getPresetCourant();

    // Preset menu. Without a current group it holds a single notice and
    // takes no marks.
    if (menuPresets && g >= 0)
    {
        for (int i = 0; i < n; ++i)
            cocher(menuPresets, i, false);
        cocher(menuPresets, n + kDecalageInfoPreset, false);
        cocher(menuPresets, n + kDecalageNouveauPreset, false);
        cocher(menuPresets, n + kDecalageSupprimerPreset, false);
        // A current preset beyond the group's would mark a command.
        if (cur < n)
            cocher(menuPresets, cur, true);
    }

    if (!menuBanques)
        return;
    // Bank menu: the groups and their presets, then its fixed entries.
    for (int i = 0; i < nb; ++i)
    {
        cocher(menuBanques, i, false);
        COptionMenu* sousMenu = menuBanques->getSubMenu(i);
        if (!sousMenu)
            continue;
        const int presets = adaptateur->getNombrePresets(i);
        for (int k = 0; k < presets; ++k)
            cocher(sousMenu, k, false);
    }
    for (int p = mode == 0 ? kPosNouvelleBanque : kPosImporterBanque; p <= kPosUsine; ++p)
        cocher(menuBanques, nb + positionsMenuBanques[p], false);

    if (COptionMenu* tri = menuBanques->getSubMenu(nb))
    {
        for (int i = 0; i < tri->getNbEntries(); ++i)
            tri->checkEntry(i, false);
        tri->checkEntry(mode, true);
    }

    // The current group and preset; a group beyond the submenus has none to
    // mark (submenu nb is the sort one).
    if (g >= 0 && g < nb)
    {
        cocher(menuBanques, g, true);
        cocher(menuBanques->getSubMenu(g), cur, true);
    }
    if (adaptateur->getUtiliseFactory() != 0)
        cocher(menuBanques, nb + positionsMenuBanques[kPosUsine], true);
}

void NorvaEdit::fermerPanneaux()
{
    panneaux[kPanneauNouveau].enAttente[0] = 0;
    panneaux[kPanneauNouveau].enAttente[1] = 0;
    for (Panneau p : {kPanneauBanqueExiste, kPanneauBanque, kPanneauPreset, kPanneauSupprimerPreset,
                      kPanneauSupprimerBanque})
        panneaux[p].enAttente[0] = 0;

    for (Panneau p : {kPanneauBanqueExiste, kPanneauBanque, kPanneauSupprimerBanque, kPanneauSupprimerPreset,
                      kPanneauPreset, kPanneauNouveau, kPanneauInfoPreset})
    {
        if (!panneaux[p].affiche)
            continue;
        cacherPanneau(p);
        majCochesMenus();
    }
    if (panneaux[kPanneauAPropos].affiche)
    {
        cacherPanneau(kPanneauAPropos);
        majCochesOptions();
    }
    if (panneaux[kPanneauRaccourcis].affiche)
    {
        cacherPanneau(kPanneauRaccourcis);
        // The switch that opened the panel goes off with it.
        if (composition)
            composition->envoyerValeur(kTagRaccourcis, 0.0f);
    }
}

void NorvaEdit::choixMenuBanques(int choix)
{
    int nb = adaptateur->getNombreBanques();
    if (nb == 0)
        nb = 1;
    if (nb < 0)
        nb = 0;
    const int* p = positionsMenuBanques;
    if (choix == nb + p[kPosUsine])
        adaptateur->basculerFactory();
    else if (choix == nb + p[kPosNouvelleBanque] || choix == nb + p[kPosSupprimerBanque] ||
             choix == nb + p[kPosExporterBanque])
    {
        fermerPanneaux();
        majCochesMenus();
    }
    else if (choix == nb + p[kPosImporterBanque])
    {
        fermerPanneaux();
        majCochesMenus();
        rafraichirFrame();
    }
}

void NorvaEdit::choixMenuPresets(int choix)
{
    const int g = adaptateur->getBanqueCourante();
    const int n = adaptateur->getNombrePresets(g);
    if (choix >= 0 && choix < n)
        adaptateur->chargerPreset(choix);
    else if (choix == n + kDecalageNouveauPreset || choix == n + kDecalageSupprimerPreset)
    {
        fermerPanneaux();
        majCochesMenus();
    }
    else if (choix == n + kDecalageInfoPreset)
    {
        fermerPanneaux();
        montrerPanneau(kPanneauInfoPreset);
        rafraichirFrame();
        majCochesMenus();
    }
}

void NorvaEdit::choixMenuOptions(int choix)
{
    switch (choix)
    {
    case kItemDansProjet:
        adaptateur->setParametre(kOptionDansProjet,
                                 adaptateur->getParametre(kOptionDansProjet) < 0.5f ? 1.0f : 0.0f);
        break;
    case kItemLireOptions:
        adaptateur->lireOptions();
        break;
    case kItemSauverOptions:
        adaptateur->sauverOptions();
        break;
    default:
        break;
    }
    majCochesOptions();
}

void NorvaEdit::choixMenuReglages(int choix)
{
    auto basculer = [this](int option)
    { adaptateur->setParametre(option, adaptateur->getParametre(option) < 0.5f ? 1.0f : 0.0f); };
    switch (choix)
    {
    case kItemInitSettings:
        adaptateur->initSettingsDepuisCourant();
        break;
    case kItemPopUp:
        basculer(kOptionPopUp);
        break;
    case kItemNomPopUp:
        basculer(kOptionNomPopUp);
        break;
    case kItemMolette1:
    case kItemMolette1 + 1:
    case kItemMolette1 + 2:
        adaptateur->setParametre(kOptionPasMolette, static_cast<float>(choix - kItemMolette1));
        break;
    case kItemVuMetre1:
    case kItemVuMetre1 + 1:
    case kItemVuMetre1 + 2:
        adaptateur->setParametre(kOptionVitesseVuMetres, static_cast<float>(choix - kItemVuMetre1));
        break;
    case kItemAPropos:
        montrerPanneau(kPanneauAPropos);
        break;
    default:
        break;
    }
    majCochesOptions();
}

void NorvaEdit::boutonPanneau(int tag)
{
    EtatPanneau& nouveau = panneaux[kPanneauNouveau];
    switch (tag)
    {
    case kTagFermer:
    case kTagAnnuler:
        fermerPanneaux();
        majCochesMenus();
        break;
    case kTagNouveauA:
    case kTagNouveauB:
        nouveau.enAttente[0] = 0;
        if (nouveau.enAttente[1])
        {
            nouveau.enAttente[1] = 0;
            if (tag == kTagNouveauB && adaptateur->getModeTri() != 0)
                majCochesMenus();
        }
        cacherPanneau(kPanneauNouveau);
        break;
    case kTagNon:
        cacherPanneau(kPanneauBanqueExiste);
        cacherPanneau(kPanneauBanque);
        break;
    case kTagOui:
        for (Panneau p : {kPanneauBanqueExiste, kPanneauBanque})
        {
            if (!panneaux[p].enAttente[0])
                continue;
            adaptateur->setBanque(dernierTexte);
            panneaux[p].enAttente[0] = 0;
            cacherPanneau(p);
        }
        break;
    case kTagAutre:
        cacherPanneau(kPanneauBanque);
        break;
    case kTagRenommer:
        if (panneaux[kPanneauPreset].affiche)
        {
            adaptateur->renommerPreset(dernierTexte);
            cacherPanneau(kPanneauPreset);
        }
        break;
    case kTagRenommerAnnuler:
        cacherPanneau(kPanneauPreset);
        break;
    case kTagSupprimer:
        for (Panneau p : {kPanneauSupprimerPreset, kPanneauSupprimerBanque})
        {
            if (!panneaux[p].enAttente[0])
                continue;
            panneaux[p].enAttente[0] = 0;
            cacherPanneau(p);
        }
        break;
    default:
        break;
    }
}

void NorvaEdit::valueChanged(CDrawContext*, CControl* control)
{
    if (!control || !adaptateur)
        return;
    const int tag = static_cast<int>(control->getTag());
    const float v = control->getValue();

    if (tag >= kTagPremierSousMenuBanque)
    {
        // A group submenu: only a group and a preset that still exist load.
        const int g = tag - kTagPremierSousMenuBanque;
        int nb = adaptateur->getNombreBanques();
        if (nb == 0)
            nb = 1;
        const int choix = indexChoisi(v);
        if (g < nb && choix >= 0 && choix < adaptateur->getNombrePresets(g))
            adaptateur->chargerPresetBanque(g, choix);
        return;
    }

    switch (tag)
    {
    case kTagMenuBanques:
        choixMenuBanques(indexChoisi(v));
        break;
    case kTagMenuPresets:
        choixMenuPresets(indexChoisi(v));
        break;
    case kTagChampBanque:
        if (adaptateur->getModeTri() == 0)
        {
            fermerPanneaux();
            majCochesMenus();
            rafraichirFrame();
        }
        break;
    case kTagChampNomPreset:
        fermerPanneaux();
        majCochesMenus();
        rafraichirFrame();
        break;
    case kTagInfoBanque:
    case kTagInfoAuteur:
    case kTagInfoProjet:
    {
        // The text as typed; the panels' buttons read it again.
        const auto* champ = dynamic_cast<const CTextEdit*>(control);
        std::snprintf(dernierTexte, sizeof dernierTexte, "%s", champ ? champ->getTexte().c_str() : "");
        if (!nomValide(dernierTexte, kLongueurNomMax))
            break;
        if (tag == kTagInfoBanque)
            adaptateur->setBanque(dernierTexte);
        else if (tag == kTagInfoAuteur)
            adaptateur->setAuteur(dernierTexte);
        else
            adaptateur->setProjet(dernierTexte);
        break;
    }
    case kTagMenuOptions:
        choixMenuOptions(indexChoisi(v));
        break;
    case kTagMenuReglages:
        choixMenuReglages(indexChoisi(v));
        break;
    case kTagMenuTri:
        if (indexChoisi(v) >= 0)
            adaptateur->setModeTri(indexChoisi(v));
        break;
    case kTagFermer:
    case kTagNouveauA:
    case kTagNouveauB:
    case kTagAnnuler:
    case kTagNon:
    case kTagOui:
    case kTagAutre:
    case kTagRenommer:
    case kTagRenommerAnnuler:
    case kTagSupprimer:
        if (relache(v))
            boutonPanneau(tag);
        break;
    case kTagAB1:
    case kTagAB2:
        fermerPanneaux();
        adaptateur->setParametreAutomatise(tag, v);
        break;
    case kTagRaccourcis:
        if (v > 0.5f)
        {
            fermerPanneaux();
            montrerPanneau(kPanneauRaccourcis);
        }
        else
            cacherPanneau(kPanneauRaccourcis);
        break;
    case kTagMatrice1:
    case kTagMatrice2:
    case kTagKickHaut1:
    case kTagKickHaut2:
    case kTagMenuMatrice:
        fermerPanneaux();
        break;
    default:
        if (tag >= kTagPremierCoin && tag <= kTagDernierCoin)
        {
            if (v > 0.5f)
                fermerPanneaux();
        }
        else
            adaptateur->setParametreAutomatise(tag, v);
        break;
    }
}
