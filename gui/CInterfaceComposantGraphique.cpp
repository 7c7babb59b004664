/*
 * Builds the editor's controls from indexed styles and routes updates to them by tag. Each creer
 * method looks up a style, gives null when there is none, builds the control, then hands it to
 * placer, which adds it to a container and records it in registre. The envoyer methods later pass
 * a value, appearance, visibility or note to the receivers recorded for a tag. registre does not
 * own the controls; cachees tracks those that a visibility message took out of their container,
 * until they return or libererVuesCachees lets them go.
 */
#include "gui/CInterfaceComposantGraphique.h"

#include "gui/CAfficheTexte.h"
#include "gui/CBoutonLineaire.h"
#include "gui/CBoutonRotatif.h"
#include "gui/CBoutonRotatifDouble.h"
#include "gui/CChoix.h"
#include "gui/CEditTexte.h"
#include "gui/CElementClavier.h"
#include "gui/CInterfaceEffetVst.h"
#include "gui/CKick.h"
#include "gui/CLed.h"
#include "gui/CMatriceSwitch.h"
#include "gui/CPopUp.h"
#include "gui/CReceptionMiseAJourComposant.h"
#include "gui/CSwitch.h"
#include "gui/CSwitchXPos.h"
#include "gui/CVuMetre.h"
#include "gui/CVuMetreAiguille.h"
#include "gui/MesuresBitmap.h"
#include "platform/gui/CViewContainer.h"

#include <algorithm>
#include <iterator>

namespace
{

// A rectangle at (x, y) of that size, its edges in order whatever the sign.
CRect rectangle(int x, int y, int largeur, int hauteur)
{
    // A negative size extends left or up from (x, y): (10, 10, -4, 6) becomes left 6, top 10,
    // right 10, bottom 16.
    return CRect(std::min(x, x + largeur), std::min(y, y + hauteur), std::max(x, x + largeur),
                 std::max(y, y + hauteur));
}

} // namespace

CInterfaceComposantGraphique::CInterfaceComposantGraphique(CViewContainer* parent)
    : parentDefaut(parent)
{
}

// Hidden views are not released here; libererVuesCachees does that and has to be called while they
// are still listed.
CInterfaceComposantGraphique::~CInterfaceComposantGraphique() = default;

// A tag may have several receivers, called in the order they were registered; with none, nothing
// happens. A receiver must not cause retirer to run from inside its recevoirValeur: erasing the
// entry being visited would invalidate the iterator.
void CInterfaceComposantGraphique::envoyerValeur(int tag, float valeur)
{
    auto plage = registre.equal_range(tag);
    for (auto it = plage.first; it != plage.second; ++it)
        it->second->recevoirValeur(tag, valeur);
}

// variante is passed on unchecked, so its range is for each receiver to handle.
void CInterfaceComposantGraphique::envoyerApparence(int tag, int variante)
{
    auto plage = registre.equal_range(tag);
    for (auto it = plage.first; it != plage.second; ++it)
        it->second->recevoirApparence(tag, variante);
}

void CInterfaceComposantGraphique::envoyerVisibilite(int tag, bool visible)
{
    auto plage = registre.equal_range(tag);
    for (auto it = plage.first; it != plage.second; ++it)
    {
        CReceptionMiseAJourComposant* receveur = it->second;
        // The receiver interface is not a view, so the cast crosses to the CView side of the same
        // object. For a receiver that is no view it gives null: the message is still delivered,
        // but the hidden list stays as it was.
        CView* vue = dynamic_cast<CView*>(receveur);
        const bool avant = vue && vue->getParentView();
        // The call does not say whether the control moved, so its parent is read on both sides.
        // Hiding gives true then false and adds an entry; hiding again gives false twice and
        // changes nothing; showing gives false then true and removes the entry.
        receveur->recevoirVisibilite(tag, visible);
        const bool apres = vue && vue->getParentView();
        // A control that left its container is kept here until it comes back
        // or the window closes.
        auto trouvee =
            std::find_if(cachees.begin(), cachees.end(), [vue](const VueCachee& c) { return c.vue == vue; });
        if (avant && !apres && trouvee == cachees.end())
            cachees.push_back({vue, receveur});
        else if (!avant && apres && trouvee != cachees.end())
            cachees.erase(trouvee);
    }
}

