// A stand-in for the effect behind the editor: a host-facing effect that is
// also the effect's service interface, recording every call that changes
// something (as a text such as "chargerPresetBanque(0, 2)") and answering
// the queries from fields the test sets. The library it answers for is a
// few groups of named presets.
#pragma once

#include "HoteFactice.h"
#include "model/CNorvaFonctions.h"
#include "platform/vst/AEffEditor.h"
#include "platform/vst/AudioEffectX.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Answers the editor's queries from plain fields and maps that a test fills in, and writes the
// commands it receives as texts into one ordered list. A test sets the fields, lets the editor
// open, calls oublierAppels to drop what the set-up logged, then acts and compares appels with the
// exact sequence it expects. Commands such as setModeTri, basculerFactory or chargerPreset are
// logged without changing modeTri, utiliseFactory or presetCourant, so a test that wants the new
// state sets the field itself. Parameter writes differ: setParametre and setParametreAutomatise
// also store the value, which getParametre then returns.
class EffetFactice : public AudioEffectX, public CNorvaFonctions
{
public:
    // The base is constructed first, with the fake host's callback, so the reset in the body comes
    // after whatever the base did through it. The fake host is shared, and the reset keeps one
    // test's state out of the next.
    EffetFactice()
        : AudioEffectX(&HoteFactice::rappel, 1, 0)
    {
        HoteFactice::courant().reinitialiser();
        setNumInputs(2);
        setNumOutputs(2);
    }
    // The editor goes first, while the services it may still call exist.
    ~EffetFactice() override
    {
        // The pointer is read before setEditor(nullptr) replaces it, and the effect lets go of it
        // before the delete. The body runs before the members are destroyed, so the log and the
        // maps still exist if the editor's destructor calls a service. Deleting a null editor does
        // nothing.
        AEffEditor* e = getEditor();
        setEditor(nullptr);
        delete e;
    }

    void processReplacing(float**, float**, int32_t) override {}

    // The calls that change something, in order.
    std::vector<std::string> appels;
    void oublierAppels() { appels.clear(); }

    // The answers.
    std::map<int, float> parametres;
    // Independent of the maps: remplirBibliotheque does not set it, so a test can report 0 or -1
    // groups while group 0 still holds presets.
    int nombreBanques = 0;
    int modeTri = 0;
    // Neither this nor presetCourant is checked against the library; tests also use -1 and a group
    // past the last one.
    int banqueCourante = 0;
    int presetCourant = 0;
    int utiliseFactory = 0;
    int nombreBandes = 22;
    // Per group: its label, its bank name and its presets' names.
    std::map<int, std::string> etiquettes;
    // Keyed by group number rather than stored in a vector, so that even group -1 can be given
    // content.
    std::map<int, std::string> nomsBanques;
    std::map<int, std::vector<std::string>> presets;

    // A library of groups "Label<g>" / "Bank<g>" with the given preset
    // counts, presets named "Preset<g>.<i>".
    void remplirBibliotheque(const std::vector<int>& comptes)
    {
        // Clearing first makes a second call replace the library: after {4, 2, 3}, a call with {5}
        // would otherwise leave groups 1 and 2 behind. It also drops labels a test set by hand, so
        // those must be set afterwards.
        etiquettes.clear();
        nomsBanques.clear();
        presets.clear();
        for (size_t g = 0; g < comptes.size(); ++g)
        {
            const int gi = static_cast<int>(g);
            etiquettes[gi] = "Label" + std::to_string(g);
            nomsBanques[gi] = "Bank" + std::to_string(g);
            // A count of zero adds no entry to presets, and the group then has a label and a bank
            // name but answers 0 presets. With {4, 2}, the last name made is "Preset1.1".
            for (int i = 0; i < comptes[g]; ++i)
                presets[gi].push_back("Preset" + std::to_string(g) + "." + std::to_string(i));
        }
    }

