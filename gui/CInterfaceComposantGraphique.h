// The composition layer of one open window: it knows, for every tag, which
// controls show it, and fans each update the editor pushes for a tag out to
// all of them in the order they were registered. It also keeps the skin's
// style records, one list per control kind, each filled by its virtual
// filler on the first request for any of its records. It owns neither the
// controls (the frame and the panels do) nor the adapter.
//
// Everything here runs on the interface thread: the effect hands what the
// audio thread raises to the editor's idle, so the registry, which window
// opening and menu rebuilds change, is never read from the audio thread.
#pragma once

#include "gui/CStyleBoutonLineaire.h"
#include "gui/CStyleBoutonRotatif.h"
#include "gui/CStyleBoutonRotatifDouble.h"
#include "gui/CStyleChoix.h"
#include "gui/CStyleClavier.h"
#include "gui/CStyleLed.h"
#include "gui/CStyleMatrice.h"
#include "gui/CStylePopUp.h"
#include "gui/CStyleSwitch.h"
#include "gui/CStyleSwitchXPos.h"
#include "gui/CStyleTexte.h"
#include "gui/CStyleVuMetre.h"
#include "gui/CStyleVuMetreAiguille.h"

#include <cstddef>
#include <map>
#include <vector>

class CAfficheTexte;
class CBoutonLineaire;
class CBoutonRotatif;
class CBoutonRotatifDouble;
class CChoix;
class CControlListener;
class CEditTexte;
class CElementClavier;
class CInterfaceEffetVst;
class CKick;
class CLed;
class CMatriceSwitch;
class CPopUp;
class CReceptionMiseAJourComposant;
class CSwitch;
class CSwitchXPos;
class CView;
class CViewContainer;
class CVuMetre;
class CVuMetreAiguille;

class CInterfaceComposantGraphique
{
public:
    // The lists by number.
    enum Liste
    {
        kListeBoutonLineaire,
        kListeBoutonRotatifDouble,
        kListeBoutonRotatif,
        kListeSwitch,
        kListeSwitchXPos,
        kListeLed,
        kListeKick,
        kListe7, // no kind of control uses it
        kListeChoix,
        kListeTexte,
        kListePopUp,
        kListeClavier,
        kListeMatrice,
        kListeVuMetre,
        kListeVuMetre2,
        kListeVuMetreAiguille,
        kNombreListes
    };

    // `parentDefaut`: the window's frame, for controls made without a
    // container of their own.
    explicit CInterfaceComposantGraphique(CViewContainer* parentDefaut);
    CInterfaceComposantGraphique(const CInterfaceComposantGraphique&) = delete;
    CInterfaceComposantGraphique& operator=(const CInterfaceComposantGraphique&) = delete;

protected:
    // The fillers: each appends its list's records; the base ones append
    // nothing.
    virtual void initStylesBoutonLineaire() {}
    virtual void initStylesBoutonRotatif() {}
    virtual void initStylesBoutonRotatifDouble() {}
    virtual void initStylesSwitch() {}
    virtual void initStylesSwitchXPos() {}
    virtual void initStylesLed() {}
    virtual void initStylesKick() {}
    virtual void initStyles7() {}
    virtual void initStylesChoix() {}
    virtual void initStylesTexte() {}
    virtual void initStylesPopUp() {}
    virtual void initStylesClavier() {}
    virtual void initStylesMatrice() {}
    virtual void initStylesVuMetre() {}
    virtual void initStylesVuMetre2() {}
    virtual void initStylesVuMetreAiguille() {}

public:
    virtual ~CInterfaceComposantGraphique();

    // The update of a tag, handed to every receiver registered under it, in
    // registration order; a tag nobody registered changes nothing. A
    // receiver must not change the registry while it is being handed one.
    virtual void envoyerValeur(int tag, float valeur);
    virtual void envoyerApparence(int tag, int variante);
    virtual void envoyerVisibilite(int tag, bool visible);
    virtual void envoyerNote(int tag, int note, int etat);

    // The record of that index in its list, the list filled first when it
    // has not been yet. An index outside the list is a caller's error: the
    // answer is null, and nothing is read outside the list. No record kind
    // belongs to list 7: its getter always answers null.
    virtual const CStyleBoutonLineaire* getStyleBoutonLineaire(int index);
    virtual const CStyleBoutonRotatifDouble* getStyleBoutonRotatifDouble(int index);
    virtual const CStyleBoutonRotatif* getStyleBoutonRotatif(int index);
    virtual const CStyleSwitch* getStyleSwitch(int index);
    virtual const CStyleSwitchXPos* getStyleSwitchXPos(int index);
    virtual const CStyleLed* getStyleLed(int index);
    virtual const CStyleSwitch* getStyleKick(int index);
    virtual const void* getStyle7(int index);
    virtual const CStyleChoix* getStyleChoix(int index);
    virtual const CStyleTexte* getStyleTexte(int index);
    virtual const CStylePopUp* getStylePopUp(int index);
    virtual const CStyleClavier* getStyleClavier(int index);
    virtual const CStyleMatrice* getStyleMatrice(int index);
    virtual const CStyleVuMetre* getStyleVuMetre(int index);
    virtual const CStyleVuMetre* getStyleVuMetre2(int index);
    virtual const CStyleVuMetreAiguille* getStyleVuMetreAiguille(int index);