// A negative note goes through like the others: the keyboard takes it as the order to release all
// its keys.
void CInterfaceComposantGraphique::envoyerNote(int tag, int note, int etat)
{
    auto plage = registre.equal_range(tag);
    for (auto it = plage.first; it != plage.second; ++it)
        it->second->recevoirNote(tag, note, etat);
}

void CInterfaceComposantGraphique::enregistrer(int tag, CReceptionMiseAJourComposant* receveur)
{
    // Dropping null here lets the envoyer loops call through each entry without a test.
    if (receveur)
        registre.emplace(tag, receveur); // after the equal tags already there
}

// Walks the whole registry, not one tag's range, because a receiver can be recorded under several
// tags, as the double knob is. erase returns the entry after the one removed, so only the other
// branch steps forward.
void CInterfaceComposantGraphique::retirer(CReceptionMiseAJourComposant* receveur)
{
    for (auto it = registre.begin(); it != registre.end();)
        it = it->second == receveur ? registre.erase(it) : std::next(it);
}

void CInterfaceComposantGraphique::libererVuesCachees()
{
    std::vector<VueCachee> aLiberer;
    // Emptying the member first means that code run by a view's destruction finds no
    // half-processed list, and a second call has nothing to release twice.
    aLiberer.swap(cachees);
    for (const VueCachee& c : aLiberer)
        // One that some other way put back in a container belongs to it.
        if (!c.vue->getParentView())
        {
            // The registry entries go first: forget may destroy the control, and an entry left
            // behind would be a dangling pointer for the next envoyer call.
            retirer(c.receveur);
            c.vue->forget();
        }
}

void CInterfaceComposantGraphique::remplirUneFois(Liste liste)
{
    if (listeRemplie[liste])
        return;
    // Marked before the fill, so a request for the same list from inside its init method does not
    // start the fill again. An init that adds nothing is not tried a second time either.
    listeRemplie[liste] = true;
    switch (liste)
    {
    case kListeBoutonLineaire:
        initStylesBoutonLineaire();
        break;
    case kListeBoutonRotatifDouble:
        initStylesBoutonRotatifDouble();
        break;
    case kListeBoutonRotatif:
        initStylesBoutonRotatif();
        break;
    case kListeSwitch:
        initStylesSwitch();
        break;
    case kListeSwitchXPos:
        initStylesSwitchXPos();
        break;
    case kListeLed:
        initStylesLed();
        break;
    case kListeKick:
        initStylesKick();
        break;
    case kListe7:
        initStyles7();
        break;
    case kListeChoix:
        initStylesChoix();
        break;
    case kListeTexte:
        initStylesTexte();
        break;
    case kListePopUp:
        initStylesPopUp();
        break;
    case kListeClavier:
        initStylesClavier();
        break;
    case kListeMatrice:
        initStylesMatrice();
        break;
    case kListeVuMetre:
        initStylesVuMetre();
        break;
    case kListeVuMetre2:
        initStylesVuMetre2();
        break;
    case kListeVuMetreAiguille:
        initStylesVuMetreAiguille();
        break;
    // This is the number of lists, not a list. The empty case keeps the switch complete, so a
    // compiler that checks enum switches can point out a new list with no init call.
    case kNombreListes:
        break;
    }
}

// Here and in the getters below, the identifier and the container must name the same list, since
// remplirUneFois picks the init method by the identifier alone.
const CStyleBoutonLineaire* CInterfaceComposantGraphique::getStyleBoutonLineaire(int index)
{
    return style(kListeBoutonLineaire, stylesBoutonLineaire, index);
}

const CStyleBoutonRotatifDouble* CInterfaceComposantGraphique::getStyleBoutonRotatifDouble(int index)
{
    return style(kListeBoutonRotatifDouble, stylesBoutonRotatifDouble, index);
}

