// The user default state of the effect object and its files: the factory
// defaults, the copies between the default block and the state record, the
// reset, the "InitSettings" file of the user defaults and the "options" file.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "effect/CNorva.h"
#include "model/TableParametres.h"
#include "presets/LecteurJetons.h"
#include "presets/TableMotsCles.h"

namespace
{

constexpr int kIndexPitchBend = 98;
constexpr int kMotPitchBend = 649;
constexpr int kNombreMotsMatrice = CEtatPreset::kTailleMatrice;
// The factory routing: band k to band k for the 20 bands of the smaller
// layout, rows of 20 values one after the other.
constexpr int kBandesRoutageUsine = 20;
constexpr int kPasDiagonaleUsine = kBandesRoutageUsine + 1;

const char* const kFichierInitSettings = "InitSettings";
const char* const kFichierOptions = "options";

enum MotOption
{
    kDspSave = CEtatPreset::kPremierMotOptions,
    kSaveInProject,
    kGainOutOn,
    kIncrWheel,
    kPopUpActive,
    kNomPopUpActive,
    kRafraichissementVumetre,
};

// The option words that a reset leaves, in word order.
const float kOptionsReinitialisees[CEtatPreset::kNombreOptions] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f};

// The words of one parameter's default: the factory-default kind only.
bool aUnDefaut(const DescriptionParametre* d)
{
    return d && d->typeDefaut == TypeDefaut::usine && d->mot >= 0;
}

void copierMot(const CEtatPreset& source, CEtatPreset& destination, int mot)
{
    destination.setEntier(mot, source.entier(mot));
}

// The words that travel between the default block and the state record
// besides the keyword words: the matrix and the held notes.
void copierMatriceEtNotes(const CEtatPreset& source, CEtatPreset& destination)
{
    for (int i = 0; i < kNombreMotsMatrice; ++i)
        copierMot(source, destination, CEtatPreset::kPremierMotMatrice + i);
    for (int i = 0; i < CEtatPreset::kNombreNotesTenues; ++i)
        copierMot(source, destination, CEtatPreset::kPremiereNoteTenue + i);
}

void copierMotsCles(const CEtatPreset& source, CEtatPreset& destination)
{
    for (int i = 0; i < nombreMotsCles(); ++i)
        copierMot(source, destination, entreeMotCle(i).mot);
}

// A word truncated toward zero, kept inside the int range: a stored value
// may be anything a file or a host put there.
int tronquer(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(v);
}

// Numbers written with a point whatever the process's locale.
bool formater(char* tampon, size_t taille, double v, std::chars_format format, int precision)
{
    auto r = std::to_chars(tampon, tampon + taille - 1, v, format, precision);
    if (r.ec != std::errc())
        return false;
    *r.ptr = 0;
    return true;
}

