// The editor's and the controls' only way to the effect: every call goes
// unchanged to the effect's service interface, but for the few that the
// adapter answers itself. It owns neither the effect nor the composition
// object, and keeps no state of its own besides its pointers. With no
// service interface every call does nothing and answers 0 or the empty text.
#pragma once

class CFonctionsVST;
class CInterfaceComposantGraphique;

class CInterfaceEffetVst
{
public:
    explicit CInterfaceEffetVst(CFonctionsVST* services);
    CInterfaceEffetVst(const CInterfaceEffetVst&) = delete;
    CInterfaceEffetVst& operator=(const CInterfaceEffetVst&) = delete;
    virtual ~CInterfaceEffetVst();

    virtual void setInterfaceGraphique(CInterfaceComposantGraphique* interface);
    virtual CInterfaceComposantGraphique* getInterfaceGraphique();

    virtual void setParametre(int tag, float valeur);
    virtual void setParametreAutomatise(int tag, float valeur);
    virtual float getParametre(int tag);
    // The tag's current value, and an empty text.
    virtual void getParametreTexte(int tag, float* valeur, char* texte);
    virtual float getEtatLed(int tag);
    virtual void clicLed(int tag, float valeur);
    virtual int getNombreCanaux(int sorties);
    virtual void etatSouris(int boutons, int tag);
    virtual float getPasMolette();
    virtual int jouerNote(int note, int velocite);
    virtual void setValeursMatrice(int tag, const float* valeurs, int n);
    virtual void getValeursMatrice(int tag, float* sortie, int n);
    virtual const char* getNomParametre(int index);
    virtual const char* getTexteParametre(int tag);
    virtual const char* getUniteParametre(int index);
    virtual void initSettingsDepuisCourant();
    virtual void setValeurDefaut(int index, float valeur);
    virtual float getValeurDefaut(int index);
    virtual int getApparence(int tag);
    virtual int getUtiliseFactory();
    virtual int getModeTri();
    virtual int getBanqueCourante();
    virtual int getPresetCourant();
    virtual int getNombreBanques();
    virtual int getNombrePresets(int groupe);
    virtual void getNomPreset(char* etiquette, char* nom, int groupe, int index);
    virtual void getNomBanque(char* sortie, int groupe);
    virtual void setModeTri(int mode);
    virtual void basculerFactory();
    virtual int banqueExiste(const char* nom);
    virtual void setBanque(const char* banque);
    virtual void renommerPreset(const char* nom);
    virtual void chargerPreset(int index);
    virtual void chargerPresetBanque(int groupe, int index);
    virtual void setAuteur(const char* auteur);
    virtual void setProjet(const char* projet);
    virtual void redimensionnerFenetre(int largeur, int hauteur);
    // True for the parameters that presets keep.
    virtual bool estParametre(int index);
    // Asks the effect for its maker's name and lets it go; always 0.
    virtual int getNomFabricant();
    // How knobs follow the mouse: the mode the effect gave the editor.
    virtual int getKnobMode();
    virtual void debutEdition(int tag);
    virtual void finEdition(int tag);

private:
    CInterfaceComposantGraphique* interfaceGraphique = nullptr;
    CFonctionsVST* services;
};
