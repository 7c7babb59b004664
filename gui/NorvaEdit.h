// The plug-in's editor. The window, its controls and the composition layer
// come later; until then the editor has no window, tells the host it has
// none, and takes the effect's update calls without showing anything.
#pragma once

#include "gui/VstGuiPelmark.h"
#include "platform/gui/AEffGUIEditor.h"

class CNorvaFonctions;
class ObservateurEditeur;

class NorvaEdit : public AEffGUIEditor, public VstGuiPelmark
{
public:
    explicit NorvaEdit(AudioEffect* effet);
    ~NorvaEdit() override;

    bool open(void* ptr) override;
    void close() override;
    void idle() override;
    bool onWheel(float distance) override;

    virtual void majValeur(int tag, float valeur);
    virtual void majApparence(int tag, int variante);
    virtual void majVisibilite(int tag, bool visible);
    virtual void majNote(int tag, int note, int etat);

    void rafraichirFrame();
    int demanderMajMenus();
    void afficherPopUp(int tag, int avecNom);

    void dessinerRect(ERect* rect) override;
    intptr_t evenementSouris(int x, int y) override;

    // For tests: an observer that sees every update call (null: none).
    void setObservateur(ObservateurEditeur* nouvelObservateur) { observateur = nouvelObservateur; }

private:
    // The effect's service interface, the editor's only way to the effect;
    // null when the effect offers none.
    CNorvaFonctions* services = nullptr;
    ObservateurEditeur* observateur = nullptr;
    bool majMenusDemandee = false;
};
