// The effect's services as the editor reaches them through its adapter:
// every operation the window needs from the effect, in a fixed order. Texts
// returned as pointers live in the effect's shared buffer until the next
// text is asked for.
#pragma once

class CFonctionsVST
{
public:
    virtual ~CFonctionsVST() = default;

    // Parameters: set as the effect itself does, set as a user gesture
    // (marks the preset modified), read.
    virtual void setParametre(int index, float valeur) = 0;
    virtual void setParametreAutomatise(int index, float valeur) = 0;
    virtual float getParametre(int index) = 0;

    // Every mouse event of a control: its buttons (VSTGUI bits) and tag.
    virtual void etatSouris(int boutons, int tag) = 0;
    // The step of one wheel notch, by the wheel option.
    virtual float getPasMolette() = 0;
    // The state a lamp shows, and a click on it (which does nothing).
    virtual float getEtatLed(int tag) = 0;
    virtual void clicLed(int tag, float valeur) = 0;
    // The output (non-zero) or input channel count of the last audio block.
    virtual int getNombreCanaux(int sorties) = 0;
    // The band routing matrix, at most its 484 values.
    virtual void setValeursMatrice(int tag, const float* valeurs, int n) = 0;
    virtual void getValeursMatrice(int tag, float* sortie, int n) = 0;

    // Plays (velocity > 0) or releases a note; 1 when the keyboard latch now
    // holds it.
    virtual int jouerNote(int note, int velocite) = 0;

    // The user default state: the current settings become the defaults, and
    // one parameter's default is stored (a knob's Ctrl-right-click) or read
    // (its Ctrl-click). Indices without a default are ignored and read 0.
    virtual void initSettingsDepuisCourant() = 0;
    virtual void setValeurDefaut(int index, float valeur) = 0;
    virtual float getValeurDefaut(int index) = 0;

    // 1 for the factory-preset look of tag 183 while the current preset is
    // a factory one.
    virtual int getApparence(int tag) = 0;

    // The preset library: sort mode, factory filter, groups and selection.
    virtual int getUtiliseFactory() = 0;
    virtual int getModeTri() = 0;
    virtual int getBanqueCourante() = 0;
    virtual int getPresetCourant() = 0;
    virtual int getNombreBanques() = 0;
    virtual int getNombrePresets(int groupe) = 0;
    // Both buffers hold at least 32 characters.
    virtual void getNomPreset(char* etiquette, char* nom, int groupe, int index) = 0;
    virtual void getNomBanque(char* sortie, int groupe) = 0;
    virtual void setModeTri(int mode) = 0;
    virtual void basculerFactory() = 0;
    virtual int banqueExiste(const char* nom) = 0;
    virtual void setBanque(const char* banque) = 0;
    virtual void renommerPreset(const char* nom) = 0;
    virtual void chargerPreset(int index) = 0;
    virtual void chargerPresetBanque(int groupe, int index) = 0;
    virtual void setAuteur(const char* auteur) = 0;
    virtual void setProjet(const char* projet) = 0;

    // Texts of a tag's value, of a parameter's name and of its unit.
    virtual const char* getTexteParametre(int tag) = 0;
    virtual const char* getNomParametre(int index) = 0;
    virtual const char* getUniteParametre(int index) = 0;
    // 1 for the parameters that presets keep.
    virtual int estParametre(int index) = 0;

    // The host's begin and end of a control drag, and the window size.
    virtual void debutEdition(int tag) = 0;
    virtual void finEdition(int tag) = 0;
    virtual void redimensionnerFenetre(int largeur, int hauteur) = 0;
    virtual void getNomFabricant(char* sortie) = 0;
};