const CStyleBoutonRotatif* CInterfaceComposantGraphique::getStyleBoutonRotatif(int index)
{
    return style(kListeBoutonRotatif, stylesBoutonRotatif, index);
}

const CStyleSwitch* CInterfaceComposantGraphique::getStyleSwitch(int index)
{
    return style(kListeSwitch, stylesSwitch, index);
}

const CStyleSwitchXPos* CInterfaceComposantGraphique::getStyleSwitchXPos(int index)
{
    return style(kListeSwitchXPos, stylesSwitchXPos, index);
}

const CStyleLed* CInterfaceComposantGraphique::getStyleLed(int index)
{
    return style(kListeLed, stylesLed, index);
}

// Kicks use the switch style type but have their own list, so index 2 here is not index 2 of
// getStyleSwitch.
const CStyleSwitch* CInterfaceComposantGraphique::getStyleKick(int index)
{
    return style(kListeKick, stylesKick, index);
}

// Runs the list's one-time init, then gives null whatever the index.
const void* CInterfaceComposantGraphique::getStyle7(int /*index*/)
{
    remplirUneFois(kListe7);
    return nullptr;
}

const CStyleChoix* CInterfaceComposantGraphique::getStyleChoix(int index)
{
    return style(kListeChoix, stylesChoix, index);
}

const CStyleTexte* CInterfaceComposantGraphique::getStyleTexte(int index)
{
    return style(kListeTexte, stylesTexte, index);
}

const CStylePopUp* CInterfaceComposantGraphique::getStylePopUp(int index)
{
    return style(kListePopUp, stylesPopUp, index);
}

const CStyleClavier* CInterfaceComposantGraphique::getStyleClavier(int index)
{
    return style(kListeClavier, stylesClavier, index);
}

const CStyleMatrice* CInterfaceComposantGraphique::getStyleMatrice(int index)
{
    return style(kListeMatrice, stylesMatrice, index);
}

const CStyleVuMetre* CInterfaceComposantGraphique::getStyleVuMetre(int index)
{
    return style(kListeVuMetre, stylesVuMetre, index);
}

// Same style type as getStyleVuMetre but another list with its own init; creerVuMetre reads the
// first one, so indices cannot be exchanged between them.
const CStyleVuMetre* CInterfaceComposantGraphique::getStyleVuMetre2(int index)
{
    return style(kListeVuMetre2, stylesVuMetre2, index);
}

const CStyleVuMetreAiguille* CInterfaceComposantGraphique::getStyleVuMetreAiguille(int index)
{
    return style(kListeVuMetreAiguille, stylesVuMetreAiguille, index);
}

// Takes the same object twice, once through each base: the container needs a CView, the registry a
// receiver. Without a container the control is still registered, so updates by tag reach it. Call
// it once per control, as a second call would add the view again.
void CInterfaceComposantGraphique::placer(CView* vue, CReceptionMiseAJourComposant* receveur, int tag,
                                          CViewContainer* parent)
{
    if (CViewContainer* conteneur = parentOuDefaut(parent))
        conteneur->addView(vue);
    enregistrer(tag, receveur);
}

CBoutonLineaire* CInterfaceComposantGraphique::creerBoutonLineaire(int x, int y, int tag, int index,
                                                                   CControlListener* listener,
                                                                   CViewContainer* parent)
{
    const CStyleBoutonLineaire* s = getStyleBoutonLineaire(index);
    // Stopping before the allocation leaves nothing registered and nothing to release; callers
    // have to test the result before using it.
    if (!s)
        return nullptr;
    // The track bitmap alone sets the control's size. The limits and the cap's offset come
    // separately from the style, so they have to be changed along with the track image.
    auto* c =
        new CBoutonLineaire(rectangle(x, y, largeurBitmap(s->piste), hauteurBitmap(s->piste)), listener, tag,
                            s->limiteHaut, s->limiteBas, s->capuchon, s->piste, s->decalageXCapuchon,
                            interfaceEffet, parentOuDefaut(parent), s->facteurFin);
    // Set before placer, so the view is ready by the time a container can draw it.
    c->setTransparency(s->transparence);
    placer(c, c, tag, parent);
    return c;
}

