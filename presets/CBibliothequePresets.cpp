/*
 * Finds presets on disk and turns them into a sorted, grouped list that menus address by group and
 * index. Data passes through three stages: scanner() fills the map of presets by slot,
 * reconstruireListe() copies the wanted ones into listePresets, and trierPresets() sorts that list
 * and cuts it into groupes. Groups hold positions in listePresets, so they are valid only until
 * the list or the sort mode changes; rerun the later stages after such a change. Queries go
 * through positionListe() or the groups, while lireFichierParametres() works apart from the list
 * and only fills the record it is given.
 */
#include "presets/CBibliothequePresets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/NomValide.h"
#include "presets/LecteurJetons.h"
#include "presets/TableMotsCles.h"

namespace
{

// Room for the install folder (at most 200 characters are used) and a
// slot's file name.
constexpr size_t kTailleChemin = 1000 + 32;

constexpr int kModeBanque = CBibliothequePresets::kModeBanque;
constexpr int kModeAuteur = CBibliothequePresets::kModeAuteur;
constexpr int kModeProjet = CBibliothequePresets::kModeProjet;
constexpr int kModeNom = CBibliothequePresets::kModeNom;

// Copies a token into a text field of `taille` bytes, keeping what fits.
void copierChamp(char* champ, size_t taille, const char* source)
{
    // snprintf terminates the field even when the text is cut. The "%s" format also keeps a
    // percent sign in a file's text from being taken as a directive.
    std::snprintf(champ, taille, "%s", source);
}

// Takes the size from the array itself. A plain pointer does not match this form, so callers
// holding one have to give the size.
template <size_t N>
void copierChamp(char (&champ)[N], const char* source)
{
    copierChamp(champ, N, source);
}

// The fields are always terminated once read, but a copy that came through
// the state record is bounded here all the same. Bytes compare as unsigned.
int comparerNoms(const char* a, const char* b)
{
    // Stops at the terminator or after kTailleNom bytes, whichever comes first.
    return std::strncmp(a, b, CInfoPreset::kTailleNom);
}

// The key of an entry in a sort mode: what the groups are made of, and in
// mode 3 the name.
const char* cleTri(const CInfoPreset& info, int mode)
{
    // The sort and the cut into groups both take their key from here, so entries of one group
    // always end up side by side. The default branch serves kModeNom.
    switch (mode)
    {
    case kModeBanque:
        return info.banque;
    case kModeAuteur:
        return info.auteur;
    case kModeProjet:
        return info.projet;
    default:
        return info.nom;
    }
}

// Copies at most `longueur` bytes of a field that may lack its terminator. The precision in "%.*s"
// bounds what is read from the field and `taille` bounds what is written.
void texteBorne(char* sortie, size_t taille, const char* champ, size_t longueur)
{
    if (!sortie || taille == 0)
        return;
    std::snprintf(sortie, taille, "%.*s", static_cast<int>(longueur), champ);
}

} // namespace

// ---------------------------------------------------------------------------
// Files

void CBibliothequePresets::setRepertoire(const char* dossier)
{
    // The flag is what cheminPreset() tests, so passing null makes every later path request fail.
    // The text is copied, and the caller's string need not outlive the call.
    avecRepertoire = dossier != nullptr;
    repertoire = dossier ? dossier : "";
}

bool CBibliothequePresets::cheminPreset(int slot, const char* extension, char* chemin, size_t taille) const
{
    if (slot < 0 || slot >= kNombreSlots || !avecRepertoire)
        return false;
    // The number is padded to four digits: slot 7 with "prt" gives the folder followed by
    // preset0007.prt. Nothing is put between folder and name, hence the separator the folder must
    // end with.
    const int n = std::snprintf(chemin, taille, "%spreset%.4d.%s", repertoire.c_str(), slot, extension);
    // snprintf returns the length the whole path needs, so a result of `taille` or more means it
    // was cut. A cut path could name another file and is refused.
    return n >= 0 && static_cast<size_t>(n) < taille;
}