    // CFonctionsVST
    void setParametre(int index, float valeur) override
    {
        // Both setters store the value alike; the logged name is what tells a test which route the
        // editor took.
        noter("setParametre", index, valeur);
        parametres[index] = valeur;
    }
    void setParametreAutomatise(int index, float valeur) override
    {
        noter("setParametreAutomatise", index, valeur);
        parametres[index] = valeur;
    }
    float getParametre(int index) override
    {
        // Uses find rather than operator[], so that asking for a parameter nobody set answers 0
        // without adding an entry.
        auto it = parametres.find(index);
        return it == parametres.end() ? 0.0f : it->second;
    }
    void etatSouris(int, int) override {}
    float getPasMolette() override { return 0.01f; }
    float getEtatLed(int) override { return 0.0f; }
    void clicLed(int, float) override {}
    int getNombreCanaux(int) override { return 2; }
    void setValeursMatrice(int, const float*, int) override {}
    void getValeursMatrice(int, float* sortie, int n) override
    {
        for (int i = 0; i < n; ++i)
            sortie[i] = 0.0f;
    }
    int jouerNote(int, int) override { return 0; }
    void initSettingsDepuisCourant() override { appels.push_back("initSettingsDepuisCourant()"); }
    void setValeurDefaut(int, float) override {}
    float getValeurDefaut(int) override { return 0.0f; }
    int getApparence(int) override { return 0; }
    int getUtiliseFactory() override { return utiliseFactory; }
    int getModeTri() override { return modeTri; }
    int getBanqueCourante() override { return banqueCourante; }
    int getPresetCourant() override { return presetCourant; }
    int getNombreBanques() override { return nombreBanques; }
    int getNombrePresets(int groupe) override
    {
        auto it = presets.find(groupe);
        return it == presets.end() ? 0 : static_cast<int>(it->second.size());
    }
    // As the library does: at most 31 characters and the end, "-" for a
    // preset that does not exist (the label then untouched).
    void getNomPreset(char* etiquette, char* nom, int groupe, int index) override
    {
        auto it = presets.find(groupe);
        // The order matters: the end of the map is ruled out before the iterator is read, and a
        // negative index before the cast to size_t below would turn it into a huge one.
        const bool existe = it != presets.end() && index >= 0 && index < static_cast<int>(it->second.size());
        if (etiquette && existe)
            std::snprintf(etiquette, kTailleNom, "%s", etiquettes[groupe].c_str());
        // Either output may be null and is then skipped. Unlike the label, the name is written
        // even when the preset does not exist.
        if (nom)
            std::snprintf(nom, kTailleNom, "%s",
                          existe ? it->second[static_cast<size_t>(index)].c_str() : "-");
    }
    void getNomBanque(char* sortie, int groupe) override
    {
        auto it = nomsBanques.find(groupe);
        // The output must be a real buffer of at least kTailleNom bytes: it is written without a
        // null check.
        std::snprintf(sortie, kTailleNom, "%s", it == nomsBanques.end() ? "-" : it->second.c_str());
    }
    void setModeTri(int mode) override { noter("setModeTri", mode); }
    void basculerFactory() override { appels.push_back("basculerFactory()"); }
    int banqueExiste(const char*) override { return 0; }
    void setBanque(const char* banque) override { noterTexte("setBanque", banque); }
    void renommerPreset(const char* nom) override { noterTexte("renommerPreset", nom); }
    void chargerPreset(int index) override { noter("chargerPreset", index); }
    void chargerPresetBanque(int groupe, int index) override
    {
        // Built by hand because noter takes one integer, or an integer and a float.
        appels.push_back("chargerPresetBanque(" + std::to_string(groupe) + ", " + std::to_string(index) +
                         ")");
    }
    void setAuteur(const char* auteur) override { noterTexte("setAuteur", auteur); }
    void setProjet(const char* projet) override { noterTexte("setProjet", projet); }
    const char* getTexteParametre(int) override { return ""; }
    const char* getNomParametre(int) override { return ""; }
    const char* getUniteParametre(int) override { return ""; }
    // Valid indexes run from 0 to 178.
    int estParametre(int index) override { return index >= 0 && index < 179; }
    void debutEdition(int) override {}
    void finEdition(int) override {}
    void redimensionnerFenetre(int, int) override {}
    void getNomFabricant(char* sortie) override { std::snprintf(sortie, kTailleNom, "Quenor"); }

    // CNorvaFonctions
    int sauverOptions() override
    {
        appels.push_back("sauverOptions()");
        return 1;
    }
    void lireOptions() override { appels.push_back("lireOptions()"); }
    int getNombreBandes() override { return nombreBandes; }
    void lireValeurTexte(int, const char*) override {}
    void lireInitSettings() override {}
    void sauverInitSettings() override {}
    void livrerEchos() override {}
    void oublierEchos() override {}
    void rafraichirInterface() override {}
    void appliquerCanaux() override {}

    // Host-facing reads the editor may make.
    float getParameter(int32_t index) override { return getParametre(index); }
    // Stores without logging, so a write coming from the host side cannot be mistaken in appels
    // for a command of the editor.
    void setParameter(int32_t index, float valeur) override { parametres[index] = valeur; }

private:
    // 31 characters and the terminating zero. snprintf cuts longer names to fit, and callers'
    // buffers must be at least this long.
    static constexpr int kTailleNom = 32;

    void noter(const char* nom, int a) { appels.push_back(std::string(nom) + "(" + std::to_string(a) + ")"); }
    void noter(const char* nom, int a, float v)
    {
        char texte[96];
        // %g drops trailing zeros and keeps six significant digits: 1.0f is logged as "1" and 0.3f
        // as "0.3". The expected texts in the tests, such as "setParametre(160, 1)", depend on
        // this format.
        std::snprintf(texte, sizeof texte, "%s(%d, %g)", nom, a, static_cast<double>(v));
        appels.push_back(texte);
    }
    void noterTexte(const char* nom, const char* texte)
    {
        // A null text is logged as the word null, since appending a null pointer to a std::string
        // is undefined.
        appels.push_back(std::string(nom) + "(" + (texte ? texte : "null") + ")");
    }
};