CBoutonRotatifDouble* CInterfaceComposantGraphique::creerBoutonRotatifDouble(int x, int y, int tag1, int tag2,
                                                                             int index,
                                                                             CControlListener* listener,
                                                                             CViewContainer* parent)
{
    const CStyleBoutonRotatifDouble* s = getStyleBoutonRotatifDouble(index);
    if (!s)
        return nullptr;
    auto* c = new CBoutonRotatifDouble(
        rectangle(x, y, s->largeurImageBague, s->hauteurImageBague), listener, tag1, tag2,
        s->nombreImagesBague, s->nombreImagesBouton, s->hauteurImageBague, s->hauteurImageBouton, s->bague,
        s->bouton, s->centreX, s->centreY, s->rayonInterieur, s->demiHauteurZone, s->demiLargeurZone,
        interfaceEffet, parentOuDefaut(parent), s->facteurFin);
    c->setTransparency(s->transparence);
    placer(c, c, tag1, parent);
    // The same object answers to both tags; recevoirValeur receives the tag, so the control can
    // tell which of its values to change. Only the registration is repeated, because another
    // placer call would add the view to the container twice.
    enregistrer(tag2, c);
    return c;
}

CBoutonRotatif* CInterfaceComposantGraphique::creerBoutonRotatif(int x, int y, int tag, int index,
                                                                 CControlListener* listener,
                                                                 CViewContainer* parent)
{
    const CStyleBoutonRotatif* s = getStyleBoutonRotatif(index);
    if (!s)
        return nullptr;
    // The rectangle is one image of the strip, not the whole strip: with 64 images 40 high, the
    // bitmap has 2560 rows but the control only 40.
    auto* c = new CBoutonRotatif(rectangle(x, y, s->largeurImage, s->hauteurImage), listener, tag,
                                 s->nombreImages, s->hauteurImage, s->bande, interfaceEffet,
                                 parentOuDefaut(parent), s->demiHauteurZone, s->demiLargeurZone,
                                 s->centreXZone, s->centreYZone, s->facteurFin);
    c->setTransparency(s->transparence);
    placer(c, c, tag, parent);
    return c;
}

CSwitch* CInterfaceComposantGraphique::creerSwitch(int x, int y, int tag, int index,
                                                   CControlListener* listener, CViewContainer* parent)
{
    const CStyleSwitch* s = getStyleSwitch(index);
    if (!s)
        return nullptr;
    auto* c = new CSwitch(rectangle(x, y, s->largeurImage, s->hauteurImage), listener, tag, s->nombreImages,
                          s->hauteurImage, s->inverse, s->bande, s->apparence1, s->apparence2, s->apparence3,
                          interfaceEffet);
    // Switches are transparent whatever their style, unlike the knobs, whose style decides.
    c->setTransparency(true);
    placer(c, c, tag, parent);
    return c;
}

CSwitchXPos* CInterfaceComposantGraphique::creerSwitchXPos(int x, int y, int tag, int index,
                                                           CControlListener* listener, CViewContainer* parent)
{
    const CStyleSwitchXPos* s = getStyleSwitchXPos(index);
    if (!s)
        return nullptr;
    // The zone's half height goes before its half width, here and for the rotary knobs, the
    // reverse of the order rectangle takes.
    auto* c = new CSwitchXPos(rectangle(x, y, s->largeurImage, s->hauteurImage), listener, tag,
                              s->nombreImages, s->hauteurImage, s->inverse, s->bande, s->apparence1,
                              interfaceEffet, s->demiHauteurZone, s->demiLargeurZone, parentOuDefaut(parent));
    c->setTransparency(true);
    placer(c, c, tag, parent);
    return c;
}

