// The plug-in's editor: the object lives as long as the effect; the window
// (frame, adapter, composition object, strips, hidden panels, menus and the
// front panel's controls) exists between the host's open and close.
//
// Everything here runs on the host's interface thread: the effect hands
// what the audio thread raises (parameter and note echoes) to the editor's
// idle, so the update entry points never race opening, menu rebuilds or
// closing.
//
// The window is built in NorvaEdit.cpp (life cycle, front panel, idle,
// update entry points, pop-up); the menus and the command dispatch are in
// NorvaEditCommandes.cpp.
#pragma once

#include "gui/VstGuiPelmark.h"
#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CControlListener.h"

#include <cstdint>

class CBitmap;
class CChoix;
class CMatriceSwitch;
class CNorvaFonctions;
class CNorvaInterface;
class CNorvaInterfaceGUI;
class CPopUp;
class CViewContainer;

class NorvaEdit : public AEffGUIEditor, public CControlListener, public VstGuiPelmark
{
public:
    // The nine hidden panels, in the order of the editor's members.
    enum Panneau
    {
        kPanneauInfoPreset,      // preset information (bitmap 2000)
        kPanneauAPropos,         // about (2006)
        kPanneauRaccourcis,      // keyboard shortcuts (2008)
        kPanneauNouveau,         // 2001, two pending flags
        kPanneauBanqueExiste,    // 2003, one pending flag
        kPanneauBanque,          // 2002, one pending flag
        kPanneauPreset,          // 2004
        kPanneauSupprimerPreset, // 2005, one pending flag
        kPanneauSupprimerBanque, // 2005, one pending flag
        kNombrePanneaux
    };

    // A hidden panel: while not shown the editor owns its container and the
    // controls in it; while shown the frame does.
    struct EtatPanneau
    {
        int affiche = 0;
        CViewContainer* conteneur = nullptr;
        int enAttente[2] = {0, 0};
    };

    // A band-number strip; the vertical one has a bitmap for each layout.
    struct BarreBandes
    {
        int affiche = 0;
        CViewContainer* conteneur = nullptr;
        CBitmap* bitmap = nullptr;   // horizontal: 7007; vertical: 22 bands (7009)
        CBitmap* bitmap20 = nullptr; // vertical only: 20 bands (7010)
    };

    // The offsets of the bank menu's fixed entries, counted from the number
    // of group submenus.
    enum PositionMenuBanques
    {
        kPosNouvelleBanque,
        kPosSupprimerBanque,
        kPosExporterBanque,
        kPosImporterBanque,
        kPosTri,
        kPosUsine,
        kNombrePositions
    };

    explicit NorvaEdit(AudioEffect* effet);
    ~NorvaEdit() override;

    bool open(void* ptr) override;
    void close() override;
    void idle() override;
    bool onWheel(float distance) override;
    bool peutOuvrirFenetre() const override { return true; }

    // The effect's updates of the window; each does nothing while it is
    // closed.
    virtual void majValeur(int tag, float valeur);
    virtual void majApparence(int tag, int variante);
    virtual void majVisibilite(int tag, bool visible);
    virtual void majNote(int tag, int note, int etat);

    void rafraichirFrame();
    int demanderMajMenus();
    // Shows, updates or (tag < 0) hides the value pop-up.
    void afficherPopUp(int tag, int avecNom);

    void dessinerRect(ERect* rect) override;
    intptr_t evenementSouris(int x, int y) override;

    // Every user change of a control, dispatched on its tag.
    void valueChanged(CDrawContext* context, CControl* control) override;

    // What tests and tools read of the open window.
    bool estOuvert() const { return ouvert != 0; }
    CNorvaInterface* getAdaptateur() const { return adaptateur; }
    CNorvaInterfaceGUI* getComposition() const { return composition; }
    const EtatPanneau& getPanneau(Panneau p) const { return panneaux[p]; }
    const BarreBandes& getBarreHorizontale() const { return barreHorizontale; }
    const BarreBandes& getBarreVerticale() const { return barreVerticale; }
    CChoix* getMenuOptions() const { return menuOptions; }
    CChoix* getMenuBanques() const { return menuBanques; }
    CChoix* getMenuPresets() const { return menuPresets; }
    CPopUp* getPopUp() const { return popUp; }
    bool getPopUpAffiche() const { return popUpAffiche != 0; }
    CMatriceSwitch* getMatrice() const { return matrice; }
    int getPositionMenuBanques(PositionMenuBanques p) const { return positionsMenuBanques[p]; }
    static const char* getDernierTexte() { return dernierTexte; }
    // Both menus wait for the next idle to be rebuilt.
    bool getMajMenusDemandee() const { return majMenuPresets != 0 && majMenuBanques != 0; }

private:
    // Opening's steps (NorvaEdit.cpp).
    void creerBarresMatrice();
    void creerPanneaux();
    void creerPanneauInfoPreset();
    void creerPanneauRaccourcis();
    void creerPanneauAPropos();
    void creerPanneauNouveau();
    void creerPanneauBanqueExiste();
    void creerPanneauBanque();
    void creerPanneauPreset();
    void creerPanneauSupprimerPreset();
    void creerPanneauSupprimerBanque();
    void creerFacade();
    void configurerMatrice(int disposition);

    // Panels shown and hidden (NorvaEdit.cpp): attach to, or detach from,
    // the frame; a panel already in the wanted state is left alone.
    void montrerPanneau(Panneau p);
    void cacherPanneau(Panneau p);
    // Deletes the adapter of a window closed during a mouse loop once no
    // loop runs.
    void libererAdaptateurEnSursis(bool toujours);

    // Menus, check marks and the panels' closing (NorvaEditCommandes.cpp).
    void creerMenuOptions();
    void construireMenuPresets();
    void construireMenuBanques();
    void majCochesOptions();
    void majCochesMenus();
    void fermerPanneaux();
    // The dispatch's branches, and the release of a menu's submenus.
    void choixMenuBanques(int item);
    void choixMenuPresets(int item);
    void choixMenuOptions(int item);
    void choixMenuReglages(int item);
    void boutonPanneau(int tag);
    void libererSousMenus(CChoix* menu);

    // Tests set the panels' pending flags, which nothing in the plug-in
    // sets yet.
    friend struct AccesNorvaEdit;

    // The effect's service interface, the editor's only way to the effect;
    // null when the effect offers none.
    CNorvaFonctions* services = nullptr;

    CNorvaInterface* adaptateur = nullptr;
    CNorvaInterfaceGUI* composition = nullptr;
    // The adapter of a window closed while one of its controls ran a mouse
    // loop: that control still calls it until the loop is over.
    CNorvaInterface* adaptateurEnSursis = nullptr;
    int64_t dernierTick = 0;
    int ouvert = 0;
    CBitmap* fond = nullptr;
    BarreBandes barreHorizontale;
    BarreBandes barreVerticale;
    CChoix* menuBanques = nullptr;
    CChoix* menuPresets = nullptr;
    int majMenuPresets = 0;
    int majMenuBanques = 0;
    CChoix* menuOptions = nullptr;
    EtatPanneau panneaux[kNombrePanneaux];
    CPopUp* popUp = nullptr;
    CViewContainer* conteneurPopUp = nullptr;
    int popUpAffiche = 0;
    int positionsMenuBanques[kNombrePositions] = {};
    CMatriceSwitch* matrice = nullptr;
    int compteurTicks = 0;

    // The text last entered in the information panel's fields, shared by
    // every editor of the process and read again by the panels' buttons.
    static constexpr int kTailleDernierTexte = 256;
    static char dernierTexte[kTailleDernierTexte];
};