int CBibliothequePresets::lireInfoPreset(int slot, CInfoPreset* info) const
{
    char cheminInfo[kTailleChemin];
    char cheminParametres[kTailleChemin];
    if (!info || !cheminPreset(slot, "inf", cheminInfo, sizeof cheminInfo) ||
        !cheminPreset(slot, "prt", cheminParametres, sizeof cheminParametres))
        return kPresetAbsent;
    FILE* fichierInfo = std::fopen(cheminInfo, "rb");
    if (!fichierInfo)
        return kPresetAbsent;
    // Opened only to prove that it exists, since nothing is read from it here. A slot counts as
    // present when both of its files can be opened.
    FILE* fichierParametres = std::fopen(cheminParametres, "rb");
    if (!fichierParametres)
    {
        std::fclose(fichierInfo);
        return kPresetAbsent;
    }

    // A deleted file reads "removed"; a first word that no name can be is
    // a file that is not ours. Neither is listed, and neither is touched.
    char jeton[kTailleJeton + 1];
    lireJeton(fichierInfo, jeton);
    if (std::strcmp(jeton, "removed") == 0 || !nomValide(jeton, CInfoPreset::kTailleNom))
    {
        std::fclose(fichierInfo);
        std::fclose(fichierParametres);
        return kPresetSupprime;
    }

    // The word just tested is also the first word of the normal content, so reading starts over
    // from the top.
    std::rewind(fichierInfo);
    *info = CInfoPreset{};
    // Values for keys the file does not have. They are set before the loop, which overwrites only
    // what it finds.
    copierChamp(info->nom, "PresetDefault");
    copierChamp(info->banque, "BankDefault");
    copierChamp(info->auteur, "Quenor");
    copierChamp(info->projet, "Test");
    copierChamp(info->dateCreation, "-");
    copierChamp(info->dateModification, "-");
    info->usine = 0;
    info->numero = slot;
    // Each call consumes one key, with its value if it has one, and the loop ends on the first
    // nonzero result.
    while (lireCleInfoPreset(fichierInfo, info) == 0)
    {
    }
    std::fclose(fichierInfo);
    std::fclose(fichierParametres);
    return kPresetLu;
}

int CBibliothequePresets::lireCleInfoPreset(FILE* fichier, CInfoPreset* info)
{
    struct CleTexte
    {
        const char* cle;
        char* champ;
        size_t taille;
    };
    // Built on each call because it holds the addresses and sizes of the fields of this particular
    // `info`.
    const CleTexte textes[] = {
        {"NOM_PRESET", info->nom, sizeof info->nom},
        {"NOM_BANQUE", info->banque, sizeof info->banque},
        {"NOM_AUTEUR", info->auteur, sizeof info->auteur},
        {"NOM_PROJET", info->projet, sizeof info->projet},
        {"DATE_CREATION", info->dateCreation, sizeof info->dateCreation},
        {"DATE_MODIFICATION", info->dateModification, sizeof info->dateModification},
    };

    char cle[kTailleJeton + 1];
    int fin = lireJeton(fichier, cle);
    // A key met together with the end of the file has no value after it, so it is dropped.
    if (fin)
        return fin;
    for (const CleTexte& t : textes)
    {
        if (std::strcmp(cle, t.cle) == 0)
        {
            char valeur[kTailleJeton + 1];
            fin = lireJeton(fichier, valeur);
            // Stored before `fin` is returned, so a value that ends the file is still kept. A
            // value longer than its field is cut to fit.
            copierChamp(t.champ, t.taille, valeur);
            return fin;
        }
    }
    if (std::strcmp(cle, "USINE") == 0)
    {
        int usine = 0;
        fin = lireJetonEntier(fichier, &usine);
        info->usine = usine;
    }
    else if (std::strcmp(cle, "NUMERO_PRESET") == 0)
    {
        // The slot decides the number, whatever the file says.
        int ignore = 0;
        // The number is read although it is not used; otherwise it would be taken for the next
        // key.
        fin = lireJetonEntier(fichier, &ignore);
    }
    // The markers DEBUT_INFORMATION and FIN_INFORMATION, and any other word,
    // carry nothing.
    return fin;
}