CLed* CInterfaceComposantGraphique::creerLed(int x, int y, int tag, int index, CControlListener* listener,
                                             CViewContainer* parent)
{
    const CStyleLed* s = getStyleLed(index);
    if (!s)
        return nullptr;
    // The constructor and placer resolve the same argument, so the container the led is told about
    // is the one it is added to.
    auto* c = new CLed(rectangle(x, y, s->largeurImage, s->hauteurImage), listener, tag, s->nombreImages,
                       s->hauteurImage, s->inverse, s->bande, s->apparence1, interfaceEffet,
                       parentOuDefaut(parent));
    c->setTransparency(true);
    placer(c, c, tag, parent);
    return c;
}

CKick* CInterfaceComposantGraphique::creerKick(int x, int y, int tag, int index, CControlListener* listener,
                                               CViewContainer* parent)
{
    const CStyleSwitch* s = getStyleKick(index);
    if (!s)
        return nullptr;
    // The arguments match those of creerSwitch one for one, so a change to CStyleSwitch has to be
    // thought through for both kinds.
    auto* c = new CKick(rectangle(x, y, s->largeurImage, s->hauteurImage), listener, tag, s->nombreImages,
                        s->hauteurImage, s->inverse, s->bande, s->apparence1, s->apparence2, s->apparence3,
                        interfaceEffet);
    c->setTransparency(true);
    placer(c, c, tag, parent);
    return c;
}

CVuMetre* CInterfaceComposantGraphique::creerVuMetre(int x, int y, int tag, int index,
                                                     CControlListener* listener, CViewContainer* parent)
{
    const CStyleVuMetre* s = getStyleVuMetre(index);
    if (!s)
        return nullptr;
    // The size comes from the background alone, so the segments and their step have to fit inside
    // it.
    auto* c = new CVuMetre(rectangle(x, y, largeurBitmap(s->fond), hauteurBitmap(s->fond)), listener, tag,
                           interfaceEffet, parentOuDefaut(parent), s->nombreSegments, s->pasSegments, s->fond,
                           s->segments[0], s->segments[1], s->segments[2], s->segments[3]);
    c->setTransparency(s->transparence);
    placer(c, c, tag, parent);
    return c;
}

CVuMetreAiguille* CInterfaceComposantGraphique::creerVuMetreAiguille(int x, int y, int tag, int index,
                                                                     CControlListener* listener,
                                                                     CViewContainer* parent)
{
    const CStyleVuMetreAiguille* s = getStyleVuMetreAiguille(index);
    if (!s)
        return nullptr;
    // This constructor takes no parent; the container matters only to placer.
    auto* c = new CVuMetreAiguille(rectangle(x, y, largeurBitmap(s->fond), hauteurBitmap(s->fond)), listener,
                                   tag, interfaceEffet, s->nombreImages, s->fond, s->aiguille);
    c->setTransparency(s->transparence);
    placer(c, c, tag, parent);
    return c;
}

CChoix* CInterfaceComposantGraphique::creerChoix(int x, int y, int tag, int index, int nombre,
                                                 const char* const* textes, CControlListener* listener,
                                                 CViewContainer* parent)
{
    const CStyleChoix* s = getStyleChoix(index);
    if (!s)
        return nullptr;
    // Without a background there is nothing to size from: the menu gets an empty rectangle at the
    // origin, x and y are ignored, and it takes up no room.
    const CRect rect = s->fond ? rectangle(x, y, s->largeurFond, s->hauteurFond) : CRect(0, 0, 0, 0);
    auto* c =
        new CChoix(rect, listener, tag, s->fond, s->bitmapEnfonce, s->bitmapOuvert, s->style, interfaceEffet);
    placer(c, c, tag, parent);
    // A null array, or a count of zero or less, leaves the menu without entries.
    for (int i = 0; i < nombre && textes; ++i)
        c->ajouterEntree(textes[i]);
    // Comes after the entries, so that the value meets a filled menu. Calling the control
    // directly, not envoyerValeur, leaves other controls on the tag alone. interfaceEffet must be
    // set by now, since it is used here and not just stored.
    c->recevoirValeur(tag, interfaceEffet->getParametre(tag));
    return c;
}

