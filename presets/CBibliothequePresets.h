// The preset library: two files per slot in the install folder, an
// information file and a parameter file. The scan keeps the information of
// every preset; the working list, filtered by the factory flag and sorted, is
// cut into groups (banks, authors or projects) that the editor's menus show,
// with the selection of a group and a position in it. Reading a preset's
// parameters fills a state record; applying them is the effect's business.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "model/CEtatPreset.h"
#include "model/CGroupePresets.h"
#include "model/CInfoPreset.h"

class CBibliothequePresets
{
public:
    // Preset slots 0..103, each an information file and a parameter file.
    static constexpr int kNombreSlots = 104;
    // What the information reader found in a slot.
    static constexpr int kPresetLu = 0;
    static constexpr int kPresetAbsent = 1;
    static constexpr int kPresetSupprime = 2;
    // Sort modes: groups of banks, authors, projects, or one list by name.
    static constexpr int kModeBanque = 0;
    static constexpr int kModeAuteur = 1;
    static constexpr int kModeProjet = 2;
    static constexpr int kModeNom = 3;

    // The fields of an entry that the editor shows as texts.
    enum class ChampPreset
    {
        banque,
        auteur,
        usine,
        projet,
        dateCreation,
        dateModification
    };

    // The folder the slots' files are in, ending in its separator; null when
    // there is no usable folder, and then no slot has files.
    void setRepertoire(const char* repertoire);

    // Files.
    // Builds the path of a slot's file ("inf" or "prt"); false outside the
    // slots, without a folder, or when it does not fit.
    bool cheminPreset(int slot, const char* extension, char* chemin, size_t taille) const;
    // Reads a slot's information; one of kPresetLu, kPresetAbsent (a file
    // missing) and kPresetSupprime (a removed or foreign information file).
    int lireInfoPreset(int slot, CInfoPreset* info) const;
    // Reads a parameter file into the record: the routing matrix, the held
    // notes and every keyword's word.
    static void lireFichierParametres(FILE* fichier, CEtatPreset& etat);
    // Keeps the information of every preset found, slot by slot from 0 until
    // three slots in a row hold none.
    void scanner();

    // Working list, groups and selection.
    // The working list from the scanned presets, filtered and sorted. With
    // the list empty the record gets dashed information (when given).
    void reconstruireListe(CEtatPreset* etat);
    // Sorts the working list in the current mode and cuts it into groups;
    // the number of groups (0 in mode 3, -1 for an empty list).
    int trierPresets(CEtatPreset* etat);
    // Selects the entry of slot `numero`: its group and position.
    void localiserPreset(int numero);
    // The slot of the entry at a group and position, -1 when there is none.
    int numeroPreset(int groupe, int index) const;
    void setSelection(int groupe, int index);
    // Takes a mode of 0..3 and ignores any other.
    void setModeTri(int mode);
    void basculerFactory() { utiliseFactory = !utiliseFactory; }

    int getNombreTrouves() const { return nombrePresets; }
    int getModeTri() const { return modeTri; }
    int getUtiliseFactory() const { return utiliseFactory ? 1 : 0; }
    int getNombreGroupes() const { return nombreGroupes; }
    int getGroupeCourant() const { return groupeCourant; }
    int getIndexCourant() const { return indexCourant; }
    // The scanned slots, and the slots of the working list in its order.
    std::vector<int> slotsTrouves() const;
    std::vector<int> ordreListe() const;

    // The services of the editor's menus (see CFonctionsVST).
    int getNombrePresets(int groupe) const;
    void getNomPreset(char* etiquette, char* nom, int groupe, int index) const;
    void getNomBanque(char* sortie, int groupe) const;
    int banqueExiste(const char* nom) const;

    // A field of the entry at a group and position; "-" when there is none.
    void texteChampPreset(ChampPreset champ, char* sortie, size_t taille, int groupe, int index) const;

private:
    // One key of an information file with its value; 1 at the end of the file.
    static int lireCleInfoPreset(FILE* fichier, CInfoPreset* info);
    int construireGroupes();
    // The position in the working list of a group and index, -1 outside it.
    int positionListe(int groupe, int index) const;
    const CInfoPreset* entreeListe(int groupe, int index) const;

    bool avecRepertoire = false;
    std::string repertoire;
    int nombrePresets = 0;
    int modeTri = kModeBanque;
    bool utiliseFactory = true;
    int nombreGroupes = 0;
    int groupeCourant = 0;
    int indexCourant = 0;
    std::map<int, CInfoPreset> presets;
    std::vector<CInfoPreset> listePresets;
    std::map<int, CGroupePresets> groupes;
};