// Reads words in turn; two keywords open a counted list and the others take one number. Entries
// the file does not mention keep what the record already held, so the caller has to put the
// defaults in place first.
void CBibliothequePresets::lireFichierParametres(FILE* fichier, CEtatPreset& etat)
{
    char jeton[kTailleJeton + 1];
    char ignore[kTailleJeton + 1];
    int fin = 0;
    while (!fin)
    {
        fin = lireJeton(fichier, jeton);
        // The end of the file after a word: no value follows it.
        if (jeton[0] == 0 || fin)
            break;
        if (std::strcmp(jeton, "MATRICE_SWITCH") == 0)
        {
            int n = 0;
            fin = lireJetonEntier(fichier, &n);
            // The count comes from the file, so it is limited to what the record can hold. A
            // negative count needs no test of its own, as the loop then does not run at all.
            n = std::min(n, CEtatPreset::kTailleMatrice);
            for (int i = 0; i < n && !fin; ++i)
            {
                // Each entry is a word that says nothing, then its value.
                if ((fin = lireJeton(fichier, ignore)) != 0)
                    break;
                float v = 0.0f;
                // `v` starts at 0 for each entry. The value is stored even when `fin` is set, so
                // the last one in the file is not lost; a value that is not finite leaves the
                // entry as it was.
                fin = lireJetonReel(fichier, &v);
                // A value that is not a number would reach the band gains.
                if (std::isfinite(v))
                    etat.setReel(CEtatPreset::kPremierMotMatrice + i, v);
            }
        }
        else if (std::strcmp(jeton, "MEMO_NOTE_CLAVIER") == 0)
        {
            int n = 0;
            fin = lireJetonEntier(fichier, &n);
            // Same limit as for the matrix, this time to the number of held notes the record has.
            n = std::min(n, CEtatPreset::kNombreNotesTenues);
            for (int i = 0; i < n && !fin; ++i)
            {
                if ((fin = lireJeton(fichier, ignore)) != 0)
                    break;
                int note = 0;
                fin = lireJetonEntier(fichier, &note);
                // Only an empty entry or a MIDI note is held; anything else
                // leaves the entry as the defaults made it.
                if (note >= -1 && note <= 127)
                    etat.setEntier(CEtatPreset::kPremiereNoteTenue + i, note);
            }
        }
        else
        {
            // A word with no list of its own takes exactly one number. It is read before the word
            // is looked up, so the reading stays in step whichever word it is.
            float v = 0.0f;
            fin = lireJetonReel(fichier, &v);
            appliquerMotCle(etat, jeton, v);
        }
    }
}

void CBibliothequePresets::scanner()
{
    // Counts slots in a row without files, not the total. If slots 4, 5 and 6 are absent the scan
    // ends there and slot 7 is not looked at.
    int manques = 0;
    for (int slot = 0; slot < kNombreSlots && manques < 3; ++slot)
    {
        CInfoPreset info;
        switch (lireInfoPreset(slot, &info))
        {
        case kPresetLu:
            presets[slot] = info;
            manques = 0;
            break;
        case kPresetSupprime:
            // A removed preset still has its files, so it breaks a run of absent slots even though
            // it is not kept. Deleting presets therefore does not hide the ones behind them.
            manques = 0;
            break;
        default:
            ++manques;
            break;
        }
    }
    // The number of presets kept, not the highest slot: with slots 0, 1 and 3 it is 3.
    nombrePresets = static_cast<int>(presets.size());
}

// ---------------------------------------------------------------------------
// Working list, groups and selection

void CBibliothequePresets::reconstruireListe(CEtatPreset* etat)
{
    listePresets.clear();
    if (nombrePresets == 0)
        return;
    // The map is ordered by slot, so the list starts in slot order, which the stable sort then
    // keeps for equal entries. User presets always pass; factory ones pass only while
    // utiliseFactory is set.
    for (const auto& p : presets)
        if (p.second.usine == 0 || utiliseFactory)
            listePresets.push_back(p.second);
    // Sorting also rebuilds the groups, which would otherwise hold positions in the previous list.
    // The current selection is not moved, so use localiserPreset() to find a preset again by its
    // slot.
    trierPresets(etat);
}

int CBibliothequePresets::trierPresets(CEtatPreset* etat)
{
    if (listePresets.empty())
    {
        // No group is left either: a count asked of an old group would send
        // the menus looking for entries that are gone.
        groupes.clear();
        // -1 marks an empty list, as distinct from 0, which means one ungrouped list in kModeNom.
        nombreGroupes = groupeCourant = indexCourant = -1;
        if (etat)
        {
            CInfoPreset vide;
            for (char* champ : {vide.nom, vide.banque, vide.auteur, vide.projet})
                copierChamp(champ, CInfoPreset::kTailleNom, "-");
            copierChamp(vide.dateCreation, "-");
            copierChamp(vide.dateModification, "-");
            vide.usine = 0;
            // No slot has this number, so the record cannot be mistaken for a real preset.
            vide.numero = -1;
            etat->ecrireInfo(vide);
        }
        return nombreGroupes;
    }
    // Entries with the same key are ordered by name; entries equal in both
    // keep their slot order.
    const int mode = modeTri;
    std::stable_sort(listePresets.begin(), listePresets.end(),
                     [mode](const CInfoPreset& a, const CInfoPreset& b)
                     {
                         // Entries of different groups are decided by the group key alone. In
                         // kModeNom that key is already the name, so a second comparison could not
                         // change anything.
                         const int c = comparerNoms(cleTri(a, mode), cleTri(b, mode));
                         if (c != 0 || mode == kModeNom)
                             return c < 0;
                         return comparerNoms(a.nom, b.nom) < 0;
                     });
    nombreGroupes = construireGroupes();
    return nombreGroupes;
}