CAfficheTexte* CInterfaceComposantGraphique::creerAfficheTexte(int x, int y, int tag, int index,
                                                               CControlListener* listener,
                                                               CViewContainer* parent)
{
    const CStyleTexte* s = getStyleTexte(index);
    if (!s)
        return nullptr;
    // Shares its style list with creerEditTexte, so one index can serve both; the prefix is used
    // only here and the back colour only there.
    auto* c = new CAfficheTexte(rectangle(x, y, s->largeurFond, s->hauteurFond), listener, tag, s->fond,
                                s->styleAffichage, interfaceEffet, parentOuDefaut(parent), s->prefixe);
    c->setTransparency(true);
    c->setFontColor(s->couleurPolice);
    c->setFont(s->police);
    placer(c, c, tag, parent);
    return c;
}

CEditTexte* CInterfaceComposantGraphique::creerEditTexte(int x, int y, int tag, int index,
                                                         CControlListener* listener, CViewContainer* parent)
{
    const CStyleTexte* s = getStyleTexte(index);
    if (!s)
        return nullptr;
    // The field keeps this parent in its visibility helper, because a view that has left its
    // container can no longer name it through getParentView.
    auto* c = new CEditTexte(rectangle(x, y, s->largeurFond, s->hauteurFond), listener, tag, s->fond,
                             s->styleAffichage, interfaceEffet, parentOuDefaut(parent));
    c->setTransparency(true);
    c->setFontColor(s->couleurPolice);
    c->setFont(s->police);
    c->setBackColor(s->couleurFond);
    placer(c, c, tag, parent);
    return c;
}

CPopUp* CInterfaceComposantGraphique::creerPopUp(int x, int y, int tag, int index, CViewContainer* parent)
{
    const CStylePopUp* s = getStylePopUp(index);
    if (!s)
        return nullptr;
    // The first background sets the size, so the other three should match it. The constructor is
    // not given the tag, which serves only to register the pop-up for updates.
    auto* c = new CPopUp(rectangle(x, y, largeurBitmap(s->fonds[0]), hauteurBitmap(s->fonds[0])), s->fonds[0],
                         s->fonds[1], s->fonds[2], s->fonds[3], interfaceEffet, parentOuDefaut(parent));
    placer(c, c, tag, parent);
    return c;
}

CElementClavier* CInterfaceComposantGraphique::creerClavier(int x, int y, int tag, int index,
                                                            CControlListener* listener,
                                                            CViewContainer* parent)
{
    const CStyleClavier* s = getStyleClavier(index);
    if (!s)
        return nullptr;
    // The keyboard works out its key rectangles and takes its image references while being built,
    // and does not keep the style. The bounds go as a pair of octaves, then a pair of semitones,
    // not as two octave and semitone pairs.
    auto* c = new CElementClavier(rectangle(x, y, s->largeurFond, s->hauteurFond), listener, tag,
                                  interfaceEffet, s->premiereOctave, s->derniereOctave, s->premierDemiTon,
                                  s->dernierDemiTon, *s, s->fond);
    placer(c, c, tag, parent);
    return c;
}

CMatriceSwitch* CInterfaceComposantGraphique::creerMatrice(int x, int y, int tag, int index,
                                                           CControlListener* listener, CViewContainer* parent)
{
    const CStyleMatrice* s = getStyleMatrice(index);
    if (!s)
        return nullptr;
    // Mind the order of these numbers: the first row's y comes before the first column's x, but
    // the column step before the row step. A swap would still compile and only show as misplaced
    // markers.
    auto* c =
        new CMatriceSwitch(rectangle(x, y, largeurBitmap(s->fond), hauteurBitmap(s->fond)), listener, tag,
                           interfaceEffet, s->nombreLignes, s->nombreColonnes, s->centreYPremiereLigne,
                           s->centreXPremiereColonne, s->pasColonnes, s->pasLignes, s->marqueur, s->fond);
    c->setTransparency(s->transparence);
    placer(c, c, tag, parent);
    return c;
}