    // The factories: each takes the record of that index from its list, makes
    // the control at (x, y) in the size the record gives, attaches it to the
    // container (the default parent when null) and registers it under its
    // tag. An index outside the list makes nothing and answers null.
    CBoutonLineaire* creerBoutonLineaire(int x, int y, int tag, int style, CControlListener* listener,
                                         CViewContainer* parent = nullptr);
    // Registered under both tags: tag1 the ring, tag2 the inner knob.
    CBoutonRotatifDouble* creerBoutonRotatifDouble(int x, int y, int tag1, int tag2, int style,
                                                   CControlListener* listener,
                                                   CViewContainer* parent = nullptr);
    CBoutonRotatif* creerBoutonRotatif(int x, int y, int tag, int style, CControlListener* listener,
                                       CViewContainer* parent = nullptr);
    CSwitch* creerSwitch(int x, int y, int tag, int style, CControlListener* listener,
                         CViewContainer* parent = nullptr);
    CSwitchXPos* creerSwitchXPos(int x, int y, int tag, int style, CControlListener* listener,
                                 CViewContainer* parent = nullptr);
    CLed* creerLed(int x, int y, int tag, int style, CControlListener* listener,
                   CViewContainer* parent = nullptr);
    CKick* creerKick(int x, int y, int tag, int style, CControlListener* listener,
                     CViewContainer* parent = nullptr);
    CVuMetre* creerVuMetre(int x, int y, int tag, int style, CControlListener* listener,
                           CViewContainer* parent = nullptr);
    CVuMetreAiguille* creerVuMetreAiguille(int x, int y, int tag, int style, CControlListener* listener,
                                           CViewContainer* parent = nullptr);
    // The menu holds the texts as its entries, in order ("-" a separator),
    // and shows the effect's value for its tag. A record without a
    // background gives an empty rectangle: a menu that is never drawn, a
    // holder of entries.
    CChoix* creerChoix(int x, int y, int tag, int style, int nombre, const char* const* textes,
                       CControlListener* listener, CViewContainer* parent = nullptr);
    CAfficheTexte* creerAfficheTexte(int x, int y, int tag, int style, CControlListener* listener,
                                     CViewContainer* parent = nullptr);
    CEditTexte* creerEditTexte(int x, int y, int tag, int style, CControlListener* listener,
                               CViewContainer* parent = nullptr);
    CPopUp* creerPopUp(int x, int y, int tag, int style, CViewContainer* parent = nullptr);
    CElementClavier* creerClavier(int x, int y, int tag, int style, CControlListener* listener,
                                  CViewContainer* parent = nullptr);
    CMatriceSwitch* creerMatrice(int x, int y, int tag, int style, CControlListener* listener,
                                 CViewContainer* parent = nullptr);

    // The adapter handed to every control made here; set right after
    // construction, before any control is made.
    void setInterfaceEffet(CInterfaceEffetVst* adaptateur) { interfaceEffet = adaptateur; }
    CInterfaceEffetVst* getInterfaceEffet() const { return interfaceEffet; }
    CViewContainer* getParentDefaut() const { return parentDefaut; }

    // The receiver registered under the tag, after those already there. A
    // two-tag control registers under each of its tags.
    void enregistrer(int tag, CReceptionMiseAJourComposant* receveur);
    // The receiver taken out of the registry under all its tags (a control
    // about to be released, such as the submenus of a rebuilt menu); the
    // others keep their places.
    void retirer(CReceptionMiseAJourComposant* receveur);

    // The controls that a visibility update took out of their container
    // (hidden, kept by nobody else) are released and leave the registry; the
    // window calls it as it closes, while every registered control lives.
    void libererVuesCachees();
    int getNombreVuesCachees() const { return static_cast<int>(cachees.size()); }

protected:
    // Where the fillers append their records.
    std::vector<CStyleBoutonLineaire> stylesBoutonLineaire;
    std::vector<CStyleBoutonRotatifDouble> stylesBoutonRotatifDouble;
    std::vector<CStyleBoutonRotatif> stylesBoutonRotatif;
    std::vector<CStyleSwitch> stylesSwitch;
    std::vector<CStyleSwitchXPos> stylesSwitchXPos;
    std::vector<CStyleLed> stylesLed;
    std::vector<CStyleSwitch> stylesKick;
    std::vector<CStyleChoix> stylesChoix;
    std::vector<CStyleTexte> stylesTexte;
    std::vector<CStylePopUp> stylesPopUp;
    std::vector<CStyleClavier> stylesClavier;
    std::vector<CStyleMatrice> stylesMatrice;
    std::vector<CStyleVuMetre> stylesVuMetre;
    std::vector<CStyleVuMetre> stylesVuMetre2;
    std::vector<CStyleVuMetreAiguille> stylesVuMetreAiguille;

private:
    CViewContainer* parentOuDefaut(CViewContainer* parent) const { return parent ? parent : parentDefaut; }
    // Attaches the control and registers it under its tag.
    void placer(CView* vue, CReceptionMiseAJourComposant* receveur, int tag, CViewContainer* parent);

    // Runs the list's filler the first time the list is asked for.
    void remplirUneFois(Liste liste);

    template <typename Style>
    const Style* style(Liste liste, const std::vector<Style>& styles, int index)
    {
        remplirUneFois(liste);
        if (index < 0 || static_cast<std::size_t>(index) >= styles.size())
            return nullptr;
        return &styles[static_cast<std::size_t>(index)];
    }

    std::multimap<int, CReceptionMiseAJourComposant*> registre;
    // The controls hidden by visibility updates: out of their container, so
    // neither it nor the frame releases them.
    struct VueCachee
    {
        CView* vue;
        CReceptionMiseAJourComposant* receveur;
    };
    std::vector<VueCachee> cachees;
    CInterfaceEffetVst* interfaceEffet = nullptr;
    CViewContainer* parentDefaut;
    bool listeRemplie[kNombreListes] = {};
};