// Cuts the list wherever the key differs from that of the entry before. This needs a sorted list;
// otherwise one bank could be split over several groups. Banks A, A, B give group 0 with positions
// 0 to 1 and group 1 with position 2, and the result is 2.
int CBibliothequePresets::construireGroupes()
{
    groupes.clear();
    if (listePresets.empty())
        return -1;
    if (modeTri == kModeNom)
        return 0;
    int g = -1;
    const int n = static_cast<int>(listePresets.size());
    for (int i = 0; i < n; ++i)
    {
        if (i == 0 ||
            comparerNoms(cleTri(listePresets[i], modeTri), cleTri(listePresets[i - 1], modeTri)) != 0)
        {
            ++g;
            // The first access creates the group in the map, and only its first entry sets
            // `premier`.
            groupes[g].premier = i;
        }
        groupes[g].dernier = i;
        // Updated on every entry, so the last group is complete when the loop ends, with no
        // closing step.
        groupes[g].taille = i - groupes[g].premier + 1;
    }
    return g + 1;
}

// Turns a group and index into a position by adding the index to the group's first position: a
// group starting at 5 with index 2 gives 7. In kModeNom the group only has to be non-negative and
// the index is the position itself.
int CBibliothequePresets::positionListe(int groupe, int index) const
{
    if (groupe < 0 || index < 0 || nombrePresets == 0)
        return -1;
    int premier = 0;
    if (modeTri != kModeNom)
    {
        auto g = groupes.find(groupe);
        if (g != groupes.end())
            premier = g->second.premier;
    }
    // Added as long and compared with the size of the list before it is used as a position.
    const long position = static_cast<long>(premier) + index;
    if (position >= static_cast<long>(listePresets.size()))
        return -1;
    return static_cast<int>(position);
}

const CInfoPreset* CBibliothequePresets::entreeListe(int groupe, int index) const
{
    const int p = positionListe(groupe, index);
    // Points into listePresets, so it is valid only until the list is rebuilt or sorted again.
    return p < 0 ? nullptr : &listePresets[static_cast<size_t>(p)];
}

int CBibliothequePresets::numeroPreset(int groupe, int index) const
{
    const CInfoPreset* e = entreeListe(groupe, index);
    return e ? e->numero : -1;
}

void CBibliothequePresets::localiserPreset(int numero)
{
    // The starting answer, which stands when a slot number of 0 or more is not found: the
    // selection then falls back to the first entry.
    groupeCourant = indexCourant = 0;
    if (numero >= 0 && nombreGroupes > 0)
    {
        for (const auto& g : groupes)
        {
            for (int p = g.second.premier; p <= g.second.dernier; ++p)
            {
                if (listePresets[static_cast<size_t>(p)].numero == numero)
                {
                    groupeCourant = g.first;
                    // The index is relative to the group: position 7 in a group starting at 5
                    // becomes index 2, the inverse of positionListe().
                    indexCourant = p - g.second.premier;
                    return;
                }
            }
        }
    }
    else if (numero >= 0 && nombreGroupes == 0)
    {
        // With no groups the group stays 0 and the index is the position in the whole list.
        for (size_t p = 0; p < listePresets.size(); ++p)
        {
            if (listePresets[p].numero == numero)
            {
                indexCourant = static_cast<int>(p);
                return;
            }
        }
    }
    else if (numero < 0 && nombreGroupes < 0)
    {
        // No preset asked for and an empty list: nothing is selected, as trierPresets() marks it.
        groupeCourant = indexCourant = -1;
    }
}

void CBibliothequePresets::setSelection(int groupe, int index)
{
    // Stored unchecked. A pair that names no entry is caught later, when positionListe() returns
    // -1.
    groupeCourant = groupe;
    indexCourant = index;
}

void CBibliothequePresets::setModeTri(int mode)
{
    // Only the mode changes here. The list and its groups still follow the old one until
    // trierPresets() runs, so call it before asking for names or groups.
    if (mode >= kModeBanque && mode <= kModeNom)
        modeTri = mode;
}

std::vector<int> CBibliothequePresets::slotsTrouves() const
{
    std::vector<int> slots;
    for (const auto& p : presets)
        slots.push_back(p.first);
    return slots;
}