bool ecrireLigne(FILE* f, const char* cle, const char* valeur)
{
    char ligne[128];
    int n = std::snprintf(ligne, sizeof ligne, "!%s#%s#\n", cle, valeur);
    if (n < 0 || static_cast<size_t>(n) >= sizeof ligne)
        return false;
    return std::fwrite(ligne, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
}

bool ecrireLigneEntier(FILE* f, const char* cle, int valeur)
{
    char texte[16];
    std::snprintf(texte, sizeof texte, "%d", valeur);
    return ecrireLigne(f, cle, texte);
}

bool ecrireLigneExposant(FILE* f, const char* cle, float valeur)
{
    char texte[48];
    return formater(texte, sizeof texte, valeur, std::chars_format::scientific, 6) &&
           ecrireLigne(f, cle, texte);
}

// The value token after a key: false when the file ended before one began,
// so that a line cut short by a broken write sets nothing.
bool lireValeur(FILE* f, char* tampon)
{
    lireJeton(f, tampon);
    return tampon[0] != 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Default block

void CNorva::initSettingsUsine()
{
    for (int i = 0; i < kNombreParametres; ++i)
    {
        const DescriptionParametre* d = descriptionParametre(i);
        if (aUnDefaut(d))
            etatDefaut.setReel(d->mot, d->defaut);
    }
    for (int i = 0; i < kNombreMotsMatrice; ++i)
        etatDefaut.setReel(CEtatPreset::kPremierMotMatrice + i, 0.0f);
    for (int k = 0; k < kBandesRoutageUsine; ++k)
        etatDefaut.setReel(CEtatPreset::kPremierMotMatrice + kPasDiagonaleUsine * k, 1.0f);
    for (int i = 0; i < CEtatPreset::kNombreNotesTenues; ++i)
        etatDefaut.setEntier(CEtatPreset::kPremiereNoteTenue + i, -1);
}

void CNorva::textesParDefaut()
{
    if (!etat)
        return;
    CInfoPreset info;
    const char* const defaut = "default";
    std::snprintf(info.nom, sizeof info.nom, "%s", defaut);
    std::snprintf(info.banque, sizeof info.banque, "%s", defaut);
    std::snprintf(info.auteur, sizeof info.auteur, "%s", defaut);
    std::snprintf(info.projet, sizeof info.projet, "%s", defaut);
    std::snprintf(info.dateCreation, sizeof info.dateCreation, "%s", defaut);
    std::snprintf(info.dateModification, sizeof info.dateModification, "%s", defaut);
    info.usine = 0;
    info.numero = 0;
    etat->ecrireInfo(info);
}

void CNorva::appliquerInitSettings()
{
    if (!etat)
        return;
    char nom[4 * CEtatPreset::kMotsNomProgramme];
    std::snprintf(nom, sizeof nom, "%s%.2dA", kProduit, numeroInstance);
    etat->ecrireTexte(CEtatPreset::kPremierMotNomProgramme, CEtatPreset::kMotsNomProgramme, nom);
    etat->setEntier(CEtatPreset::kMotModifie, 0);
    etat->setEntier(CEtatPreset::kMotModifieAnnonce, 0);
    copierMotsCles(etatDefaut, *etat);
    // Nothing changes the pitch bend's default: the bend always comes back
    // to the centre.
    copierMot(etatDefaut, *etat, kMotPitchBend);
    copierMatriceEtNotes(etatDefaut, *etat);
}

void CNorva::reinitialiserEtat()
{
    initSettingsUsine();
    if (!etat)
        return;
    etat->setReel(CEtatPreset::kMotUnite, 1.0f);
    textesParDefaut();
    etat->setReel(CEtatPreset::kMotAB, 0.0f);
    appliquerInitSettings();
    for (int i = 0; i < CEtatPreset::kNombreOptions; ++i)
        etat->setReel(CEtatPreset::kPremierMotOptions + i, kOptionsReinitialisees[i]);
}

void CNorva::initSettingsDepuisCourant()
{
    if (!etat)
        return;
    copierMotsCles(*etat, etatDefaut);
    copierMatriceEtNotes(*etat, etatDefaut);
    sauverInitSettings();
}

void CNorva::setValeurDefaut(int index, float valeur)
{
    const DescriptionParametre* d = descriptionParametre(index);
    if (!aUnDefaut(d) || index == kIndexPitchBend || !std::isfinite(valeur))
        return;
    etatDefaut.setReel(d->mot, valeur);
}

float CNorva::getValeurDefaut(int index)
{
    const DescriptionParametre* d = descriptionParametre(index);
    return aUnDefaut(d) ? etatDefaut.reel(d->mot) : 0.0f;
}

// ---------------------------------------------------------------------------
// "InitSettings"

void CNorva::lireInitSettings()
{
    char chemin[kTailleValeurRegistre + 32];
    if (!cheminFichier(kFichierInitSettings, chemin, sizeof chemin))
        return;
    initSettingsUsine();
    FILE* f = std::fopen(chemin, "rb");
    if (!f)
        return;
    char cle[kTailleJeton + 1];
    char valeur[kTailleJeton + 1];
    // Pairs of key and value; a key that is no keyword is skipped with the
    // token after it.
    while (!lireJeton(f, cle) && lireValeur(f, valeur))
        appliquerMotCle(etatDefaut, cle, static_cast<float>(convertirReel(valeur)));
    std::fclose(f);
}

void CNorva::sauverInitSettings()
{
    // The defaults are written in the syntax the reader takes back, so that
    // defaults taken from the current settings are still there at the next
    // start.
    char chemin[kTailleValeurRegistre + 32];
    if (!cheminFichier(kFichierInitSettings, chemin, sizeof chemin))
        return;
    FILE* f = std::fopen(chemin, "wb");
    if (!f)
        return;
    for (int i = 0; i < nombreMotsCles(); ++i)
    {
        const EntreeMotCle& e = entreeMotCle(i);
        const float v = etatDefaut.reel(e.mot);
        char nombre[48];
        // Nine significant digits give back the same float.
        if (std::isfinite(v) && formater(nombre, sizeof nombre, v, std::chars_format::general, 9))
            ecrireLigne(f, e.motCle, nombre);
    }
    std::fclose(f);
}

// ---------------------------------------------------------------------------
// "options"

int CNorva::sauverOptions()
{
    if (!etat)
        return 0;
    char chemin[kTailleValeurRegistre + 32];
    if (!cheminFichier(kFichierOptions, chemin, sizeof chemin))
        return 0;
    FILE* f = std::fopen(chemin, "wb");
    if (!f)
        return 0;
    bool ok = ecrireLigneEntier(f, "DSP_SAVE", etat->reel(kDspSave) >= 0.5f ? 1 : 0);
    ok = ecrireLigneEntier(f, "GAIN_OUT_ON", tronquer(etat->reel(kGainOutOn))) && ok;
    ok = ecrireLigneEntier(f, "POP_UP_ACTIVE", tronquer(etat->reel(kPopUpActive))) && ok;
    ok = ecrireLigneEntier(f, "NOM_POP_UP_ACTIVE", tronquer(etat->reel(kNomPopUpActive))) && ok;
    ok = ecrireLigneExposant(f, "INCR_WHEEL", etat->reel(kIncrWheel)) && ok;
    ok = ecrireLigneExposant(f, "RAFRAICHISSEMENT_VUMETRE", etat->reel(kRafraichissementVumetre)) && ok;
    // Saving in the host's project is never kept from one use to the next.
    ok = ecrireLigneEntier(f, "SAVE_IN_PROJECT", 0) && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok ? 1 : 0;
}

void CNorva::lireOptions()
{
    if (!etat)
        return;
    char chemin[kTailleValeurRegistre + 32];
    if (!cheminFichier(kFichierOptions, chemin, sizeof chemin))
        return;
    FILE* f = std::fopen(chemin, "rb");
    if (!f)
        return;
    struct Cle
    {
        const char* nom;
        int mot;
        bool reel;
    };
    static const Cle cles[] = {
        {"DSP_SAVE", kDspSave, false},
        {"SAVE_IN_PROJECT", kSaveInProject, false},
        {"GAIN_OUT_ON", kGainOutOn, false},
        {"POP_UP_ACTIVE", kPopUpActive, false},
        {"NOM_POP_UP_ACTIVE", kNomPopUpActive, false},
        {"INCR_WHEEL", kIncrWheel, true},
        {"RAFRAICHISSEMENT_VUMETRE", kRafraichissementVumetre, true},
    };
    char jeton[kTailleJeton + 1];
    char valeur[kTailleJeton + 1];
    // Token by token: anything that is no key is passed over, so the keys
    // may come in any order among foreign lines.
    while (!lireJeton(f, jeton))
    {
        for (const Cle& c : cles)
        {
            if (std::strcmp(jeton, c.nom) != 0)
                continue;
            if (lireValeur(f, valeur))
            {
                const float v = c.reel ? static_cast<float>(convertirReel(valeur))
                                       : static_cast<float>(convertirEntier(valeur));
                if (std::isfinite(v))
                    etat->setReel(c.mot, v);
            }
            break;
        }
    }
    std::fclose(f);
}