std::vector<int> CBibliothequePresets::ordreListe() const
{
    std::vector<int> slots;
    for (const CInfoPreset& info : listePresets)
        slots.push_back(info.numero);
    return slots;
}

// ---------------------------------------------------------------------------
// Services of the menus

int CBibliothequePresets::getNombrePresets(int groupe) const
{
    // In kModeNom there are no groups and the argument is ignored; in the other modes an unknown
    // group counts as empty.
    if (modeTri == kModeNom)
        return static_cast<int>(listePresets.size());
    auto g = groupes.find(groupe);
    return g == groupes.end() ? 0 : g->second.taille;
}

// Gives the group label and the preset's name in one call. Either pointer may be null when that
// text is not wanted, but a buffer that is given must have room for kTailleNom bytes.
void CBibliothequePresets::getNomPreset(char* etiquette, char* nom, int groupe, int index) const
{
    const CInfoPreset* e = entreeListe(groupe, index);
    if (!e)
    {
        if (etiquette)
            copierChamp(etiquette, CInfoPreset::kTailleNom, "-");
        if (nom)
            copierChamp(nom, CInfoPreset::kTailleNom, "-");
        return;
    }
    if (etiquette)
    {
        if (modeTri == kModeNom)
            copierChamp(etiquette, CInfoPreset::kTailleNom, "All");
        else
            texteBorne(etiquette, CInfoPreset::kTailleNom, cleTri(*e, modeTri), CInfoPreset::kTailleNom - 1);
    }
    if (nom)
        texteBorne(nom, CInfoPreset::kTailleNom, e->nom, CInfoPreset::kTailleNom - 1);
}

void CBibliothequePresets::getNomBanque(char* sortie, int groupe) const
{
    if (!sortie)
        return;
    if (listePresets.empty())
    {
        copierChamp(sortie, CInfoPreset::kTailleNom, "-");
        return;
    }
    if (modeTri == kModeNom)
    {
        copierChamp(sortie, CInfoPreset::kTailleNom, "All");
        return;
    }
    auto g = groupes.find(groupe);
    if (g == groupes.end())
    {
        copierChamp(sortie, CInfoPreset::kTailleNom, "-");
        return;
    }
    // Entries of a group share the same key, so the first one can speak for the whole group.
    texteBorne(sortie, CInfoPreset::kTailleNom,
               cleTri(listePresets[static_cast<size_t>(g->second.premier)], modeTri),
               CInfoPreset::kTailleNom - 1);
}

int CBibliothequePresets::banqueExiste(const char* nom) const
{
    if (!nom)
        return 0;
    // nombreGroupes is 0 in kModeNom and -1 for an empty list, so in both cases the loop is
    // skipped and the answer is 0.
    for (int g = 0; g < nombreGroupes; ++g)
    {
        auto it = groupes.find(g);
        if (it == groupes.end())
            continue;
        const CInfoPreset& e = listePresets[static_cast<size_t>(it->second.premier)];
        if (std::strncmp(e.banque, nom, sizeof e.banque) == 0)
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Texts of the entry at a group and position

void CBibliothequePresets::texteChampPreset(ChampPreset champ, char* sortie, size_t taille, int groupe,
                                            int index) const
{
    if (!sortie || taille == 0)
        return;
    const CInfoPreset* e = entreeListe(groupe, index);
    if (!e)
    {
        std::snprintf(sortie, taille, "-");
        return;
    }
    // One byte less than the fields, as the terminator is not part of the text. `taille` may be
    // smaller still, and then the text is cut to the caller's buffer.
    const size_t nom = CInfoPreset::kTailleNom - 1;
    const size_t date = CInfoPreset::kTailleDate - 1;
    switch (champ)
    {
    case ChampPreset::banque:
        texteBorne(sortie, taille, e->banque, nom);
        break;
    case ChampPreset::auteur:
        texteBorne(sortie, taille, e->auteur, nom);
        break;
    case ChampPreset::usine:
        // The flag is shown as a number of at least two digits: 1 gives "01".
        std::snprintf(sortie, taille, "%.2d", static_cast<int>(e->usine));
        break;
    case ChampPreset::projet:
        texteBorne(sortie, taille, e->projet, nom);
        break;
    case ChampPreset::dateCreation:
        texteBorne(sortie, taille, e->dateCreation, date);
        break;
    case ChampPreset::dateModification:
        texteBorne(sortie, taille, e->dateModification, date);
        break;
    }
}
